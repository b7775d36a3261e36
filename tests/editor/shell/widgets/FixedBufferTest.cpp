// Texts into the editor's fixed character fields: cut to the field, always
// terminated, nothing left of what the field held before.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/shell/widgets/FixedBuffer.h"

namespace zorv::editor {
namespace {

TEST(FixedBuffer, CutsToTheFieldAndClearsWhatItHeld) {
    std::array<char, 512> path;
    path.fill('x');
    const std::string longPath(600, 'p');
    CopyToFixedBuffer(path, longPath);
    EXPECT_EQ(FixedBufferText(path), std::string(511, 'p'));
    EXPECT_EQ(path[511], '\0');

    CopyToFixedBuffer(path, "");
    for (char c : path) ASSERT_EQ(c, '\0');

    char name[8];
    CopyToFixedBuffer(name, "ab");
    CopyToFixedBuffer(name, std::string("cd\0ef", 5));  // stops at the first NUL
    EXPECT_EQ(std::string(name, 8), std::string("cd\0\0\0\0\0\0", 8));
    EXPECT_EQ(FixedBufferText(name, sizeof(name)), "cd");
}

TEST(FixedBuffer, TextOfAFieldWithoutTerminatorStopsAtItsEnd) {
    const std::array<char, 4> full{'a', 'b', 'c', 'd'};
    EXPECT_EQ(FixedBufferText(full), "abcd");
}

// What a reader asks before it copies: a text the field would cut is named with why.
TEST(FixedBuffer, SaysWhyATextWouldNotFitWhole) {
    std::array<char, 8> field{};
    const struct {
        std::string text;
        const char* misfit;
    } cases[] = {
        {"", ""},
        {"seven!!", ""},
        {"eight!!!", "is longer than 7 bytes"},
        {std::string("a\0b", 3), "holds a NUL character"},
    };
    for (const auto& c : cases) EXPECT_EQ(FixedBufferMisfit(field, c.text), c.misfit) << c.text;
    char name[4];
    EXPECT_EQ(FixedBufferMisfit(name, "abcd"), "is longer than 3 bytes");
}

}  // namespace
}  // namespace zorv::editor
