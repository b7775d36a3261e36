#include "world/StreamingCell.h"

#include <cctype>
#include <string_view>

namespace zorv::app {

namespace {

bool ConsumeLiteral(std::string_view& s, std::string_view literal) {
    if (s.substr(0, literal.size()) != literal) return false;
    s.remove_prefix(literal.size());
    return true;
}

// A "%d" conversion, but range-checked: scanf's overflow behaviour is undefined.
bool ConsumeInt32(std::string_view& s, int32_t& out) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t digitsStart = i;
    int64_t value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        if (value > 2147483648ll) return false;
        ++i;
    }
    if (i == digitsStart) return false;
    if (negative) value = -value;
    if (value > 2147483647ll) return false;
    out = static_cast<int32_t>(value);
    s.remove_prefix(i);
    return true;
}

}  // namespace

std::string CellFileName(int32_t x, int32_t z) {
    return "cell_" + std::to_string(x) + "_" + std::to_string(z) + ".json";
}

bool ParseCellFileName(const std::string& name, int32_t& x, int32_t& z) {
    std::string_view s = name;
    int32_t px = 0, pz = 0;
    if (!ConsumeLiteral(s, "cell_") || !ConsumeInt32(s, px) || !ConsumeLiteral(s, "_") || !ConsumeInt32(s, pz) ||
        !ConsumeLiteral(s, ".json") || !s.empty())
        return false;
    x = px;
    z = pz;
    return true;
}

}  // namespace zorv::app
