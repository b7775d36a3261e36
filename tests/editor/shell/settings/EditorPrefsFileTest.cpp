// The editor preferences document: what does not read gives the defaults with
// one warning, and a change never writes over it but keeps it beside.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/settings/EditorPrefsFile.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/JsonBoundTexts.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Writes damaged preference files into a temporary folder, then runs LoadPrefsFile and
// EditPrefsFile on them and checks the returned JSON, the files on disk and the log text together.
// Loading only reports the damage; it is the edit that moves the text to a backup name and saves a
// new document in its place. Each case has its own folder and log, so backup names and warning
// counts start afresh. The second test fills the backup names first, so the edit has to fail.
TEST(EditorPrefsFile, AFileThatDoesNotReadGivesTheDefaultsAndIsKeptAsideByTheNextChange) {
    struct Case {
        const char* name;
        std::string text;
        const char* cause;
    };
    // The oversized text passes its limit narrowly: 1048576 letters plus 22 bytes of key, quotes
    // and braces make 1048598.
    const std::vector<Case> cases = {
        {"not JSON", R"({"showLauncherOnStartup": fa)", "not JSON"},
        {"an array", R"([{"showLauncherOnStartup": false}])", "not a JSON object"},
        {"too many values", R"({"showLauncherOnStartup": false, "pad": )" + test::JsonArrayOfValues(65535) + "}",
         "more than 65536 values"},
        {"too deep", R"({"updates": )" + test::JsonNestedArrays(16) + "}", "nested deeper than 16 levels"},
        {"too large", R"({"externalEditor": ")" + std::string(1u << 20, 'x') + "\"}", "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder("editor_prefs");
        const std::string path = folder / "editor_prefs.json", aside = folder / "editor_prefs.damaged.json";
        test::WriteTextFile(path, c.text);
        test::CapturedLog log;
        EXPECT_EQ(LoadPrefsFile(path), json::object());
        EXPECT_EQ(LoadPrefsFile(path), json::object());
        // Two loads ran above, so a count of one shows that the second load of the same damaged
        // file adds no warning.
        EXPECT_EQ(log.Count("Editor preferences " + path + " are not read (" + c.cause + "); the defaults are used"), 1u)
            << log.Dump();
        EXPECT_EQ(test::ReadTextFile(path), c.text) << "reading changes nothing";

        ASSERT_TRUE(EditPrefsFile(path, [](json& prefs) { prefs["autoCheck"] = false; }));
        EXPECT_EQ(test::ReadTextFile(aside), c.text) << "what it held survives whole";
        // Whole-document equality: the edit began from an empty object, so nothing from the
        // damaged text leaks into the saved file.
        EXPECT_EQ(LoadPrefsFile(path), json({{"autoCheck", false}}));
        EXPECT_TRUE(log.Has("Editor preferences " + path + " were not read (" + c.cause + "); kept as " + aside))
            << log.Dump();
        // A second damage never replaces the first copy.
        test::WriteTextFile(path, "[]");
        // "[]" parses as JSON but is not an object, so it counts as damage too. The earlier
        // autoCheck value went with it, which leaves theme alone in the result.
        ASSERT_TRUE(EditPrefsFile(path, [](json& prefs) { prefs["theme"] = "Light"; }));
        EXPECT_EQ(test::ReadTextFile(aside), c.text);
        EXPECT_EQ(test::ReadTextFile(folder / "editor_prefs.damaged-2.json"), "[]");
        EXPECT_EQ(LoadPrefsFile(path), json({{"theme", "Light"}}));
    }
}

TEST(EditorPrefsFile, WithNoNameLeftToKeepItAsideTheFileStaysAndTheChangeIsNotSaved) {
    test::TempFolder folder("editor_prefs");
    const std::string path = folder / "editor_prefs.json";
    test::WriteTextFile(path, "{broken");
    test::WriteTextFile(folder / "editor_prefs.damaged.json", "first");
    // The first backup name has no number, so that one and 2 to 16 make the 16 names that are
    // tried. The missing 17 below shows that the search ends there.
    for (int n = 2; n <= 16; ++n) test::WriteTextFile(folder / ("editor_prefs.damaged-" + std::to_string(n) + ".json"), "x");
    test::CapturedLog log;
    EXPECT_FALSE(EditPrefsFile(path, [](json& prefs) { prefs["autoCheck"] = false; }));
    EXPECT_EQ(test::ReadTextFile(path), "{broken");
    EXPECT_EQ(test::ReadTextFile(folder / "editor_prefs.damaged.json"), "first");
    EXPECT_FALSE(fs::exists(folder / "editor_prefs.damaged-17.json"));
    EXPECT_TRUE(log.Has("Editor preferences " + path +
                        " are not read (not JSON) and cannot be moved aside (every backup name is taken); the change is not saved"))
        << log.Dump();
}

}  // namespace
}  // namespace zorv::editor
