/*
 * Cuts, repairs and draws the text of consoles and logs. Utf8Prefix is the shared cutter and
 * ValidUtf8 the repairer; BoundLogLine uses both, while BoundConsoleText cuts by bytes and rows
 * and repairs nothing. DrawConsoleText then splits an entry into rows and draws those in view.
 */
#include "editor/panels/ConsoleText.h"

#include <algorithm>

namespace zorv::editor {

std::string_view Utf8Prefix(std::string_view text, size_t maxBytes) {
    size_t end = std::min(text.size(), maxBytes);
    // Never split a UTF-8 sequence: back up over continuation bytes.
    if (end < text.size()) {
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    return text.substr(0, end);
}

namespace {

// Length of the well-formed sequence starting at text[i], or 0 (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF).
size_t SequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The range allowed for the second byte. Four lead bytes narrow it, which is where overlong
    // forms, surrogates and values past U+10FFFF drop out: ED A0 80 would be U+D800 and fails
    // because A0 is above 9F.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Only one byte is passed over, so reading picks up again at the next good character:
            // E2 82 41 becomes two U+FFFD and then "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string BoundLogLine(std::string_view text) {
    // Cut before repairing, so a huge line is never copied whole.
    const bool longer = text.size() > kLogLineBytes;
    std::string valid = ValidUtf8(longer ? Utf8Prefix(text, kLogLineBytes) : text);
    // Repair can lengthen the text, as one bad byte becomes three: 2000 bad bytes grow to 6000,
    // over the 4096 kept, and are cut below although the input was short enough.
    if (!longer && valid.size() <= kLogLineBytes) return valid;
    return std::string(Utf8Prefix(valid, kLogLineBytes)) + " ... (cut)";
}

std::string BoundConsoleText(std::string_view text) {
    size_t end = Utf8Prefix(text, kConsoleEntryBytes).size();
    size_t rows = 0;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] != '\n') continue;
        // The cut falls on the 200th line break, so 200 rows without a closing break hold 199
        // breaks and stay whole.
        if (++rows == kConsoleEntryRows) {
            end = i;
            break;
        }
    }
    if (end == text.size()) return std::string(text);
    return std::string(text.substr(0, end)) + " ... (cut)";
}

float ConsoleEntryHeight(const ui::Gui& gui, std::string_view text) {
    const float row = gui.style.fontSize + gui.style.itemSpacingY;
    const size_t breaks = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (breaks == 0) return row;
    // Lines after the first are a font line apart, as Text draws them.
    return row + static_cast<float>(breaks) * gui.CalcTextSize("\n").y / 2.0f;
}

void DrawConsoleText(ui::Gui& gui, const ui::Color* color, std::string_view text) {
    while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    size_t start = 0;
    // The end is tested after drawing, so an empty text still takes one empty row.
    while (true) {
        const size_t stop = text.find('\n', start);
        const std::string_view row = text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        // Rows scrolled out of the pane only take their place.
        const float height = gui.style.fontSize + gui.style.itemSpacingY;
        if (!gui.IsRectVisible({1.0f, height})) gui.Dummy({1.0f, height});
        else if (color) gui.TextColored(*color, row);
        else gui.Text(row);
        if (stop == std::string_view::npos) break;
        start = stop + 1;
    }
}

}  // namespace zorv::editor
