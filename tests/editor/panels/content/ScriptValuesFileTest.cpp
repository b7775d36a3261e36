// The script values file as the editor reads and changes it: only number
// members are values, other members survive a change, and a file that is not
// a readable object is listed as empty and never overwritten.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/panels/content/ScriptValuesFile.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the functions that load, set and remove script values against a real file in a temporary
// folder of the test's own. SetUp leaves both the file and its parent folder missing, so a test
// can check what a change creates. Write puts raw text at the path, the function under test acts
// on it, and Read or Keys shows what came out. Refused changes have to leave the file byte for
// byte as it was, so whole texts are compared and not parsed values.
class ScriptValuesFile : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("zorv_script_values_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        // Proj is named but not made; a successful set or Write has to create it.
        path = (root / "Proj" / "script_values.json").string();
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The keys stay in the order the loader returned them, so comparing this list checks the
    // loader's sorting too.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const ScriptValue& v : LoadScriptValues(path)) keys.push_back(v.key);
        return keys;
    }

    fs::path root;
    std::string path;
};

TEST_F(ScriptValuesFile, OnlyNumbersAreListedInByteOrderAndOtherMembersSurviveAChange) {
    // Eight members, four of them numbers. In byte order 'B' (66) comes before 'a' (97), and "a"
    // before "ab". The last number is the largest unsigned 64-bit integer, which a signed reading
    // could not hold.
    Write(R"({"b": "text", "c": true, "ab": 2, "a": 1, "B": -0.5, "n": null, "o": {"x": 1}, "u": 18446744073709551615})");
    const std::vector<ScriptValue> values = LoadScriptValues(path);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "a", "ab", "u"})) << "capitals first, a prefix before its extensions";
    EXPECT_DOUBLE_EQ(values[0].value, -0.5);
    EXPECT_DOUBLE_EQ(values[1].value, 1.0);
    EXPECT_DOUBLE_EQ(values[3].value, 18446744073709551615.0) << "unsigned members are numbers too";

    ASSERT_TRUE(RemoveScriptValue(path, "a"));
    json after = json::parse(Read());
    EXPECT_FALSE(after.contains("a"));
    EXPECT_EQ(after["b"], "text");
    EXPECT_EQ(after["c"], true);
    EXPECT_EQ(after["o"], json({{"x", 1}}));

    ASSERT_TRUE(SetScriptValue(path, "b", 4.0)) << "a string member of that name is replaced";
    after = json::parse(Read());
    EXPECT_TRUE(after["b"].is_number_float());
    EXPECT_EQ(after["c"], true);

    // Success here means that the key is not in the file afterwards, so removing one that was
    // never there succeeds.
    ASSERT_TRUE(RemoveScriptValue(path, "zz")) << "an absent key changes nothing";
    // The empty key has a special meaning for removal alone; setting a value under it is refused.
    ASSERT_TRUE(RemoveScriptValue(path, "")) << "an empty key clears every member";
    EXPECT_EQ(Read(), "{}");
    EXPECT_TRUE(LoadScriptValues(path).empty());
}

TEST_F(ScriptValuesFile, SetWritesAFloatingNumberIndentedByTwoAndCreatesTheFolders) {
    ASSERT_FALSE(fs::exists(fs::path(path).parent_path()));
    ASSERT_TRUE(SetScriptValue(path, "laps", 3.0));
    EXPECT_EQ(Read(), "{\n  \"laps\": 3.0\n}") << "integral values keep a fraction, no trailing line break";
    ASSERT_TRUE(SetScriptValue(path, "best", 12.25));
    // Members are written in key order, so best comes before laps although it was set later.
    EXPECT_EQ(Read(), "{\n  \"best\": 12.25,\n  \"laps\": 3.0\n}");
    EXPECT_FALSE(SetScriptValue(path, "", 1.0)) << "an empty key is no value";
    EXPECT_EQ(LoadScriptValues(path).size(), 2u);
}

TEST_F(ScriptValuesFile, RemovingFromAMissingFileSucceedsWithoutCreatingIt) {
    EXPECT_TRUE(RemoveScriptValue(path, "a"));
    EXPECT_TRUE(RemoveScriptValue(path, ""));
    EXPECT_FALSE(fs::exists(path));
    // Removal must not leave an empty folder behind either.
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
    EXPECT_TRUE(LoadScriptValues(path).empty());
    // A missing file reads as an empty object, not as null, so members can be added to it
    // directly.
    EXPECT_TRUE(LoadScriptValuesDocument(path).is_object());
}

// Whatever is at the path, reading lists nothing with the cause, and no change
// replaces it: a write over it would lose what it holds.
TEST_F(ScriptValuesFile, AFileThatIsNotAReadableObjectListsNothingAndIsNeverOverwritten) {
    struct Case {
        const char* name;
        std::string content;
        const char* problem;
    };
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 70 arrays inside the object pass the limit of 64 levels, although the member before them is
    // fine.
    const std::string deepObject = "{\"a\": 1, \"b\": " + std::string(70, '[') + std::string(70, ']') + "}";
    // The string alone is as long as the whole file may be; the key, quotes and braces around it
    // take the text over.
    const std::string huge = "{\"a\": \"" + std::string(kMaxScriptValuesFileBytes, 'x') + "\"}";
    // 256u << 10 is 262144, the number in the expected message, and the member "a" comes on top of
    // the array.
    const std::string flood = "{\"a\": 1, \"pad\": " + test::JsonArrayOfValues(256u << 10) + "}";
    const std::vector<Case> cases = {
        {"array of numbers", "[1, 2, 3]", "not a JSON object"},
        {"number", "42", "not a JSON object"},
        {"empty", "", "not JSON"},
        {"truncated", "{\"a\": 1, \"b\": ", "not JSON"},
        {"text after the object", "{\"a\": 1} {\"b\": 2}", "not JSON"},
        {"deeply nested", deep, "nested deeper than 64 levels"},
        {"nested member", deepObject, "nested deeper than 64 levels"},
        {"over the size limit", huge, "larger than"},
        {"more values than the file holds", flood, "more than 262144 values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.content);
        std::string problem;
        // Only a part of the problem text is looked for, because some messages go on with details.
        EXPECT_TRUE(LoadScriptValues(path, &problem).empty());
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_TRUE(LoadScriptValuesDocument(path).empty());
        // The capture starts after the reads, so the three refusals counted below belong to the
        // one set and the two removals.
        test::CapturedLog log;
        EXPECT_FALSE(SetScriptValue(path, "a", 1.0));
        EXPECT_FALSE(RemoveScriptValue(path, "a"));
        // Even clearing everything, which needs nothing from the old content, is refused for a
        // file that cannot be read.
        EXPECT_FALSE(RemoveScriptValue(path, ""));
        EXPECT_EQ(Read(), c.content) << "left as it was";
        EXPECT_EQ(log.Count("script values file '" + path + "' refused ("), 3u) << log.Dump();
    }
}

TEST_F(ScriptValuesFile, PathsThatAreNotRegularFilesAreRefused) {
    fs::create_directories(path);  // a folder where the file should be
    std::string problem;
    EXPECT_TRUE(LoadScriptValues(path, &problem).empty());
    EXPECT_EQ(problem, "not a regular file");
    EXPECT_FALSE(SetScriptValue(path, "a", 1.0));
    EXPECT_TRUE(fs::is_directory(path));
    // The folder is empty, so a plain remove is enough to free the name for the link.
    fs::remove(path);
    // /dev/zero has no end, so the kind of file must be checked before reading, and on the link's
    // target.
    fs::create_symlink("/dev/zero", path);
    EXPECT_TRUE(LoadScriptValues(path, &problem).empty());
    EXPECT_EQ(problem, "not a regular file");
    EXPECT_FALSE(SetScriptValue(path, "a", 1.0));
    EXPECT_TRUE(fs::is_symlink(path)) << "the link is left as it was";
}

TEST_F(ScriptValuesFile, ValuesJsonCannotHoldAreRefusedAndTheFileKept) {
    ASSERT_TRUE(SetScriptValue(path, "a", 1.0));
    const std::string before = Read();
    test::CapturedLog log;
    // JSON has no form for infinity or NaN, and the library would write null in their place, so
    // these values have to be stopped before the file is written.
    EXPECT_FALSE(SetScriptValue(path, "b", std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(SetScriptValue(path, "b", -std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(SetScriptValue(path, "b", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(log.Count("is not a finite number"), 3u);
    // The byte 0xff does not occur in UTF-8, and the JSON library throws when asked to write it;
    // the caller must get false instead.
    EXPECT_FALSE(SetScriptValue(path, "bad\xff key", 2.0)) << "a key that is not UTF-8";
    EXPECT_TRUE(log.Contains("WriteScriptValuesDocument: cannot write '" + path + "'")) << log.Dump();
    // Keys that would take the file past what a read accepts.
    EXPECT_FALSE(SetScriptValue(path, std::string(kMaxScriptValuesFileBytes, 'k'), 2.0));
    EXPECT_TRUE(log.Contains("over the 1048576 byte limit; not written")) << log.Dump();
    EXPECT_EQ(Read(), before);
}

TEST_F(ScriptValuesFile, AFolderThatCannotBeMadeFailsTheWrite) {
    // A regular file stands where the parent folder should be, so the folder cannot be created and
    // the write has to fail with a log line.
    std::ofstream(root / "blocker") << "a file";
    const std::string blocked = (root / "blocker" / "script_values.json").string();
    test::CapturedLog log;
    EXPECT_FALSE(SetScriptValue(blocked, "a", 1.0));
    EXPECT_TRUE(log.Contains("WriteScriptValuesDocument: could not write '" + blocked + "'")) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor
