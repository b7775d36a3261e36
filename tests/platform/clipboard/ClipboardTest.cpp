/*
 * Writes text to the system clipboard through SDL's video subsystem and reads it back, including
 * multi-byte UTF-8 and a long text. Without a display the tests are skipped.
 */
#include "platform/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <SDL3/SDL_init.h>

using namespace zorv::platform;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        // TearDown also runs after a skip or a failed start; the flag makes it release the video
        // subsystem only when SetUp had acquired it.
        m_video = true;
    }
    void TearDown() override {
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool m_video = false;
};

}  // namespace

TEST_F(ClipboardTest, TextRoundTrips) {
    const std::string texts[] = {"plain", "line one\nline two", "caf\xC3\xA9 \xF0\x9F\x98\x80", std::string(100000, 'z')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        ASSERT_TRUE(SetClipboardText(text));
        EXPECT_TRUE(HasClipboardText());
        EXPECT_EQ(GetClipboardText(), text);
    }
}

TEST_F(ClipboardTest, EmptyTextLeavesNoText) {
    ASSERT_TRUE(SetClipboardText("something"));
    ASSERT_TRUE(SetClipboardText(""));
    EXPECT_FALSE(HasClipboardText());
    EXPECT_FALSE(GetClipboardText().has_value());
}
