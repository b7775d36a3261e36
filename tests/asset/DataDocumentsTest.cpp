// Data-table and curve documents: the readers' conversions and shape rules,
// the typed queries, curve sampling, and the cache that reads each path once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "asset/DocumentCache.h"
#include "asset/VirtualFileSystem.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv::asset;
namespace fs = std::filesystem;

// Hands the text over as bytes with a length. A null ok means the caller does not ask whether
// parsing succeeded.
DataTableDocument Table(const std::string& text, bool* ok = nullptr) {
    return ParseDataTableDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ok);
}
CurveDocument Curves(const std::string& text, bool* ok = nullptr) {
    return ParseCurveDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ok);
}

TEST(DataTableDocument, CellsTakeTheirColumnsTypeOrItsDefault) {
    bool ok = false;
    const DataTableDocument doc = Table(R"({"columns": [{"name": "n", "type": 1}, {"name": "f", "type": 2},
        {"name": "b", "type": 7}, {"name": "s"}, {"name": "neg", "type": -1}],
        "rows": [{"name": "a", "cells": [2.9, 3, 1, "x", true, "extra"]}, {"name": "b", "cells": [-2.9]},
                 {"name": "a", "cells": [99]}]})",
                                        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(doc.columns.size(), 5u);
    // Types outside the known range, 7 and -1 alike, become Bool, while a column that gives no
    // type becomes String.
    EXPECT_EQ(doc.columns[2].type, DataTableColumnType::Bool);
    EXPECT_EQ(doc.columns[3].type, DataTableColumnType::String);
    EXPECT_EQ(doc.columns[4].type, DataTableColumnType::Bool);
    EXPECT_EQ(doc.GetNumber("a", "n", -1), 2.0f) << "first row of a duplicated name";
    // Conversion drops the fraction toward zero, so -2.9 gives -2, where rounding down would give
    // -3.
    EXPECT_EQ(doc.GetNumber("b", "n", -1), -2.0f);
    EXPECT_EQ(doc.GetString("a", "f"), "3.000000");
    EXPECT_EQ(doc.GetNumber("a", "b", -1), 0.0f) << "a number in a Bool column is false";
    EXPECT_EQ(doc.GetString("a", "neg"), "true");
    EXPECT_EQ(doc.GetString("b", "s"), "") << "short rows are completed";
    // A String cell has no number, so the caller's fallback of 7 comes back.
    EXPECT_EQ(doc.GetNumber("a", "s", 7), 7.0f);
    EXPECT_EQ(doc.FindColumn("nope"), -1);
    EXPECT_FALSE(doc.GetCell("a", "nope"));
    EXPECT_EQ(doc.GetString("missing", "n"), "");

    for (const char* bad : {"", "// c\n{\"columns\": []}", R"({"rows": []})", R"([1])", R"({"columns": [3]})",
                            R"({"columns": [{"name": 3}]})", R"({"columns": [{"type": "x"}]})",
                            R"({"columns": [{}], "rows": [{"cells": 4}]})"}) {
        // Set to true before each document, so a parser that leaves the flag untouched on failure
        // is caught.
        ok = true;
        (void)Table(bad, &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

TEST(CurveDocument, EvaluatesItsSegmentsAndFallsBackToZero) {
    bool ok = false;
    const CurveDocument doc = Curves(R"({"curves": [
        {"name": "lin", "keys": [{"time": 1, "value": 10, "interp": 0}, {"time": 0, "value": 0, "interp": 0}]},
        {"name": "step", "keys": [{"time": 0, "value": 5, "interp": 1}, {"time": 2, "value": 9}]},
        {"name": "cubic", "keys": [{"time": 0, "value": 0, "out": 0}, {"time": 1, "value": 1, "in": 0}]}]})",
                                     &ok);
    ASSERT_TRUE(ok);
    // The file lists time 1 before time 0. Once sorted, the line runs from 0 to 10, and a quarter
    // of the way along is 2.5.
    EXPECT_FLOAT_EQ(doc.Evaluate(0.25f, "lin"), 2.5f) << "keys are sorted by time";
    EXPECT_FLOAT_EQ(doc.Evaluate(0.25f, ""), 2.5f) << "the empty name takes the first curve";
    // A step key holds its value until the next key, so 5 lasts up to time 2.
    EXPECT_FLOAT_EQ(doc.Evaluate(1.5f, "step"), 5.0f);
    // Flat tangents give 3 * 0.25 - 2 * 0.125 = 0.5 at the midpoint, which a straight line would
    // give too.
    EXPECT_FLOAT_EQ(doc.Evaluate(0.5f, "cubic"), 0.5f);
    // Outside the keys the nearest end is held: the first value, 0, before time 0 and the last
    // value, 10, after time 1.
    EXPECT_FLOAT_EQ(doc.Evaluate(-3.0f, "lin"), 0.0f);
    EXPECT_FLOAT_EQ(doc.Evaluate(7.0f, "lin"), 10.0f);
    EXPECT_FLOAT_EQ(doc.Evaluate(0.5f, "other"), 0.0f);
    EXPECT_FLOAT_EQ(Curves(R"({"curves": []})").Evaluate(0, ""), 0.0f);
    (void)Curves(R"({"curves": [{"keys": [{"time": "x"}]}]})", &ok);
    // ok is still true from the first document, so the false can only come from the text given as
    // a time.
    EXPECT_FALSE(ok);
}

TEST(CurveDocument, NaNTimesAndHugeNumbersStayInsideTheKeys) {
    bool ok = false;
    // Converting 1e30 or -1e300 straight to an integer is undefined behaviour in C++, so such
    // interp values have to be bounded before they are cast.
    const CurveDocument doc = Curves(R"({"curves": [
        {"name": "one", "keys": [{"time": 1, "value": 4, "interp": 1e30}]},
        {"name": "two", "keys": [{"time": 0, "value": 2, "interp": -1e300}, {"time": 1, "value": 6, "interp": 0.5}]}]})",
                                     &ok);
    ASSERT_TRUE(ok);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each ordered comparison with NaN is false, so checks for before the first key and after the
    // last can both miss it. The lookup must still end on an existing key, here the first one.
    EXPECT_FLOAT_EQ(doc.Evaluate(nan, "one"), 4.0f);
    EXPECT_FLOAT_EQ(doc.Evaluate(nan, "two"), 2.0f);
    ASSERT_EQ(doc.curves[1].keys.size(), 2u);
    EXPECT_EQ(doc.curves[1].keys[0].interp, CurveInterp::Cubic);
    EXPECT_EQ(doc.curves[1].keys[1].interp, CurveInterp::Linear) << "0.5 truncates to 0";
}

TEST(DocumentCache, EachPathIsReadOnceAndUnreadableDocumentsAreSaidOnce) {
    // The random suffix keeps test runs that overlap from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("zorv_docs_" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    const std::string table = (folder / "items.zorvtable").string();
    const std::string broken = (folder / "broken.zorvtable").string();
    const std::string missing = (folder / "missing.zorvcurve").string();
    std::ofstream(table) << R"({"columns": [{"name": "hp", "type": 1}], "rows": [{"name": "orc", "cells": [30]}]})";
    std::ofstream(broken) << R"({"columns": [{"name": 5}]})";
    zorv::test::CapturedLog log;
    // An empty path empties the whole cache, which lasts for the process and may hold documents
    // from other tests.
    InvalidateDocumentCache("");

    const DataTableDocument* doc = GetDataTableDocument(table);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetNumber("orc", "hp", 0), 30.0f);
    // The temporary stream closes at the end of the statement, so the new content is on disk
    // before the next lookup, which must still return the old pointer.
    std::ofstream(table, std::ios::trunc) << R"({"columns": []})";
    EXPECT_EQ(GetDataTableDocument(table), doc) << "read once";
    EXPECT_FALSE(GetCurveDocument(table)) << "a data table is not a curve document";

    // Failures are remembered too: the second round returns null again without logging the reason
    // again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(GetDataTableDocument(broken));
        EXPECT_FALSE(GetCurveDocument(missing));
    }
    int broken_lines = 0, missing_lines = 0;
    for (const auto& line : log.Lines()) {
        if (line.message == "Data table " + broken + ": not readable") ++broken_lines;
        if (line.message == "Curve " + missing + ": not found") ++missing_lines;
    }
    EXPECT_EQ(broken_lines, 1);
    EXPECT_EQ(missing_lines, 1);
    EXPECT_EQ(fs::file_size(broken), std::string(R"({"columns": [{"name": 5}]})").size()) << "never rewritten";

    InvalidateDocumentCache(table);
    // The document is fetched anew, and doc is no longer used, since its entry has been
    // invalidated.
    ASSERT_TRUE(GetDataTableDocument(table));
    EXPECT_TRUE(GetDataTableDocument(table)->rows.empty()) << "read again after invalidation";
    std::ofstream(missing) << R"({"curves": [{"keys": [{"time": 0, "value": 4}]}]})";
    // The earlier miss is cached as well, so creating the file is not enough until the cache is
    // cleared.
    InvalidateDocumentCache("");
    ASSERT_TRUE(GetCurveDocument(missing));
    // The curve has no name and a single key at time 0, so the empty name selects it and its value
    // 4 holds at time 1.
    EXPECT_EQ(GetCurveDocument(missing)->Evaluate(1, ""), 4.0f);
    InvalidateDocumentCache("");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
