#pragma once

// Where a registration was made, for the line that refuses a repeat.
// std::source_location needs a builtin that clang before 15 lacks with
// libstdc++ (the fuzz build uses clang); __builtin_FILE and __builtin_LINE
// are in both compilers and give the caller's place the same way.

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace zorv::core {

#if defined(__cpp_lib_source_location)
using SourcePlace = std::source_location;
#else
class SourcePlace {
public:
    static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                         std::uint_least32_t line = __builtin_LINE()) noexcept {
        SourcePlace place;
        place.m_file = file;
        place.m_line = line;
        return place;
    }
    constexpr const char* file_name() const noexcept { return m_file; }
    constexpr std::uint_least32_t line() const noexcept { return m_line; }

private:
    const char* m_file = "";
    std::uint_least32_t m_line = 0;
};
#endif

}  // namespace zorv::core
