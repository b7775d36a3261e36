// The curve editor inside the running editor shell: a curve file opens it in
// front of the level, its header's buttons add a curve, save and close it, and
// its key panel deletes the selected key.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/tools/CurveEditor.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

using nlohmann::json;

// Follows one curve file through a session: a console command opens it, label clicks change it,
// and the JSON on disk is read back after saving. The stages depend on each other, since the curve
// added first and the key deleted next are what the saved file is checked for. Step runs between a
// change of state and a look at the drawn text, while the editor's own data is checked right after
// a click.
class CurveFrames : public EditorFrames {
protected:
    json ReadJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, text that does not parse gives a discarded value, which the
        // caller's is_object() check rejects.
        return json::parse(text.str(), nullptr, false);
    }
    test::CapturedLog log;
};

TEST_F(CurveFrames, ACurveFileOpensTheEditorWhoseButtonsEditSaveAndClose) {
    const std::string path = (root / "speed.zorvcurve").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // console command opens it.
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

    // Adding a curve moved the selection to curve 1, so this goes back to curve 0 and its key at
    // time 2; deleting that leaves one of two keys.
    editor.SelectKey(0, 1);
    Step();
    EXPECT_NE(FindText("Selected Key"), nullptr);
    ASSERT_TRUE(ClickText("Delete Key"));
    EXPECT_EQ(editor.Curves()[0].keys.size(), 1u);
    EXPECT_EQ(editor.SelectedKey(), -1);
    Step();
    EXPECT_NE(FindText("No key selected."), nullptr);

    ASSERT_TRUE(ClickText("Save"));
    EXPECT_TRUE(log.Has("Curve: saved to '" + path + "'")) << log.Dump();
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
