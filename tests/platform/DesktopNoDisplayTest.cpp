// Dialogs and the clipboard need a display; without one they must fail
// cleanly, with one "[PAL] " line on stderr, instead of blocking or crashing.
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlatformTestSupport.h"

using namespace zorv::platform;
using zorv::test::ScopedEnv;

TEST(DesktopWithoutDisplay, DialogsReturnEmptyAndReport) {
    // Naming the x11 driver while both display variables are unset makes the outcome the same on a
    // desktop machine and on a headless one.
    ScopedEnv driver("SDL_VIDEO_DRIVER", "x11");
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    const std::vector<FileDialogFilter> filters = {{"Takes", "*.take;*.json"}, {"All", "*.*"}};
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; each hides
        // the different parameters of its dialog.
        std::string (*show)(const std::vector<FileDialogFilter>&);
    };
    const Case cases[] = {
        {"open", [](const auto& f) { return ShowOpenFileDialog(f, "/tmp", "Open"); }},
        {"save", [](const auto& f) { return ShowSaveFileDialog(f, "/tmp", "Save", "scene.take"); }},
        {"folder", [](const auto&) { return ShowFolderDialog("/tmp", "Pick"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capture starts anew for each dialog, so the count of one newline below applies to that
        // dialog alone.
        testing::internal::CaptureStderr();
        std::string chosen = c.show(filters);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(chosen, "");
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(err.rfind("[PAL] ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

TEST(DesktopWithoutDisplay, ClipboardFailsAndReports) {
    // SDL's video subsystem is not running in this process.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetClipboardText("text"));
    EXPECT_FALSE(GetClipboardText().has_value());
    EXPECT_FALSE(HasClipboardText());
    std::string err = testing::internal::GetCapturedStderr();
    // Only the start of the captured text is checked, so the first report must come from the set
    // call; what the two later calls print is left open.
    EXPECT_EQ(err.rfind("[PAL] SDL_SetClipboardText: ", 0), 0u) << err;
}
