// Named numbers kept across runs: keys accumulate, and a file that is not a
// JSON object is reported once and never replaced by a one-key document.

#include "app/script/ScriptValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "gameplay/ScriptValuesDocument.h"
#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

TEST(ScriptValues, PathFollowsTheSavedFolderAndTheProject) {
    // An empty project leaves its folder out of the path, and an empty saved folder falls back to
    // Saved.
    EXPECT_EQ(ScriptValuesPath("/s/Saved", "Rock"), "/s/Saved/Rock/script_values.json");
    EXPECT_EQ(ScriptValuesPath("/s/Saved", ""), "/s/Saved/script_values.json");
    EXPECT_EQ(ScriptValuesPath("", ""), "Saved/script_values.json");
}

TEST(ScriptValues, KeysAccumulateAndUnreadableFilesAreLeftAlone) {
    // A random suffix keeps runs that share the temp directory apart.
    const fs::path folder = fs::temp_directory_path() / ("zorv_values_" + std::to_string(std::random_device{}()));
    const std::string path = (folder / "P" / "script_values.json").string();
    EXPECT_EQ(LoadScriptNumber(path, "best", -1), -1);
    // Nothing has made folder/P yet, so the save has to create the missing directories; writing
    // broken.json further down relies on folder existing.
    ASSERT_EQ(SaveScriptNumber(path, "best", 3), ScriptNumberSave::Saved);
    ASSERT_EQ(SaveScriptNumber(path, "runs", 1), ScriptNumberSave::Saved);
    ASSERT_EQ(SaveScriptNumber(path, "best", 7.5), ScriptNumberSave::Saved);
    EXPECT_EQ(LoadScriptNumber(path, "best", 0), 7.5);
    EXPECT_EQ(LoadScriptNumber(path, "runs", 0), 1.0);

    const std::string broken = (folder / "broken.json").string();
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the first save looks at it.
    std::ofstream(broken) << "{\"best\": 9, oops";
    test::CapturedLog log;
    EXPECT_EQ(SaveScriptNumber(broken, "runs", 2), ScriptNumberSave::Failed);
    EXPECT_EQ(SaveScriptNumber(broken, "runs", 3), ScriptNumberSave::Failed);
    EXPECT_EQ(LoadScriptNumber(broken, "best", -1), -1);
    std::ifstream in(broken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"best\": 9, oops") << "never rewritten";
    int warnings = 0;
    // Lines are counted by path, so other messages do not matter; two saves and a load on the same
    // file must share one warning.
    for (const auto& line : log.Lines())
        if (line.message.find(broken) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "reported once";

    // Neither a device nor a file past the bound is read, or replaced.
    const std::string device = (folder / "device.json").string();
    // /dev/zero never reaches an end, so reading it until end of file would not return.
    fs::create_symlink("/dev/zero", device);
    const std::string huge = (folder / "huge.json").string();
    std::ofstream(huge).close();
    fs::resize_file(huge, 1 << 21);
    for (const std::string& refused : {device, huge}) {
        EXPECT_EQ(SaveScriptNumber(refused, "runs", 2), ScriptNumberSave::Failed) << refused;
        EXPECT_EQ(LoadScriptNumber(refused, "runs", -1), -1) << refused;
    }
    // Writing by replacing the path would have left a regular file where the link was.
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_EQ(fs::file_size(huge), 1u << 21);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

TEST(ScriptValues, LongKeysAndKeysPastTheLimitAreRefusedAndTheFileKept) {
    const fs::path folder = fs::temp_directory_path() / ("zorv_values_" + std::to_string(std::random_device{}()));
    const std::string path = (folder / "script_values.json").string();
    test::CapturedLog log;
    const std::string longest(gameplay::kMaxScriptValueKeyBytes, 'k');
    // A key of exactly the limit, 256 bytes, is kept; one byte more is Refused, a different result
    // from the Failed given for a file that cannot be used.
    EXPECT_EQ(SaveScriptNumber(path, longest, 1), ScriptNumberSave::Saved);
    EXPECT_EQ(SaveScriptNumber(path, longest + "k", 1), ScriptNumberSave::Refused);
    EXPECT_TRUE(log.Contains("zorv.saveNumber: a key of 257 bytes refused (at most 256)"));
    // The file filled to its limit by its owner, the long key included.
    nlohmann::json full = {{longest, 1}};
    // Counting starts at 1 because the long key already takes a place: 1 + 1023 gives the 1024
    // values of the limit.
    for (size_t i = 1; i < gameplay::kMaxScriptValues; ++i) full["k" + std::to_string(i)] = i;
    std::ofstream(path, std::ios::trunc) << full.dump();
    // Full: a new key is refused, a kept one still changes.
    EXPECT_EQ(SaveScriptNumber(path, "one more", 1), ScriptNumberSave::Refused);
    EXPECT_TRUE(log.Contains("zorv.saveNumber: 'one more' refused: '" + path + "' holds 1024 values, the limit"));
    EXPECT_EQ(SaveScriptNumber(path, "k7", -7), ScriptNumberSave::Saved);
    EXPECT_EQ(LoadScriptNumber(path, "k7", 0), -7.0);
    // The refused key was not stored, and saving k7 kept the other values.
    EXPECT_EQ(LoadScriptNumber(path, "one more", -1), -1.0);
    EXPECT_EQ(LoadScriptNumber(path, longest, 0), 1.0);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace zorv::app
