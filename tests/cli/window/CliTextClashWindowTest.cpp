// Every dock window the editor lists, the Keyboard Shortcuts window, each asset
// editor, the toasts, popups and dialogs, opened in the running editor at UI
// scale 1 and 2: no word of the drawn frame lies over another, leaves the widget
// that drew it, runs past the window's edge or is cut short by an edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

constexpr const char* kReply = "[App] --exec: ";

// The reply the log holds for `command`, or empty.
std::string ReplyTo(const std::vector<std::string>& log, const std::string& command) {
    const std::string prefix = kReply + command + " -> ";
    for (const std::string& line : log) {
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    }
    return {};
}

struct EditorRun {
    RunResult result;
    std::vector<std::string> log;  // this run's lines only
};

class CliTextClashWindow : public ::testing::TestWithParam<float> {
protected:
    Workspace ws;
    fs::path program;

    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
        fs::create_directories(ws.root / "tmp");
        ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
        std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << "{\"uiScale\": " << GetParam() << "}";
    }

    // Each screen brought up by `exec` and given frames to lay out; its frame shows the words `shows`,
    // its own and not a toast's (so the screen is really up), and no text clash.
    struct Screen {
        const char* name;
        std::string exec;
        const char* shows;
    };
    // `reply` to editor.textclash for `name`: no clash.
    void ExpectNoClash(const std::string& name, const std::string& reply) {
        EXPECT_EQ(reply, "no text clashes") << name << " at UI scale " << (GetParam() == 1.0f ? "1" : "2");
    }

    void ExpectNoClashes(const std::vector<Screen>& screens) {
        std::string exec = "wait 3;editor.open Main.json;wait 2";
        for (const Screen& screen : screens)
            exec += ";" + screen.exec + ";wait 3;editor.textclash;editor.drawn " + screen.shows;
        const EditorRun run = Run(exec + ";" + kQuitDroppingEdits);
        ASSERT_FALSE(run.result.timedOut);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
        std::vector<std::string> clashes, drawn;
        const std::string check = std::string(kReply) + "editor.textclash -> ", words = std::string(kReply) + "editor.drawn ";
        for (const std::string& line : run.log) {
            if (line.compare(0, check.size(), check) == 0) clashes.push_back(line.substr(check.size()));
            if (line.compare(0, words.size(), words) == 0) drawn.push_back(line.substr(line.find(" -> ") + 4));
        }
        ASSERT_EQ(clashes.size(), screens.size());
        ASSERT_EQ(drawn.size(), screens.size());
        for (size_t i = 0; i < screens.size(); ++i) {
            EXPECT_EQ(drawn[i].rfind("no drawn text contains", 0), std::string::npos)
                << screens[i].name << " at UI scale " << GetParam() << ": " << drawn[i];
            ExpectNoClash(screens[i].name, clashes[i]);
        }
    }

    EditorRun Run(const std::string& exec) {
        const size_t before = fs::exists(ws.EngineLog()) ? ws.LogMessages(ws.EngineLog()).size() : 0;
        EditorRun run;
        run.result = RunProgram(program, {"--window=0,0,1280,720", "--frames=4000", "--exec=" + exec}, ws, ws.root,
                                kSlowDeviceRun);
        const std::vector<std::string> all = ws.LogMessages(ws.EngineLog());
        run.log.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
        return run;
    }
};

TEST_P(CliTextClashWindow, NoWindowDrawsTextOverTextOrOutsideItsWidget) {
    // The windows the editor lists: every window a subsystem registers joins this list.
    const EditorRun listed = Run("wait 2;editor.panel list;quit");
    ASSERT_FALSE(listed.result.timedOut);
    ASSERT_EQ(listed.result.exitCode, 0) << listed.result.out << listed.result.err;
    std::vector<std::string> windows;
    std::stringstream names(ReplyTo(listed.log, "editor.panel list"));
    for (std::string name; std::getline(names, name, ',');) {
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (!name.empty() && name.back() == '*') name.pop_back();
        if (!name.empty()) windows.push_back(name);
    }
    ASSERT_GE(windows.size(), 40u) << ReplyTo(listed.log, "editor.panel list");

    // Each window is shown as its Window menu entry shows it, and given frames to lay out before its frame is read.
    std::string exec = "wait 3;editor.open Main.json;wait 2";
    for (const std::string& window : windows) exec += ";editor.panel " + window + " show;wait 2;editor.textclash";
    // Then the shell's own floating window, over them all, as Help > Keyboard Shortcuts opens it.
    exec += ";editor.shortcuts;wait 3;editor.textclash;" + std::string(kQuitDroppingEdits);
    windows.push_back("Keyboard Shortcuts");
    const EditorRun run = Run(exec);
    ASSERT_FALSE(run.result.timedOut);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    std::vector<std::string> replies;
    const std::string check = std::string(kReply) + "editor.textclash -> ";
    for (const std::string& line : run.log) {
        if (line.compare(0, check.size(), check) == 0) replies.push_back(line.substr(check.size()));
    }
    ASSERT_EQ(replies.size(), windows.size());
    EXPECT_EQ(ReplyTo(run.log, "editor.shortcuts"), "Keyboard Shortcuts open");
    for (size_t i = 0; i < windows.size(); ++i) {
        if (i + 1 < windows.size()) {
            EXPECT_EQ(ReplyTo(run.log, "editor.panel " + windows[i] + " show"), "shown " + windows[i]);
        }
        ExpectNoClash(windows[i], replies[i]);
    }
}

// Each asset editor on a file it reads, in the state that shows most of its words, under a long toast.
TEST_P(CliTextClashWindow, NoAssetEditorDrawsTextOverTextOrOutsideItsWidget) {
    const fs::path rig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";
    const fs::path take = "/usr/share/assimp/models/BVH/01_01.bvh";
    ASSERT_TRUE(fs::exists(rig) && fs::exists(take)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    fs::copy_file(rig, data / "hero.fbx");
    fs::copy_file(take, data / "01_01.bvh");
    std::ofstream(data / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::ofstream(data / "walk.motionlib.json")
        << R"({"model": "01_01.bvh", "bones": {"leftFoot": "LeftFoot", "rightFoot": "RightFoot", "hip": "LowerBack"}})";
    std::ofstream(data / "01_01.clips.json") << R"({"clips": {"Motion": {"mirror": true, "rootMotion": true}}})";
    std::ofstream(data / "walk.zorvanimbp")
        << R"({"type": "animBlueprint", "entryState": "Stand", "nextBTID": 1, "params": [{"name": "Speed", "type": 0}],)"
        << R"( "states": [{"name": "Stand", "rootBT": 0, "transitions": [{"target": "Walk", "crossfade": 0.25,)"
        << R"( "rules": [{"param": "Speed", "op": 0, "value": 0.5}]}]}, {"name": "Walk", "rootBT": 0}]})";
    const std::vector<Screen> screens = {
        // A toast that wraps over several lines, alone (the toasts run's stack would leave it no room), and
        // over each editor after it while it lasts.
        {"a long toast", "editor.open Missing/" + std::string(60, 'w') + ".json", "wwwww"},
        // A dock window over the level: first, before an asset editor takes the level's place.
        {"Motion Matching library", "anim.motionlib Data/walk.motionlib.json", "clips,"},
        {"Motion Matching live", "anim.motionlib Data/walk.motionlib.json _mirror live", "running"},
        {"Static Mesh Editor", "editor.open Data/tri.obj", "tri.obj"},
        {"Skeleton Editor with its clip bar", "editor.skeleton open Data/hero.fbx", "Speed"},
        {"Material Editor", "editor.assets create Material", "Material Editor -"},
        {"Material Instance Editor", "editor.assets create Material Instance", "Material Instance Editor"},
        {"Material Function Editor", "editor.assets create Material Function", "Material Function"},
        {"Physical Material Editor", "editor.assets create Physical Material", "Physical Material"},
        {"Sound Cue Editor", "editor.assets create Sound Cue", "Sound Cue"},
        {"SynthSounds Editor", "editor.assets create SynthSounds", "SynthSounds"},
        {"Particle Module Editor", "editor.assets create Particle Module", "VFX Module"},
        {"Particle Emitter Editor", "editor.assets create Particle Emitter", "VFX Emitter"},
        {"Particle System Editor", "editor.assets create Particle System", "VFX System"},
        {"Widget Designer with its path beside Save", "editor.assets create UI Widget", "Widget Designer"},
        {"Animation Blueprint rules popup", "editor.open Data/walk.zorvanimbp;wait 1;editor.animbp state select Stand;"
                                            "editor.animbp transition edit 0", "Crossfade"},
        {"Behavior Tree Editor", "editor.assets create Behavior Tree", "Behavior Tree"},
        {"Blackboard Editor", "editor.assets create Blackboard", "Blackboard Editor"},
        {"Blueprint Editor", "editor.assets create Blueprint", "Blueprint Editor -"},
        {"Curve Editor", "editor.assets create Curve", "Selected Key"},
        {"Data Table Editor", "editor.assets create Data Table", "Data Table Editor"},
        {"Sequencer", "editor.assets create Level Sequence", "Sequencer"},
        {"Skeleton Editor on a new skeleton", "editor.assets create Skeleton", "Skeleton Editor"},
        {"Mesh Modeling", "editor.assets create Editable Mesh", "Mesh Modeling"},
        {"Text Editor", "editor.assets create Lua Script", "Attach to an entity"},
    };
    ExpectNoClashes(screens);
}

// The shell's own overlays: toasts stacked, the viewport's bar and labels,
// the content browser's columns, World Settings and the dialogs the menus open.
TEST_P(CliTextClashWindow, NoToastPopupOrDialogDrawsTextOverTextOrOutsideItsWidget) {
    fs::create_directories(ws.root / "incoming");
    std::ofstream(ws.root / "incoming" / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The menu bar's File, where a person clicks it at this scale.
    const std::string file = std::to_string(static_cast<int>(20 * GetParam())) + " " + std::to_string(static_cast<int>(15 * GetParam()));
    const std::string close = "input.key Escape down;wait 1;input.key Escape up;wait 1;";
    const std::vector<Screen> screens = {
        {"stacked toasts", "editor.open Missing/a.json;editor.open Missing/b.json;editor.open Missing/c.json", "Missing/c.json"},
        {"viewport toolbar, view label and axis gizmo", "editor.panel Viewport show", "Perspective"},
        {"World Settings", "editor.panel World Settings show", "Gravity"},
        {"Content Browser list", "editor.panel Content Browser show;editor.content view list;editor.browse Assets", "Name"},
        {"the File menu", "input.mouse " + file + ";wait 1;input.mouse " + file + " left down;wait 1;input.mouse " + file +
                              " left up", "Save Scene As"},
        {"Keyboard Shortcuts", close + "editor.shortcuts", "Ctrl+S"},
        {"Editor Preferences", close + "editor.prefs", "UI Scale"},
        {"About", close + close + "editor.menu Help About ZorvEngine...", "About ZorvEngine"},
        // As Assets > Import Asset... opens it once a file is picked.
        {"Import Asset", close + "editor.import incoming/tri.obj to Assets/Imported", "tri.obj"},
        {"Clean Build Output", close + "editor.menu Build Clean Build Output...", "Clean Build Output"},
        {"Project Settings", close + "editor.menu Edit Project Settings...", "Workspace.zorvproj"},
        {"Build Settings", close + "editor.menu Build Build Settings...", "Output Directory:"},
        {"the save question", close + "editor.assets create Physical Material;wait 1;editor.physmat friction 0.4;editor.physmat close", "Unsaved Changes"},
    };
    ExpectNoClashes(screens);
}

// The dock windows whose rows hold several labels side by side, each laid out as a person uses it: an entity
// selected in the Outliner and the Details window, World Settings with every field shown, the Content
// Browser's list. Each named label is drawn whole and no clash names it.
TEST_P(CliTextClashWindow, DockWindowsDrawTheirLabelsWhole) {
    struct Window {
        const char* name;
        std::string exec;
        std::vector<std::string> labels;
    };
    const std::vector<Window> windows = {
        {"World Outliner and Details", "editor.panel World Outliner show;editor.panel Details show;editor.select Crate",
         {"Create Entity", "Destroy Entity", "Crate", "Position", "Rotation", "Add Component..."}},
        {"World Settings", "editor.panel World Settings show;editor.worldsettings tick overridegravity;wait 2;"
                           "editor.worldsettings tick killz",
         {"Override Gravity", "Kill Z Height", "-1000.00", "-10000.00", "10000.00", "-9.81", "Build Navigation"}},
        // The names keep their room: columns the pane has no room left for are left out, not cut (at UI
        // scale 1 the UUID, at 2 all but the names). The root is named by its folder, the workspace's.
        {"Content Browser list", "editor.panel Content Browser show;editor.content view list",
         GetParam() == 1.0f ? std::vector<std::string>{"Name", "> home", "Type", "Size", "Folder", "zorv_cli_"}
                            : std::vector<std::string>{"Name", "> home", "Workspace"}},
    };
    std::string exec = "wait 3;editor.open Main.json;wait 2";
    for (const Window& window : windows) {
        exec += ";" + window.exec + ";wait 3;editor.textclash";
        for (const std::string& label : window.labels) exec += ";editor.drawn " + label;
    }
    const EditorRun run = Run(exec + ";" + kQuitDroppingEdits);
    ASSERT_FALSE(run.result.timedOut);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    // The replies in order: each window's clash check, then one per label.
    std::vector<std::string> replies;
    const std::string check = std::string(kReply) + "editor.textclash -> ", words = std::string(kReply) + "editor.drawn ";
    for (const std::string& line : run.log) {
        if (line.compare(0, check.size(), check) == 0) replies.push_back(line.substr(check.size()));
        if (line.compare(0, words.size(), words) == 0) replies.push_back(line.substr(line.find(" -> ") + 4));
    }
    size_t next = 0;
    for (const Window& window : windows) {
        ASSERT_LT(next + window.labels.size(), replies.size() + 1) << window.name;
        const std::string clashes = replies[next++];
        for (const std::string& label : window.labels) {
            const std::string drawn = replies[next++];
            EXPECT_EQ(drawn.rfind("no drawn text contains", 0), std::string::npos)
                << window.name << " at UI scale " << GetParam() << ": " << drawn;
            EXPECT_EQ(clashes.find("\"" + label), std::string::npos)
                << window.name << " at UI scale " << GetParam() << ": " << label << " in " << clashes;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UiScale, CliTextClashWindow, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) { return info.param == 1.0f ? "One" : "Two"; });

}  // namespace
