// The editor loses no edits through the program: Project Settings' Apply
// keeps long fields whole, a save whose sidecar cannot be written leaves the
// scene file as it was, the history of edits made before play is there after
// Stop, an edit in the frame Play starts still marks the scene modified, and
// a document an asset editor cannot read whole is never saved over.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

RunResult RunEditor(Workspace& ws, const fs::path& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"--window=0,0,640,360", "--frames=24"});
    return RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
}

// Twelve start-up commands of over a kilobyte together come back as twelve.
TEST(CliEditorDataLoss, ProjectSettingsApplyKeepsEveryStartUpCommand) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Long";
    fs::create_directories(folder);
    nlohmann::json commands = nlohmann::json::array();
    for (int i = 0; i < 12; ++i) commands.push_back("stat.entities " + std::string(90, static_cast<char>('a' + i)));
    const nlohmann::json project = {{"name", "Long"}, {"settings", {{"startupCommands", commands}}}};
    std::ofstream(folder / "Long.zorvproj", std::ios::binary) << project.dump();
    const std::string file = "projects/Long/Long.zorvproj";
    RunResult r = RunEditor(ws, program,
                            {"--project=" + file, "--exec=wait 2;editor.projectsettings;wait 2;editor.projectsettings apply"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                            "[App] --exec: editor.projectsettings apply -> applied and saved to " + file));
    const nlohmann::json saved = nlohmann::json::parse(FileText(folder / "Long.zorvproj"), nullptr, false);
    ASSERT_TRUE(saved.contains("settings")) << saved.dump(1);
    EXPECT_EQ(saved["settings"]["startupCommands"], commands);
}

// The sidecar is written first: when it cannot be, the scene file stays.
TEST(CliEditorDataLoss, ASaveWhoseSidecarCannotBeWrittenLeavesTheScene) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scene = ws.root / "Main.json";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", scene);
    fs::create_directories(ws.root / "Main.sidecar.json" / "in the way");
    const std::string old = FileText(scene);
    // A layer hidden is level data: the save has a side document to write.
    RunResult r = RunEditor(ws, program, {"--exec=wait 2;editor.open Main.json;editor.layer 0 hide;editor.select Crate;"
                                          "editor.translate 0 2 0;editor.save"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.translate 0 2 0 -> moved",
                                 "[Editor] Scene save to Main.json: level data not written to Main.sidecar.json",
                                 "[App] --exec: editor.save -> not saved"},
                                &missing))
        << missing;
    EXPECT_EQ(FileText(scene), old);
}

// An edit and Play in one frame: after Stop the edit is still undoable and
// the scene still counts as modified, so opening it again asks first instead
// of reloading it.
TEST(CliEditorDataLoss, EditsBeforePlayStayUndoableAndModifiedAfterStop) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    RunResult r = RunEditor(ws, program,
                            {"--exec=wait 2;editor.open Main.json;editor.select Crate;editor.translate 0 2 0;editor.play;"
                             "wait 3;editor.stop;wait 2;editor.open Main.json;wait 2;editor.undo;editor.redo"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.translate 0 2 0 -> moved", "[App] --exec: editor.play -> playing",
                                 "[Editor] Play mode snapshot restored", "[App] --exec: editor.stop -> stopped",
                                 // The edited scene is asked about, not reloaded.
                                 "[App] --exec: editor.open Main.json -> unsaved changes: answer with editor.confirm "
                                 "<1 Save|2 Don't Save|3 Cancel|close>",
                                 "[App] --exec: editor.undo -> undone Transform Entity",
                                 "[App] --exec: editor.redo -> redone Transform Entity"},
                                &missing))
        << missing;
    EXPECT_EQ(CountStarting(log, "[Editor] Scene loaded from Main.json"), 1u) << "the modified scene was reloaded";
}

// One damaged document per kind an asset editor opens, each with a single
// member of the wrong type, and documents holding what the editor would drop
// or cut (a node kind it does not know, a text past its field, more cells than
// columns): the editor shows an untitled document, says the file was not
// opened and why, and its Save asks for a new path (the dialog's answer,
// Saved/Copy) instead of writing over the file.
TEST(CliEditorDataLoss, ADocumentThatDoesNotReadWholeOpensUntitledAndSaveLeavesTheFile) {
    struct Row {
        const char* file;
        std::string text;
        const char* cause;  // the reason after "<file>: " (the sound, widget, animation and sequence readers name no member)
        const char* save;   // the editor's save command
    };
    const Row rows[] = {
        {"Mats/Nodes.zorvmat", R"({"type": "material", "version": 1, "graph": {"nodes": {"id": 1}}})",
         "\"graph\": \"nodes\": is not an array", "editor.material save"},
        {"Mats/Tint.matinst", R"({"parent": "Mats/Base.zorvmat", "overrides": {"metallic": {"override": "yes", "value": 0.5}}})",
         "members of the wrong JSON type: metallic.override", "editor.matinst save"},
        {"Fn/Graph.zorvmatfn", R"({"graph": 5})", "\"nodes\" is missing", "editor.matfn save"},
        {"Meshes/Vertex.zorvmesh", R"({"type": "editableMesh", "verts": [[0, 0, "x", 0, 1, 0, 0, 0]], "faces": []})",
         "\"verts\" entry 0 is not 8 or 12 finite numbers", "editor.meshmodel save"},
        {"Data/Cells.datatable", R"({"columns": [{"name": "Hp", "type": 1}], "rows": [{"name": "Orc", "cells": ["many"]}]})",
         "row 0: cell 0 is not of type Int", "editor.datatable save"},
        {"AI/Keys.blackboard", R"({"keys": 5})", "\"keys\" is not an array", "editor.blackboard save"},
        {"Physics/Ice.zorvphysm", R"({"name": "Ice", "friction": "low"})", "\"friction\" is not a number",
         "editor.physmat save"},
        {"Scripts/Door.zorvbp", R"({"nodes": 5})", "\"nodes\" is not an array", "editor.blueprint save"},
        {"AI/Guard.zorvbt", R"({"nodes": 5})", "not a behavior tree document (no \"nodes\" list)", "editor.bt save"},
        {"Curves/Fade.zorvcurve", R"({"type": 0, "curves": 5})", "\"curves\" is not an array", "editor.curve save"},
        {"Audio/Hit.zorvcue", R"({"type": "soundCue", "nodes": [{"id": "one"}]})", "", "editor.soundcue save"},
        {"Audio/Hum.zorvmeta", R"({"nodes": [{"id": "one"}]})", "", "editor.synth save"},
        {"UI/Menu.zorvwidget", R"({"designWidth": "wide", "root": {}})", "", "editor.widget save"},
        {"Anim/Hero.zorvanimbp", R"({"states": [{"name": 5}]})", "", "editor.animbp save"},
        {"Cine/Intro.zorvseq", R"({"duration": "long"})", "", "editor.sequencer save"},
        {"FX/Smoke.zorvvfx", R"({"emitters": [{"name": "A", "spawnRate": "fast"}]})", "emitter 0 \"spawnRate\": ", "editor.vfx save"},
        {"FX/Puff.zorvemit", R"({"name": 5})", "\"name\": ", "editor.vfxemit save"},
        {"FX/Drift.zorvmod", R"({"type": "InitialVelocity", "vecA": "up"})", "\"type\": ", "editor.vfxmod save"},
        {"Anim/Hero.zorvskel", R"({"type": "skeleton", "bones": [{"name": "Root", "position": "up"}]})",
         "bone 0: \"position\" is not an array of three numbers", "editor.skeleton save"},
        {"Mats/Kind.zorvmat",
         R"({"type": "material", "version": 1, "graph": {"nodes": [{"id": 1, "type": "Output"}, {"id": 2, "type": "Foo"}],
             "links": [{"from": 2, "fromPin": 0, "to": 1, "toPin": 0}]}})",
         "\"graph\": node 1: unknown kind \"Foo\"", "editor.material save"},
        {"Fn/Kind.zorvmatfn", R"({"nodes": [{"id": 1, "type": "FunctionInput"}, {"id": 2, "type": "Foo"}]})",
         "node 1: unknown kind \"Foo\"", "editor.matfn save"},
        {"Mats/Far.matinst", R"({"parent": ")" + std::string(256, 'p') + R"("})", "\"parent\" is longer than 255 bytes",
         "editor.matinst save"},
        {"Data/Name.datatable", R"({"rows": [{"name": ")" + std::string(48, 'n') + R"("}]})",
         "row 0: \"name\" is longer than 47 bytes", "editor.datatable save"},
        {"Data/Wide.datatable", R"({"columns": [{"name": "Hp", "type": 1}], "rows": [{"name": "Orc", "cells": [5, 6]}]})",
         "row 0: 2 cells for 1 columns", "editor.datatable save"},
        {"AI/Text.blackboard", R"({"keys": [{"name": "say", "type": 4, "value": ")" + std::string(128, 't') + R"("}]})",
         "key 0: \"value\" is longer than 127 bytes", "editor.blackboard save"},
    };
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    std::string exec = "wait 2;";
    for (const Row& row : rows) {
        fs::create_directories((ws.root / row.file).parent_path());
        std::ofstream(ws.root / row.file, std::ios::binary) << row.text;
        exec += std::string("editor.open ") + row.file + ";wait 2;editor.drawn Not opened: " + row.file + ";" + row.save + ";wait 1;";
    }
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "Saved/Copy";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=" + std::to_string(8 + 4 * std::size(rows)), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string reason = std::string(row.file) + ": " + row.cause;
        EXPECT_TRUE(ExecReply(log, std::string("editor.open ") + row.file).starts_with("not opened: " + reason))
            << ExecTrail(log, {"Editor]"});
        // The toast over the untitled document, as drawn (its first line; the rest wraps below).
        EXPECT_TRUE(ExecReply(log, std::string("editor.drawn Not opened: ") + row.file).starts_with("Not opened: " + std::string(row.file)))
            << ExecTrail(log);
        EXPECT_NE(ExecReply(log, row.save).find("saved Saved/Copy"), std::string::npos) << ExecTrail(log, {"Editor]"});
        EXPECT_EQ(ReadWholeFile(ws.root / row.file), row.text) << "written over";
    }
}

// An untitled blackboard saved where no file dialog can open (the workspace's
// programs find no desktop portal and no dialog program): the editor says so
// on screen and draws its box for a typed path; nothing is written meanwhile.
TEST(CliEditorDataLoss, AnUntitledSaveWithoutAFileDialogSaysSoAndAsksForATypedPath) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string exec = "wait 2;editor.blackboard new;editor.blackboard add Int hp;wait 1;editor.blackboard save;"
                             "wait 3;editor.drawn No file dialog can open here, so;editor.drawn Type the file's path";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.blackboard save"), "not saved") << ExecTrail(log, {"Editor"});
    // The toast's first line; the rest of the reason wraps below it.
    EXPECT_TRUE(ExecReply(log, "editor.drawn No file dialog can open here, so").starts_with("No file dialog can open here, so nothing"))
        << ExecTrail(log, {"Editor"});
    EXPECT_NE(ExecReply(log, "editor.drawn Type the file's path").find("(such as Assets/NewBlackboard.zorvbb):"),
              std::string::npos)
        << "the box for the path is drawn";
}

// The same save where the desktop's dialog program answers (a stand-in that
// answers at once): the blackboard is written where the dialog says, and the
// dialog was asked as a save dialog with the editor's title.
TEST(CliEditorDataLoss, AnUntitledSaveGoesWhereTheDesktopFileDialogSays) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path chosen = ws.root / "Assets" / "Stats.zorvbb";
    fs::create_directories(chosen.parent_path());
    InstallFileDialog(ws, chosen.string(), ws.root / "dialog.txt");
    const std::string exec = "wait 2;editor.blackboard new;editor.blackboard add Int hp;wait 1;editor.blackboard save;"
                             "wait 3;editor.drawn No file dialog can open here, so";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ExecReply(log, "editor.blackboard save").starts_with("saved ")) << ExecTrail(log, {"Editor"});
    EXPECT_NE(ExecReply(log, "editor.blackboard save").find("Stats.zorvbb"), std::string::npos);
    EXPECT_EQ(ExecReply(log, "editor.drawn No file dialog can open here, so"),
              "no drawn text contains No file dialog can open here, so");
    EXPECT_NE(ReadWholeFile(chosen).find("\"hp\""), std::string::npos) << ReadWholeFile(chosen);
    const std::vector<std::string> asked = SplitLines(ReadWholeFile(ws.root / "dialog.txt"));
    EXPECT_NE(std::find(asked.begin(), asked.end(), "--save"), asked.end()) << ReadWholeFile(ws.root / "dialog.txt");
}

}  // namespace
