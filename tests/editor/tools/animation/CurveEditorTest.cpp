// The curve editor's document: what Save writes and where, what the reader
// refuses without touching the curves held, and that the run-time curve asset
// evaluates a saved document as the editor draws it.

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <filesystem>
#include <limits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/CurveDocument.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/tools/animation/CurveEditor.h"
#include "platform/FileDialogs.h"
#include "ui/Gui.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "tests/editor/DesktopAssetDialogs.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Drives the curve editor through new, save, load, framing and evaluation, working on real files
// in a scratch folder. The fixture answers the save dialog from a string and records dialog titles
// and the paths reported by the saved-file hook, so a test can tell a save that asked from one
// that did not. Saved documents come back through ReadAll and are compared as exact text, parsed
// as JSON, or given to the run-time parser, whose values must match the editor's. The framing and
// mapping tests need no files or dialogs and so run without the fixture.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CurveEditorTest : public ::testing::Test {
protected:
    zorv::test::DesktopAssetDialogs dialogs;  // the editors' dialogs, answered through the platform's

    // Both callbacks capture this and read the members when they are called, so a test can change
    // answer between two saves. While answer is unset the dialog returns an empty string, not an
    // empty optional, and the editor takes that as a cancel.
    void SetUp() override {
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            titles.push_back(title);
            return answer;
        });
        previousHook = SetAssetFileSavedHook([this](const std::string& path) { written.push_back(path); });
    }
    // Both callbacks point into this fixture, so they have to be gone before it is destroyed. The
    // hook is process-wide, which is why the one found in SetUp is put back rather than cleared.
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        (void)SetAssetFileSavedHook(previousHook);
    }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Binary mode keeps the bytes as given, and writing to an existing name
    // replaces its content.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir.Path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Members are destroyed in reverse order, so the editor goes first, while the log and the
    // folder it has worked with still exist.
    test::TempFolder dir{"curve_editor"};
    test::CapturedLog log;
    std::string answer;
    std::vector<std::string> titles;
    // What the editor was told was written, so the run-time drops its copy.
    std::vector<std::string> written;
    AssetFileSavedHook previousHook;
    CurveEditor editor;
};

TEST_F(CurveEditorTest, ANewDocumentAsksWhereOnceAndThenSavesToTheSamePath) {
    editor.Open("");
    ASSERT_EQ(editor.Curves().size(), 1u);
    EXPECT_EQ(editor.Curves()[0].Name(), "Curve0");
    EXPECT_TRUE(log.Contains("CurveEditor: opened '(new)'"));

    // Cancelled: nothing written, still untitled.
    EXPECT_FALSE(editor.SaveToFile(""));
    // One title shows that the dialog did come up, so the refused save is a cancel and not a
    // failure before asking.
    EXPECT_EQ(titles, std::vector<std::string>{"Save Curve"});
    EXPECT_TRUE(editor.Path().empty());
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    EXPECT_TRUE(written.empty());

    answer = (dir.Path() / "Speed.curve").string();
    ASSERT_TRUE(editor.SaveToFile(""));
    EXPECT_EQ(editor.Path(), answer);
    EXPECT_TRUE(log.Contains("Curve saved: " + answer));
    EXPECT_EQ(written, std::vector<std::string>{answer});

    // Known now: the next save does not ask, and a given path wins over it.
    answer = (dir.Path() / "Elsewhere.curve").string();
    // The second curve marks the next save: finding two curves in Speed.curve proves that this
    // save reached the old path, since the first one wrote a single curve.
    editor.AddCurve();
    ASSERT_TRUE(editor.SaveToFile(""));
    // One title from the cancelled save and one from the answered save; the third save added none.
    EXPECT_EQ(titles.size(), 2u);
    EXPECT_EQ(json::parse(ReadAll(dir.Path() / "Speed.curve"))["curves"].size(), 2u);
    // The dialog would have answered with this path, so its absence shows that the answer was not
    // used.
    EXPECT_FALSE(fs::exists(answer));
    const std::string given = (dir.Path() / "Given.zorvcurve").string();
    ASSERT_TRUE(editor.SaveToFile(given));
    EXPECT_EQ(editor.Path(), given);
    EXPECT_EQ(titles.size(), 2u);
}

// The whole text is compared, so a change in member order, indentation, number format or the final
// newline fails here.
TEST_F(CurveEditorTest, TheDocumentHoldsEveryMemberInSortedOrderWithFloatsAsTyped) {
    editor.Open("");
    editor.SetType(CurveType::Color);
    // This reference points into the editor's vector. It stays usable up to the save because no
    // curve is added or removed in between, and it must not be used after the clear further down.
    EditorCurve& curve = editor.Curves()[0];
    curve.SetName("Speed");
    curve.color = {0.3f, 0.8f, 0.3f, 1.0f};
    curve.visible = false;
    // The values are positional: time 0.5, value 2, in-slope -1, out-slope 0.25, then the mode. In
    // the file the same key appears with its members sorted by name and the mode as the number 1.
    curve.keys = {{0.5f, 2.0f, -1.0f, 0.25f, CurveInterp::Constant}};
    const std::string path = (dir.Path() / "doc.curve").string();
    ASSERT_TRUE(editor.SaveToFile(path));
    // The colour is the sensitive part: 0.3f widened to double would print as 0.30000001192092896,
    // so the writer has to give the shortest text that stands for the float.
    EXPECT_EQ(ReadAll(path),
              "{\n"
              "  \"curves\": [\n"
              "    {\n"
              "      \"color\": [0.3, 0.8, 0.3, 1.0],\n"
              "      \"keys\": [\n"
              "        {\n"
              "          \"in\": -1.0,\n"
              "          \"interp\": 1,\n"
              "          \"out\": 0.25,\n"
              "          \"time\": 0.5,\n"
              "          \"value\": 2.0\n"
              "        }\n"
              "      ],\n"
              "      \"name\": \"Speed\",\n"
              "      \"visible\": false\n"
              "    }\n"
              "  ],\n"
              "  \"type\": 2\n"
              "}\n");

    // No curves is an empty list, not a missing one; saving changes no curve.
    editor.Curves().clear();
    // The empty path reuses doc.curve, so this save also has to replace the longer text written
    // before it.
    ASSERT_TRUE(editor.SaveToFile(""));
    EXPECT_EQ(json::parse(ReadAll(path))["curves"], json::array());
    EXPECT_TRUE(editor.Curves().empty());
}

TEST_F(CurveEditorTest, AFailedWriteKeepsThePathAndReportsIt) {
    editor.Open("");
    const std::string first = (dir.Path() / "a.curve").string();
    ASSERT_TRUE(editor.SaveToFile(first));
    // A plain file takes the place of a folder, so opening a path below it fails whatever the
    // user's rights are, which a read-only folder would not guarantee.
    Write("file", "not a folder");
    const std::string blocked = (dir.Path() / "file" / "b.curve").string();
    EXPECT_FALSE(editor.SaveToFile(blocked));
    EXPECT_EQ(editor.Path(), first);
    EXPECT_TRUE(log.Contains("Curve: cannot open '" + blocked + "' for write"));
    // The hook saw the first save alone. A failed write must not report its path, or the run-time
    // would drop its copy for a file that was not written.
    EXPECT_EQ(written, std::vector<std::string>{first});
}

TEST_F(CurveEditorTest, MissingMembersTakeTheirDefaults) {
    const std::string name60(60, 'n');
    // Each gap tests one default: no type, no name, no visible, a key without interp, an unknown
    // interp and a colour that is too short.
    const std::string path = Write("defaults.curve", R"({"curves": [{"keys": [{"time": 1}, {"interp": 7}]},
        {"name": ")" + name60 + R"(", "color": [1, 2], "visible": false, "keys": [{"interp": 0}]}]})");
    ASSERT_TRUE(editor.LoadFromFile(path));
    EXPECT_EQ(editor.Type(), CurveType::Float);
    ASSERT_EQ(editor.Curves().size(), 2u);
    const EditorCurve& first = editor.Curves()[0];
    EXPECT_EQ(first.Name(), "");
    EXPECT_TRUE(first.visible);
    ASSERT_EQ(first.keys.size(), 2u);
    EXPECT_FLOAT_EQ(first.keys[0].time, 1.0f);
    EXPECT_EQ(first.keys[0].interp, CurveInterp::Cubic);
    EXPECT_EQ(first.keys[1].interp, CurveInterp::Cubic);  // an unknown number, as the run-time reads it
    const EditorCurve& second = editor.Curves()[1];
    // A long name is cut, not refused: of the 60 characters the first 47 stay.
    EXPECT_EQ(second.Name(), name60.substr(0, 47));
    // A colour with two numbers is replaced by the default as a whole; the 1 and 2 given do not
    // survive in the first two channels.
    EXPECT_EQ(second.color, (std::array<float, 4>{0.3f, 0.8f, 0.3f, 1.0f}));
    EXPECT_FALSE(second.visible);
    EXPECT_EQ(second.keys[0].interp, CurveInterp::Linear);

    // An empty list opens with the default curve.
    ASSERT_TRUE(editor.LoadFromFile(Write("empty.curve", R"({"type": 1, "curves": []})")));
    EXPECT_EQ(editor.Type(), CurveType::Vec3);
    ASSERT_EQ(editor.Curves().size(), 1u);
    EXPECT_EQ(editor.Curves()[0].Name(), "Curve0");
}

TEST_F(CurveEditorTest, AMalformedDocumentIsRefusedWithItsReasonAndChangesNothing) {
    // The loops run up to and including the limit, so each list holds one element more than
    // allowed, the smallest count that must be refused. The first element goes in without a comma.
    std::string manyKeys = R"({"curves": [{"keys": [)";
    for (size_t i = 0; i <= CurveDocument::kMaxKeysPerCurve; ++i) manyKeys += i ? ",{}" : "{}";
    manyKeys += "]}]}";
    std::string manyCurves = R"({"curves": [)";
    for (size_t i = 0; i <= CurveDocument::kMaxCurves; ++i) manyCurves += i ? ",{}" : "{}";
    manyCurves += "]}";
    // Two curves each within its own limit, over the document's together.
    std::string half = "[";
    // With the 65536 named in the expected message, each half has 32769 keys: fine for one curve,
    // but 65538 for the document. Only a running total over the curves can catch this.
    for (size_t i = 0; i <= CurveDocument::kMaxKeys / 2; ++i) half += i ? ",{}" : "{}";
    half += "]";
    const std::string manyKeysInAll = R"({"curves": [{"keys": )" + half + R"(}, {"keys": )" + half + "}]}";
    // The reason is a part of the expected log text, not the whole line, so the wording around it
    // may change.
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The last case is well-formed JSON, 100000 arrays inside each other. Its expected reason is
    // the depth, so the reader has to bound nesting itself and not rely on a syntax error.
    const Case cases[] = {
        {"not JSON", "{\"curves\": [", "not a JSON document"},
        {"an array root", "[]", "the root is not an object"},
        {"a text type", R"({"type": "Float"})", "\"type\""},
        {"a type beyond Color", R"({"type": 3})", "\"type\" is not 0, 1 or 2"},
        {"curves as an object", R"({"curves": {}})", "\"curves\" is not an array"},
        {"a number for a curve", R"({"curves": [1]})", "a curve is not an object"},
        {"a number for a name", R"({"curves": [{"name": 5}]})", "\"name\""},
        {"a number for visible", R"({"curves": [{"visible": 1}]})", "\"visible\""},
        {"keys as an object", R"({"curves": [{"keys": {}}]})", "\"keys\" is not an array"},
        {"a text for a key", R"({"curves": [{"keys": ["k"]}]})", "a key is not an object"},
        {"a text time", R"({"curves": [{"keys": [{"time": "1"}]}]})", "\"time\""},
        {"a fractional interp", R"({"curves": [{"keys": [{"interp": 1.5}]}]})", "\"interp\""},
        {"too many keys", manyKeys, "keys, more than 65536"},
        {"too many curves", manyCurves, "curves, more than 256"},
        {"too many keys in all", manyKeysInAll, "more than 65536 in all"},
        {"nested too deep", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each case keeps one case from hiding the damage of another. Two curves
        // with the second selected differ from the state after Open, so a silent reset would show
        // in the count and in the selection.
        CurveEditor held;
        held.Open("");
        held.AddCurve();
        // Without this, a reason logged by an earlier case could satisfy the check for this one.
        log.Clear();
        const std::string path = Write("bad.curve", c.text);
        EXPECT_FALSE(held.LoadFromFile(path));
        EXPECT_EQ(held.Curves().size(), 2u);
        EXPECT_EQ(held.SelectedCurve(), 1);
        EXPECT_TRUE(held.Path().empty());
        EXPECT_TRUE(log.Contains(c.reason)) << log.Dump();
        EXPECT_TRUE(log.Contains("'" + path + "'")) << log.Dump();
    }
}

TEST_F(CurveEditorTest, OpeningAPathThatCannotBeReadKeepsTheCurvesHeld) {
    editor.Open("");
    editor.AddCurve();
    const std::string missing = (dir.Path() / "later.zorvcurve").string();
    editor.Open(missing);
    EXPECT_EQ(editor.Curves().size(), 2u);
    // A path that does not exist yet is adopted, so the next save can create the file there. The
    // broken file below is treated differently because it has content to lose.
    EXPECT_EQ(editor.Path(), missing);
    // A broken file keeps them too, untitled: the next save asks rather than write over it.
    const std::string broken = Write("broken.zorvcurve", "{");
    editor.Open(broken);
    EXPECT_EQ(editor.Curves().size(), 2u);
    EXPECT_TRUE(editor.Path().empty());
    EXPECT_FALSE(editor.SaveToFile(""));
    EXPECT_EQ(titles, std::vector<std::string>{"Save Curve"});
    EXPECT_EQ(ReadAll(broken), "{");
    // The view fits the keys: time 0..1 with 10 % margins, value 0..1 with 20 %.
    EXPECT_FLOAT_EQ(editor.View()[0], -0.1f);
    EXPECT_FLOAT_EQ(editor.View()[1], 1.1f);
    EXPECT_FLOAT_EQ(editor.View()[2], -0.2f);
    EXPECT_FLOAT_EQ(editor.View()[3], 1.2f);
}

TEST_F(CurveEditorTest, TheRuntimeEvaluatesASavedDocumentAsTheEditorDoes) {
    editor.Open("");
    editor.Curves().clear();
    editor.AddCurve();
    EditorCurve& curve = editor.Curves()[0];
    curve.SetName("Speed");
    curve.keys.clear();
    // The keys go in as 2, 0, 1 and 1.5, so AddKey has to place each by time; appending would
    // leave key 1 at time 0.
    ASSERT_TRUE(editor.AddKey(0, {2.0f, 4.0f, 0.0f, 0.0f, CurveInterp::Cubic}));
    ASSERT_TRUE(editor.AddKey(0, {0.0f, 0.0f, 0.0f, 0.0f, CurveInterp::Linear}));
    ASSERT_TRUE(editor.AddKey(0, {1.0f, 10.0f, 3.0f, -2.0f, CurveInterp::Constant}));
    ASSERT_TRUE(editor.AddKey(0, {1.5f, 6.0f, 1.0f, 5.0f, CurveInterp::Cubic}));
    ASSERT_EQ(curve.keys.size(), 4u);
    EXPECT_FLOAT_EQ(curve.keys[1].time, 1.0f);  // kept in time order
    const std::string path = (dir.Path() / "speed.zorvcurve").string();
    ASSERT_TRUE(editor.SaveToFile(path));

    const std::string text = ReadAll(path);
    bool ok = false;
    const asset::CurveDocument runtime = asset::ParseCurveDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &ok);
    ASSERT_TRUE(ok);
    // The samples cover both sides outside the keys, the key times themselves and the inside of
    // each segment, where the two evaluators could differ.
    for (const float t : {-1.0f, 0.0f, 0.5f, 0.99f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 9.0f}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(runtime.Evaluate(t, "Speed"), curve.Evaluate(t), 1e-5f);
    }
    // Agreement alone would also pass if both sides were wrong, so two values are fixed by hand:
    // halfway from 0 to 10 is 5, and the constant key at time 1 still holds its 10 at 1.25.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);   // linear
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f), 10.0f);  // constant
}

}  // namespace
}  // namespace zorv::editor

namespace zorv::editor {
namespace {

// Hand-computed values of the three segment kinds, sampled by the editor's
// curve and by the run-time reader of the same saved document.
TEST_F(CurveEditorTest, KeysEvaluateAsConstantLinearAndCubicHermiteSegments) {
    using I = CurveInterp;
    // A NaN runtimeValue means that both readers must give the same value. It has to be tested
    // with isnan, because NaN compares unequal even to itself.
    struct Case {
        const char* what;
        std::vector<CurveKey> keys;
        float time, value;
        // The run-time reader puts the keys in time order first.
        float runtimeValue = std::numeric_limits<float>::quiet_NaN();
    };
    // For the flat cubic at a quarter, 3u^2 - 2u^3 is 0.15625, and times 10 that gives 1.5625. In
    // the last case the editor gives 8, the value of the key listed last, while the run-time sorts
    // first and blends 8 and 2 halfway to 5.
    const Case cases[] = {
        {"no keys", {}, 3.0f, 0.0f},
        {"one key, before", {{2, 5, 0, 0, I::Cubic}}, -4.0f, 5.0f},
        {"one key, after", {{2, 5, 0, 0, I::Cubic}}, 9.0f, 5.0f},
        {"linear quarter", {{0, 0, 0, 0, I::Linear}, {1, 10, 0, 0, I::Linear}}, 0.25f, 2.5f},
        {"constant holds", {{0, 0, 0, 0, I::Constant}, {1, 10, 0, 0, I::Linear}}, 0.99f, 0.0f},
        {"constant at the next key", {{0, 0, 0, 0, I::Constant}, {1, 10, 0, 0, I::Linear}}, 1.0f, 10.0f},
        {"flat cubic half-way", {{0, 0, 0, 0, I::Cubic}, {1, 10, 0, 0, I::Cubic}}, 0.5f, 5.0f},
        {"flat cubic quarter", {{0, 0, 0, 0, I::Cubic}, {1, 10, 0, 0, I::Cubic}}, 0.25f, 1.5625f},
        // d = 2, u = 0.5: 0.125 * 2 * out(2) + 0.5 * 4 - 0.125 * 2 * in(0) = 2.5
        {"cubic out-slope over a long segment", {{0, 0, 0, 2, I::Cubic}, {2, 4, 0, 0, I::Cubic}}, 1.0f, 2.5f},
        // d = 2, u = 0.25: h00 0.84375 * 1 + h10 0.140625 * 2 * 1 + h01 0.15625 * 3 + h11 -0.046875 * 2 * -4 = 1.96875
        {"cubic with both slopes", {{1, 1, 0, 1, I::Cubic}, {3, 3, -4, 0, I::Cubic}}, 1.5f, 1.96875f},
        {"the segment's own mode", {{0, 0, 0, 0, I::Linear}, {1, 10, 0, 0, I::Constant}, {2, 20, 0, 0, I::Linear}}, 1.5f, 10.0f},
        {"equal times, at them", {{1, 3, 0, 0, I::Linear}, {1, 7, 0, 0, I::Linear}}, 1.0f, 3.0f},
        {"equal times, after", {{1, 3, 0, 0, I::Linear}, {1, 7, 0, 0, I::Linear}}, 1.5f, 7.0f},
        {"out of order", {{0, 0, 0, 0, I::Linear}, {2, 2, 0, 0, I::Linear}, {1, 8, 0, 0, I::Linear}}, 1.5f, 8.0f, 5.0f},
    };
    editor.Open("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.Curves().clear();
        ASSERT_TRUE(editor.AddCurve());
        editor.Curves()[0].SetName("C");
        // Assigning the list directly bypasses the ordering done by AddKey, which the out-of-order
        // and equal-time cases depend on.
        editor.Curves()[0].keys = c.keys;
        EXPECT_NEAR(editor.Curves()[0].Evaluate(c.time), c.value, 1e-5f);
        const std::string path = (dir.Path() / "eval.zorvcurve").string();
        ASSERT_TRUE(editor.SaveToFile(path));
        const std::string text = ReadAll(path);
        bool ok = false;
        const asset::CurveDocument runtime = asset::ParseCurveDocument(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &ok);
        ASSERT_TRUE(ok);
        EXPECT_NEAR(runtime.Evaluate(c.time, "C"), std::isnan(c.runtimeValue) ? c.value : c.runtimeValue, 1e-5f);
    }
}

// Screen y grows downwards and value upwards: the graph's top edge is the
// value maximum, its left edge the time minimum, and the two mappings agree.
TEST(CurveEditorFraming, FrameAllFitsEveryKeyWithMarginsAndFallsBackOnEmptySpans) {
    struct Case {
        const char* name;
        std::vector<std::vector<CurveKey>> curves;
        std::array<float, 4> view;
    };
    // Margins are 10 % of the time span and 20 % of the value span. Over two curves, times 0..10
    // give -1..11 and values -5..5 give -7..7. An empty span becomes 0..1 or -1..1 before its
    // margin, hence -0.1..1.1 and -1.4..1.4; with no curves no margin is added.
    const std::vector<Case> cases = {
        {"no curves", {}, {0.0f, 1.0f, -1.0f, 1.0f}},
        {"a curve without keys", {{}}, {-0.1f, 1.1f, -1.4f, 1.4f}},
        {"one key: both spans empty", {{{2.0f, 5.0f}}}, {-0.1f, 1.1f, -1.4f, 1.4f}},
        {"keys over two curves", {{{0.0f, 0.0f}}, {{10.0f, 5.0f}, {4.0f, -5.0f}}}, {-1.0f, 11.0f, -7.0f, 7.0f}},
        {"equal values: the value span falls back alone", {{{1.0f, 3.0f}, {3.0f, 3.0f}}}, {0.8f, 3.2f, -1.4f, 1.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveEditor editor;
        // Only the keys of the case may count towards the fit, so whatever a new editor holds is
        // removed first.
        editor.Curves().clear();
        for (const std::vector<CurveKey>& keys : c.curves) {
            EditorCurve curve;
            curve.keys = keys;
            editor.Curves().push_back(curve);
        }
        editor.FrameAll();
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(editor.View()[i], c.view[i], 1e-5f) << i;
    }
}

TEST(CurveEditorMapping, ScreenPointsMapToCurveSpaceAndBack) {
    CurveEditor editor;  // the view of a new editor: time 0..1, value -1..1
    const ui::Rect graph{100.0f, 50.0f, 200.0f, 100.0f};
    struct Case {
        ui::Vec2 screen;
        float time, value;
    };
    // The graph covers x 100..300 and y 50..150. The centre and two opposite corners fix scale,
    // offset and direction on both axes: y 50 is value 1 and y 150 is value -1. A flipped axis
    // would still pass at the centre but fail at the corners.
    for (const Case& c : {Case{{200.0f, 100.0f}, 0.5f, 0.0f}, Case{{100.0f, 50.0f}, 0.0f, 1.0f}, Case{{300.0f, 150.0f}, 1.0f, -1.0f}}) {
        const ui::Vec2 curve = editor.ScreenToCurve(c.screen, graph);
        EXPECT_FLOAT_EQ(curve.x, c.time);
        EXPECT_FLOAT_EQ(curve.y, c.value);
        const ui::Vec2 back = editor.CurveToScreen(c.time, c.value, graph);
        EXPECT_FLOAT_EQ(back.x, c.screen.x);
        EXPECT_FLOAT_EQ(back.y, c.screen.y);
    }
}

}  // namespace
}  // namespace zorv::editor
