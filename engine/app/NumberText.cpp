/*
 * Reads numbers from option and console text without throwing. The lenient readers turn failure
 * into 0, while the strict one returns an empty result, so a written 0 can be told from bad text.
 */
#include "app/NumberText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>

namespace zorv::app {

// "12fps" gives 12. A leading blank or plus sign is not accepted by from_chars, so " 5" and "+5"
// give 0, as does a value out of range.
int64_t ReadLeadingInt(std::string_view text) {
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// "-1" gives 0, since from_chars takes no minus sign for an unsigned type.
uint64_t ReadLeadingUnsigned(std::string_view text) {
    uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

double ReadLeadingDouble(std::string_view text) {
    // strtod also accepts leading blanks and "inf"/"nan"; neither is a frame rate or a count.
    const std::string copy(text);
    if (copy.empty() || !(std::isdigit(static_cast<unsigned char>(copy[0])) || copy[0] == '-' || copy[0] == '+' ||
                          copy[0] == '.'))
        return 0.0;
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // Only NaN differs from itself; this catches "-nan", whose sign passes the first test.
    if (end == copy.c_str() || value != value) return 0.0;
    return value;
}

std::optional<int64_t> ReadWholeInt(std::string_view text) {
    int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12x" stops short of the end and is refused, as is a number that does not fit.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace zorv::app
