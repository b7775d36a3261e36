/*
 * Checks when changed player settings are written to Config/user.ini below the engine's saved
 * folder, here a temporary one. The module compares the serialized settings with the text it last
 * wrote, and SetUp makes the current state that baseline, so a test starts with nothing to save.
 * Tests then change one console variable and go either through Frame, which limits the rate, or
 * straight through SaveIfChanged, whose flag skips the comparison. The variable is shared by the
 * whole process, so it is reset before and after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/engine/AppConsoleVariables.h"
#include "app/engine/Engine.h"
#include "app/usersettings/UserSettingsModule.h"
#include "core/ConsoleVariables.h"
#include "core/UserSettings.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using zorv::app::Engine;
using zorv::test::TempFolder;

// A saved player setting of the application stands in for any changed setting.
zorv::core::ConsoleVariableFloat& g_probe = zorv::app::CVarAudioMusic;

// Members are destroyed in reverse order, so the engine goes first, while the log and the folder
// it uses still exist.
class UserSettingsAutosave : public ::testing::Test {
protected:
    // The variable is reset before the baseline is taken. The other way round, a value left from
    // elsewhere would already count as a change.
    void SetUp() override {
        g_probe.Set(1.0f);
        engine.SetModeForTesting(false, false, dir.Path().string());
        engine.Find<zorv::app::UserSettingsModule>()->SetLastWritten(zorv::core::SerializeUserSettings());
    }
    void TearDown() override { g_probe.Set(1.0f); }
    std::string IniPath() const { return dir / "Config/user.ini"; }
    bool IniExists() const { return fs::exists(IniPath()); }

    zorv::test::CapturedLog log;  // the settings store logs through the logger
    TempFolder dir{"autosave"};
    Engine engine;
};

TEST_F(UserSettingsAutosave, WritesOnlyAfterAChangeAndAtMostOncePerSecond) {
    engine.Find<zorv::app::UserSettingsModule>()->Frame(engine, 1.0);
    EXPECT_FALSE(IniExists()) << "nothing changed, nothing written";

    g_probe.Set(0.5f);
    // Three frames add up to 0.75 seconds and the fourth reaches 1.0. The long frame before the
    // change must not count in full, or the write would already come in this loop.
    for (int i = 0; i < 3; ++i) engine.Find<zorv::app::UserSettingsModule>()->Frame(engine, 0.25);
    EXPECT_FALSE(IniExists()) << "three clamped frames stay below a second";
    engine.Find<zorv::app::UserSettingsModule>()->Frame(engine, 0.25);
    ASSERT_TRUE(IniExists());
    EXPECT_NE(zorv::test::ReadTextFile(IniPath()).find("Music=0.5"), std::string::npos);
    // A successful write moves the baseline to the current text, so later frames find nothing to
    // save.
    EXPECT_EQ(engine.Find<zorv::app::UserSettingsModule>()->LastWritten(), zorv::core::SerializeUserSettings());
}

TEST_F(UserSettingsAutosave, ChangedAndChangedBackIsNoChange) {
    g_probe.Set(0.25f);
    g_probe.Set(1.0f);
    // The comparison looks at the resulting text, not at how often a variable was set.
    engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, false);
    EXPECT_FALSE(IniExists());
    engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, true);
    EXPECT_TRUE(IniExists()) << "force skips the comparison";
}

TEST_F(UserSettingsAutosave, HeadlessRenderTestOrNoSavedFolderNeverWrite) {
    g_probe.Set(0.75f);
    // Each row breaks one condition alone. Saving is forced, so the missing file cannot be
    // explained by unchanged settings.
    for (auto [headless, renderTest, saved] : {std::tuple{true, false, dir.Path().string()},
                                               std::tuple{false, true, dir.Path().string()},
                                               std::tuple{false, false, std::string()}}) {
        engine.SetModeForTesting(headless, renderTest, saved);
        engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, true);
        EXPECT_FALSE(IniExists());
    }
}

TEST_F(UserSettingsAutosave, AFailedWriteIsRetriedUntilItWorks) {
    // A file where the Config folder should be makes every write fail.
    zorv::test::WriteTextFile(dir / "Config", "in the way");
    // The baseline must stay as it was after a failed write. If it moved, the change would look
    // saved and no later call would try again.
    const std::string baseline = engine.Find<zorv::app::UserSettingsModule>()->LastWritten();
    g_probe.Set(0.125f);
    engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, false);
    EXPECT_EQ(engine.Find<zorv::app::UserSettingsModule>()->LastWritten(), baseline);
    engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, false);
    EXPECT_EQ(engine.Find<zorv::app::UserSettingsModule>()->LastWritten(), baseline);

    // With the obstacle gone, an unforced save is enough because the text still differs from the
    // baseline. The save also has to create the Config folder, since nothing here does.
    fs::remove(dir / "Config");
    engine.Find<zorv::app::UserSettingsModule>()->SaveIfChanged(engine, false);
    ASSERT_TRUE(IniExists());
    EXPECT_NE(engine.Find<zorv::app::UserSettingsModule>()->LastWritten(), baseline);
}

}  // namespace
