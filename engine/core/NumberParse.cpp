/*
 * Reads text as one number that must fill the whole string and lie within inclusive limits, and
 * words the message for text that does not. The parsers return nothing on failure, without
 * clamping or saying which check failed; the DescribeBadNumber overloads build their message from
 * the text and limits alone.
 */
#include "core/NumberParse.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace zorv::core {

std::optional<int64_t> ParseWholeInt(std::string_view text, int64_t minimum, int64_t maximum) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // With limits 0 to 10, "7" gives 7, while "7x" stops short of the end and "11" is past the
    // maximum; both give nothing.
    if (text.empty() || ec != std::errc() || ptr != end || value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::optional<uint64_t> ParseWholeUnsigned(std::string_view text, uint64_t maximum) {
    // from_chars for an unsigned type already refuses "-"; say so here anyway, it is the point.
    if (text.empty() || text.front() == '-') return std::nullopt;
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value > maximum) return std::nullopt;
    return value;
}

std::optional<double> ParseWholeDouble(std::string_view text, double minimum, double maximum) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    // from_chars is locale-free and reports an exponent past the range instead of giving infinity.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // from_chars accepts "inf" and "nan", so finiteness is tested here; a NaN would slip through
    // the range comparisons below, which are both false for it.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::string DescribeBadNumber(std::string_view what, std::string_view text, int64_t minimum, int64_t maximum) {
    // The type's full range means no limit was set, so the message leaves the range out.
    if (minimum == std::numeric_limits<int64_t>::min() && maximum == std::numeric_limits<int64_t>::max())
        return fmt::format("{} '{}' is not a whole number", what, text);
    return fmt::format("{} '{}' is not a whole number in [{}, {}]", what, text, minimum, maximum);
}

std::string DescribeBadNumber(std::string_view what, std::string_view text, uint64_t minimum, uint64_t maximum) {
    if (minimum == 0 && maximum == std::numeric_limits<uint64_t>::max())
        return fmt::format("{} '{}' is not a whole number", what, text);
    return fmt::format("{} '{}' is not a whole number in [{}, {}]", what, text, minimum, maximum);
}

std::string DescribeBadNumber(std::string_view what, std::string_view text, double minimum, double maximum) {
    // lowest() is the most negative double; min() would be the smallest positive normal one.
    if (minimum == std::numeric_limits<double>::lowest() && maximum == std::numeric_limits<double>::max())
        return fmt::format("{} '{}' is not a number", what, text);
    return fmt::format("{} '{}' is not a number in [{:g}, {:g}]", what, text, minimum, maximum);
}

}  // namespace zorv::core
