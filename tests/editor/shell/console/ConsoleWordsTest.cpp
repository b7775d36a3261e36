// Typed ids and indices: one reading for every editor's console words.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "editor/shell/registry/ConsoleWords.h"

namespace zorv::editor {
namespace {

// Runs typed words through the id parser with a digit limit for each, and checks both the verdict
// and the output value.
TEST(ConsoleWords, AnIdIsAWholeWordOfDigitsThatFitsItsLengthAndThirtyTwoBits) {
    struct Case {
        const char* word;
        std::size_t maxDigits;
        bool read;
        uint32_t value;
    };
    // The limit counts typed digits, leading zeros included: the thirteen digits of
    // "0000000000007" are refused at 10 but read as 7 without a limit. The range is checked apart
    // from it: 4294967296 has ten digits and still fails, one past the largest 32-bit value.
    const Case cases[] = {
        {"0", 10, true, 0},
        {"42", 10, true, 42},
        {"4294967295", 10, true, 4294967295u},
        {"4294967296", 10, false, 0},
        {"99999999999999999999", kConsoleIdAnyLength, false, 0},  // past 64 bits too
        {"123456789", 9, true, 123456789},
        {"1234567890", 9, false, 0},
        {"0000000000007", 10, false, 0},
        {"0000000000007", kConsoleIdAnyLength, true, 7},
        {"", 10, false, 0},
        {"-1", 10, false, 0},
        {"+1", 10, false, 0},
        {" 1", 10, false, 0},
        {"1a", 10, false, 0},
        {"0x1", 10, false, 0},
        {"1.0", 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // No row expects 12345, so a refused word that wrote to the output would show.
        uint32_t out = 12345;
        EXPECT_EQ(ParseConsoleId(c.word, out, c.maxDigits), c.read);
        EXPECT_EQ(out, c.read ? c.value : 12345u) << "a refused word leaves the value as it was";
    }
}

}  // namespace
}  // namespace zorv::editor
