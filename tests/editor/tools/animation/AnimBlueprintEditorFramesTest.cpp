// Posekit drawn in the editor: the new document's canvas and blend tree, the
// canvas gestures (select, move, Shift-drag link, pan), the properties and rules
// popup driven by clicks, a blend tree whose children loop, and the document's
// load, refusal and save paths as the editor's open and the console reach them.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "editor/shell/widgets/ConfirmDialog.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/tools/animation/AnimBlueprintEditorScreen.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// The canvas origin at a 1280 x 720 window with no pan: the panel starts at y = 32.
constexpr float kOx = 0.0f, kOy = 60.0f;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AnimBlueprintFrames : public frames::EditorFrames {
protected:
    AnimBlueprintEditorScreen& Screen() { return AssetEditor<AnimBlueprintEditorScreen>(AssetEditorKind::AnimBlueprint); }
    bool Drawn(const std::string& text) { return FindText(text) != nullptr; }
    // The rounded box drawn with its top-left corner at (x, y), or null.
    const ui::FillRoundedRectCmd* BoxAt(float x, float y) const {
        for (const ui::DrawCommand& c : gui.drawList.commands) {
            if (c.Kind() != ui::DrawCommandKind::FillRoundedRect) continue;
            const auto& r = c.As<ui::FillRoundedRectCmd>();
            if (std::abs(r.rect.x - x) < 0.01f && std::abs(r.rect.y - y) < 0.01f) return &r;
        }
        return nullptr;
    }
    // A left drag from one canvas point to another, a frame each; `shift` held throughout.
    void Drag(float x0, float y0, float x1, float y1, bool shift) {
        next.shift = shift;
        MoveMouse(x0, y0);
        Step();
        Press();
        Step();
        MoveMouse(x1, y1);
        next.mouseDeltaX = x1 - x0;
        next.mouseDeltaY = y1 - y0;
        Step();
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
        Release();
        Step();
        next.shift = 0;
    }
    void Click(float x, float y, int button) {
        MoveMouse(x, y);
        Step();
        next.mouseDown[button] = next.mousePressed[button] = 1;
        Step();
        next.mouseDown[button] = 0;
        next.mouseReleased[button] = 1;
        Step();
    }
    // A button whose caption may be cut with an ellipsis in its fixed width: its text's start.
    bool ClickStarting(const std::string& prefix) {
        Step();
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.rfind(prefix, 0) != 0) continue;
            ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
            return true;
        }
        return false;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(AnimBlueprintFrames, ANewDocumentShowsIdleAsEntryAndAddStateNamesAndPlacesTheNextStates) {
    EXPECT_EQ(frames::Console("editor.animbp open"),
              "opened (unsaved) (1 states, 1 nodes, 1 params, entry Idle; Idle root 1)");
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::AnimBlueprint));
    Step();
    EXPECT_TRUE(Drawn("Anim Blueprint   (unsaved)"));
    EXPECT_TRUE(Drawn("State Machine"));
    EXPECT_TRUE(Drawn("Blend Tree \xE2\x80\x94 state: Idle"));
    EXPECT_TRUE(Drawn("ClipPlayer [1]"));
    EXPECT_TRUE(Drawn("Assets/Anim/Idle.zorvanim"));
    EXPECT_TRUE(Drawn("0 transitions"));
    // Idle: entry green, brightened as the selection, at canvas (80, 80).
    const ui::FillRoundedRectCmd* idle = BoxAt(kOx + 80.0f, kOy + 80.0f);
    ASSERT_NE(idle, nullptr);
    EXPECT_NEAR(idle->color.g, 0.55f * 1.4f, 1e-4f);
    EXPECT_NEAR(idle->color.r, 0.3f * 1.4f, 1e-4f);

    ASSERT_TRUE(ClickText("Add State"));
    ASSERT_TRUE(ClickText("Add State"));
    const anim::AnimBlueprint& bp = *Screen().Document();
    ASSERT_EQ(bp.states.size(), 3u);
    EXPECT_EQ(bp.states[1].name, "State2");
    EXPECT_EQ(bp.states[2].name, "State3");
    EXPECT_EQ(bp.entryState, "Idle");
    EXPECT_EQ(Screen().SelectedState(), "Idle");
    Step();
    EXPECT_TRUE(Drawn("Anim Blueprint   (unsaved) *"));
    const ui::FillRoundedRectCmd* second = BoxAt(kOx + 280.0f, kOy + 80.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->color.b, 0.32f, 1e-4f) << "neither entry nor selected";
    EXPECT_NE(BoxAt(kOx + 480.0f, kOy + 80.0f), nullptr);

    // A blueprint without states: the first added state becomes the entry.
    Screen().MutableDocument()->states.clear();
    Screen().MutableDocument()->entryState.clear();
    EXPECT_EQ(Screen().AddState(), "State1");
    EXPECT_EQ(Screen().Document()->entryState, "State1");
}

TEST_F(AnimBlueprintFrames, CanvasGesturesSelectMoveLinkAndPan) {
    ASSERT_EQ(frames::Console("editor.animbp open").rfind("opened (unsaved)", 0), 0u);
    Step();
    ASSERT_TRUE(ClickText("Add State"));
    Step();
    const float idleX = kOx + 80.0f + 70.0f, idleY = kOy + 80.0f + 25.0f;  // box centres
    const float nextX = kOx + 280.0f + 70.0f;
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        bool shift;
        size_t transitions;  // Idle's afterwards
    };
    const Case cases[] = {
        {"released on empty canvas", idleX, idleY, 700.0f, 300.0f, true, 0},
        {"released on its own state", idleX, idleY, idleX + 10.0f, idleY, true, 0},
        {"released on the other state", idleX, idleY, nextX, idleY, true, 1},
        {"the same link again", idleX, idleY, nextX, idleY, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drag(c.x0, c.y0, c.x1, c.y1, c.shift);
        EXPECT_EQ(Screen().Document()->states[0].transitions.size(), c.transitions);
        EXPECT_EQ(Screen().SelectedState(), "Idle") << "a link leaves the selection";
        EXPECT_FALSE(Screen().Linking());
    }
    EXPECT_EQ(Screen().Document()->states[0].transitions[0].target, "State2");
    EXPECT_FLOAT_EQ(Screen().Document()->states[0].transitions[0].crossfade, 0.2f);
    Step();
    EXPECT_TRUE(Drawn("2 transitions"));

    // A plain drag selects State2 and moves it by the mouse's movement.
    Drag(nextX, idleY, nextX + 30.0f, idleY + 40.0f, false);
    EXPECT_EQ(Screen().SelectedState(), "State2");
    EXPECT_FALSE(Screen().MovingState());
    const AnimStatePos moved = Screen().StatePositions().at("State2");
    EXPECT_FLOAT_EQ(moved.x, 310.0f);
    EXPECT_FLOAT_EQ(moved.y, 120.0f);

    // A right click on empty canvas keeps the selection; a left click clears it; a right click on a state selects it.
    Click(700.0f, 300.0f, 1);
    EXPECT_EQ(Screen().SelectedState(), "State2");
    Click(700.0f, 300.0f, 0);
    EXPECT_EQ(Screen().SelectedState(), "");
    Click(idleX, idleY, 1);
    EXPECT_EQ(Screen().SelectedState(), "Idle");

    // A middle drag pans the canvas and leaves the stored positions.
    MoveMouse(600.0f, 300.0f);
    Step();
    next.mouseDown[2] = next.mousePressed[2] = 1;
    Step();
    next.mouseDeltaX = -50.0f;
    next.mouseDeltaY = 20.0f;
    Step();
    next.mouseDeltaX = next.mouseDeltaY = 0.0f;
    next.mouseDown[2] = 0;
    next.mouseReleased[2] = 1;
    Step();
    EXPECT_FLOAT_EQ(Screen().StateMachinePan().x, -50.0f);
    EXPECT_FLOAT_EQ(Screen().StateMachinePan().y, 20.0f);
    EXPECT_FLOAT_EQ(Screen().StatePositions().at("Idle").x, 80.0f);
    EXPECT_NE(BoxAt(kOx + 80.0f - 50.0f, kOy + 80.0f + 20.0f), nullptr);
}

TEST_F(AnimBlueprintFrames, PropertiesBlendTreeAndTheRulesPopupEditByClicks) {
    ASSERT_EQ(frames::Console("editor.animbp open").rfind("opened (unsaved)", 0), 0u);
    Step();
    ASSERT_TRUE(ClickText("Add State"));
    ASSERT_TRUE(Screen().LinkStates("Idle", "State2"));

    // A node added to a state with a root is selected but not in the grid.
    ASSERT_TRUE(ClickStarting("+ Blend"));
    EXPECT_EQ(Screen().SelectedBlendNode(), 2u);
    EXPECT_EQ(Screen().Document()->states[0].rootBT, 1u);
    Step();
    EXPECT_TRUE(Drawn("Type: BlendByFloat   ID: 2"));
    EXPECT_FALSE(Drawn("BlendByFloat [2]"));
    // "+ child" then the Param field; the clip player becomes its child through the document.
    ASSERT_TRUE(ClickText("+ child"));
    ASSERT_EQ(Screen().Document()->btNodes[1].children.size(), 1u);
    Screen().MutableDocument()->states[0].rootBT = 2;
    Screen().MutableDocument()->btNodes[1].children[0].id = 1;
    Step();
    EXPECT_TRUE(Drawn("BlendByFloat [2]"));
    EXPECT_TRUE(Drawn("param=, 1 children"));
    EXPECT_TRUE(Drawn("ClipPlayer [1]"));

    // A click on the clip player's box selects it.
    const ui::TextCmd* clip = FindText("ClipPlayer [1]");
    ASSERT_NE(clip, nullptr);
    Click(clip->position.x + 20.0f, clip->position.y + 20.0f, 0);
    EXPECT_EQ(Screen().SelectedBlendNode(), 1u);

    // The parameter's type button cycles Float, Bool, Int; the float default survives.
    Screen().MutableDocument()->params[0].fdef = 2.5f;
    ASSERT_TRUE(ClickText("Float"));
    EXPECT_EQ(Screen().Document()->params[0].type, 1u);
    ASSERT_TRUE(ClickText("Bool"));
    ASSERT_TRUE(ClickText("Int"));
    EXPECT_EQ(Screen().Document()->params[0].type, 0u);
    EXPECT_FLOAT_EQ(Screen().Document()->params[0].fdef, 2.5f);

    // "Edit" opens the rules popup of the transition; "+ rule" and the operator button edit it.
    Step();
    EXPECT_TRUE(Drawn("\xE2\x86\x92 State2  (0 rules, 0.20s)"));
    ASSERT_TRUE(ClickText("Edit"));
    EXPECT_TRUE(Screen().RulesPopupOpen());
    EXPECT_EQ(Screen().RulesState(), "Idle");
    EXPECT_EQ(Screen().RulesTransition(), 0);
    Step();
    EXPECT_TRUE(Drawn("Idle -> State2"));
    ASSERT_TRUE(ClickText("+ rule"));
    ASSERT_TRUE(ClickText(">"));
    const anim::AnimBlueprintTransition& t = Screen().Document()->states[0].transitions[0];
    ASSERT_EQ(t.rules.size(), 1u);
    EXPECT_EQ(t.rules[0].op, 1u);
    EXPECT_TRUE(Screen().IsDirty());
    // An operator read as 6 or more shows "?" and "(no value)"; one click wraps it.
    Screen().MutableDocument()->states[0].transitions[0].rules[0].op = 9;
    Step();
    EXPECT_TRUE(Drawn("?"));
    EXPECT_TRUE(Drawn("(no value)"));
    ASSERT_TRUE(ClickText("?"));
    EXPECT_EQ(t.rules[0].op, 4u);
    ASSERT_TRUE(ClickText("Done"));
    EXPECT_FALSE(Screen().RulesPopupOpen());
    Step();
    EXPECT_FALSE(Drawn("Idle -> State2"));

    // The popup closes by itself once its transition is gone.
    ASSERT_TRUE(Screen().OpenRules(0));
    Step();
    Step();
    ASSERT_TRUE(Drawn("Idle -> State2"));
    ASSERT_TRUE(Screen().RemoveTransition(0));
    Step();
    EXPECT_FALSE(Screen().RulesPopupOpen());
}

TEST_F(AnimBlueprintFrames, ABlendTreeWhoseChildrenLoopIsListedOnceAndTheCycleReported) {
    ASSERT_EQ(frames::Console("editor.animbp open").rfind("opened (unsaved)", 0), 0u);
    anim::AnimBlueprint& bp = *Screen().MutableDocument();
    // 2 blends 3 and 1; 3 blends 2 (back up its branch) and 1, so 1 is reached on two paths.
    bp.btNodes.push_back({2, 1, "", 1.0f, true, "Speed", {{3, 0.0f}, {1, 1.0f}}});
    bp.btNodes.push_back({3, 1, "", 1.0f, true, "Speed", {{2, 0.0f}, {1, 1.0f}, {0, 2.0f}, {77, 3.0f}}});
    bp.states[0].rootBT = 2;
    const AnimBlendListing listing = Screen().ListBlendTree(2);
    EXPECT_EQ(listing.ids, (std::vector<uint32_t>{2, 1, 3, 77, 1}));
    EXPECT_EQ(listing.cycleNode, 3u);
    EXPECT_EQ(listing.cycleChild, 2u);
    test::CapturedLog log;
    Step();
    Step();
    EXPECT_TRUE(Drawn("Cycle: node 3 names node 2 again (not listed twice)"));
    EXPECT_EQ(log.Count("blend tree of state 'Idle' loops: node 3 names node 2 again"), 1u) << log.Dump();
    EXPECT_EQ(frames::Console("editor.animbp tree"),
              "state Idle: BlendByFloat[2] ClipPlayer[1] BlendByFloat[3] ClipPlayer[1]; cycle: node 3 names node 2 again");

    // A node that is its own child, and a wide tree of shared branches, end too.
    bp.btNodes[1].children = {{2, 0.0f}};
    const AnimBlendListing self = Screen().ListBlendTree(2);
    EXPECT_EQ(self.ids, (std::vector<uint32_t>{2}));
    EXPECT_EQ(self.cycleNode, 2u);
    EXPECT_EQ(self.cycleChild, 2u);
    bp.btNodes.clear();
    for (uint32_t id = 1; id <= 40; ++id)
        bp.btNodes.push_back({id, 1, "", 1.0f, true, "", {{id + 1, 0.0f}, {id + 1, 1.0f}}});
    const AnimBlendListing wide = Screen().ListBlendTree(1);
    EXPECT_TRUE(wide.truncated);
    EXPECT_EQ(wide.ids.size(), AnimBlueprintEditorScreen::kMaxListed);
}

// A blend tree that loops is refused by the document's loader and the game, so Save refuses it
// too, named as the listing names it, and the file stays as it was.
TEST_F(AnimBlueprintFrames, SaveRefusesABlendTreeThatLoopsAndLeavesTheFileAsItWas) {
    test::CapturedLog log;
    const std::string original = anim::AnimBlueprint::MakeDefault().ToJson().dump();
    const struct {
        const char* name;
        uint32_t root;  // of the state Idle
        const char* why;
    } cases[] = {
        {"in the state's tree", 2, "blend tree of state 'Idle' loops: node 3 names node 2 again"},
        {"in nodes no state plays", 0, "blend tree loops: node 2 is its own descendant"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("loop.zorvanimbp", original);
        ASSERT_EQ(frames::Console("editor.open " + path), "opened " + path);
        anim::AnimBlueprint& bp = *Screen().MutableDocument();
        bp.btNodes.push_back({2, 1, "", 1.0f, true, "Speed", {{3, 0.0f}}});
        bp.btNodes.push_back({3, 1, "", 1.0f, true, "Speed", {{2, 0.0f}}});
        bp.states[0].rootBT = c.root;
        Screen().MarkDirty();
        log.Clear();
        ASSERT_TRUE(ClickText("Save"));
        EXPECT_EQ(log.Count(std::string("Animation Blueprint: not saved: ") + c.why), 1u) << log.Dump();
        EXPECT_EQ(frames::Console("editor.animbp save"), std::string("editor.animbp: not saved; ") + c.why);
        EXPECT_TRUE(Screen().IsDirty());
        EXPECT_EQ(ReadAll(path), original);
        // Once the loop is cut the same document saves.
        bp.btNodes.back().children.clear();
        EXPECT_EQ(frames::Console("editor.animbp save"), "saved " + path);
        bool ok = false;
        (void)anim::AnimBlueprint::FromJson(json::parse(ReadAll(path)), &ok);
        EXPECT_TRUE(ok);
    }
}

TEST_F(AnimBlueprintFrames, LayoutPositionsAreReadWhereWellFormedAndSavedForEveryName) {
    const json base = anim::AnimBlueprint::MakeDefault().ToJson();
    struct Case {
        const char* what;
        json layout;  // null: no "__editor_layout"
        size_t stored;
        bool idleAt10_20;
    };
    const Case cases[] = {
        {"absent", nullptr, 0, false},
        {"mixed shapes", json{{"Idle", {10, 20}}, {"Run", {5}}, {"Jump", "x"}, {"Fly", {"a", "b"}}}, 1, true},
        {"an array", json::array({json::array({"Idle", 3})}), 0, false},
        // Numbers past a float's range are held at its ends rather than converted undefined.
        {"out of range", json{{"Idle", {1e300, -1e300}}}, 1, false},
        {"a number", 7, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json doc = base;
        if (!c.layout.is_null()) doc["__editor_layout"] = c.layout;
        const std::string path = Write("layout" + std::to_string(n++) + ".zorvanimbp", doc.dump());
        EXPECT_EQ(frames::Console("editor.open " + path), "opened " + path);
        EXPECT_EQ(Screen().Path(), path);
        EXPECT_FALSE(Screen().IsDirty());
        EXPECT_EQ(Screen().SelectedState(), "Idle");
        EXPECT_EQ(Screen().StatePositions().size(), c.stored);
        if (std::string(c.what) == "out of range") {
            EXPECT_EQ(Screen().StatePositions().at("Idle").x, std::numeric_limits<float>::max());
            EXPECT_EQ(Screen().StatePositions().at("Idle").y, std::numeric_limits<float>::lowest());
        }
        if (c.idleAt10_20) {
            EXPECT_FLOAT_EQ(Screen().StatePositions().at("Idle").x, 10.0f);
            EXPECT_FLOAT_EQ(Screen().StatePositions().at("Idle").y, 20.0f);
        }
    }
    // Drawn once, renamed and saved: the layout holds the old name and the new one.
    Step();
    Screen().RenameSelectedState("Rest");
    EXPECT_EQ(Screen().Document()->entryState, "Rest");
    Step();
    ASSERT_EQ(frames::Console("editor.animbp save"), "saved " + Screen().Path());
    const json saved = json::parse(ReadAll(Screen().Path()));
    EXPECT_EQ(saved["__editor_layout"]["Idle"], json::array({80.0, 80.0}));
    EXPECT_EQ(saved["__editor_layout"]["Rest"], json::array({280.0, 80.0}));
    EXPECT_EQ(saved["states"][0]["name"], "Rest");
    // The runtime reads the editor's file.
    bool ok = false;
    const anim::AnimBlueprint runtime = anim::AnimBlueprint::FromJson(saved, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(runtime.entryState, "Rest");
    // A name of 64 characters or more is stored cut to 63.
    Screen().RenameSelectedState(std::string(80, 'n'));
    EXPECT_EQ(Screen().SelectedState(), std::string(63, 'n'));
}

TEST_F(AnimBlueprintFrames, RefusedDocumentsKeepTheHeldOneAndAreNeverOverwritten) {
    test::CapturedLog log;
    const std::string good = Write("good.zorvanimbp", anim::AnimBlueprint::MakeDefault().ToJson().dump());
    struct Case {
        const char* file;
        std::string text;
        const char* cause;
    };
    const Case cases[] = {
        {"types.zorvanimbp", R"({"states": [{"name": 5}]})", "deserialize rejected"},
        {"element.zorvanimbp", R"({"params": ["Speed"]})", "deserialize rejected"},
        {"cycle.zorvanimbp", R"({"btNodes": [{"id": 1, "type": 1, "children": [{"id": 1}]}]})", "is its own descendant"},
        {"escape.zorvanimbp", R"({"btNodes": [{"id": 1, "clipPath": "../../etc/passwd"}]})", "leaves the project root"},
        {"text.zorvanimbp", "not json", "parse failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = Write(c.file, c.text);
        // The screen's "Open..." keeps the document it holds; the edit is asked about first.
        ASSERT_EQ(frames::Console("editor.open " + good), "opened " + good);
        Screen().AddState();
        platform::SetFileDialogAnswer([path](const std::string&) -> std::optional<std::string> { return path; });
        log.Clear();
        ASSERT_TRUE(ClickText("Open..."));
        Step();
        ASSERT_TRUE(ClickText("Don't Save"));
        EXPECT_TRUE(log.Contains(c.cause)) << log.Dump();
        if (std::string(c.cause) == "deserialize rejected")
            EXPECT_TRUE(log.Contains("Animation Blueprint: deserialize rejected '" + path + "': a value of the wrong type"))
                << log.Dump();
        EXPECT_EQ(Screen().Path(), good);
        EXPECT_EQ(Screen().Document()->states.size(), 2u);
        EXPECT_TRUE(Screen().IsDirty());
        // Opened from the editor over the edits it asks first; Don't Save gives an untitled
        // document: Save asks (cancelled here) and writes nothing.
        EXPECT_EQ(frames::Console("editor.open " + path), ConfirmDialog::AskingReply());
        Step();
        ASSERT_TRUE(ClickText("Don't Save"));
        EXPECT_EQ(Screen().NotOpenedReason().rfind(path + ": ", 0), 0u) << Screen().NotOpenedReason();
        EXPECT_TRUE(Screen().Path().empty());
        EXPECT_EQ(Screen().Document()->states.size(), 1u);
        std::vector<std::string> asked;
        platform::SetFileDialogAnswer([&asked](const std::string& title) -> std::optional<std::string> {
            asked.push_back(title);
            return std::string();
        });
        EXPECT_EQ(frames::Console("editor.animbp save"), "editor.animbp: not saved");
        EXPECT_EQ(asked, std::vector<std::string>{"Save Animation Blueprint"});
        platform::SetFileDialogAnswer({});
        EXPECT_EQ(ReadAll(path), c.text);
    }
    // Paths typed at the console stay inside the project folder.
    for (const std::string bad : {"/tmp/x.zorvanimbp", "../x.zorvanimbp", "Assets/../../x.zorvanimbp"}) {
        SCOPED_TRACE(bad);
        for (const char* verb : {"open", "load", "save"}) {
            const std::string reply = frames::Console(std::string("editor.animbp ") + verb + " " + bad);
            EXPECT_EQ(reply.rfind("editor.animbp: refused '" + bad + "': ", 0), 0u) << reply;
        }
    }
    EXPECT_TRUE(log.Contains("Animation Blueprint: path '../x.zorvanimbp' refused: "));
}

TEST_F(AnimBlueprintFrames, TheVisualEditorsMenuAndANewAssetBringPosekitToTheFront) {
    Step();
    ASSERT_TRUE(ClickFirstText("Window"));
    ASSERT_TRUE(ClickText("Visual Editors"));
    ASSERT_TRUE(ClickText("Posekit (Anim Blueprint)"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::AnimBlueprint));
    EXPECT_TRUE(Drawn("Anim Blueprint   (unsaved)"));
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));

    // The new-asset row writes the default blueprint, which the runtime reads, and opens it.
    int index = -1;
    const auto kinds = GetNewAssetKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i].displayName == "Animation Blueprint") index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    EXPECT_EQ(kinds[static_cast<size_t>(index)].extension, ".zorvanimbp");
    EXPECT_EQ(kinds[static_cast<size_t>(index)].category, "Animation");
    const std::string path = CreateNewAsset(app->Context(), index, (root / "Assets").string());
    ASSERT_EQ(path, (root / "Assets" / "NewAnimBlueprint.zorvanimbp").string());
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::AnimBlueprint));
    EXPECT_EQ(Screen().Path(), path);
    bool ok = false;
    const anim::AnimBlueprint written = anim::AnimBlueprint::FromJson(json::parse(ReadAll(path)), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(written.entryState, "Idle");
    ASSERT_EQ(written.btNodes.size(), 1u);
    EXPECT_EQ(written.btNodes[0].clipPath, "Assets/Anim/Idle.zorvanim");
}

}  // namespace
}  // namespace zorv::editor
