// The material instance editor: reading the scalar overrides of a document,
// opening one from "editor.open", and saving what it read back to its file.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/content/MaterialInstanceEditor.h"
#include "rhi/assets/MaterialLibrary.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

TEST(MaterialInstanceOverride, TheEntryDecidesFlagAndValueAndAnythingElseLeavesThem) {
    struct Case {
        const char* document;
        bool flag;
        float value;
    };
    // Flag and value start as (false, 7) in every case.
    const Case cases[] = {
        {R"({"overrides": {"ior": {"override": true, "value": 1.25}}})", true, 1.25f},
        {R"({"overrides": {"ior": {"override": true}}})", true, 7.0f},  // no value: the default stays
        {R"({"overrides": {"ior": {"override": true, "value": 2}}})", true, 2.0f},
        {R"({"overrides": {"ior": {"override": false, "value": 18446744073709551615}}})", false, 1.8446744e19f},
        {R"({"overrides": {"ior": {"override": true, "value": "1.2"}}})", true, 7.0f},
        {R"({"overrides": {"ior": {"override": true, "value": [1.2]}}})", true, 7.0f},
        {R"({"overrides": {"ior": {"override": true, "value": null}}})", true, 7.0f},
        {R"({"overrides": {"ior": {"value": 3}}})", false, 3.0f},
        {R"({"overrides": {"clearcoat": {"override": true, "value": 1}}})", false, 7.0f},  // another parameter
        {R"({"parent": "a.zorvmat"})", false, 7.0f},
        {R"({"overrides": [1, 2]})", false, 7.0f},
        {R"([1, 2])", false, 7.0f},
        // Shapes the document must not have: taken as absent, never a type error.
        {R"({"overrides": {"ior": 1.7}})", false, 7.0f},
        {R"({"overrides": {"ior": {"override": "yes", "value": 1.1}}})", false, 1.1f},
    };
    for (const Case& c : cases) {
        bool flag = false;
        float value = 7.0f;
        ReadFloatOverride(json::parse(c.document), "ior", flag, value);
        EXPECT_EQ(flag, c.flag) << c.document;
        EXPECT_FLOAT_EQ(value, c.value) << c.document;
    }
    // A flag already set stays set when the document has nothing for it.
    bool flag = true;
    float value = 4.0f;
    ReadFloatOverride(json::parse(R"({"overrides": {}})"), "ior", flag, value);
    EXPECT_TRUE(flag);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

class MaterialInstanceFrames : public frames::EditorFrames {};

TEST_F(MaterialInstanceFrames, OpenedFromTheConsoleItTakesTheWorkspacesPlaceAndSavesWhatItRead) {
    const std::string path = (root / "Rock.matinst").string();
    std::ofstream(path) << R"({"parent": "Rock.zorvmat", "overrides": {
        "ior": {"override": true, "value": 2.5}, "hair": {"override": true}, "dispersion": {"override": false, "value": 0.1},
        "baseColor": {"override": true, "value": [1, 0, 0]}, "uvRotation": {"override": true, "value": 1}}})";
    EXPECT_EQ(frames::Console("editor.open " + path), "opened " + path);
    ASSERT_TRUE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).IsOpen());
    MaterialInstanceOverrides& o = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Overrides();
    EXPECT_TRUE(o.ior.on);
    EXPECT_FLOAT_EQ(o.ior.value[0], 2.5f);
    EXPECT_TRUE(o.hair.on);
    EXPECT_FLOAT_EQ(o.hair.value[0], 0.0f);
    EXPECT_FALSE(o.dispersion.on);
    EXPECT_FLOAT_EQ(o.dispersion.value[0], 0.1f);
    EXPECT_TRUE(o.baseColor.on);  // three numbers: the flag is taken, the colour is not
    EXPECT_FLOAT_EQ(o.baseColor.value[0], 0.8f);
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Parent(), "Rock.zorvmat");

    Step();
    bool header = false, menu = false;
    for (const ui::TextCmd* t : Texts()) {
        header = header || t->text == "Material Instance Editor";
        menu = menu || t->text == "File";
    }
    EXPECT_TRUE(header);
    EXPECT_FALSE(menu) << "the level's workspace is not drawn under it";
    ASSERT_TRUE(ClickText("Save"));
    const json saved = json::parse(std::ifstream(path));
    EXPECT_EQ(saved["parent"], "Rock.zorvmat");
    EXPECT_EQ(saved["overrides"].size(), 16u);
    EXPECT_EQ(saved["overrides"]["ior"]["override"], true);
    EXPECT_FLOAT_EQ(saved["overrides"]["ior"]["value"].get<float>(), 2.5f);
    EXPECT_EQ(saved["overrides"]["hair"]["override"], true);
    EXPECT_FLOAT_EQ(saved["overrides"]["dispersion"]["value"].get<float>(), 0.1f);
    EXPECT_FALSE(saved["overrides"].contains("uvRotation"));
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).IsOpen());
    Step();
    bool menuBack = false;
    for (const ui::TextCmd* t : Texts()) menuBack = menuBack || t->text == "File";
    EXPECT_TRUE(menuBack);
}

TEST_F(MaterialInstanceFrames, ANewInstanceAsksForAPathAndACancelSavesNothing) {
    AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Open("");
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Path(), "");
    dialogAnswer = "";
    EXPECT_FALSE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Save(""));
    ASSERT_FALSE(dialogTitles.empty());
    EXPECT_EQ(dialogTitles.back(), "Save Asset");
    dialogAnswer = (root / "Materials" / "New.matinst").string();
    EXPECT_TRUE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Save(""));
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Path(), dialogAnswer);
    EXPECT_TRUE(frames::fs::exists(dialogAnswer));
}

TEST_F(MaterialInstanceFrames, ConsoleEditsAreSavedAsTheOverridesTheRendererApplies) {
    const std::string path = (root / "Tinted.matinst").string();
    EXPECT_EQ(frames::Console("editor.matinst open " + path), "opened " + path);
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Parent(), "");
    struct Case {
        const char* command;
        const char* reply;
    };
    const Case cases[] = {
        {"editor.matinst set roughness 0.25", "override set"},
        {"editor.matinst set metallic 4", "override set"},  // clamped to the slider
        {"editor.matinst set baseColor 1 0 0 1", "override set"},
        {"editor.matinst set baseColor 1 0", "expected 4 value(s)"},
        {"editor.matinst set ior nan", nullptr},
        {"editor.matinst set shine 1", "no parameter shine"},
        {"editor.matinst set clearcoat 1", "override set"},
        {"editor.matinst inherit clearcoat", "inherited"},
    };
    for (const Case& c : cases) {
        const std::string reply = frames::Console(c.command);
        if (c.reply) {
            EXPECT_EQ(reply, c.reply) << c.command;
        } else {
            EXPECT_TRUE(reply.starts_with("usage:")) << c.command << " -> " << reply;
        }
    }
    EXPECT_EQ(frames::Console("editor.matinst save"), "saved " + path);

    rhi::MaterialRecord record;
    std::string error;
    ASSERT_TRUE(rhi::LoadMaterialFile(path, record, &error, 0)) << error;
    EXPECT_FLOAT_EQ(record.params.roughness, 0.25f);
    EXPECT_FLOAT_EQ(record.params.metallic, 1.0f);
    EXPECT_FLOAT_EQ(record.params.baseColor.g, 0.0f);
    EXPECT_FLOAT_EQ(record.params.ior, 1.5f);
    EXPECT_FLOAT_EQ(record.params.clearcoat, 0.0f);
}

}  // namespace
}  // namespace zorv::editor
