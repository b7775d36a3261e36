#pragma once
// Lenient number reading for command-line options and console arguments:
// the longest decimal prefix counts, anything else reads as 0.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorv::app {

int64_t ReadLeadingInt(std::string_view text);
uint64_t ReadLeadingUnsigned(std::string_view text);
double ReadLeadingDouble(std::string_view text);

// The whole text as a decimal integer; empty when anything else is in it.
std::optional<int64_t> ReadWholeInt(std::string_view text);

}  // namespace zorv::app
