#include "core/LoggedName.h"

namespace zorv::core {

std::string EscapedLogText(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    constexpr char kHex[] = "0123456789abcdef";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
            continue;
        }
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}

namespace {
// Moved back to the start of a UTF-8 sequence, so a cut never splits a character.
size_t CharacterStart(std::string_view text, size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u) --at;
    return at;
}
}  // namespace

bool NeedsLoggedName(std::string_view text) {
    if (text.size() > kMaxLoggedNameBytes) return true;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

std::string LoggedName(std::string_view name) {
    std::string escaped = EscapedLogText(name);
    if (escaped.size() <= kMaxLoggedNameBytes) return escaped;
    // Its start and end, cut between characters, and the count between them:
    // the whole within the bound, so the logger's own pass leaves it as it is.
    constexpr size_t kTail = 24;
    const std::string_view text = escaped;
    const size_t marker = std::string("[...  bytes ...]").size() + std::to_string(text.size()).size();
    const size_t headEnd = CharacterStart(text, kMaxLoggedNameBytes - kTail - marker);
    size_t tailStart = text.size() - kTail;
    while (tailStart < text.size() && (static_cast<unsigned char>(text[tailStart]) & 0xC0u) == 0x80u) ++tailStart;
    return std::string(text.substr(0, headEnd)) + "[... " + std::to_string(tailStart - headEnd) + " bytes ...]" +
           std::string(text.substr(tailStart));
}

}  // namespace zorv::core
