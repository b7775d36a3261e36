// The curve editor inside the running editor shell: a curve file opens it in
// front of the level, its header's buttons add a curve, save and close it, its
// key panel deletes the selected key, and the graph picks, drags and adds keys
// under the mouse.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/tools/animation/CurveEditor.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

using nlohmann::json;

class CurveFrames : public EditorFrames {
protected:
    json ReadJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str(), nullptr, false);
    }
    // The graph's rectangle as the window lays it out over the display.
    ui::Rect Graph() const { return {232.0f, 44.0f, width - 504.0f, height - 56.0f}; }
    // Opens `text` as a curve file in the running editor.
    CurveEditor& OpenCurve(const std::string& text) {
        const std::string path = (root / "graph.zorvcurve").string();
        std::ofstream(path) << text;
        EXPECT_EQ(Console("editor.open " + path), "opened " + path);
        Step();
        return AssetEditor<CurveEditor>(AssetEditorKind::Curve);
    }
    ui::Vec2 At(const CurveEditor& editor, float time, float value) const { return editor.CurveToScreen(time, value, Graph()); }
    void PressAt(ui::Vec2 p, bool ctrl = false) {
        MoveMouse(p.x, p.y);
        next.ctrl = ctrl;
        Press();
        Step();
    }
    void DragTo(ui::Vec2 p) {
        MoveMouse(p.x, p.y);
        Step();
    }
    void ReleaseHere() {
        Release();
        Step();
        next.ctrl = 0;
    }
    test::CapturedLog log;
};

// Keys (0, 0) cubic with out-slope 1, (1, 1) linear, (2, 0) cubic; a second
// curve "Other" with one key at (0.5, 0.5). View: time -0.2..2.2, value -0.2..1.2.
constexpr const char* kTwoCurves = R"({"curves": [
  {"name": "Main", "keys": [{"time": 0, "value": 0, "out": 1}, {"time": 1, "value": 1, "interp": 0}, {"time": 2, "value": 0}]},
  {"name": "Other", "keys": [{"time": 0.5, "value": 0.5}, {"time": 1.5, "value": 0.5}]}]})";

TEST_F(CurveFrames, TheGraphPicksAndDragsKeysOfTheSelectedCurveAndKeepsThemInTimeOrder) {
    CurveEditor& editor = OpenCurve(kTwoCurves);
    ASSERT_EQ(editor.SelectedCurve(), 0);
    const std::vector<CurveKey>& keys = editor.Curves()[0].keys;
    // A press a few pixels off the key picks it and puts it exactly under the mouse.
    ui::Vec2 p = At(editor, 1.0f, 1.0f);
    p.x += 4.0f;
    p.y -= 3.0f;
    PressAt(p);
    EXPECT_EQ(editor.SelectedKey(), 1);
    EXPECT_EQ(editor.DragMode(), CurveDrag::Key);
    const ui::Vec2 under = editor.ScreenToCurve(p, Graph());
    EXPECT_NEAR(keys[1].time, under.x, 1e-4f);
    EXPECT_NEAR(keys[1].value, under.y, 1e-4f);
    // Dragged past its right neighbour and released: re-sorted, still selected at its new index.
    DragTo(At(editor, 2.5f, 0.25f));
    EXPECT_EQ(editor.SelectedKey(), 1);  // sorted only on release
    ReleaseHere();
    EXPECT_EQ(editor.DragMode(), CurveDrag::None);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(editor.SelectedKey(), 2);
    EXPECT_NEAR(keys[2].time, 2.5f, 1e-3f);
    EXPECT_NEAR(keys[2].value, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(keys[1].time, 2.0f);
    EXPECT_EQ(keys[2].interp, CurveInterp::Linear);
    EXPECT_NE(FindText("In Tangent"), nullptr);  // the key panel shows it
    // A key of the unselected curve is not picked: the press lands on empty space and deselects.
    PressAt(At(editor, 0.5f, 0.5f));
    ReleaseHere();
    EXPECT_EQ(editor.SelectedCurve(), 0);
    EXPECT_EQ(editor.SelectedKey(), -1);
    EXPECT_FLOAT_EQ(editor.Curves()[1].keys[0].time, 0.5f);
    EXPECT_NE(FindText("No key selected."), nullptr);
    // Ctrl+Click there adds a cubic key to the selected curve, in time order, none selected.
    PressAt(At(editor, 0.5f, 0.5f), true);
    ReleaseHere();
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(editor.Curves()[1].keys.size(), 2u);
    EXPECT_NEAR(keys[1].time, 0.5f, 1e-3f);
    EXPECT_NEAR(keys[1].value, 0.5f, 1e-3f);
    EXPECT_EQ(keys[1].interp, CurveInterp::Cubic);
    EXPECT_FLOAT_EQ(keys[1].in, 0.0f);
    EXPECT_EQ(editor.SelectedKey(), -1);
    // Presses outside the graph, or with no curve selected, change nothing.
    editor.SelectKey(-1, -1);
    PressAt(At(editor, 1.2f, 0.3f), true);
    ReleaseHere();
    PressAt({100.0f, 300.0f}, true);
    ReleaseHere();
    EXPECT_EQ(keys.size(), 4u);
}

TEST_F(CurveFrames, TangentHandlesOfASelectedCubicKeySetItsSlopesOnlyOnTheirOwnSide) {
    CurveEditor& editor = OpenCurve(kTwoCurves);
    const std::vector<CurveKey>& keys = editor.Curves()[0].keys;  // the third, (2, 0), is cubic
    const float d = (editor.View()[1] - editor.View()[0]) * 0.05f;
    PressAt(At(editor, 2.0f, 0.0f));
    ReleaseHere();
    ASSERT_EQ(editor.SelectedKey(), 2);
    struct Case {
        const char* what;
        float handleTime, handleValue;  // where the press lands, relative to the key
        float toTime, toValue;          // where the mouse is dragged, in curve space
        CurveDrag mode;
        float in, out;                  // the slopes after the drag
    };
    // Handles sit at (2 - d, -d * in) and (2 + d, d * out).
    const Case cases[] = {
        {"out-handle up", d, 0.0f, 2.1f, 0.2f, CurveDrag::OutHandle, 0.0f, 2.0f},
        {"out-handle across the key", d, 2.0f * d, 1.9f, 0.5f, CurveDrag::OutHandle, 0.0f, 2.0f},
        {"in-handle up", -d, 0.0f, 1.8f, 0.4f, CurveDrag::InHandle, -2.0f, 2.0f},
        {"in-handle onto the key's time", -d, 2.0f * d, 2.0f, 1.0f, CurveDrag::InHandle, -2.0f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PressAt(At(editor, 2.0f + c.handleTime, c.handleValue));
        EXPECT_EQ(editor.DragMode(), c.mode);
        DragTo(At(editor, c.toTime, c.toValue));
        ReleaseHere();
        EXPECT_EQ(editor.SelectedKey(), 2);
        EXPECT_NEAR(keys[2].in, c.in, 1e-3f);
        EXPECT_NEAR(keys[2].out, c.out, 1e-3f);
        EXPECT_FLOAT_EQ(keys[2].time, 2.0f);
    }
    // A linear key shows no handles, and a press where one would be is a miss.
    PressAt(At(editor, 1.0f, 1.0f));
    ReleaseHere();
    ASSERT_EQ(editor.SelectedKey(), 1);
    PressAt(At(editor, 1.0f + d, 1.0f));
    EXPECT_EQ(editor.DragMode(), CurveDrag::None);
    ReleaseHere();
    EXPECT_EQ(editor.SelectedKey(), -1);
}

TEST_F(CurveFrames, TheGraphDrawsItsGridRangesCurvesAndKeysInsideItsRectangle) {
    CurveEditor& editor = OpenCurve(kTwoCurves);
    editor.SelectKey(0, 0);
    Step();
    // The range labels read the framed view, in their corners.
    const ui::Rect r = Graph();
    const struct {
        const char* text;
        float x, y;
    } labels[] = {{"t=-0.20", r.x + 4, r.y + r.h - 16}, {"t=2.20", r.x + r.w - 52, r.y + r.h - 16},
                  {"v=1.20", r.x + 4, r.y + 2}, {"v=-0.20", r.x + 4, r.y + r.h - 30}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.text);
        const ui::TextCmd* t = FindText(l.text);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->position.x, l.x);
        EXPECT_FLOAT_EQ(t->position.y, l.y);
        EXPECT_FLOAT_EQ(t->size, 12.0f);
    }
    size_t curveSegments = 0, gridLines = 0, handleLines = 0, selectedSquares = 0, handleSquares = 0;
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() == ui::DrawCommandKind::Line) {
            const ui::LineCmd& line = c.As<ui::LineCmd>();
            if (line.thickness == 2.0f && line.color.g == 0.8f) ++curveSegments;
            if (line.thickness == 1.0f && line.color.r > 0.19f && line.color.r < 0.36f && line.color.b < 0.39f &&
                line.from.x >= r.x - 0.5f && line.to.x <= r.x + r.w + 0.5f && line.from.y >= r.y - 0.5f && line.to.y <= r.y + r.h + 0.5f)
                ++gridLines;
            if (line.thickness == 1.5f && line.color.r == 0.85f && line.color.b == 0.35f) ++handleLines;
        }
        if (c.Kind() == ui::DrawCommandKind::FillRect) {
            const ui::FillRectCmd& f = c.As<ui::FillRectCmd>();
            if (f.rect.w == 10.0f && f.color.b < 0.25f && f.color.r == 1.0f) ++selectedSquares;
            if (f.rect.w == 8.0f && f.color.b > 0.44f && f.color.b < 0.46f) ++handleSquares;
        }
    }
    EXPECT_EQ(curveSegments, 400u);  // two visible curves of 200 segments
    EXPECT_GE(gridLines, 20u);
    EXPECT_EQ(handleLines, 2u);
    EXPECT_EQ(selectedSquares, 1u);
    EXPECT_EQ(handleSquares, 2u);
    // A hidden curve is not drawn; its keys stay pickable while it is the selected one.
    editor.Curves()[0].visible = false;
    Step();
    curveSegments = 0;
    for (const auto& c : gui.drawList.commands)
        if (c.Kind() == ui::DrawCommandKind::Line && c.As<ui::LineCmd>().thickness == 2.0f && c.As<ui::LineCmd>().color.g == 0.8f)
            ++curveSegments;
    EXPECT_EQ(curveSegments, 200u);
    PressAt(At(editor, 1.0f, 1.0f));
    ReleaseHere();
    EXPECT_EQ(editor.SelectedKey(), 1);
}

// Keys at the edges of the float range: the view stays finite with room to
// draw, and every point reaching the draw list is a finite number near the graph.
TEST_F(CurveFrames, KeysAtTheFloatLimitsFrameAndDrawWithinBounds) {
    CurveEditor& editor = OpenCurve(R"({"curves": [{"keys": [{"time": -1e300, "value": 1e300, "out": 1e300},
        {"time": 1e300, "value": -1e300, "in": -1e300}, {"time": 0, "value": 0, "interp": 0}]}]})");
    ASSERT_EQ(editor.Curves()[0].keys.size(), 3u);
    for (float v : editor.View()) EXPECT_TRUE(std::isfinite(v)) << v;
    EXPECT_LT(editor.View()[0], editor.View()[1]);
    EXPECT_LT(editor.View()[2], editor.View()[3]);
    editor.SelectKey(0, 0);
    Step();
    const ui::Rect r = Graph();
    const float far = 4.0f * r.w + 64.0f + 1.0f;
    size_t lines = 0;
    for (const auto& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::Line) continue;
        const ui::LineCmd& line = c.As<ui::LineCmd>();
        for (float v : {line.from.x, line.from.y, line.to.x, line.to.y}) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LT(std::fabs(v), 1280.0f + far * 2.0f);
        }
        ++lines;
    }
    EXPECT_GE(lines, 200u);
    // Dragging the key far off the window keeps it finite.
    PressAt(At(editor, 0.0f, 0.0f));
    EXPECT_EQ(editor.SelectedKey(), 2);
    DragTo({-1e30f, 1e30f});
    ReleaseHere();
    for (const CurveKey& key : editor.Curves()[0].keys) {
        EXPECT_TRUE(std::isfinite(key.time));
        EXPECT_TRUE(std::isfinite(key.value));
    }
}

TEST_F(CurveFrames, ACurveFileOpensTheEditorWhoseButtonsEditSaveAndClose) {
    const std::string path = (root / "speed.zorvcurve").string();
    std::ofstream(path) << R"({"type": 0, "curves": [{"name": "Speed", "keys": [{"time": 0, "value": 1}, {"time": 2, "value": 3}]}]})";
    EXPECT_EQ(Console("editor.open " + path), "opened " + path);
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Curve));
    ASSERT_NE(FindText("Curve Editor"), nullptr);
    EXPECT_NE(FindText("Speed"), nullptr);
    EXPECT_NE(FindText("No key selected."), nullptr);
    CurveEditor& editor = AssetEditor<CurveEditor>(AssetEditorKind::Curve);
    ASSERT_EQ(editor.Path(), path);

    ASSERT_TRUE(ClickText("Add Curve"));
    ASSERT_EQ(editor.Curves().size(), 2u);
    EXPECT_EQ(editor.Curves()[1].Name(), "Curve1");
    EXPECT_EQ(editor.SelectedCurve(), 1);

    editor.SelectKey(0, 1);
    Step();
    EXPECT_NE(FindText("Selected Key"), nullptr);
    ASSERT_TRUE(ClickText("Delete Key"));
    EXPECT_EQ(editor.Curves()[0].keys.size(), 1u);
    EXPECT_EQ(editor.SelectedKey(), -1);
    Step();
    EXPECT_NE(FindText("No key selected."), nullptr);

    ASSERT_TRUE(ClickText("Save"));
    EXPECT_TRUE(log.Has("Curve saved: " + path)) << log.Dump();
    const json saved = ReadJson(path);
    ASSERT_TRUE(saved.is_object());
    ASSERT_EQ(saved["curves"].size(), 2u);
    EXPECT_EQ(saved["curves"][0]["keys"].size(), 1u);
    EXPECT_EQ(saved["curves"][1]["name"], "Curve1");

    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    EXPECT_EQ(FindText("Curve Editor"), nullptr);
}

}  // namespace
}  // namespace zorv::editor::frames
