// The material instance editor: reading the scalar overrides of a document,
// opening one from "editor.open", and saving what it read back to its file.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/MaterialInstanceEditor.h"
#include "platform/FileDialogs.h"
#include "rhi/assets/MaterialLibrary.h"
#include "tests/core/CapturedLog.h"
#include "world/Components.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// Flag and value are read independently: a value of the wrong type leaves the default but still
// lets the flag through, and a flag of the wrong type leaves the flag but still lets the value
// through. The 20-digit number is the largest unsigned 64-bit integer; it must arrive as about
// 1.8446744e19 and not wrap to a negative number.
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
        // Set again for each case, so nothing carries over. No document in the table holds a 7, so
        // a result of 7 means the value was not written.
        bool flag = false;
        float value = 7.0f;
        ReadOverride(json::parse(c.document), "ior", flag, &value, 1, nullptr);
        EXPECT_EQ(flag, c.flag) << c.document;
        EXPECT_FLOAT_EQ(value, c.value) << c.document;
    }
    // A flag already set stays set when the document has nothing for it.
    bool flag = true;
    float value = 4.0f;
    // The table starts with the flag false and so cannot tell "left alone" from "written as
    // false"; starting from true and 4 can.
    ReadOverride(json::parse(R"({"overrides": {}})"), "ior", flag, &value, 1, nullptr);
    EXPECT_TRUE(flag);
    EXPECT_FLOAT_EQ(value, 4.0f);
}

// Finds the window's rows through the texts they draw, since a label, a shown number or
// "(inherited)" is what a user would aim at. The helpers read the last frame drawn, so input has
// to be followed by a step before they see its effect.
class MaterialInstanceFrames : public frames::EditorFrames {
protected:
    // Both sections start closed; the UI keeps them open once clicked.
    void OpenSections() {
        Step();
        // Each section is recognised by a text that is drawn only while it is open, so its header
        // is clicked only when it is closed. A failed ASSERT leaves this helper but not the test
        // that called it.
        if (!FindText("Base Color")) ASSERT_TRUE(ClickText("Parameter Overrides"));
        if (!FindText("Instance inherits everything from its parent except checked overrides."))
            ASSERT_TRUE(ClickText("Parent Material"));
    }
    size_t Inherited() const {
        size_t n = 0;
        // Each match adds 1. With 16 rows, the count is 16 less the number of checked ones: 16 for
        // an untouched instance, 15 with one override on.
        for (const ui::TextCmd* t : Texts()) n += t->text == "(inherited)";
        return n;
    }
    // The last text drawn reading `text`; null when none is.
    const ui::TextCmd* LastText(const std::string& text) const {
        const ui::TextCmd* found = nullptr;
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) found = t;
        return found;
    }
    // Presses on `at`, moves the mouse to each x in turn (a frame each) and lets go.
    std::vector<float> DragFrom(const ui::TextCmd& at, const std::vector<float>& xs, const float* value) {
        // The press lands 3 pixels into the text and halfway down its height. Both coordinates are
        // taken from the text before the first step, because that step draws a new frame.
        const float y = at.position.y + at.size * 0.5f;
        MoveMouse(at.position.x + 3.0f, y);
        Step();
        Press();
        Step();
        std::vector<float> seen;
        for (float x : xs) {
            // As the platform reports a move: the position and the distance since the last frame.
            next.mouseDeltaX = x - next.mouseX;
            // The distance is worked out before this call, which replaces the position it is
            // measured from.
            MoveMouse(x, y);
            Step();
            // Cleared after each move, so the release frame does not repeat the last distance.
            next.mouseDeltaX = 0.0f;
            // The value is read while the button is still down, so the result holds one reading
            // for each x, in the same order.
            seen.push_back(*value);
        }
        Release();
        Step();
        return seen;
    }
};

TEST_F(MaterialInstanceFrames, OpenedFromTheConsoleItTakesTheWorkspacesPlaceAndSavesWhatItRead) {
    const std::string path = (root / "Rock.matinst").string();
    // Four of the five entries name parameters of the instance; uvRotation does not. Hair has a
    // flag without a value, and dispersion a value with its flag off, so each half of an entry is
    // also seen without the other.
    std::ofstream(path) << R"({"parent": "Rock.zorvmat", "overrides": {
        "ior": {"override": true, "value": 2.5}, "hair": {"override": true}, "dispersion": {"override": false, "value": 0.1},
        "baseColor": {"override": true, "value": [1, 0, 0, 1]}, "uvRotation": {"override": true, "value": 1}}})";
    // The command does not name an editor; the next check shows that the path alone led to the
    // material instance editor.
    EXPECT_EQ(frames::Console("editor.open " + path), "opened " + path);
    ASSERT_TRUE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).IsOpen());
    MaterialInstanceOverrides& o = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Overrides();
    EXPECT_TRUE(o.ior.on);
    EXPECT_FLOAT_EQ(o.ior.value[0], 2.5f);
    EXPECT_TRUE(o.hair.on);
    // With no value in the file, hair keeps its default of 0 while the override itself is on.
    EXPECT_FLOAT_EQ(o.hair.value[0], 0.0f);
    EXPECT_FALSE(o.dispersion.on);
    EXPECT_FLOAT_EQ(o.dispersion.value[0], 0.1f);
    EXPECT_TRUE(o.baseColor.on);
    EXPECT_FLOAT_EQ(o.baseColor.value[0], 1.0f);
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Parent(), "Rock.zorvmat");

    OpenSections();
    // Every drawn text is scanned, as the absence of the "File" menu can only be told from the
    // whole frame.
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
    // The file came in with five entries and goes out with 16: each known parameter is written
    // whether it is overridden or not, and the unknown uvRotation is dropped.
    EXPECT_EQ(saved["overrides"].size(), 16u);
    EXPECT_EQ(saved["overrides"]["ior"]["override"], true);
    EXPECT_FLOAT_EQ(saved["overrides"]["ior"]["value"].get<float>(), 2.5f);
    EXPECT_EQ(saved["overrides"]["hair"]["override"], true);
    EXPECT_FLOAT_EQ(saved["overrides"]["dispersion"]["value"].get<float>(), 0.1f);
    EXPECT_FALSE(saved["overrides"].contains("uvRotation"));
    // The instance was saved just before, so the button closes it without a question.
    ASSERT_TRUE(ClickText("Close"));
    EXPECT_FALSE(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).IsOpen());
    // A frame has to be drawn after the close before the level's menu can be looked for.
    Step();
    bool menuBack = false;
    for (const ui::TextCmd* t : Texts()) menuBack = menuBack || t->text == "File";
    EXPECT_TRUE(menuBack);
}

TEST_F(MaterialInstanceFrames, ANewInstanceAsksForAPathAndACancelSavesNothing) {
    std::vector<std::string> titles;
    std::string answer;
    // The callback reads the answer when the dialog is asked for, so assigning to it later turns
    // the same callback from a cancel (the empty string) into a chosen path.
    platform::SetFileDialogAnswer([&](const std::string& title) -> std::optional<std::string> {
        titles.push_back(title);
        return answer;
    });
    MaterialInstanceEditor& editor = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance);
    editor.Open("");
    EXPECT_EQ(editor.Path(), "");
    // With neither a path argument nor a path of its own, the instance has to ask. The cancel is
    // reported as false.
    EXPECT_FALSE(editor.Save(""));
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "Save Asset");
    // This test does not create the Materials folder itself, yet the file has to be there after
    // the save.
    answer = (root / "Materials" / "New.matinst").string();
    EXPECT_TRUE(editor.Save(""));
    EXPECT_EQ(editor.Path(), answer);
    EXPECT_TRUE(frames::fs::exists(answer));
    // The callback refers to local variables, so it is removed before they go out of scope.
    platform::SetFileDialogAnswer({});
}

TEST_F(MaterialInstanceFrames, ConsoleEditsAreSavedAsTheOverridesTheRendererApplies) {
    const std::string path = (root / "Tinted.matinst").string();
    // The test has not written this file, yet the reply is that it opened, and the save without an
    // argument further down goes to this path.
    EXPECT_EQ(frames::Console("editor.matinst open " + path), "opened " + path);
    EXPECT_EQ(AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance).Parent(), "");
    // A null reply stands for a command that is answered with the usage text, of which only the
    // beginning is checked.
    struct Case {
        const char* command;
        const char* reply;
    };
    // The order matters. The refused two-value baseColor comes after a good one, so the record
    // read later shows whether the refusal left the earlier colour alone. Clearcoat is set and
    // then inherited, so its last state is off.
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
    // The saved file is read by the library's own loader rather than by the editor, which checks
    // that what one writes is what the other understands.
    ASSERT_TRUE(rhi::LoadMaterialFile(path, record, &error, 0)) << error;
    EXPECT_FLOAT_EQ(record.params.roughness, 0.25f);
    // The 4 given on the console was held to the slider's upper end of 1.
    EXPECT_FLOAT_EQ(record.params.metallic, 1.0f);
    EXPECT_FLOAT_EQ(record.params.baseColor.g, 0.0f);
    // The refused nan left ior without an override, so the record has its default of 1.5.
    EXPECT_FLOAT_EQ(record.params.ior, 1.5f);
    // The value 1 was set before the parameter went back to inherited; an entry with its flag off
    // must not reach the record.
    EXPECT_FLOAT_EQ(record.params.clearcoat, 0.0f);
}

TEST_F(MaterialInstanceFrames, ANewInstanceSavesEveryEntryAndRecordsItsParentAndAnUncheckedRowKeepsItsValue) {
    const std::string path = (root / "Rock.matinst").string();
    // The reference graph is asked by paths relative to the working directory, so the absolute
    // path is converted the same way before each lookup.
    const std::string key = core::MakeCwdRelativePath(path);
    const std::string parent = "Assets/Materials/Rock.zorvmat";
    MaterialInstanceEditor& editor = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance);
    EXPECT_EQ(frames::Console("editor.matinst open"), "opened (new)");
    EXPECT_EQ(frames::Console("editor.matinst parent " + parent), "parent set");
    EXPECT_EQ(frames::Console("editor.matinst set roughness 0.25"), "override set");
    // A path given with the command is used directly and becomes the instance's own, which the
    // later saves without an argument rely on.
    EXPECT_EQ(frames::Console("editor.matinst save " + path), "saved " + path);
    json saved = json::parse(std::ifstream(path));
    ASSERT_EQ(saved["overrides"].size(), 16u);
    for (const auto& [name, entry] : saved["overrides"].items()) {
        // Only the parameter set above may have its flag on; the other 15 are written with the
        // flag off and their current value.
        EXPECT_EQ(entry["override"], name == "roughness") << name;
        EXPECT_TRUE(entry.contains("value")) << name;
    }
    // JSON numbers are compared as doubles without tolerance. A float 0.8 widened to a double
    // would be about 0.800000012 and fail, so the file has to hold the short decimal.
    EXPECT_EQ(saved["overrides"]["baseColor"]["value"], json({0.8, 0.8, 0.8, 1.0}));
    EXPECT_EQ(saved["overrides"]["tiling"]["value"], json({1.0, 1.0}));
    EXPECT_EQ(saved["parent"], parent);
    // The save records the edge from the instance to its parent in the graph.
    EXPECT_EQ(AssetReferenceGraph::Instance().GetReferences(key), std::vector<std::string>{parent});

    // The row's checkbox off: the window shows "(inherited)" and the file keeps the value.
    OpenSections();
    EXPECT_EQ(FindText("(inherited)") != nullptr, true);
    const size_t inheritedBefore = [&] {
        size_t n = 0;
        for (const ui::TextCmd* t : Texts()) n += t->text == "(inherited)";
        return n;
    }();
    // 16 rows less roughness, the one override that is on.
    EXPECT_EQ(inheritedBefore, 15u);
    ASSERT_TRUE(ClickText("Roughness"));
    // A click on the label turns the override off just as the checkbox does.
    EXPECT_FALSE(editor.Overrides().roughness.on);
    size_t inherited = 0;
    for (const ui::TextCmd* t : Texts()) inherited += t->text == "(inherited)";
    EXPECT_EQ(inherited, 16u);
    ASSERT_TRUE(ClickText("Save"));
    // Read again from disk, since the earlier object still holds the contents of the first save.
    saved = json::parse(std::ifstream(path));
    EXPECT_EQ(saved["overrides"]["roughness"]["override"], false);
    EXPECT_FLOAT_EQ(saved["overrides"]["roughness"]["value"].get<float>(), 0.25f);

    // Without a parent the old edge goes.
    EXPECT_EQ(frames::Console("editor.matinst parent"), "parent set");
    EXPECT_EQ(frames::Console("editor.matinst save"), "saved " + path);
    // The edge is looked up from both ends, as the graph answers for references and for
    // referencers.
    EXPECT_TRUE(AssetReferenceGraph::Instance().GetReferences(key).empty());
    EXPECT_TRUE(AssetReferenceGraph::Instance().GetReferencers(parent).empty());

    // A write that fails changes neither the instance nor the graph.
    EXPECT_EQ(frames::Console("editor.matinst parent " + parent), "parent set");
    const std::string blocked = (root / "Blocked.matinst").string();
    // A folder with the target's name makes the write fail, because a folder cannot be opened as a
    // file for writing.
    frames::fs::create_directories(blocked);
    EXPECT_EQ(frames::Console("editor.matinst save " + blocked), "not saved");
    // After the failed write the instance keeps its earlier path, so a later save still goes to
    // the file it had.
    EXPECT_EQ(editor.Path(), path);
    EXPECT_TRUE(AssetReferenceGraph::Instance().GetReferences(core::MakeCwdRelativePath(blocked)).empty());
    // The parent was set again before the failed save, but without a successful write no edge is
    // recorded, not even for the instance's old path.
    EXPECT_TRUE(AssetReferenceGraph::Instance().GetReferences(key).empty());
}

// The window as the user meets it: the buttons at the display's right edge,
// both sections closed, then every row unchecked; each slider held to its
// range and Tiling dragged at 0.01 a pixel within its bounds; Apply and a
// cancelled Save on what the level's entities use.
TEST_F(MaterialInstanceFrames, TheWindowsRowsKeepTheirRangesAndApplyReachesOnlyTheInstancesEntities) {
    MaterialInstanceEditor& editor = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance);
    // Makes an entity whose material counts as already applied, so a flag found false later means
    // that the editor asked for a reload. The bounded print keeps the path within the component's
    // buffer and ends it with a null.
    const auto entity = [&](const std::string& material) {
        const EntityID e = world.CreateEntity();
        MaterialComponent c;
        std::snprintf(c.path, sizeof(c.path), "%s", material.c_str());
        c.applied = true;
        world.AddComponent(e, c);
        return e;
    };
    // Its empty material path equals the path of a new, unsaved instance. Matching the two would
    // reload an entity that has nothing to do with the instance.
    const EntityID unnamed = entity("");
    std::string answer;
    // The answer is empty at first, which cancels the dialog, and is given a path further down for
    // the save that succeeds.
    platform::SetFileDialogAnswer([&](const std::string&) -> std::optional<std::string> { return answer; });
    EXPECT_EQ(frames::Console("editor.matinst open"), "opened (new)");
    Step();
    ASSERT_NE(FindText("(new)"), nullptr);
    // On a display 1280 wide the three 60-pixel buttons start at 1000.
    const ui::TextCmd* save = FindText("Save");
    const ui::TextCmd* apply = FindText("Apply");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(apply, nullptr);
    // Save's button covers 1000 to 1060 and Apply's starts at 1060; each label has to begin in the
    // left half of its own button.
    EXPECT_GE(save->position.x, 1000.0f);
    EXPECT_LT(save->position.x, 1030.0f);
    EXPECT_GE(apply->position.x, 1060.0f);
    EXPECT_LT(apply->position.x, 1090.0f);
    EXPECT_EQ(FindText("Base Color"), nullptr) << "closed until opened";
    EXPECT_EQ(FindText("Instance inherits everything from its parent except checked overrides."), nullptr);
    OpenSections();
    EXPECT_EQ(Inherited(), 16u);
    EXPECT_EQ(editor.Parent(), "");

    // A cancelled save of the new instance writes nothing, and the Apply after it touches nothing.
    ASSERT_TRUE(ClickText("Save"));
    // The path is still empty, so the cancelled save did not bind the instance to anything.
    EXPECT_EQ(editor.Path(), "");
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(unnamed).applied);

    // The pointer to member lets one loop reach each override by its label. The start value must
    // be the row's default, as it is used to find the slider by the number it shows.
    struct SliderRow {
        const char* label;
        MaterialOverride<1> MaterialInstanceOverrides::*row;
        float start, min, max;
    };
    const SliderRow sliders[] = {
        {"Metallic", &MaterialInstanceOverrides::metallic, 0.0f, 0.0f, 1.0f},
        {"Roughness", &MaterialInstanceOverrides::roughness, 0.5f, 0.0f, 1.0f},
        {"AO", &MaterialInstanceOverrides::ao, 1.0f, 0.0f, 1.0f},
        {"Transmission", &MaterialInstanceOverrides::transmission, 0.0f, 0.0f, 1.0f},
        {"IOR", &MaterialInstanceOverrides::ior, 1.5f, 1.0f, 3.0f},
        {"Clearcoat", &MaterialInstanceOverrides::clearcoat, 0.0f, 0.0f, 1.0f},
        {"Thin-Film", &MaterialInstanceOverrides::thinFilmThickness, 0.0f, 0.0f, 1000.0f},
        {"Anisotropy", &MaterialInstanceOverrides::anisotropy, 0.0f, 0.0f, 1.0f},
        {"Subsurface", &MaterialInstanceOverrides::subsurface, 0.0f, 0.0f, 2.0f},
        {"Hair", &MaterialInstanceOverrides::hair, 0.0f, 0.0f, 100.0f},
        {"Cloth", &MaterialInstanceOverrides::cloth, 0.0f, 0.0f, 1.0f},
        {"Eye", &MaterialInstanceOverrides::eye, 0.0f, 0.0f, 1.0f},
        {"Dispersion", &MaterialInstanceOverrides::dispersion, 0.0f, 0.0f, 0.2f},
    };
    for (const SliderRow& r : sliders) {
        // A reference into the editor's own record, so it sees each click and drag without being
        // fetched again.
        MaterialOverride<1>& o = editor.Overrides().*(r.row);
        ASSERT_TRUE(ClickText(r.label)) << r.label;
        EXPECT_TRUE(o.on) << r.label;
        // Exactly one row may be checked here, which relies on the previous turn having unchecked
        // its own.
        EXPECT_EQ(Inherited(), 15u) << r.label;
        char shown[16];
        // The slider is located by the number it draws, with two decimals: the start of 1.5 for
        // IOR is looked for as "1.50".
        std::snprintf(shown, sizeof(shown), "%.2f", static_cast<double>(r.start));
        const ui::TextCmd* value = LastText(shown);
        ASSERT_NE(value, nullptr) << r.label << " shows " << shown;
        // Past both ends of the track: the value stops at the row's range.
        const std::vector<float> seen = DragFrom(*value, {-50.0f, 1400.0f}, o.value.data());
        // The mouse went to -50 and then 1400, both outside a display 1280 wide, so the track's
        // ends are passed wherever it lies. For IOR the two readings are 1 and 3.
        EXPECT_FLOAT_EQ(seen[0], r.min) << r.label;
        EXPECT_FLOAT_EQ(seen[1], r.max) << r.label;
        // The second click unchecks the row again, so the next turn starts with all 16 inherited.
        ASSERT_TRUE(ClickText(r.label)) << r.label;
        EXPECT_FALSE(o.on) << r.label;
        EXPECT_EQ(Inherited(), 16u) << r.label;
        EXPECT_FLOAT_EQ(o.value[0], r.max) << r.label << ": unchecked, the record keeps its value";
    }

    MaterialOverride<2>& tiling = editor.Overrides().tiling;
    ASSERT_TRUE(ClickText("Tiling"));
    // Both components of Tiling show "1.00" at first; the leftmost is the first one.
    const ui::TextCmd* across = nullptr;
    for (const ui::TextCmd* t : Texts())
        if (t->text == "1.00" && (!across || t->position.x < across->position.x)) across = t;
    ASSERT_NE(across, nullptr);
    // The same 3 pixels that DragFrom adds for its press, so the offsets below are true distances
    // from where the drag starts. It is taken now because the drag draws new frames.
    const float x0 = across->position.x + 3.0f;
    // At 0.01 a pixel, 40 pixels take 1 to 1.4. The next move is 1000 pixels back, or -10, and
    // stops at the lower bound of 0.01. The last is 30960 pixels forward, or about +310, and stops
    // at 100.
    const std::vector<float> seen = DragFrom(*across, {x0 + 40.0f, x0 - 960.0f, x0 + 30000.0f}, tiling.value.data());
    EXPECT_NEAR(seen[0], 1.4f, 1e-4f);
    EXPECT_FLOAT_EQ(seen[1], 0.01f);
    EXPECT_FLOAT_EQ(seen[2], 100.0f);
    EXPECT_FLOAT_EQ(tiling.value[1], 1.0f) << "the other component stays";

    // Saved to a file: Save, then Apply, mark only the entities using that file for reloading.
    const std::string path = (root / "Tile.matinst").string();
    // One entity uses the file about to be saved and one a different file; together with the
    // unnamed one they show that the match is on the path.
    const EntityID user = entity(path);
    const EntityID other = entity((root / "Other.matinst").string());
    answer = path;
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_EQ(editor.Path(), path);
    // Saving alone already marks the entity for reloading, before Apply is clicked.
    EXPECT_FALSE(world.GetComponent<MaterialComponent>(user).applied);
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(other).applied);
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(unnamed).applied);
    EXPECT_FLOAT_EQ(json::parse(std::ifstream(path))["overrides"]["tiling"]["value"][1].get<float>(), 1.0f);
    // Set back by hand, so that the cleared flag checked next can only come from Apply.
    world.GetComponent<MaterialComponent>(user).applied = true;
    ASSERT_TRUE(ClickText("Apply"));
    EXPECT_FALSE(world.GetComponent<MaterialComponent>(user).applied);
    EXPECT_TRUE(world.GetComponent<MaterialComponent>(other).applied);
    platform::SetFileDialogAnswer({});
}

// ReadOverride on its own passes over an entry of the wrong shape, but opening a file is strict:
// one bad member refuses the whole document. The editor is then left with an untitled instance at
// its defaults, which keeps a save from replacing a file that was not understood.
TEST_F(MaterialInstanceFrames, OnlyAFileThatReadsWholeIsBoundToTheInstance) {
    // The expected fields describe the editor after the open, and for a refused file they are the
    // defaults. In the warning, @ stands for the file's path, which is known only when the case
    // runs.
    struct Case {
        const char* name;
        std::string text;
        bool loads;
        std::string parent;
        bool metallicOn;
        float metallic;
        float baseRed;
        const char* warning;  // empty: none
    };
    // 255 bytes is the longest parent accepted. The full-parent case uses exactly that, and the
    // long-parent case adds one more letter to reach 256.
    const std::string fullParent(255, 'p');
    const Case cases[] = {
        {"flag-only", R"({"overrides": {"metallic": {"override": true}}})", true, "", true, 0.0f, 0.8f, ""},
        {"short-colour", R"({"overrides": {"baseColor": {"override": true, "value": [1, 0, 0]}, "metallic": {"value": 1}}})", false,
         "", false, 0.0f, 0.8f, "deserialize rejected '@': members of the wrong JSON type: baseColor.value"},
        {"full-parent", R"({"parent": ")" + fullParent + R"("})", true, fullParent, false, 0.0f, 0.8f, ""},
        {"long-parent", R"({"parent": ")" + fullParent + R"(p"})", false, "", false, 0.0f, 0.8f,
         "deserialize rejected '@': \"parent\" is longer than 255 bytes"},
        {"types", R"({"parent": 5, "overrides": {"metallic": {"override": 1, "value": "0.5"}, "ao": 3}})", false, "", false, 0.0f,
         0.8f, "deserialize rejected '@': members of the wrong JSON type: parent, metallic.override, metallic.value, ao"},
        {"overrides-array", R"({"parent": "P.zorvmat", "overrides": [1]})", false, "", false, 0.0f, 0.8f,
         "deserialize rejected '@': members of the wrong JSON type: overrides"},
        {"array", "[1, 2]", false, "", false, 0.0f, 0.8f, "deserialize rejected '@': not a JSON object"},
        {"text", "not json", false, "", false, 0.0f, 0.8f, "parse failed for '@': not a JSON document"},
        {"deep", std::string(20000, '[') + std::string(20000, ']'), false, "", false, 0.0f, 0.8f, "parse failed for '@': nested deeper than 512 levels"},
        {"folder", "", false, "", false, 0.0f, 0.8f, "cannot open '@' for read"},
    };
    MaterialInstanceEditor& editor = AssetEditor<MaterialInstanceEditor>(AssetEditorKind::MaterialInstance);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (root / (std::string(c.name) + ".matinst")).string();
        // The folder case has a path that exists but cannot be read as a file, so it fails at the
        // read and not in the parser.
        if (std::string(c.name) == "folder") frames::fs::create_directories(path);
        else std::ofstream(path) << c.text;
        // Captured anew for each case, so a warning about an earlier file cannot pass for this
        // one.
        test::CapturedLog log;
        const std::string reply = frames::Console("editor.matinst open " + path);
        if (c.loads) EXPECT_EQ(reply, "opened " + path);
        else EXPECT_EQ(reply.rfind("not opened: " + path + ": ", 0), 0u) << reply;
        // A refused file leaves the path empty, which is why the save below has to ask where to
        // go.
        EXPECT_EQ(editor.Path(), c.loads ? path : "");
        // In the overrides-array case the parent itself is well formed, yet it must not be kept:
        // nothing of a refused document reaches the instance.
        EXPECT_EQ(editor.Parent(), c.parent);
        EXPECT_EQ(editor.Overrides().metallic.on, c.metallicOn);
        // The short-colour case carries a valid metallic of 1 beside its bad colour; reading 0
        // here shows that the good member was not applied either.
        EXPECT_FLOAT_EQ(editor.Overrides().metallic.value[0], c.metallic);
        EXPECT_FLOAT_EQ(editor.Overrides().baseColor.value[0], c.baseRed);
        std::string warning = c.warning;
        // Puts the real path in place of the first @, the only one a warning holds.
        if (const size_t at = warning.find('@'); at != std::string::npos) warning.replace(at, 1, path);
        if (!warning.empty()) EXPECT_TRUE(log.Contains(warning)) << log.Dump();
        // What follows concerns refused files only; an instance that did load has a path and would
        // be saved straight to it.
        if (c.loads) continue;
        EXPECT_TRUE(log.Contains("AssetEditorScreen: failed to load '" + path + "', opening an untitled document"));
        // The new instance asks where to go; cancelled, the file stays as it was.
        platform::SetFileDialogAnswer([](const std::string&) { return std::optional<std::string>(std::string()); });
        // The dialog answers with an empty string, a cancel, so the save reports failure and the
        // file can be compared with what was written to it.
        EXPECT_EQ(frames::Console("editor.matinst save"), "not saved");
        platform::SetFileDialogAnswer({});
        // The folder case has no contents to read back.
        if (!frames::fs::is_directory(path)) {
            std::ifstream in(path, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
        }
    }
    // A reloaded flag-only entry saves the default it kept.
    EXPECT_EQ(frames::Console("editor.matinst open " + (root / "flag-only.matinst").string()),
              "opened " + (root / "flag-only.matinst").string());
    // Only overrides that are on are listed, so the single entry is metallic, with the default of
    // 0 that stood in for the value the file does not give.
    EXPECT_EQ(frames::Console("editor.matinst show"), "parent ''; overrides: metallic 0;");
}

}  // namespace
}  // namespace zorv::editor
