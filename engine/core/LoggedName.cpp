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

std::string LoggedName(std::string_view name) {
    if (name.size() <= kMaxLoggedNameBytes) return EscapedLogText(name);
    constexpr size_t kTail = 48;
    const size_t headEnd = CharacterStart(name, kMaxLoggedNameBytes - kTail);
    const size_t tailStart = CharacterStart(name, name.size() - kTail);
    return EscapedLogText(name.substr(0, headEnd)) + "[... " + std::to_string(tailStart - headEnd) + " bytes ...]" +
           EscapedLogText(name.substr(tailStart));
}

}  // namespace zorv::core
