/*
 * Tests the way of an ini file from text to console variables. Parse turns text into section.key
 * entries, Load does the same for a file after checking what kind of file it is and how large, and
 * ApplyToConsoleVariables hands the entries to variables of the same name. ApplyEngineConfig runs
 * load and apply in one go. Log lines are compared word for word, so a change of wording in the
 * code has to be made here too.
 */
#include "core/ConfigFile.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/ConsoleVariables.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

using namespace zorv::core;
using zorv::test::CapturedLog;
using zorv::test::TempFolder;
using zorv::test::WriteTextFile;

namespace {

using Entries = std::map<std::string, std::string>;

// Copies the entries out before the local ConfigFile goes, into a sorted map that compares with
// the expected one whatever order the store keeps.
Entries Parsed(std::string_view text) {
    ConfigFile config;
    config.Parse(text);
    return Entries(config.Entries().begin(), config.Entries().end());
}

TEST(ConfigFile, ParsesSectionsKeysCommentsAndLineEnds) {
    struct Case {
        const char* name;
        std::string text;
        Entries expected;
    };
    const std::vector<Case> cases = {
        {"section and trimmed key", "[audio]\n  Master = 0.5 \t\n", {{"audio.Master", "0.5"}}},
        {"no section", "key=value\n", {{"key", "value"}}},
        {"value keeps later equals", "a = b = c\n", {{"a", "b = c"}}},
        {"comments, indented too", "# c\n;c\n   # indented\n\t; tab\nx=1\n", {{"x", "1"}}},
        {"no trailing comments", "x = 1 # note\ny = 2 ; note\n", {{"x", "1 # note"}, {"y", "2 ; note"}}},
        {"section name keeps blanks", "[ a b ]\nk=v\n", {{" a b .k", "v"}}},
        {"last occurrence wins", "[s]\nk=1\nk=2\n", {{"s.k", "2"}}},
        {"unclosed bracket ignored, section kept", "[s]\n[t\nk=v\n", {{"s.k", "v"}}},
        {"unclosed bracket with equals is an entry", "[a=b\n", {{"[a", "b"}}},
        {"empty key", "[audio]\n= 3\n", {{"audio.", "3"}}},
        {"empty brackets end the section", "[s]\n[]\nk=v\n", {{"k", "v"}}},
        {"line without equals ignored", "just words\nk=v\n", {{"k", "v"}}},
        {"empty value", "k=\n", {{"k", ""}}},
        {"CRLF like LF", "[s]\r\nk = v\r\nj=w\r\n", {{"s.k", "v"}, {"s.j", "w"}}},
        {"CR only is one line", "a=1\rb=2\r", {{"a", "1\rb=2"}}},
        {"no final line feed", "[s]\nk=v", {{"s.k", "v"}}},
        {"byte-order mark stays in the first key", "\xEF\xBB\xBFk=v\n", {{"\xEF\xBB\xBFk", "v"}}},
        {"keys are case-sensitive", "K=1\nk=2\n", {{"K", "1"}, {"k", "2"}}},
        {"empty", "", {}},
    };
    // Whole maps are compared, so an entry too many fails as well as a missing one. A bracket line
    // without its closing bracket is still tried as key=value: [t has no equals sign and is
    // dropped with the section s kept, while [a=b becomes the key [a. A carriage return is cut
    // only at the end of a line, which is why a=1\rb=2\r is a single value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parsed(c.text), c.expected);
    }
}

TEST(ConfigFile, LoadReplacesTheStoreAndFailsOnMissingFile) {
    TempFolder folder("config");
    const std::string full = folder / "full.ini";
    const std::string empty = folder / "empty.ini";
    WriteTextFile(full, "[s]\nk=v\n");
    WriteTextFile(empty, "");

    ConfigFile config;
    ASSERT_TRUE(config.Load(full));
    EXPECT_EQ(config.Get("s", "k"), "v");
    EXPECT_EQ(config.Get("", "s.k"), "v");  // no section: the key alone
    EXPECT_EQ(config.Get("s", "missing"), "");
    // The entry is stored as s.k, so the bare key without its section finds nothing.
    EXPECT_EQ(config.Get("", "k"), "");

    // An empty file is a successful load with no entries. It still clears what the earlier load
    // left.
    EXPECT_TRUE(config.Load(empty));
    EXPECT_TRUE(config.Entries().empty());

    // Fills the store again, so that the empty result below comes from the failed load and not
    // from the one before it.
    ASSERT_TRUE(config.Load(full));
    EXPECT_FALSE(config.Load(folder / "missing.ini"));
    EXPECT_TRUE(config.Entries().empty());
    EXPECT_FALSE(config.Load(folder.Path().string()));  // a folder is not a readable file
}

TEST(ConfigFile, DevicesPipesAndHugeFilesAreRefusedAsAbsent) {
    TempFolder folder("configrefused");
    const std::string zero = folder / "zero.ini";
    const std::string fifo = folder / "fifo.ini";
    const std::string huge = folder / "huge.ini";
    // Reading /dev/zero never reaches an end, and opening a pipe nobody writes to normally blocks.
    // A Load that read before checking would hang here instead of failing. The link also shows
    // that the check looks at the target.
    std::filesystem::create_symlink("/dev/zero", zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteTextFile(huge, "k=v\n");
    // One byte above the limit of 1048576, the smallest size that must be refused. The file starts
    // with a valid entry, so a Load that read only part of it would be noticed.
    std::filesystem::resize_file(huge, kMaxConfigFileBytes + 1);  // sparse: no disk used

    struct Case {
        std::string path;
        std::string cause;
    };
    for (const Case& c : std::vector<Case>{{zero, "not a regular file"},
                                            {fifo, "not a regular file"},
                                            {huge, "larger than 1048576 bytes"}}) {
        SCOPED_TRACE(c.path);
        CapturedLog log;
        ConfigFile config;
        // Gives the store an entry first: a refusal has to empty it, as a missing file does.
        config.Parse("k=v\n");
        EXPECT_FALSE(config.Load(c.path));
        EXPECT_TRUE(config.Entries().empty());
        EXPECT_TRUE(log.Contains("Config: '" + c.path + "' refused (" + c.cause + "); read as absent")) << log.Dump();
    }
}

TEST(ConfigFile, AppliesEntriesToConsoleVariables) {
    CapturedLog log;
    ConsoleVariableFloat master("cfgtest.Master", 1.0f, "");
    ConsoleVariableInt count("cfgtest.Count", 4, "");
    ConsoleVariableBool locked("cfgtest.Locked", false, "", CVarFlag_ReadOnly);

    ConfigFile config;
    // One line for each outcome. Master is set; Count keeps 4, because 12lots is refused whole and
    // not read as 12; Locked is read-only and stays false; Unknown has no variable and leaves no
    // log line.
    config.Parse("[cfgtest]\nMaster = 0.5\nCount = 12lots\nLocked = true\nUnknown = 1\n");
    config.ApplyToConsoleVariables();

    EXPECT_EQ(master.Get(), 0.5f);
    EXPECT_EQ(count.Get(), 4);
    EXPECT_FALSE(locked.Get());

    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(std::to_string(line.level) + " " + line.message);
    // The order is left open, as the test does not depend on which entry is applied first. The
    // number in front is the log level.
    EXPECT_THAT(lines, ::testing::UnorderedElementsAre(
                           "1 Config: cfgtest.Master = 0.5",
                           "3 Config: CVar 'cfgtest.Count' value '12lots' refused; keeping 4",
                           "3 Config: CVar 'cfgtest.Locked' is read-only: value 'true' ignored"));
}

TEST(ConfigFile, EngineConfigIsAppliedWhenPresent) {
    CapturedLog log;
    TempFolder folder("engineini");
    ConsoleVariableInt width("enginetest.Width", 640, "");
    const std::string path = folder / "engine.ini";

    // The file does not exist yet. That is a normal start, so the variable keeps its 640 and the
    // only trace is a single debug line.
    EXPECT_FALSE(ApplyEngineConfig(path));
    EXPECT_EQ(width.Get(), 640);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, static_cast<uint8_t>(LogLevel::Debug));
    EXPECT_EQ(log.Lines()[0].message, "No config file found at: " + path + " (using defaults)");

    // Drops the line about the missing file, so that the exact list below holds the second call's
    // lines alone.
    log.Clear();
    WriteTextFile(path, "[enginetest]\nWidth=1280\n");
    EXPECT_TRUE(ApplyEngineConfig(path));
    EXPECT_EQ(width.Get(), 1280);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.category + " " + line.message);
    // Here the order counts: each applied variable is logged before the closing line that names
    // the file.
    EXPECT_THAT(lines, ::testing::ElementsAre("Config Config: enginetest.Width = 1280",
                                              "Config Loaded config from: " + path));

    EXPECT_TRUE(EngineConfigPath().ends_with("/Config/engine.ini"));
}

}  // namespace
