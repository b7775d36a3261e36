// Named numbers kept across runs: keys accumulate, and a file that is not a
// JSON object is reported once and never replaced by a one-key document.

#include "app/ScriptValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/core/CapturedLog.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

TEST(ScriptValues, PathFollowsTheSavedFolderAndTheProject) {
    // An empty project name drops the folder level, and an empty saved folder falls back to the
    // relative "Saved".
    EXPECT_EQ(ScriptValuesPath("/s/Saved", "Rock"), "/s/Saved/Rock/script_values.json");
    EXPECT_EQ(ScriptValuesPath("/s/Saved", ""), "/s/Saved/script_values.json");
    EXPECT_EQ(ScriptValuesPath("", ""), "Saved/script_values.json");
}

TEST(ScriptValues, KeysAccumulateAndUnreadableFilesAreLeftAlone) {
    // The random suffix keeps runs at the same time apart. The folder is not created here: the
    // first save has to make it along with "P", and the files written directly below rely on that.
    const fs::path folder = fs::temp_directory_path() / ("zorv_values_" + std::to_string(std::random_device{}()));
    const std::string path = (folder / "P" / "script_values.json").string();
    // A file that does not exist yet yields the caller's fallback.
    EXPECT_EQ(LoadScriptNumber(path, "best", -1), -1);
    ASSERT_TRUE(SaveScriptNumber(path, "best", 3));
    ASSERT_TRUE(SaveScriptNumber(path, "runs", 1));
    ASSERT_TRUE(SaveScriptNumber(path, "best", 7.5));
    EXPECT_EQ(LoadScriptNumber(path, "best", 0), 7.5);
    EXPECT_EQ(LoadScriptNumber(path, "runs", 0), 1.0);

    const std::string broken = (folder / "broken.json").string();
    // The text holds a readable-looking "best": 9 before it breaks off, so the fallback of -1
    // below shows that nothing is salvaged from a damaged document.
    std::ofstream(broken) << "{\"best\": 9, oops";
    test::CapturedLog log;
    EXPECT_FALSE(SaveScriptNumber(broken, "runs", 2));
    EXPECT_FALSE(SaveScriptNumber(broken, "runs", 3));
    EXPECT_EQ(LoadScriptNumber(broken, "best", -1), -1);
    std::ifstream in(broken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"best\": 9, oops") << "never rewritten";
    // Two saves and one load hit the broken file, yet only one line may name it.
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.message.find(broken) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << "reported once";

    // Neither a device nor a file past the bound is read, or replaced.
    const std::string device = (folder / "device.json").string();
    // Reading this device never reaches an end, so a reader without a check would hang or exhaust
    // memory.
    fs::create_symlink("/dev/zero", device);
    const std::string huge = (folder / "huge.json").string();
    std::ofstream(huge).close();
    // 1 << 21 is 2,097,152 bytes, or 2 MiB.
    fs::resize_file(huge, 1 << 21);
    for (const std::string& refused : {device, huge}) {
        EXPECT_FALSE(SaveScriptNumber(refused, "runs", 2)) << refused;
        EXPECT_EQ(LoadScriptNumber(refused, "runs", -1), -1) << refused;
    }
    // Writing a new file over the path would have turned the link into a regular file.
    EXPECT_TRUE(fs::is_symlink(device));
    EXPECT_EQ(fs::file_size(huge), 1u << 21);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing. It removes the link itself,
    // not the device it points to.
    fs::remove_all(folder, ec);
}

}  // namespace
}  // namespace zorv::app
