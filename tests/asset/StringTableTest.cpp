// String tables and the locale service: lookups across tables and locales,
// completeness, the JSON document and the CSV round trip, the bounded file
// reader and the locale-name rule.

#include "asset/StringTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "asset/LocaleSystem.h"
#include "asset/LocalizationCommand.h"
#include "core/ConsoleSystem.h"
#include "tests/core/TempFolder.h"

namespace {

using zorv::asset::StringTable;
using zorv::core::LocaleSystem;

class LocaleSystemTest : public ::testing::Test {
protected:
    // The locale service is one shared instance and the tests hand it the addresses of tables on
    // their own stacks. Emptying it after each test keeps a dead table or a changed active locale
    // from reaching the next one.
    void TearDown() override { LocaleSystem::Instance().Reset(); }
};

TEST_F(LocaleSystemTest, LookupTakesTheFirstNonEmptyTextAndFallsBackToTheKey) {
    StringTable engine;
    engine.FillEngineDefaults();
    LocaleSystem& locales = LocaleSystem::Instance();
    locales.RegisterTable(&engine);
    // Registering the same address twice keeps one entry, so a repeated registration does not make
    // a table count twice.
    locales.RegisterTable(&engine);
    EXPECT_EQ(locales.GetTables().size(), 1u);
    EXPECT_EQ(locales.Lookup("ui.pause.title"), "PAUSED");
    locales.SetActiveLocale("de-DE");
    EXPECT_EQ(locales.Lookup("ui.pause.title"), "PAUSIERT");
    locales.SetActiveLocale("it-IT");
    EXPECT_EQ(locales.Lookup("ui.pause.title"), "ui.pause.title") << "no fallback to another locale";
    // A locale passed in the call is used for that lookup instead of the active one, here still
    // it-IT. An unknown key comes back as itself just the same.
    EXPECT_EQ(locales.Lookup("ui.unknown", "en-US"), "ui.unknown");

    StringTable first, second;
    // An empty text counts as no text, so the lookup goes on to the next table. Were it taken as
    // found, the first table would hide the second's text behind a blank.
    first.Set("k", "en-US", "");
    second.Set("k", "en-US", "from the second");
    // The reset drops the engine table and also puts the active locale back to en-US. With it-IT
    // still active, neither table would have a text and the next lookup would give "k".
    locales.Reset();
    locales.RegisterTable(&first);
    locales.RegisterTable(&second);
    EXPECT_EQ(locales.Lookup("k"), "from the second");
    // Only the first table is left, and its text for "k" is empty, so the key is returned.
    locales.UnregisterTable(&second);
    EXPECT_EQ(locales.Lookup("k"), "k");
}

TEST(StringTable, CompletenessAndMissingKeysCountEmptyTextsAsMissing) {
    StringTable table;
    // A table without keys lacks nothing and counts as complete: the ratio of texts to keys must
    // not be taken over zero.
    EXPECT_EQ(table.GetCompleteness("fr-FR"), 1.0f);
    table.FillEngineDefaults();
    // GetLocales() answers in sorted order, while the locales field keeps the order in which they
    // were added. Code that shows or writes the list has to choose between the two.
    EXPECT_EQ(table.GetLocales(), (std::vector<std::string>{"de-DE", "en-US", "es-ES", "fr-FR"}));
    EXPECT_EQ(table.locales, (std::vector<std::string>{"en-US", "fr-FR", "de-DE", "es-ES"}));
    EXPECT_EQ(table.GetCompleteness("fr-FR"), 1.0f);
    for (const char* key : {"ui.menu.start", "ui.common.quit", "ui.loading.status"}) table.Set(key, "fr-FR", "");
    // Three of the twelve default keys now have an empty French text, so 9 / 12 = 0.75.
    EXPECT_FLOAT_EQ(table.GetCompleteness("fr-FR"), 0.75f);
    // The missing keys come back sorted, not in the order in which the loop above emptied them.
    EXPECT_EQ(table.GetMissingKeys("fr-FR"),
              (std::vector<std::string>{"ui.common.quit", "ui.loading.status", "ui.menu.start"}));
    // Removing a locale takes its texts but leaves the keys, so all twelve are now missing in
    // French and the completeness is 0 / 12.
    table.RemoveLocale("fr-FR");
    EXPECT_EQ(table.GetMissingKeys("fr-FR").size(), 12u);
    EXPECT_EQ(table.GetCompleteness("fr-FR"), 0.0f);
    EXPECT_TRUE(table.HasKey("ui.pause.title"));
}

TEST(StringTable, JsonDocumentsRoundTripAndWrongShapesAreRefused) {
    StringTable table;
    table.FillEngineDefaults();
    // With every locale removed the keys stay without texts. Each is written as an empty object,
    // and reading the document back drops it, so a round trip does not keep such keys.
    for (const std::string& locale : table.GetLocales()) table.RemoveLocale(locale);
    const nlohmann::json doc = table.ToJson();
    EXPECT_EQ(doc["type"], "stringTable");
    EXPECT_TRUE(doc["entries"]["ui.pause.title"].is_object());
    EXPECT_TRUE(doc["entries"]["ui.pause.title"].empty());
    std::string error;
    std::optional<StringTable> back = StringTable::FromJson(doc, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->GetKeys().empty()) << "keys without texts are not read back";

    // The locales field keeps the list as the document gives it, the repeated name included, while
    // GetLocales() reports fr-FR once.
    back = StringTable::FromJson(nlohmann::json::parse(R"({"name": "UI", "locales": ["fr-FR", "fr-FR"],
        "entries": {"a": {"fr-FR": "Bonjour"}}})"),
                                 error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->locales.size(), 2u);
    EXPECT_EQ(back->GetLocales().size(), 1u);
    EXPECT_EQ(back->Get("a", "fr-FR"), "Bonjour");

    // Each document breaks one shape: a root that is no object, a name that is no string, an entry
    // that is no object, a text that is no string, a locale that is no string.
    for (const char* bad : {R"([1])", R"({"name": 3})", R"({"entries": {"a": "text"}})", R"({"entries": {"a": {"x": 1}}})",
                            R"({"locales": [1]})"}) {
        // Cleared each time, or the message of an earlier document would pass for this one's.
        error.clear();
        EXPECT_FALSE(StringTable::FromJson(nlohmann::json::parse(bad), error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(StringTable, CsvEscapesAndMergesBack) {
    StringTable table;
    table.Set("greeting", "en-US", "Hello, \"friend\"");
    table.Set("greeting", "fr-FR", "Salut");
    const std::string csv = table.ExportCsv();
    // A field that holds a comma or a quote is wrapped in quotes and its inner quotes are doubled;
    // a plain one such as Salut is written bare.
    EXPECT_EQ(csv, "key,en-US,fr-FR\ngreeting,\"Hello, \"\"friend\"\"\",Salut\n");
    StringTable back;
    ASSERT_TRUE(back.ImportCsv(csv));
    EXPECT_EQ(back.Get("greeting", "en-US"), "Hello, \"friend\"");

    StringTable merged;
    // The header has to begin with "key" in lower case. A refused import leaves the table's locale
    // list untouched.
    EXPECT_FALSE(merged.ImportCsv("Key,en-US\na,b\n"));
    EXPECT_FALSE(merged.ImportCsv(""));
    EXPECT_TRUE(merged.locales.empty());
    // Rows may be shorter than the header: "k,Hello" has no French cell. The locales come from the
    // header, so fr-FR is listed though no row gives it a text.
    ASSERT_TRUE(merged.ImportCsv("key,en-US,fr-FR\nk,Hello\nonly\n"));
    EXPECT_EQ(merged.Get("k", "en-US"), "Hello");
    EXPECT_FALSE(merged.HasKey("only")) << "a row with a key alone stores nothing";
    EXPECT_EQ(merged.locales, (std::vector<std::string>{"en-US", "fr-FR"}));
    // A row ends at the line feed alone, so the carriage return stays in the last cell. It becomes
    // part of the locale name in the header and of the text in the row.
    StringTable crlf;
    ASSERT_TRUE(crlf.ImportCsv("key,en-US\r\nk,v\r\n"));
    EXPECT_EQ(crlf.Get("k", "en-US\r"), "v\r");

    // A comma inside quotes does not split, two commas in a row give an empty field, and a quote
    // left open runs to the end of the line.
    EXPECT_EQ(zorv::asset::SplitCsvLine("a,\"b,c\",,\"unclosed, x"),
              (std::vector<std::string>{"a", "b,c", "", "unclosed, x"}));
    // An empty line is one empty field, not an empty list.
    EXPECT_EQ(zorv::asset::SplitCsvLine(""), (std::vector<std::string>{""}));
}

}  // namespace

namespace {

// A "loc" line as the console runs it, the command registered as the engine does.
std::string LocLine(const std::string& words) {
    // Registering on each call means no test relies on another having run first.
    zorv::asset::RegisterLocalizationCommand({});
    return zorv::core::ConsoleSystem::Instance().Execute(words.empty() ? "loc" : "loc " + words);
}

TEST_F(LocaleSystemTest, LocCommandReportsSwitchesAndLooksUp) {
    // This exact text needs the service as the fixture leaves it: no tables, and en-US active.
    EXPECT_EQ(LocLine(""), "active locale: en-US\ntables:\n  (none registered)\n");
    EXPECT_EQ(LocLine("locales"), "locales:");
    StringTable engine, extra;
    engine.FillEngineDefaults();
    extra.name = "Extra";
    extra.Set("k", "en-US", "v");
    LocaleSystem::Instance().RegisterTable(&engine);
    LocaleSystem::Instance().RegisterTable(&extra);
    EXPECT_EQ(LocLine("locales"), "locales: de-DE en-US es-ES fr-FR");
    EXPECT_EQ(LocLine("set"), "usage: loc set <locale>");
    EXPECT_EQ(LocLine("lookup"), "usage: loc lookup <key>");
    // A locale that no table has is accepted, which is why both tables below report 0%.
    EXPECT_EQ(LocLine("set xx-YY"), "active locale = xx-YY");
    // Subcommands are matched by case: "Set" is not "set", so it prints the general report instead
    // of the usage line and leaves the locale as it was.
    EXPECT_EQ(LocLine("Set"),
              "active locale: xx-YY\ntables:\n  Engine: 12 keys, 0% complete\n  Extra: 1 keys, 0% complete\n");
    LocLine("set fr-FR");
    EXPECT_EQ(LocLine("lookup ui.common.quit"), "ui.common.quit = Quitter");
    EXPECT_EQ(LocLine("lookup nope"), "nope = nope");
}

}  // namespace

namespace {

using zorv::asset::LoadStringTableFile;
using zorv::asset::LocaleNameRefusal;

TEST(StringTableFile, HostileFilesAreRefusedWithTheirCause) {
    zorv::test::TempFolder folder("strtable");
    const std::filesystem::path& root = folder.Path();
    std::string manyEntries = R"({"entries":{)";
    // The loop includes the limit itself: k0 to k65536 are 65537 entries, one more than is
    // allowed. The locale list below goes one past its limit of 256 in the same way.
    for (std::size_t i = 0; i <= zorv::asset::kMaxStringTableEntries; ++i)
        manyEntries += (i ? "," : "") + std::string("\"k") + std::to_string(i) + "\":{\"en\":\"x\"}";
    manyEntries += "}}";
    std::string manyLocales = R"({"locales":[)";
    for (std::size_t i = 0; i <= zorv::asset::kMaxStringTableLocales; ++i)
        manyLocales += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\"";
    manyLocales += "]}";
    // Locales named only by one entry's texts, far too many to look each up in the table's list.
    std::string textLocales = R"({"entries":{"a":{)";
    for (std::size_t i = 0; i < 200000; ++i) textLocales += (i ? "," : "") + std::string("\"l") + std::to_string(i) + "\":\"x\"";
    textLocales += "}}}";
    // Two rows belong together: 100000 nested arrays are refused for their depth, but brackets
    // inside a string are text and must not count. The huge row is spaces one byte past the limit
    // and must be refused for its size, not as bad JSON.
    struct Case {
        const char* file;
        std::string contents;
        const char* cause;  // empty: loads
    } cases[] = {
        {"good.zorvstr", R"({"name":"UI","locales":["fr"],"entries":{"a":{"en":"A","fr":""},"b":{"en":"B"}}})", ""},
        {"deep.zorvstr", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
        {"deepstring.zorvstr", R"({"name":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})", ""},
        {"broken.zorvstr", R"({"name":"UI","entries":{"a":)", "not valid JSON"},
        {"empty.zorvstr", "", "not valid JSON"},
        {"array.zorvstr", "[1,2]", "must be an object"},
        {"badtext.zorvstr", R"({"entries":{"a":{"en":5}}})", "must be a string"},
        {"many.zorvstr", manyEntries, "more than 65536 entries"},
        {"locales.zorvstr", manyLocales, "more than 256 locales"},
        {"textlocales.zorvstr", textLocales, "more than 256 locales"},
        {"huge.zorvstr", std::string(zorv::asset::kMaxStringTableFileBytes + 1, ' '), "larger than"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before it is loaded.
        std::ofstream(root / c.file, std::ios::binary) << c.contents;
        std::string error;
        const std::optional<StringTable> table = LoadStringTableFile((root / c.file).string(), error);
        if (std::string(c.cause).empty()) {
            EXPECT_TRUE(table.has_value()) << c.file << ": " << error;
        } else {
            EXPECT_FALSE(table.has_value()) << c.file;
            EXPECT_NE(error.find(c.cause), std::string::npos) << c.file << ": " << error;
        }
    }
    std::string error;
    EXPECT_FALSE(LoadStringTableFile((root / "absent.zorvstr").string(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(LoadStringTableFile(root.string(), error)) << "a folder is not read";
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;

    const std::optional<StringTable> good = LoadStringTableFile((root / "good.zorvstr").string(), error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "UI");
    EXPECT_EQ(good->GetKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(good->GetLocales(), (std::vector<std::string>{"en", "fr"}));
    // Neither key has a French text: it is empty for "a" and absent for "b", so 0 / 2. The locale
    // is still listed above.
    EXPECT_FLOAT_EQ(good->GetCompleteness("fr"), 0.0f) << "an empty text is missing";
}

TEST(StringTableFile, LocaleNamesThatCouldNameAPathAreRefused) {
    for (const char* name : {"en-US", "fr", "zh_Hant_TW", "x1", "sr-Latn-RS"}) EXPECT_EQ(LocaleNameRefusal(name), "") << name;
    // The length limit is 63 characters: this name passes, and the same name with one more letter
    // is refused below.
    const std::string longest(63, 'a');
    EXPECT_EQ(LocaleNameRefusal(longest), "");
    // The name with a zero byte is built with its length, since the literal alone would end at
    // "d". Backslashes and drive colons are refused on every platform, not just where they
    // separate paths.
    for (const std::string& name : {std::string(""), std::string(".."), std::string("../x"), std::string("a/b"),
                                    std::string("/etc"), std::string("a\\b"), std::string("C:x"), std::string("fr FR"),
                                    std::string("de\n"), std::string("d\0e", 3), std::string("\xC3\xA9t\xC3\xA9"),
                                    longest + "a"})
        EXPECT_NE(LocaleNameRefusal(name), "") << name;
}

}  // namespace
