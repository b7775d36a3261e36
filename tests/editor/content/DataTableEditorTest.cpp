// The data table editor: reading hostile and odd documents into the fixed
// cells, the edits of its buttons, saving a document the runtime reads back,
// failed writes, and the CSV export's quoting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "asset/DataTableDocument.h"
#include "editor/content/DataTableEditor.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Binary mode keeps the bytes exact, so comparisons against "\n" hold on platforms that translate
// line ends. A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads up to the first NUL, so the field must be terminated: 48 chars hold a name of at most 47
// bytes. Cell texts go up to 63 bytes in an array of another size, so the tests convert those in
// place.
std::string Text(const std::array<char, 48>& field) { return field.data(); }

class DataTableEditorTest : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    // The answer is set through a free function and outlives the test that set it. One test
    // installs a lambda holding a reference to its own local string, so it has to be cleared
    // before another test can bring up a dialog.
    void TearDown() override { platform::SetFileDialogAnswer({}); }

    // The stream is a temporary, closed and flushed at the end of its statement, so the file is
    // complete before the path is returned. Writing the same name again replaces the content,
    // which the loops over cases rely on.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    test::TempFolder dir{"data_table_editor"};
    // Declared before the editor, so it is capturing before the editor is built and is destroyed
    // after it.
    test::CapturedLog log;
    DataTableEditor editor;
};

TEST_F(DataTableEditorTest, OpeningANewTableGivesTheDefaultColumnsAndRowAndKeepsWhatIsHeld) {
    editor.Open("");
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_TRUE(log.Contains("DataTableEditor: opened '(new)'"));
    ASSERT_EQ(editor.Columns().size(), 3u);
    EXPECT_EQ(Text(editor.Columns()[0].name), "Name");
    EXPECT_EQ(editor.Columns()[1].type, static_cast<uint8_t>(DataTableColumnType::Float));
    EXPECT_EQ(Text(editor.Columns()[2].name), "Count");
    ASSERT_EQ(editor.Rows().size(), 1u);
    EXPECT_EQ(Text(editor.Rows()[0].name), "Row_0");
    EXPECT_EQ(editor.Rows()[0].cells.size(), 3u);

    // A missing file keeps the table held and binds the path.
    ASSERT_TRUE(editor.AddRow("Sword"));
    const std::string missing = dir / "Missing.zorvtable";
    editor.Open(missing);
    EXPECT_EQ(editor.Path(), missing);
    // Two rows, not one: a fresh default table has just Row_0, so the count shows that the added
    // row survived the second Open.
    EXPECT_EQ(editor.Rows().size(), 2u);
    EXPECT_TRUE(log.Contains("DataTableEditor: opened '" + missing + "'"));
}

TEST_F(DataTableEditorTest, ReadingTakesEachCellByItsColumnsTypeAndTextsUpToTheirFields) {
    // The longest texts that still fit, 47 bytes for a name and 63 for a cell. They must come back
    // whole; longer ones are refused in the next test.
    const std::string longName(47, 'n'), longText(63, 't');
    const json document = {
        {"columns", {{{"name", "Label"}, {"type", 0}}, {{"name", "Hits"}, {"type", 1}}, {{"name", "Speed"}, {"type", 2}},
                     {{"name", "On"}, {"type", 3}}, {{"name", longName}, {"type", 9}}, json::object()}},
        {"rows",
         {{{"name", "A"}, {"cells", {longText, 3.9, 7, true, "kept?", "s"}}},
          {{"name", "C"}},
          {{"name", "E"}, {"cells", {"only one"}}}}},
        {"other", 1}};
    ASSERT_TRUE(editor.LoadJson(Write("t.zorvtable", document.dump())));
    const auto& columns = editor.Columns();
    ASSERT_EQ(columns.size(), 6u);
    EXPECT_EQ(Text(columns[4].name), std::string(47, 'n'));
    // A type number the editor has no name for does not refuse the file. It is kept as read, so 9
    // stays 9, and just its display name falls back.
    EXPECT_EQ(columns[4].type, 9);
    EXPECT_STREQ(DataTableColumnTypeName(columns[4].type), "?");
    EXPECT_EQ(Text(columns[5].name), "");
    EXPECT_EQ(columns[5].type, 0);  // no type: String
    const auto& rows = editor.Rows();
    ASSERT_EQ(rows.size(), 3u);
    // The rows bring six, zero and one cells for six columns. Short rows are padded on reading, so
    // code that indexes a row by column stays in range.
    for (const DataTableRow& row : rows) EXPECT_EQ(row.cells.size(), columns.size());
    EXPECT_EQ(std::string(rows[0].cells[0].text.data()), std::string(63, 't'));
    // 3.9 in an Int column loses its fraction and is not rounded to 4. Reading is more lenient
    // here than typed entry, where SetCell refuses "1.5" for an Int.
    EXPECT_EQ(rows[0].cells[1].i, 3);
    // The document holds the integer 7; a Float column takes any JSON number, not just one written
    // with a fraction.
    EXPECT_FLOAT_EQ(rows[0].cells[2].f, 7.0f);
    EXPECT_TRUE(rows[0].cells[3].b);
    EXPECT_EQ(std::string(rows[2].cells[0].text.data()), "only one");
}

// A member of the wrong type would be written back as an empty or zero value:
// the file is refused, named with the member, and the table stays as it was.
TEST_F(DataTableEditorTest, AMemberOfTheWrongTypeRefusesTheFile) {
    // Causes count rows, columns and cells from 0. A row with too few cells is no fault: in the
    // Bool case row A has none and passes, so the refusal falls on row 1. Too many cells are
    // refused, as are numbers for a Bool, even 0 or 1 in meaning.
    const struct {
        const char* text;
        const char* cause;
    } cases[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"columns": {"name": "Hp"}})", "\"columns\" is not an array"},
        {R"({"columns": [5]})", "column 0 is not an object"},
        {R"({"columns": [{"type": "x"}]})", "column 0: \"type\" is not an integer"},
        {R"({"columns": [{"name": 3}]})", "column 0: \"name\" is not a string"},
        {R"({"rows": 5})", "\"rows\" is not an array"},
        {R"({"rows": ["not a row"]})", "row 0 is not an object"},
        {R"({"rows": [{"name": 12}]})", "row 0: \"name\" is not a string"},
        {R"({"rows": [{"name": "A", "cells": 1}]})", "row 0: \"cells\" is not an array"},
        {R"({"columns": [{"name": "Hp", "type": 1}], "rows": [{"name": "A", "cells": ["x"]}]})", "row 0: cell 0 is not of type Int"},
        {R"({"columns": [{"name": "On", "type": 3}], "rows": [{"name": "A"}, {"name": "B", "cells": [1]}]})",
         "row 1: cell 0 is not of type Bool"},
        // What does not fit the table would be cut or dropped on Save.
        {R"({"columns": [{"name": "Hp", "type": 1}], "rows": [{"name": "A", "cells": [1]}, {"name": "B", "cells": [1, 2]}]})",
         "row 1: 2 cells for 1 columns"},
        {R"({"rows": [{"name": "A", "cells": ["x"]}]})", "row 0: 1 cells for 0 columns"},
        {R"({"columns": [{"name": "0123456789012345678901234567890123456789012345678"}]})",
         "column 0: \"name\" is longer than 47 bytes"},
        {R"({"rows": [{"name": "0123456789012345678901234567890123456789012345678"}]})", "row 0: \"name\" is longer than 47 bytes"},
        {R"({"columns": [{"name": "Tag"}], "rows": [{"name": "A", "cells": ["0123456789012345678901234567890123456789012345678901234567890123"]}]})",
         "row 0: cell 0 is longer than 63 bytes"},
        {R"({"columns": [{"name": "Tag"}], "rows": [{"name": "A", "cells": ["a\u0000b"]}]})", "row 0: cell 0 holds a NUL character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        DataTableEditor table;
        // Gives the table its three default columns, so that a count of three below can show a
        // refused load left them alone.
        table.Open("");
        // Drops what Open and earlier cases logged, so the message found below must come from this
        // load.
        log.Clear();
        const std::string path = Write("typed.zorvtable", c.text);
        std::string why;
        EXPECT_FALSE(table.LoadJson(path, &why));
        EXPECT_EQ(why, c.cause);
        EXPECT_TRUE(log.Contains("Data Table: deserialize rejected '" + path + "': " + c.cause)) << log.Dump();
        EXPECT_EQ(table.Columns().size(), 3u) << "the table held stays";
        EXPECT_EQ(table.Path(), "");
    }
}

TEST_F(DataTableEditorTest, UnreadableDocumentsLeaveTheTableAsItWas) {
    struct Case {
        const char* name;
        const char* text;  // null: nothing at the path
        const char* logged;
        bool loads;
    };
    const Case cases[] = {
        {"missing", nullptr, "Data Table: cannot open", false},
        {"trailing garbage", R"({"columns": []} x)", "Data Table: parse failed", false},
        {"comments", "// c\n{}", "Data Table: parse failed", false},
        {"nested too deep", nullptr, "nested deeper than", false},
        {"an array", "[1, 2]", ": not a JSON object", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataTableEditor table;
        table.Open("");
        log.Clear();
        // Nothing creates this file, so a case without text meets a missing path.
        std::string path = dir / "absent.zorvtable";
        if (c.text) path = Write("t.zorvtable", c.text);
        // Built here because the document is 200000 bytes long. Its text in the table is null, so
        // the line above leaves the absent path in place and this one replaces it. The expected
        // message shows that the depth itself is the reason for the refusal.
        if (std::string(c.name) == "nested too deep") path = Write("deep.zorvtable", std::string(100000, '[') + std::string(100000, ']'));
        EXPECT_EQ(table.LoadJson(path), c.loads);
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged)) << log.Dump();
        }
        EXPECT_EQ(table.Columns().size(), c.loads ? 0u : 3u);
        EXPECT_EQ(table.Path(), c.loads ? path : "");
    }

    // Opened from the screen, a file that does not read is not bound: a save cannot replace it.
    const std::string broken = Write("broken.zorvtable", "{\"columns\": [");
    DataTableEditor table;
    table.Open("");
    table.Open(broken);
    // Unlike a missing file, whose path Open binds, a file that exists but fails to parse leaves
    // the table untitled.
    EXPECT_EQ(table.Path(), "");
    EXPECT_FALSE(table.Columns().empty());
}

TEST_F(DataTableEditorTest, AHostileTableOverTheBoundsIsRefusedNotCut) {
    json columns = json::array();
    for (size_t i = 0; i < DataTableDocument::kMaxColumns + 10; ++i) columns.push_back({{"name", "c"}, {"type", 1}});
    std::string why;
    EXPECT_FALSE(editor.LoadJson(Write("wide.zorvtable", json{{"columns", columns}}.dump()), &why));
    EXPECT_EQ(why, "more than 1024 columns");
    // Trims 1034 columns to exactly 1024. That count is allowed, so the next load gets past the
    // column check and reaches the one on cells.
    columns.erase(columns.begin() + DataTableDocument::kMaxColumns, columns.end());
    json rows = json::array();
    // 1048576 / 1024 + 5 gives 1029 rows, and 1029 * 1024 = 1053696 cells, just over the bound.
    const size_t wanted = DataTableDocument::kMaxCells / DataTableDocument::kMaxColumns + 5;
    // The rows carry no cells at all. The bound therefore counts rows times columns, the cells
    // that padding would create, and not those present in the file.
    for (size_t i = 0; i < wanted; ++i) rows.push_back({{"name", "r"}});
    EXPECT_FALSE(editor.LoadJson(Write("big.zorvtable", json{{"columns", columns}, {"rows", rows}}.dump()), &why));
    EXPECT_EQ(why, "more than 1048576 cells");
    // Zero rather than three, since Open was not called in this test and the editor began without
    // default columns.
    EXPECT_EQ(editor.Columns().size(), 0u) << "a cut table would lose the rest on Save: nothing is taken";
}

TEST_F(DataTableEditorTest, ColumnEditsKeepEveryCellUnderItsColumn) {
    editor.Open("");
    ASSERT_TRUE(editor.SetCell(0, 0, "first"));
    ASSERT_TRUE(editor.SetCell(0, 2, "4"));
    // Adding pads every row with a zeroed cell of the new column.
    ASSERT_TRUE(editor.AddColumn("Ready", static_cast<uint8_t>(DataTableColumnType::Bool)));
    EXPECT_FALSE(editor.AddColumn("", 0));
    ASSERT_EQ(editor.Rows()[0].cells.size(), 4u);
    EXPECT_FALSE(editor.Rows()[0].cells[3].b);
    // Deleting column 1 moves Count's value under Count's new index.
    ASSERT_TRUE(editor.DeleteColumn(1));
    // Three columns are left, so index 3, which was valid before the deletion, is now past the
    // end.
    EXPECT_FALSE(editor.DeleteColumn(3));
    ASSERT_EQ(editor.Columns().size(), 3u);
    EXPECT_EQ(Text(editor.Columns()[1].name), "Count");
    ASSERT_EQ(editor.Rows()[0].cells.size(), 3u);
    EXPECT_EQ(editor.Rows()[0].cells[1].i, 4);
    EXPECT_EQ(std::string(editor.Rows()[0].cells[0].text.data()), "first");

    // Typed entry refuses what the column cannot hold.
    struct Case {
        size_t column;
        std::string value;
        bool taken;
    };
    // Column 1 is now Count (Int), 2 is Ready (Bool) and 0 is Name (String). An Int takes neither
    // a fraction, nor an empty text, nor 99999999999, which is beyond 32 bits; a Bool does not
    // take "yes".
    const Case cases[] = {{1, "12", true}, {1, "1.5", false}, {1, "99999999999", false}, {1, "", false},
                          {2, "true", true}, {2, "yes", false}, {0, std::string(70, 'x'), true}};
    for (const Case& c : cases) EXPECT_EQ(editor.SetCell(0, c.column, c.value), c.taken) << c.value;
    // Typed text is cut to the field, 70 bytes to 63, where a file with a text that long would be
    // refused.
    EXPECT_EQ(std::string(editor.Rows()[0].cells[0].text.data()).size(), 63u);
    EXPECT_FALSE(editor.SetCell(5, 0, "x"));
}

TEST_F(DataTableEditorTest, ASavedTableIsWhatTheRuntimeReads) {
    editor.Open("");
    ASSERT_TRUE(editor.AddRow("Axe"));
    ASSERT_TRUE(editor.SetCell(1, 0, "Big \"axe\""));
    ASSERT_TRUE(editor.SetCell(1, 1, "0.1"));
    ASSERT_TRUE(editor.SetCell(1, 2, "-3"));
    // Nothing in the test creates the Tables folder, so Save has to make it.
    const std::string path = dir / "Tables/Weapons.zorvtable";
    ASSERT_TRUE(editor.Save(path));
    EXPECT_EQ(editor.Path(), path);
    EXPECT_TRUE(log.Contains("Data Table saved: " + path));

    const json saved = json::parse(ReadAll(path));
    // The number as typed, which reads back as the same float.
    EXPECT_EQ(saved["rows"][1]["cells"][1].get<double>(), 0.1);
    // Widening 0.1f straight to double gives about 0.1000000015, which would fail the check above.
    // The writer must pick a decimal that is both what was typed and the same float when narrowed.
    EXPECT_EQ(static_cast<float>(saved["rows"][1]["cells"][1].get<double>()), 0.1f);
    const std::string text = ReadAll(path);
    const asset::DataTableDocument runtime =
        asset::ParseDataTableDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The runtime finds a row by its own name, "Axe", which is separate from the cell in the
    // column called "Name".
    EXPECT_EQ(runtime.GetString("Axe", "Name"), "Big \"axe\"");
    EXPECT_FLOAT_EQ(runtime.GetNumber("Axe", "Damage", 0.0f), 0.1f);
    EXPECT_FLOAT_EQ(runtime.GetNumber("Axe", "Count", 0.0f), -3.0f);

    DataTableEditor reread;
    ASSERT_TRUE(reread.LoadJson(path));
    // The second editor was never opened, so its whole content comes from the file; equal JSON
    // means that nothing was lost on the way.
    EXPECT_EQ(reread.ToJson(), editor.ToJson());
}

TEST_F(DataTableEditorTest, AFailedOrCancelledSaveKeepsTheOldFileAndThePath) {
    editor.Open("");
    const std::string path = Write("Kept.zorvtable", "{\"columns\": []}");
    ASSERT_TRUE(editor.LoadJson(path));
    // Makes the table in memory differ from the file, so a save that wrongly touched the old file
    // would show in its text.
    ASSERT_TRUE(editor.AddColumn("New", 0));
    // A folder in the target's place cannot be replaced: the write fails and nothing is left behind.
    const std::string blocked = dir / "Blocked.zorvtable";
    fs::create_directory(blocked);
    EXPECT_FALSE(editor.Save(blocked));
    EXPECT_TRUE(log.Contains("Data Table: cannot open '" + blocked + "' for write") ||
                log.Contains("Data Table: write failed for '" + blocked + "'"))
        << log.Dump();
    EXPECT_EQ(editor.Path(), path);
    EXPECT_EQ(ReadAll(path), "{\"columns\": []}");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++entries;
    // Kept.zorvtable and the Blocked.zorvtable folder. A temporary file left by the failed write
    // would make it three.
    EXPECT_EQ(entries, 2u);

    // An untitled table asks; a cancelled dialog writes nothing.
    DataTableEditor untitled;
    untitled.Open("");
    std::string asked;
    // An empty string is the answer of a cancelled dialog. Recording the title proves that the
    // dialog was really asked, and that Save did not simply give up for want of a path.
    platform::SetFileDialogAnswer([&asked](const std::string& title) -> std::optional<std::string> {
        asked = title;
        return std::string();
    });
    EXPECT_FALSE(untitled.Save({}));
    EXPECT_EQ(asked, "Save Data Table");
    EXPECT_EQ(untitled.Path(), "");
}

// What the screen's buttons and fields change is unsaved until the next save;
// a refused edit and the CSV export change nothing.
TEST_F(DataTableEditorTest, EachAcceptedEditIsAnUnsavedChangeUntilSaved) {
    const std::string path = dir / "Edits.zorvtable";
    // The file does not exist, but Open binds its path, so Save({}) in the loop writes there
    // without asking.
    editor.Open(path);
    EXPECT_FALSE(editor.IsDirty()) << "a new table is not yet changed";
    struct Row {
        const char* what;
        std::function<bool(DataTableEditor&)> edit;
        // What IsDirty must say afterwards. It is kept apart from the edit's own return value,
        // which the loop discards.
        bool changes;
    };
    // The edits run in this order on one editor and build on each other: "Tag" lands at index 3
    // after the three default columns, and the later deletion of column 3 removes it.
    const std::vector<Row> rows = {
        {"add a column", [](DataTableEditor& t) { return t.AddColumn("Tag", 0); }, true},
        {"add a nameless column", [](DataTableEditor& t) { return t.AddColumn("", 0); }, false},
        {"add a row", [](DataTableEditor& t) { return t.AddRow("Axe"); }, true},
        {"set a cell", [](DataTableEditor& t) { return t.SetCell(0, 2, "7"); }, true},
        {"set a cell to a misfit", [](DataTableEditor& t) { return t.SetCell(0, 2, "seven"); }, false},
        {"delete a column", [](DataTableEditor& t) { return t.DeleteColumn(3); }, true},
        {"delete a column that is not there", [](DataTableEditor& t) { return t.DeleteColumn(9); }, false},
        {"export", [&](DataTableEditor& t) { return t.ExportCsv(dir / "Edits.csv"); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Saving before each edit clears the mark left by the previous one, so each row is judged
        // on its own.
        ASSERT_TRUE(editor.Save({}));
        ASSERT_FALSE(editor.IsDirty());
        (void)r.edit(editor);
        EXPECT_EQ(editor.IsDirty(), r.changes);
    }
}

TEST_F(DataTableEditorTest, CsvExportQuotesHeadersOnlyWhereNeededAndAlwaysQuotesNamesAndTexts) {
    struct Case {
        const char* name;
        const char* header;
    };
    // A comma, a quote or a line break forces quoting, and inner quotes are doubled: Say "hi"
    // becomes "Say ""hi""".
    const Case cases[] = {{"Plain", "Plain"},
                          {"Dmg,Max", "\"Dmg,Max\""},
                          {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
                          {"Two\nlines", "\"Two\nlines\""}};
    for (const Case& c : cases) EXPECT_EQ(CsvField(c.name), c.header) << c.name;

    editor.Open("");
    ASSERT_TRUE(editor.AddColumn("Dmg,\"x\"", static_cast<uint8_t>(DataTableColumnType::Bool)));
    ASSERT_TRUE(editor.AddColumn("Odd", 7));
    ASSERT_TRUE(editor.SetCell(0, 0, "He said \"go\""));
    ASSERT_TRUE(editor.SetCell(0, 1, "0.1"));
    ASSERT_TRUE(editor.SetCell(0, 2, "42"));
    ASSERT_TRUE(editor.SetCell(0, 3, "true"));
    ASSERT_TRUE(editor.AddRow("Row \"2\""));
    ASSERT_TRUE(editor.SetCell(1, 1, "1e-07"));
    const std::string path = dir / "out/t.csv";
    ASSERT_TRUE(editor.ExportCsv(path));
    EXPECT_TRUE(log.Contains("DataTable: exported CSV to '" + path + "'"));
    // The first "Name" heads the rows' own names and the second is the table's default column. The
    // cells never set in the second row come out as "", 0 and false, with the empty text still
    // quoted.
    EXPECT_EQ(ReadAll(path),
              "Name,Name,Damage,Count,\"Dmg,\"\"x\"\"\",Odd\n"
              "\"Row_0\",\"He said \"\"go\"\"\",0.1,42,true\n"
              "\"Row \"\"2\"\"\",\"\",1e-07,0,false\n");

    fs::create_directory(dir / "folder.csv");
    EXPECT_FALSE(editor.ExportCsv(dir / "folder.csv"));
    EXPECT_TRUE(log.Contains("DataTable: failed to open '" + (dir / "folder.csv") + "' for CSV write"));
}

}  // namespace
}  // namespace zorv::editor
