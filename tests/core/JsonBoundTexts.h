#pragma once
// Texts that break one bound of a document reader, for the readers' refusal tests.

#include <cstddef>
#include <string>

namespace zorv::test {

// A JSON array that is `values` values in all: the array and its zeros.
inline std::string JsonArrayOfValues(std::size_t values) {
    std::string text = "[";
    text.reserve(2 * values + 1);
    for (std::size_t i = 1; i < values; ++i) text += i == 1 ? "0" : ",0";
    return text + "]";
}

// Arrays nested `levels` deep.
inline std::string JsonNestedArrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

}  // namespace zorv::test
