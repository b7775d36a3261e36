// Runtime data tables: cell conversion, the CSV shape rules, typed getters
// with their defaults, and loading a folder of CSV files.

#include "asset/DataTableRegistry.h"

#include "asset/DataTableCommand.h"
#include "core/ConsoleSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using namespace zorv::asset;
namespace fs = std::filesystem;

TEST(RuntimeDataTable, CellsConvertByTheirText) {
    struct Case {
        const char* text;
        RuntimeDataValue value;
    };
    // A dot makes a float and digits alone an int, each read as far as it goes: 1.5x gives 1.5,
    // and 1e3 gives 1 because it has no dot. 2147483648 is one past the int32 maximum and stays
    // text. Only the exact word true is a bool, and quotes are kept as part of the text.
    const Case cases[] = {
        {"15.0", 15.0f},          {" 15.0", 15.0f},        {"1.5x", 1.5f},           {"7", int32_t(7)},
        {"-7", int32_t(-7)},      {"12abc", int32_t(12)},  {"1e3", int32_t(1)},      {"TRUE", std::string("TRUE")},
        {"true ", std::string("true ")}, {".", std::string(".")}, {"", std::string()}, {"true", true},
        {"2147483648", std::string("2147483648")},       {"-2147483648", int32_t(INT32_MIN)},
        {"\"quoted\"", std::string("\"quoted\"")},
    };
    for (const Case& c : cases) {
        RuntimeDataTable table;
        // The text sits between a comma and a line end, so a case here must not contain either.
        ASSERT_TRUE(ParseCsvTable(table, std::string("key,v\nr,") + c.text + "\n")) << c.text;
        ASSERT_TRUE(table.FindRow("r")) << c.text;
        EXPECT_EQ(table.FindRow("r")->cells.at("v"), c.value) << "'" << c.text << "'";
    }
}

TEST(RuntimeDataTable, ShapeRulesAndTypedGetters) {
    RuntimeDataTable table;
    EXPECT_FALSE(ParseCsvTable(table, ""));
    EXPECT_FALSE(ParseCsvTable(table, "\nrow,1\n")) << "no columns";
    // Carriage returns and blank lines are ignored, and cells beyond the header's width are
    // dropped. Of the four data lines, the two keyed y make one row, which leaves three.
    ASSERT_TRUE(ParseCsvTable(table, "key,a,b,\r\nx,1,2.5,extra,more\r\n\r\nshort,3\ny,1\ny,9\n"));
    EXPECT_EQ(table.columns, (std::vector<std::string>{"key", "a", "b"})) << "a trailing comma adds no column";
    EXPECT_EQ(table.rows.size(), 3u);
    const RuntimeDataRow* x = table.FindRow("x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->GetInt("a", -1), 1);
    EXPECT_EQ(x->GetFloat("a", -1), 1.0f) << "ints read as floats";
    // The getters do not convert freely: an int can be read as a float, but a float read as an int
    // gives the default instead of losing its fraction.
    EXPECT_EQ(x->GetInt("b", -1), -1) << "floats are not truncated";
    EXPECT_EQ(x->GetString("a", "d"), "d");
    EXPECT_EQ(x->GetBool("missing", true), true);
    EXPECT_EQ(table.FindRow("short")->GetString("b", "d"), "") << "missing cells are empty strings";
    EXPECT_EQ(table.FindRow("y")->GetInt("a", 0), 9) << "a later row of the same key replaces it";
    EXPECT_EQ(table.FindRow("nobody"), nullptr);
}

// A table's size is its header's width times its rows, whatever the file's:
// both are counted before a row is built.
TEST(RuntimeDataTable, TablesPastTheirBoundsAreRefusedUnbuilt) {
    // With key in front, 1024 further names make 1025 columns, one too many. The matching good
    // case cuts the final two characters, a comma and a c, and lands exactly on the limit.
    std::string wide = "key";
    for (size_t i = 0; i < kMaxCsvColumns; ++i) wide += ",c";
    std::string tall = "key,a,b,c";
    // The <= adds one row too many: 524288 / 4 is 131072, so 131073 rows of 4 need 524292 cells.
    // Cutting the last line break and r fits exactly, and the blank lines added there do not
    // count. The rows all share the key r, so the count is of lines, not of distinct keys.
    for (size_t i = 0; i <= kMaxCsvCells / 4; ++i) tall += "\nr";
    struct Case {
        std::string text;
        const char* why;  // null: read
    };
    const Case cases[] = {
        {wide + "\nr,1", "more than 1024 columns"},
        {wide.substr(0, wide.size() - 2) + "\nr,1", nullptr},
        {tall, "131073 rows of 4 columns, more than 524288 cells"},
        {tall.substr(0, tall.size() - 2) + "\n\n\n", nullptr},
        {"", "it is empty"},
        {"\nrow,1\n", "it names no columns"},
    };
    for (const Case& c : cases) {
        RuntimeDataTable table;
        std::string why;
        EXPECT_EQ(ParseCsvTable(table, c.text, &why), c.why == nullptr) << c.text.substr(0, 30);
        if (c.why) {
            EXPECT_EQ(why, c.why);
            // A refused text leaves no rows behind, so a caller cannot mistake a partly read table
            // for a whole one.
            EXPECT_TRUE(table.rows.empty());
        }
    }
}

TEST(DataTableRegistry, LoadsTheCsvFilesOfAFolder) {
    const fs::path folder = fs::temp_directory_path() / ("zorv_tables_" + std::to_string(std::random_device{}()));
    // This is a folder whose name ends in .csv, and it must not be taken for a table.
    fs::create_directories(folder / "dir.csv");
    std::ofstream(folder / "weapons.csv") << "key,damage\nsword,40\n";
    std::ofstream(folder / "archive.tar.csv") << "key,x\na,1\n";
    std::ofstream(folder / "UPPER.CSV") << "key,x\na,1\n";
    std::ofstream(folder / "empty.csv") << "";
    DataTableRegistry& registry = DataTableRegistry::Get();
    registry.Clear();
    // Only weapons.csv and archive.tar.csv count: the extension must be lowercase, and the empty
    // file is refused by the parser.
    EXPECT_EQ(registry.LoadCsvDirectory(folder.string()), 2u);
    // The names come back sorted, not in the order the files were written, and lose only their
    // last extension, so archive.tar keeps its dot.
    EXPECT_EQ(registry.TableNames(), (std::vector<std::string>{"archive.tar", "weapons"}));
    EXPECT_EQ(registry.Find("weapons")->FindRow("sword")->GetInt("damage", 0), 40);
    EXPECT_EQ(registry.LoadCsvDirectory((folder / "none").string()), 0u);

    registry.Clear();
    // FindOrAdd creates the table under its name and the parser then fills it in place; the name
    // must survive the parse.
    ASSERT_TRUE(ParseCsvTable(registry.FindOrAdd("weapons"), kBuiltInWeaponsTable));
    const RuntimeDataTable* weapons = registry.Find("weapons");
    ASSERT_TRUE(weapons);
    EXPECT_EQ(weapons->name, "weapons");
    EXPECT_EQ(weapons->FindRow("rifle")->GetFloat("damage", 0), 28.0f);
    EXPECT_TRUE(weapons->FindRow("rifle")->GetBool("automatic", false));
    registry.Clear();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// A "datatable" line as the console runs it, the command registered as the engine does.
std::string DataTableLine(const std::string& words) {
    // This runs again for each line, so repeated registration has to leave the command working.
    zorv::asset::RegisterDataTableCommand();
    return zorv::core::ConsoleSystem::Instance().Execute(words.empty() ? "datatable" : "datatable " + words);
}

TEST(DataTableRegistry, DatatableCommandListsDumpsAndReads) {
    DataTableRegistry& registry = DataTableRegistry::Get();
    registry.Clear();
    EXPECT_EQ(DataTableLine(""), "no data tables registered");
    ASSERT_TRUE(ParseCsvTable(registry.FindOrAdd("weapons"), "key,damage,name,auto\nrifle,28.0,Rifle,true\n"));
    EXPECT_EQ(DataTableLine("list"), "data tables:\n  weapons: 1 rows\n");
    EXPECT_EQ(DataTableLine("dump"), "usage: datatable dump <name>");
    EXPECT_EQ(DataTableLine("dump weapons"), "table 'weapons' columns: key damage name auto\nrows: rifle");
    EXPECT_EQ(DataTableLine("dump nope"), "no such table: nope");
    EXPECT_EQ(DataTableLine("get weapons rifle"), "usage: datatable get <name> <row> <col>");
    EXPECT_EQ(DataTableLine("get weapons pistol damage"), "no such row: pistol");
    EXPECT_EQ(DataTableLine("get weapons rifle name"), "weapons[rifle].name = Rifle");
    // The brackets show the same cell through the int and bool getters. 28.0 is a float, so both
    // give their defaults of 0.
    EXPECT_EQ(DataTableLine("get weapons rifle damage"), "weapons[rifle].damage = 28 (i=0, b=0)");
    // For a bool cell it is the other way round: the float and int readings fall back to 0 and
    // only b shows the value.
    EXPECT_EQ(DataTableLine("get weapons rifle auto"), "weapons[rifle].auto = 0 (i=0, b=1)");
    registry.Clear();
}

}  // namespace
