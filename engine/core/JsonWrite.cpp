/*
 * Turns a JSON document into text that keeps the key order of an earlier text, and saves it over
 * the file that earlier text came from. WriteJsonDocumentFile calls FormatJsonDocumentOver, which
 * reads the old file and passes its text to FormatJsonDocument. There the old text is parsed into
 * a guide, and Writer walks document and guide side by side, appending to one string. The guide
 * affects only order: values come from the new document, and without a usable guide keys fall into
 * byte order.
 */
#include "core/JsonWrite.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <optional>
#include <unordered_set>

#include "core/JsonRead.h"
#include "platform/FileSystem.h"

namespace zorv::core {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr size_t kNumbersPerLine = 16;

// The shortest digits of the value (a float's when it holds one exactly, so a
// float field written from 0.3f reads "0.3"), laid out as the JSON library
// lays out a double: plain digits for decimal exponents from -4 to 15, else
// d.ddde+XX; always with a point or an exponent, so it reads back as a float.
std::string FormatFloating(double value) {
    // JSON has no text for NaN or an infinity, so they become null and read back as null, not as a
    // number.
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // Widening the narrowed value back tells whether a float holds it exactly: the double made
    // from 0.3f passes and prints as 0.3, while the double 0.1 fails and keeps its own digits.
    const float narrow = static_cast<float>(value);
    const std::to_chars_result written =
        static_cast<double>(narrow) == value
            ? std::to_chars(buffer, buffer + sizeof buffer, narrow, std::chars_format::scientific)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    // from_chars accepts a minus sign but not a plus, so the plus of "1e+20" is stepped over
    // first.
    int exponent = 0;
    (void)std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    const int length = static_cast<int>(digits.size());
    // For 123.456 the digits are 123456 and the exponent 2, so point is 3 and the middle branch
    // gives "123.456". 1e14 has point 15 and is padded to "100000000000000.0"; 1e15 has point 16
    // and becomes "1e+15".
    const int point = exponent + 1;  // digits before the decimal point
    if (point >= length && point <= 15) {
        out += digits + std::string(static_cast<size_t>(point - length), '0') + ".0";
    } else if (point > 0 && point <= 15) {
        out += digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    } else if (point > -4 && point <= 0) {
        // 0.0001 has exponent -4 and point -3, so three zeros go before the digit; 0.00001 has
        // point -4 and becomes "1e-05".
        out += "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else {
        out += digits.substr(0, 1);
        if (length > 1) out += "." + digits.substr(1);
        const int shown = point - 1;
        out += shown < 0 ? "e-" : "e+";
        const std::string magnitude = std::to_string(std::abs(shown));
        out += (magnitude.size() < 2 ? "0" : "") + magnitude;
    }
    return out;
}

std::string Scalar(const json& value) {
    if (value.is_number_float()) return FormatFloating(value.get<double>());
    // With the replace handler a string holding invalid UTF-8 is still written; the library's
    // default would throw.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool AllNumbers(const json& array) {
    for (const json& element : array)
        if (!element.is_number()) return false;
    return true;
}

// Object and Array start at the current position and leave no line break behind, so the caller
// places separators. A level is the depth of the closing bracket; members sit one deeper.
class Writer {
public:
    Writer(std::string& out, int indent) : m_out(out), m_indent(indent < 0 ? 0 : indent) {}

    void Value(const json& value, const ordered_json* guide, int level) {
        switch (value.type()) {
            case json::value_t::object: Object(value, guide, level); break;
            case json::value_t::array: Array(value, guide, level); break;
            default: m_out += Scalar(value); break;
        }
    }

private:
    void Pad(int level) { m_out.append(static_cast<size_t>(level * m_indent), ' '); }

    void Member(const std::string& key, const json& value, const ordered_json* guide, int level, bool& first) {
        m_out += first ? "\n" : ",\n";
        first = false;
        Pad(level + 1);
        // The key goes through dump so its quotes and control characters are escaped as in a
        // string value.
        m_out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
        m_out += ": ";
        Value(value, guide, level + 1);
    }

    // The guide's keys in its order; a key it lacks goes before the first of them that sorts after it,
    // so a file kept sorted stays sorted and an author's order is kept around what is added.
    void Object(const json& object, const ordered_json* guide, int level) {
        if (object.empty()) {
            m_out += "{}";
            return;
        }
        m_out += "{";
        bool first = true;
        const bool guided = guide && guide->is_object();
        // The views point into the guide's own keys, which stay unchanged for the whole walk.
        std::unordered_set<std::string_view> inGuide;
        if (guided)
            for (auto it = guide->begin(); it != guide->end(); ++it) inGuide.insert(it.key());
        auto added = object.begin();  // the next key, in byte order, that the guide lacks
        const auto skipGuided = [&] {
            while (added != object.end() && inGuide.contains(added.key())) ++added;
        };
        skipGuided();
        // Two cursors merge here: the guide's order and the added keys in byte order. With guide
        // keys z, a and a new key m, m sorts before z, so the result is m, z, a.
        if (guided) {
            for (auto it = guide->begin(); it != guide->end(); ++it) {
                const auto found = object.find(it.key());
                // A key the document no longer has is dropped, and added keys wait for the next
                // one still present.
                if (found == object.end()) continue;
                for (; added != object.end() && added.key() < it.key(); ++added, skipGuided())
                    Member(added.key(), *added, nullptr, level, first);
                Member(found.key(), *found, &it.value(), level, first);
            }
        }
        // Added keys that sorted before none of the guide's keys end up here, as do all keys when
        // there is no guide.
        for (; added != object.end(); ++added, skipGuided()) Member(added.key(), *added, nullptr, level, first);
        m_out += "\n";
        Pad(level);
        m_out += "}";
    }

    void Array(const json& array, const ordered_json* guide, int level) {
        if (array.empty()) {
            m_out += "[]";
            return;
        }
        if (AllNumbers(array)) {
            Numbers(array, level);
            return;
        }
        // An empty guide array must not count as one: size() - 1 below would wrap around.
        const bool guided = guide && guide->is_array() && !guide->empty();
        m_out += "[";
        for (size_t i = 0; i < array.size(); ++i) {
            m_out += i == 0 ? "\n" : ",\n";
            Pad(level + 1);
            // With two old elements and five new ones, the third to fifth take the key order of
            // the second.
            const ordered_json* element = guided ? &(*guide)[std::min(i, guide->size() - 1)] : nullptr;
            Value(array[i], element, level + 1);
        }
        m_out += "\n";
        Pad(level);
        m_out += "]";
    }

    void Numbers(const json& array, int level) {
        // Sixteen numbers stay on the bracket's line; seventeen give a line of sixteen and a line
        // of one.
        const bool wrapped = array.size() > kNumbersPerLine;
        m_out += "[";
        for (size_t i = 0; i < array.size(); ++i) {
            if (wrapped && i % kNumbersPerLine == 0) {
                m_out += i == 0 ? "\n" : ",\n";
                Pad(level + 1);
            } else if (i > 0) {
                m_out += ", ";
            }
            m_out += Scalar(array[i]);
        }
        if (wrapped) {
            m_out += "\n";
            Pad(level);
        }
        m_out += "]";
    }

    std::string& m_out;
    int m_indent;
};

}  // namespace

std::string FormatJsonDocument(const json& document, std::string_view previous, int indent) {
    std::optional<ordered_json> guide;
    if (!previous.empty()) {
        // Old text that breaks these wide bounds or does not parse leaves the guide empty; the
        // document is still written, in byte order.
        constexpr DocumentBounds kGuideBounds{.maxBytes = ~0ull, .maxDepth = 256, .maxValues = 1u << 28};
        guide = ParseJsonDocumentInOrder(previous, kGuideBounds);
    }
    std::string out;
    Writer(out, indent).Value(document, guide ? &*guide : nullptr, 0);
    return out;
}

std::string FormatJsonDocumentOver(const std::string& path, const json& document, std::uint64_t maxPreviousBytes,
                                   int indent, bool lineBreakAtEnd) {
    // Only the file the write replaces gives the order: a link there is replaced too, never followed.
    std::optional<std::string> previous;
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular)
        previous = platform::ReadRegularFile(path, maxPreviousBytes);
    std::string text = FormatJsonDocument(document, previous ? std::string_view(*previous) : std::string_view(), indent);
    // An old file that was read decides alone: if it had no final line break none is added, even
    // when lineBreakAtEnd is true.
    if (!text.empty() && (previous ? previous->ends_with('\n') : lineBreakAtEnd)) text += '\n';
    return text;
}

bool WriteJsonDocumentFile(const std::string& path, const json& document, const DocumentBounds& bounds, int indent) {
    std::string text;
    try {
        // The old file is read before it is replaced, and bounds.maxBytes limits that read.
        text = FormatJsonDocumentOver(path, document, bounds.maxBytes, indent);
    } catch (const std::exception&) {  // no memory for the text: the old file stays
        return false;
    }
    return platform::WriteFileAtomic(path, text);
}

}  // namespace zorv::core
