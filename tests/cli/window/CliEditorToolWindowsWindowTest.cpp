// Editor windows opened as a person opens them, with the mouse on the menus
// of the running editor (1280 x 720, a project open), and checked by what they
// draw: Build Settings in place of the workspace, World Cells, Bookmarks and
// Merge Actors from the Window menu, and the Assets menu's groups and checks.
//
// Where things stand at that size: the menu bar's Assets (181, 15), Build
// (241, 15) and Window (411, 15); Build > Build Settings... (299, 249);
// Window > Visual Editors (440, 106) > Sequencer (Level Sequence) (700, 400);
// Window > Systems (440, 135) > Behavior Tree (640, 197); Window > General
// (440, 77) > Collections (685, 313);
// Window > Level Tools (440, 193) > World Cells (685, 284); Window > Utility
// (423, 309) > Merge Actors (692, 342), Bookmarks (685, 400); Assets >
// Validate Assets (232, 182), Audit Asset Size (235, 211); the Build Settings
// header's Close (1240, 16); slot 1's Store in the Bookmarks window beside
// Details (1248, 537), its Clear on the line under it in the narrow dock.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

std::string Joined(const std::vector<std::string>& commands) {
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    return exec;
}

// The texts one "editor.drawn" reply names.
std::vector<std::string> DrawnTexts(const std::string& reply) {
    std::vector<std::string> texts;
    for (size_t start = 0; start <= reply.size();) {
        const size_t end = std::min(reply.find("; ", start), reply.size());
        texts.push_back(reply.substr(start, end - start));
        start = end + 2;
    }
    return texts;
}

bool Names(const std::string& reply, const std::string& text) {
    const std::vector<std::string> texts = DrawnTexts(reply);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class CliEditorToolWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path project = ws.root / "projects" / "Crates";
        fs::create_directories(project / "Assets");
        std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
        std::ofstream(project / "Assets" / "crate.txt") << "crate";
        std::ofstream(project / "Assets" / "empty.txt");
    }
    std::vector<std::string> Run(const std::vector<std::string>& commands, int frames) {
        return RunForLog(ws, program,
                         {"--window=0,0,1280,720", "--frames=" + std::to_string(frames),
                          "--project=projects/Crates/Crates.zorvproj", "--exec=" + Joined(commands)});
    }

    Workspace ws;
    fs::path program;
};

TEST_F(CliEditorToolWindows, BuildSettingsTakesThePlaceOfTheWorkspaceUntilItsCloseIsClicked) {
    const std::vector<std::string> log =
        Run({"wait 2", Click(241, 15), Click(299, 249), "wait 2", "editor.drawn Build Settings", "editor.drawn Crates.zorvproj)",
             "editor.drawn Left at Build/", "editor.drawn --package=", "editor.drawn Build and Run", "editor.drawn World Outliner", Click(1240, 16),
             "wait 2", "editor.drawn World Outliner", "editor.drawn Output Directory"},
            40);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> outliner = ExecReplies(log, "editor.drawn World Outliner");
    ASSERT_EQ(outliner.size(), 2u) << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Build Settings"), "Build Settings") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn Crates.zorvproj)"), "Crates  (projects/Crates/Crates.zorvproj)");
    EXPECT_EQ(ExecReply(log, "editor.drawn Left at Build/"),
              "Left at Build/: the game goes to " + (fs::canonical(ws.root) / "dist" / "Crates").string() +
                  ", never inside the project.");
    // It names the command that exists, no script the tree does not hold.
    EXPECT_EQ(ExecReply(log, "editor.drawn --package="), "its ZorvEngine --package=<project> --out=<folder>.");
    EXPECT_EQ(ExecReply(log, "editor.drawn Build and Run"), "Build and Run");
    EXPECT_EQ(outliner[0], "no drawn text contains World Outliner") << "the docked windows are not drawn behind it";
    EXPECT_TRUE(Names(outliner[1], "World Outliner")) << "Close gave the workspace back: " << outliner[1];
    EXPECT_EQ(ExecReply(log, "editor.drawn Output Directory"), "no drawn text contains Output Directory");
}

// The asset editors stand in their submenus: the sequencer among the visual
// editors, the behaviour-tree editor among the systems; each click shows its page.
TEST_F(CliEditorToolWindows, TheWindowMenusVisualEditorsAndSystemsOpenTheirPages) {
    const std::vector<std::string> log =
        Run({"wait 2", Click(411, 15), Click(440, 106), "editor.drawn Editor", Click(700, 400), "wait 2",
             "editor.drawn Sequencer", "editor.drawn World Outliner"},
            40);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> rows = DrawnTexts(ExecReply(log, "editor.drawn Editor"));
    // The visual editors' rows that say "Editor", top to bottom as drawn.
    std::vector<std::string> editors;
    for (const std::string& row : rows)
        if (row.ends_with(" Editor")) editors.push_back(row);
    EXPECT_EQ(editors, (std::vector<std::string>{"Material Editor", "Blueprint Editor", "Static Mesh Editor", "Curve Editor",
                                                 "Texture Editor", "Material Instance Editor", "Skeleton Editor",
                                                 "Data Table Editor"}))
        << ExecTrail(log);
    EXPECT_NE(ExecReply(log, "editor.drawn Sequencer").find("Sequencer"), std::string::npos) << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "editor.drawn World Outliner"), "no drawn text contains World Outliner") << ExecTrail(log);

    const std::vector<std::string> systems =
        Run({"wait 2", Click(411, 15), Click(440, 135), "editor.drawn o", Click(640, 197), "wait 2", "editor.drawn Behavior Tree",
             "editor.drawn World Outliner"},
            40);
    ASSERT_FALSE(systems.empty());
    std::vector<std::string> listed;
    for (const std::string& row : DrawnTexts(ExecReply(systems, "editor.drawn o")))
        if (row == "Audio Mixer" || row == "AI Blackboard" || row == "Behavior Tree") listed.push_back(row);
    EXPECT_EQ(listed, (std::vector<std::string>{"Audio Mixer", "AI Blackboard", "Behavior Tree"})) << ExecTrail(systems);
    EXPECT_NE(ExecReply(systems, "editor.drawn Behavior Tree").find("Behavior Tree"), std::string::npos) << ExecTrail(systems);
    EXPECT_EQ(ExecReply(systems, "editor.drawn World Outliner"), "no drawn text contains World Outliner") << ExecTrail(systems);
}

// Collections belong to the project open, not to the folder the editor was
// started in: saved under the project's Editor folder, and a copy of the
// project opened elsewhere brings them along while another project has none.
TEST_F(CliEditorToolWindows, CollectionsAreKeptInTheOpenProject) {
    const std::vector<std::string> saved =
        Run({"wait 2", Click(411, 15), Click(440, 77), Click(685, 313), "editor.collections new Props",
             "editor.collections save", "wait 2", "editor.drawn Props"},
            20);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(ExecReply(saved, "editor.collections save"), "saved projects/Crates/Editor/collections.json") << ExecTrail(saved);
    EXPECT_TRUE(Names(ExecReply(saved, "editor.drawn Props"), "Props (0)")) << ExecTrail(saved);
    EXPECT_TRUE(fs::exists(ws.root / "projects" / "Crates" / "Editor" / "collections.json"));
    EXPECT_FALSE(fs::exists(ws.root / "Editor")) << "nothing is written in the folder the editor started in";

    fs::create_directories(ws.root / "copies");
    fs::copy(ws.root / "projects" / "Crates", ws.root / "copies" / "Crates", fs::copy_options::recursive);
    fs::create_directories(ws.root / "projects" / "Other");
    std::ofstream(ws.root / "projects" / "Other" / "Other.zorvproj") << R"({"name": "Other", "settings": {}})";
    for (const auto& [project, listed] : {std::pair{"copies/Crates/Crates.zorvproj", "1 collection(s): Props (0)"},
                                          std::pair{"projects/Other/Other.zorvproj", "0 collection(s):"}}) {
        SCOPED_TRACE(project);
        const std::vector<std::string> log = RunForLog(
            ws, program,
            {"--window=0,0,1280,720", "--frames=8", std::string("--project=") + project, "--exec=wait 2;editor.collections list"});
        ASSERT_FALSE(log.empty());
        // The workspace's log holds the earlier runs too: this run's reply is the last.
        const std::vector<std::string> replies = ExecReplies(log, "editor.collections list");
        ASSERT_FALSE(replies.empty()) << ExecTrail(log);
        EXPECT_EQ(replies.back(), listed) << ExecTrail(log);
    }
}

TEST_F(CliEditorToolWindows, TheWindowMenuOpensWorldCellsBookmarksAndMergeActorsWithTheirOwnContent) {
    const std::vector<std::string> log =
        Run({"wait 2", "editor.panel list", Click(411, 15), Click(440, 193), Click(685, 284), "wait 2",
             "editor.drawn Stream cells", Click(411, 15), Click(423, 309), Click(685, 400), "wait 2",
             "editor.drawn (empty)", Click(1248, 537), "wait 2", "editor.drawn Bookmark", "editor.drawn (0.0, 10.0, -15.0)",
             Click(411, 15), Click(423, 309), Click(692, 342), "wait 2", "editor.drawn Merg", "editor.panel list"},
            70);
    ASSERT_FALSE(log.empty());
    // Every known window in its fixed order, the docked ones marked.
    const std::vector<std::string> names = {
        "Viewport", "World Outliner", "Details", "Console", "Content Browser", "Profiler", "Place Actors",
        "World Settings", "Layers", "Modes", "Foliage", "Landscape", "Online", "Save Inspector", "Telemetry",
        "Motion Matching", "Texture Streaming", "Mobile Preview", "DLC Manifest", "Python", "Verse", "PCG",
        "Collections", "Asset Inspector", "Audio Debug", "Gameplay Debugger", "Visual Logger", "Widget Reflector",
        "Trace Viewer", "Memory Profiler", "Network Profiler", "Undo History", "Message Log", "Output Log",
        "Particle Debugger", "World Cells", "Pixel Inspector", "Blueprint Debugger", "Localization Dashboard",
        "Editor Utility Widget", "Source Control", "Class Viewer", "Find in Blueprints", "Bookmarks", "Merge Actors",
        "Take Recorder", "Live Coding", "Script Console"};
    const std::vector<std::string> lists = ExecReplies(log, "editor.panel list");
    ASSERT_EQ(lists.size(), 2u) << ExecTrail(log);
    std::vector<std::string> listed;
    for (size_t start = 0; start <= lists[1].size();) {
        const size_t end = std::min(lists[1].find(", ", start), lists[1].size());
        listed.push_back(lists[1].substr(start, end - start));
        start = end + 2;
    }
    std::vector<std::string> plain;
    for (std::string name : listed) {
        if (name.ends_with('*')) name.pop_back();
        plain.push_back(name);
    }
    EXPECT_EQ(plain, names);
    for (const char* docked : {"World Cells*", "Bookmarks*", "Merge Actors*"})
        EXPECT_NE(std::find(listed.begin(), listed.end(), docked), listed.end()) << docked << " in " << lists[1];
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "Bookmarks*") - listed.begin(), 43) << "the 44th window";

    EXPECT_EQ(ExecReply(log, "editor.drawn Stream cells"), "Stream cells while the game runs") << ExecTrail(log);
    EXPECT_EQ(DrawnTexts(ExecReply(log, "editor.drawn (empty)")).size(), 9u) << "nine empty slots";
    // Store on slot 1 names it and shows where the camera stood.
    EXPECT_TRUE(Names(ExecReply(log, "editor.drawn Bookmark"), "Bookmark 1")) << ExecReply(log, "editor.drawn Bookmark");
    EXPECT_TRUE(Names(ExecReply(log, "editor.drawn (0.0, 10.0, -15.0)"), "(0.0, 10.0, -15.0)"));
    EXPECT_TRUE(ContainsAny(log, "[Editor] Camera bookmark 1 stored at (0.0,10.0,-15.0)"));
    const std::string merge = ExecReply(log, "editor.drawn Merg");
    EXPECT_TRUE(Names(merge, "Merge Actors")) << merge;
    EXPECT_NE(merge.find("Merging meshes into one is not"), std::string::npos) << merge;
}

TEST_F(CliEditorToolWindows, TheAssetsMenuGroupsItsEntriesAndItsChecksReportOnTheProject) {
    const std::vector<std::string> log =
        Run({"wait 2", "editor.menu Assets list", Click(181, 15), "editor.drawn Reimport", Click(232, 182), "wait 2",
             "editor.drawn asset issues", Click(181, 15), Click(235, 211), "wait 2", "editor.drawn Audit:"},
            40);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.menu Assets list"),
              "Import Asset..., Reimport Selected (disabled), Reimport All | Validate Assets, Audit Asset Size | "
              "Material Editor, Blueprint Editor | Migrate...");
    EXPECT_EQ(ExecReply(log, "editor.drawn Reimport"), "Reimport Selected; Reimport All") << ExecTrail(log);
    // The empty file is the project's one issue.
    EXPECT_TRUE(Names(ExecReply(log, "editor.drawn asset issues"), "1 asset issues found")) << ExecTrail(log);
    EXPECT_TRUE(ContainsAny(log, "[Editor] Empty asset: "));
    const std::string audit = ExecReply(log, "editor.drawn Audit:");
    EXPECT_NE(audit.find("Audit: "), std::string::npos) << audit;
    EXPECT_NE(audit.find(" files, "), std::string::npos) << audit;
}

// The File menu top to bottom as drawn: the scenes, saving, import beside
// export, the project's settings, the projects, then Exit. Its rows are the
// drawn texts with an "e"; Exit, which has none, is read on its own.
TEST_F(CliEditorToolWindows, TheFileMenuShowsItsEntriesInOrder) {
    const std::vector<std::string> log = Run({"wait 2", "editor.drawn e", Click(20, 15), "editor.drawn e", "editor.drawn Exit"}, 30);
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> entries = {"New Scene",          "Open Scene...",    "Recent Scenes",     "Save Scene",
                                              "Save Scene As...",   "Save All",         "Import Asset...",   "Export Selection...",
                                              "Project Settings...", "Recent Projects", "New Project...",    "Open Project..."};
    const auto rows = [&](const std::string& reply) {
        std::vector<std::string> found;
        for (const std::string& text : DrawnTexts(reply))
            if (std::find(entries.begin(), entries.end(), text) != entries.end()) found.push_back(text);
        return found;
    };
    EXPECT_TRUE(rows(ExecReply(log, "editor.drawn e", 0)).empty()) << "the menu is closed before the click";
    EXPECT_EQ(rows(ExecReply(log, "editor.drawn e", 1)), entries) << ExecTrail(log);
    EXPECT_TRUE(Names(ExecReply(log, "editor.drawn Exit"), "Exit")) << ExecTrail(log);
}

// The Class Viewer (Window > General (440, 77) > Class Viewer (607, 371), docked
// beside the Content Browser) and the Memory Profiler (Window > Debug (440, 280)
// > Memory Profiler (618, 554), beside the Console), read and worked with the
// mouse: a type's row (70, 589), the name filter (118, 522) and Enums only
// (240, 522); the Live (767, 547) and Category (534, 547) headers and the
// category filter (603, 513).
TEST_F(CliEditorToolWindows, TheClassViewerAndMemoryProfilerListWhatIsRegisteredAndTheirFiltersAndSortsFollowTheMouse) {
    const std::vector<std::string> log =
        Run({"wait 2", Click(411, 15), Click(440, 77), Click(607, 371), "wait 2", "editor.drawn types registered", "editor.drawn [T]",
             "editor.drawn Select a type", Click(70, 589), "editor.drawn type AreaLight", "editor.drawn TypeID",
             "editor.drawn Properties:", Click(118, 522), "input.text o", "wait 2", "editor.drawn [T]", Click(240, 522),
             "editor.drawn [T]", Click(411, 15), Click(440, 280), Click(618, 554), "wait 2", "editor.drawn Total live",
             "editor.drawn Live", Click(767, 547), "editor.drawn Live", Click(534, 547), "editor.drawn Category", Click(534, 547),
             "editor.drawn Category", Click(603, 513), "input.text rhi/", "wait 2", "editor.drawn RHI/", "editor.drawn Categories:",
             "editor.drawn FrameAllocator"},
            140);
    ASSERT_FALSE(log.empty());
    // The seven reflected component kinds, in the order they were registered.
    EXPECT_EQ(ExecReply(log, "editor.drawn types registered"), "7 types registered") << ExecTrail(log);
    const std::vector<std::string> rows = ExecReplies(log, "editor.drawn [T]");
    ASSERT_EQ(rows.size(), 3u) << ExecTrail(log);
    EXPECT_EQ(DrawnTexts(rows[0]), (std::vector<std::string>{"[T] ParticleEmitter", "[T] AreaLight", "[T] ReflectionProbe",
                                                             "[T] Interactable", "[T] Door", "[T] Pickup", "[T] StormVolume"}));
    EXPECT_EQ(ExecReply(log, "editor.drawn Select a type"), "Select a type from the list");
    EXPECT_EQ(ExecReply(log, "editor.drawn type AreaLight"), "type AreaLight") << "the clicked row is shown";
    const std::string ids = ExecReply(log, "editor.drawn TypeID");
    EXPECT_EQ(ids.rfind("TypeID = ", 0), 0u) << ids;
    EXPECT_NE(ids.find("   size = 44   align = 4"), std::string::npos) << ids;
    EXPECT_EQ(ExecReply(log, "editor.drawn Properties:"), "Properties:");
    // The filter is a case-sensitive part of the name; no reflected kind is an enum.
    EXPECT_EQ(DrawnTexts(rows[1]), (std::vector<std::string>{"[T] ReflectionProbe", "[T] Door", "[T] StormVolume"}));
    EXPECT_EQ(rows[2], "no drawn text contains [T]");

    EXPECT_EQ(ExecReply(log, "editor.drawn Total live").rfind("Total live: ", 0), 0u) << ExecTrail(log);
    // A click on the sort column flips it; on another column it sorts there, largest first.
    EXPECT_EQ(ExecReplies(log, "editor.drawn Live"), (std::vector<std::string>{"Live v", "Live ^"}));
    EXPECT_EQ(ExecReplies(log, "editor.drawn Category"), (std::vector<std::string>{"Category v", "Category ^"}));
    // The filter ignores case and leaves the count of every category.
    const std::vector<std::string> rhi = DrawnTexts(ExecReply(log, "editor.drawn RHI/"));
    ASSERT_GE(rhi.size(), 2u) << ExecTrail(log);
    EXPECT_TRUE(std::is_sorted(rhi.begin(), rhi.end())) << ExecReply(log, "editor.drawn RHI/");
    for (const std::string& name : rhi) EXPECT_EQ(name.rfind("RHI/", 0), 0u) << name;
    EXPECT_EQ(ExecReply(log, "editor.drawn FrameAllocator"), "no drawn text contains FrameAllocator");
    const std::string count = ExecReply(log, "editor.drawn Categories:");
    ASSERT_EQ(count.rfind("Categories: ", 0), 0u) << count;
    EXPECT_GT(std::stoi(count.substr(12)), static_cast<int>(rhi.size()));
}

}  // namespace
