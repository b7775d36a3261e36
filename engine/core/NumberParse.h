#pragma once
// The one reading of numbers from outside text (options, console variables,
// console command arguments): the whole text is the number, within its range.
// No sign "+", no blanks, no trailing text, no infinity or not-a-number.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace zorv::core {

// Decimal digits with an optional leading "-".
std::optional<int64_t> ParseWholeInt(std::string_view text, int64_t minimum = std::numeric_limits<int64_t>::min(),
                                     int64_t maximum = std::numeric_limits<int64_t>::max());
// Decimal digits only: "-1" is refused, never wrapped.
std::optional<uint64_t> ParseWholeUnsigned(std::string_view text,
                                           uint64_t maximum = std::numeric_limits<uint64_t>::max());
// A finite decimal number ("1.5", "-2", "1e3", ".5") in the "C" format whatever the locale.
std::optional<double> ParseWholeDouble(std::string_view text, double minimum = std::numeric_limits<double>::lowest(),
                                       double maximum = std::numeric_limits<double>::max());

// The same for a given type, bounded by the type as well as by the range.
template <typename T>
std::optional<T> ParseWhole(std::string_view text, T minimum = std::numeric_limits<T>::lowest(),
                            T maximum = std::numeric_limits<T>::max()) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if constexpr (std::is_floating_point_v<T>) {
        if (auto v = ParseWholeDouble(text, static_cast<double>(minimum), static_cast<double>(maximum)))
            return static_cast<T>(*v);
    } else if constexpr (std::is_unsigned_v<T>) {
        if (auto v = ParseWholeUnsigned(text, static_cast<uint64_t>(maximum)); v && *v >= minimum)
            return static_cast<T>(*v);
    } else {
        if (auto v = ParseWholeInt(text, static_cast<int64_t>(minimum), static_cast<int64_t>(maximum)))
            return static_cast<T>(*v);
    }
    return std::nullopt;
}

// The words that refuse such a text, for a warning or a command's reply:
// "<what> '<text>' is not a whole number in [min, max]" ("not a number" for
// the floating types); without the range when it is all a 64-bit type holds.
std::string DescribeBadNumber(std::string_view what, std::string_view text, int64_t minimum, int64_t maximum);
std::string DescribeBadNumber(std::string_view what, std::string_view text, uint64_t minimum, uint64_t maximum);
std::string DescribeBadNumber(std::string_view what, std::string_view text, double minimum, double maximum);

// A console command's argument: the value, or nothing with `reply` set to the refusal.
template <typename T>
std::optional<T> ParseArgument(std::string_view what, std::string_view text, T minimum, T maximum,
                               std::string& reply) {
    std::optional<T> value = ParseWhole<T>(text, minimum, maximum);
    if (!value) {
        if constexpr (std::is_floating_point_v<T>) {
            // The whole of the type is "any number": said without a range.
            const bool whole = minimum == std::numeric_limits<T>::lowest() && maximum == std::numeric_limits<T>::max();
            reply = whole ? DescribeBadNumber(what, text, std::numeric_limits<double>::lowest(),
                                              std::numeric_limits<double>::max())
                          : DescribeBadNumber(what, text, static_cast<double>(minimum), static_cast<double>(maximum));
        } else if constexpr (std::is_unsigned_v<T>) {
            reply = DescribeBadNumber(what, text, static_cast<uint64_t>(minimum), static_cast<uint64_t>(maximum));
        } else {
            reply = DescribeBadNumber(what, text, static_cast<int64_t>(minimum), static_cast<int64_t>(maximum));
        }
    }
    return value;
}

}  // namespace zorv::core
