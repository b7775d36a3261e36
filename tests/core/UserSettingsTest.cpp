/*
 * Checks how console variables marked as saved are written to the player's settings file and read
 * back. Constructing a variable registers it, and the serialise, save and load functions find it
 * by name without being handed it. Saving writes the serialised text and keeps the previous file
 * if that fails; loading applies the entries it can and leaves the other variables alone. Many
 * checks go through the captured log, since the functions themselves return only success or
 * failure.
 */
#include "core/UserSettings.h"

#include <sys/resource.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ConsoleVariables.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

using namespace zorv::core;
using zorv::test::CapturedLog;
using zorv::test::ReadTextFile;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

namespace {

// Compared byte for byte: with nothing to save, the whole output is this one line.
constexpr const char* kHeader =
    "# The player's settings, written by the game. Delete this file to restore the defaults.\n";

// Returns bare names, so a temporary file left beside the settings shows up as an extra entry.
// Directory order is unspecified, which does not matter while one entry is expected.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// The first check needs a registry without saved variables, so it comes before the constructors
// below.
TEST(UserSettings, SerialisesOnlySavedDottedVariablesInByteOrder) {
    EXPECT_EQ(SerializeUserSettings(), kHeader);  // nothing saved registered yet

    // Registered out of order on purpose.
    ConsoleVariableString name("ustest.name", "two\nlines\rhere", "", CVarFlag_Saved);
    ConsoleVariableFloat music("ustest.Music", 0.25f, "", CVarFlag_Saved);
    ConsoleVariableFloat master("ustest.Master", 1.0f, "", CVarFlag_Saved);
    ConsoleVariableFloat effects("ustest.Effects", -45.0f, "", CVarFlag_Saved);
    // The name is split at its first dot: "usa.b.c" becomes key "b.c" in section [usa].
    ConsoleVariableInt nested("usa.b.c", -3, "", CVarFlag_Saved);
    // Read-only does not keep a saved variable out of the file, though loading will not change it.
    ConsoleVariableBool flag("usb.Flag", true, "", CVarFlag_Saved | CVarFlag_ReadOnly);
    // This name and the next two have no text on one side of a dot, so they give no section or no
    // key and are left out.
    ConsoleVariableInt noDot("usnodot", 1, "", CVarFlag_Saved);
    ConsoleVariableInt leadingDot(".uslead", 1, "", CVarFlag_Saved);
    ConsoleVariableInt trailingDot("ustrail.", 1, "", CVarFlag_Saved);
    ConsoleVariableInt unsaved("ustest.Unsaved", 1, "", 0);

    // Sections and keys are in byte order, where capitals come before small letters: Effects,
    // Master, Music, then name. Line breaks inside a value turn into spaces, because a second line
    // would be read as a separate entry. Whole floats lose their fraction, so -45.0 is written as
    // -45.
    const std::string expected = std::string(kHeader) +
                                 "\n[usa]\nb.c=-3\n"
                                 "\n[usb]\nFlag=true\n"
                                 "\n[ustest]\nEffects=-45\nMaster=1\nMusic=0.25\nname=two lines here\n";
    EXPECT_EQ(SerializeUserSettings(), expected);
    EXPECT_EQ(SerializeUserSettings(), expected);  // same values, same text
}

TEST(UserSettings, SaveAndLoadRoundTripTheSavedVariables) {
    CapturedLog log;
    TempFolder folder("usersettings");
    const std::string path = folder / "Saved/Config/user.ini";  // folders are created
    ConsoleVariableFloat volume("usround.Volume", 0.5f, "", CVarFlag_Saved);
    ConsoleVariableString device("usround.Device", "  mic 1  ", "", CVarFlag_Saved);
    ConsoleVariableInt nested("usround.a.b", 12, "", CVarFlag_Saved);
    ConsoleVariableBool invert("usround.Invert", true, "", CVarFlag_Saved);

    ASSERT_TRUE(SaveUserSettings(path));
    EXPECT_EQ(ReadTextFile(path), SerializeUserSettings());
    // Nothing but the finished file may remain in the folder.
    EXPECT_THAT(FolderEntries(folder / "Saved/Config"), ::testing::ElementsAre("user.ini"));

    // Every variable is moved away from its saved value, so the checks after the load can pass
    // only if the file was applied.
    volume.Set(1.0f);
    device.Set("");
    nested.Set(0);
    invert.Set(false);
    log.Clear();
    ASSERT_TRUE(LoadUserSettings(path));
    EXPECT_EQ(volume.Get(), 0.5f);
    EXPECT_EQ(device.Get(), "mic 1");  // the reader trims values
    EXPECT_EQ(nested.Get(), 12);
    EXPECT_TRUE(invert.Get());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].category, "Config");
    EXPECT_EQ(log.Lines()[0].level, static_cast<uint8_t>(LogLevel::Info));
    EXPECT_EQ(log.Lines()[0].message, "User settings: 4 value(s) from " + path);
}

// Values a player's file cannot hold: not finite anywhere, or outside the
// variable's range. Each is refused with a warning naming the variable and the
// default stays.
TEST(UserSettings, NonFiniteAndOutOfRangeValuesAreRefusedAndKeepTheDefault) {
    CapturedLog log;
    TempFolder folder("usrange");
    const std::string path = folder / "user.ini";
    ConsoleVariableFloat look("usrange.LookSensitivity", 1.0f, "", CVarFlag_Saved, 0.25f, 3.0f);
    ConsoleVariableFloat master("usrange.Master", 1.0f, "", CVarFlag_Saved, 0.0f, 1.0f);
    ConsoleVariableFloat music("usrange.Music", 1.0f, "", CVarFlag_Saved, 0.0f, 1.0f);
    ConsoleVariableFloat gain("usrange.Gain", 1.0f, "", CVarFlag_Saved);  // no range: any finite number
    ConsoleVariableFloat threshold("usrange.Threshold", -45.0f, "", CVarFlag_Saved);
    ConsoleVariableFloat effects("usrange.Effects", 1.0f, "", CVarFlag_Saved, 0.0f, 1.0f);
    // 1e39 is an ordinary number in decimal but exceeds the largest float, about 3.4e38, so it is
    // refused as not finite and not as out of range. Gain has no range, yet "inf" is refused there
    // as well.
    WriteTextFile(path,
                  "[usrange]\nLookSensitivity=NaN\nMaster=-5\nMusic=1e39\nGain=inf\nThreshold=-60\nEffects=0.5\n");

    // Refused entries do not make the load fail: it returns true, and the four good defaults
    // stand.
    ASSERT_TRUE(LoadUserSettings(path));
    EXPECT_EQ(look.Get(), 1.0f);
    EXPECT_EQ(master.Get(), 1.0f);
    EXPECT_EQ(music.Get(), 1.0f);
    EXPECT_EQ(gain.Get(), 1.0f);
    EXPECT_EQ(threshold.Get(), -60.0f);
    EXPECT_EQ(effects.Get(), 0.5f);
    for (const char* line : {"User settings: usrange.LookSensitivity=NaN refused (not a finite number); keeping 1",
                             "User settings: usrange.Master=-5 refused (outside 0 - 1); keeping 1",
                             "User settings: usrange.Music=1e39 refused (not a finite number); keeping 1",
                             "User settings: usrange.Gain=inf refused (not a finite number); keeping 1"}) {
        EXPECT_TRUE(log.Contains(line)) << line << "\n" << log.Dump();
    }
    // Six entries give four warnings and two applied values, Threshold and Effects.
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u) << log.Dump();
    EXPECT_TRUE(log.Contains("User settings: 2 value(s) from " + path)) << log.Dump();

    // A ranged variable refuses the same values from the console and the command line.
    EXPECT_FALSE(master.SetFromString("-5"));
    EXPECT_FALSE(master.SetFromString("nan"));
    // An accepted value after two refusals shows that the variable still takes values within its
    // range.
    EXPECT_TRUE(master.SetFromString("0.25"));
    EXPECT_EQ(master.Get(), 0.25f);
    EXPECT_FALSE(gain.SetFromString("inf"));  // unranged variables take no non-finite number either
    EXPECT_FALSE(gain.SetFromString("nan"));
    EXPECT_EQ(gain.Get(), 1.0f);
}

// One good entry sits among the kinds that are passed over: text that is no number, a variable not
// marked as saved, a read-only one and a name nobody registered. Mode under [other] means
// "other.Mode", so it must not overwrite the 2 already read.
TEST(UserSettings, LoadSkipsUnknownUnsavedRejectedAndReadOnlyEntries) {
    CapturedLog log;
    TempFolder folder("usload");
    const std::string path = folder / "user.ini";
    ConsoleVariableInt mode("usload.Mode", 0, "", CVarFlag_Saved);
    ConsoleVariableInt count("usload.Count", 5, "", CVarFlag_Saved);
    ConsoleVariableBool allowed("usload.Allowed", false, "", 0);
    ConsoleVariableBool locked("usload.Locked", false, "", CVarFlag_Saved | CVarFlag_ReadOnly);
    WriteTextFile(path,
                  "# comment\n[usload]\nMode = 2\nCount = many\nAllowed = true\nLocked = true\nGhost = 1\n"
                  "\n[other]\nMode=3\n");

    ASSERT_TRUE(LoadUserSettings(path));
    EXPECT_EQ(mode.Get(), 2);
    EXPECT_EQ(count.Get(), 5);
    EXPECT_FALSE(allowed.Get());
    EXPECT_FALSE(locked.Get());
    // The passed-over entries add no lines of their own; the summary counts only the value
    // applied.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].message, "User settings: 1 value(s) from " + path);

    log.Clear();
    // A missing file is an ordinary case, as on a first start: false, no log line and no variable
    // changed.
    EXPECT_FALSE(LoadUserSettings(folder / "missing.ini"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(mode.Get(), 2);
}

// Makes every write past a few bytes fail (EFBIG), which works even for root.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process, so it is ignored before the limit goes down and the
    // write fails with an error instead. Only the soft limit is lowered; the hard limit stays,
    // which lets the destructor raise the soft one again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored before the handler, so the signal stays ignored for as long as the
    // small limit is in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(UserSettings, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    CapturedLog log;
    TempFolder folder("ussave");
    const std::string path = folder / "user.ini";
    ConsoleVariableFloat volume("ussave.Volume", 0.5f, "", CVarFlag_Saved);
    ASSERT_TRUE(SaveUserSettings(path));
    // Kept as text, so the file can be compared in full after the failed saves.
    const std::string old = ReadTextFile(path);

    volume.Set(0.75f);
    log.Clear();
    {
        // Sixteen bytes are fewer than the header line, so the write cannot complete. The limit
        // holds for the whole process, and the inner scope lifts it before anything else is
        // written.
        FileSizeLimit limit(16);
        EXPECT_FALSE(SaveUserSettings(path));
        // The second failure is there for the log check below, which expects one line for both.
        EXPECT_FALSE(SaveUserSettings(path));
    }
    EXPECT_EQ(ReadTextFile(path), old);
    EXPECT_THAT(FolderEntries(folder.Path()), ::testing::ElementsAre("user.ini"));
    // One line for a run of failures, not one per retry.
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.message);
    EXPECT_THAT(lines, ::testing::ElementsAre("SaveUserSettings: cannot write '" + path +
                                              "' (the previous file is kept)"));

    // A success ends the run of failures, so the next failure is logged again.
    ASSERT_TRUE(SaveUserSettings(path));
    EXPECT_THAT(ReadTextFile(path), ::testing::HasSubstr("Volume=0.75\n"));

    // A parent that cannot be a folder fails too, and is reported again after the success.
    log.Clear();
    WriteTextFile(folder / "blocker", "x");
    // "blocker" is a regular file, so no folder can be made at that path and the save fails before
    // it has a place to write.
    EXPECT_FALSE(SaveUserSettings(folder / "blocker/user.ini"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
