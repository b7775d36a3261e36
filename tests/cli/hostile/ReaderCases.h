#pragma once
// Hostile-input rows for the readers of a game's own documents: a scene's
// navigation grid naming millions of cells it does not carry or stacking its
// cells past any level, sequences and stored script numbers past their kind's
// size and value count, and, in the editor, preferences and a material of more
// values than any holds. Each is refused (or, for a sparse grid, read) with
// the document and the cause, the program going on; the memory cases are
// measured on the program itself.

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/DocumentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/core/JsonBoundTexts.h"

namespace zorv::test {

namespace reader_cases {

// Left as it was: the same bytes, and nothing kept aside in its place.
inline std::function<void(Workspace&, const RunResult&)> Unchanged(const std::string& file, const std::string& text) {
    return [file, text](Workspace& ws, const RunResult&) {
        EXPECT_EQ(ReadWholeFile(ws.root / file), text) << file << " was written over";
    };
}

// The file written from `text()` just before the run: a text of megabytes
// held in the table would count in the memory of every program it starts.
inline std::function<void(Workspace&)> WrittenWhenRun(const std::string& file, std::function<std::string()> text) {
    return [file, text](Workspace& ws) {
        fs::create_directories((ws.root / file).parent_path());
        std::ofstream(ws.root / file, std::ios::binary) << text();
    };
}

}  // namespace reader_cases

inline std::vector<HostileCase> ReaderHostileCases() {
    using namespace reader_cases;
    using document_cases::kPeakMegabytes;
    using document_cases::Limit;
    std::vector<HostileCase> rows;

    // A grid of 4000 x 4000 cells that carries two polygons in its far corner:
    // the grid's memory follows its polygons, and the two still link.
    const std::string navmesh =
        R"({"navmesh": {"version": 1, "cell": 1, "cols": 4000, "rows": 4000, "cells": [3998, 3999, 0, 3999, 3999, 0]}})";
    rows.push_back({.name = "NavigationGridOfSixteenMillionCellsItDoesNotCarry",
                    .files = [&] {
                        auto files = ProjectFiles("Nav", R"({"version": 2, "entities": []})");
                        files.emplace_back("projects/Nav/Scenes/Main.sidecar.json", navmesh);
                        return files;
                    }(),
                    .args = HeadlessProjectArgs("Nav", 5),
                    .logInOrder = {"[App] Scene 'projects/Nav/Scenes/Main.json' loaded",
                                   "[AI] Navigation mesh loaded with the scene: 2 cells", Limit(5)},
                    .logAbsent = {"navigation grid was refused"},
                    .peakMemoryMB = kPeakMegabytes});

    // Two cells side by side, each stacked 300000 floors high, in some 4 MB:
    // linking them would compare every floor with every other one.
    rows.push_back({.name = "NavigationGridStackingCellsPastAnyLevel",
                    .files = ProjectFiles("Stack", R"({"version": 2, "entities": []})"),
                    .args = HeadlessProjectArgs("Stack", 5),
                    .logInOrder = {"[AI] NavMesh document refused: a cell holds more than 64 polygons",
                                   "[AI] Scene 'projects/Stack/Scenes/Main.json': its navigation grid was refused; the grid stays empty",
                                   Limit(5)},
                    .peakMemoryMB = kPeakMegabytes,
                    .prepare = WrittenWhenRun("projects/Stack/Scenes/Main.sidecar.json", [] {
                        std::string stacked = R"({"navmesh": {"version": 1, "cell": 1, "cols": 2, "rows": 1, "cells": [0, 0, 0)";
                        for (int i = 1; i < 600000; ++i) stacked += i % 2 ? ", 1, 0, 0" : ", 0, 0, 0";
                        return stacked + "]}}";
                    })});

    // Sequences a packaged game plays by itself: larger than a sequence (a
    // sparse file that states 100 MB) and of more values than one holds.
    struct Sequence {
        const char* name;
        std::function<std::string()> text;  // none: the sparse file
        std::string cause;
    };
    const Sequence sequences[] = {
        {"SequenceLargerThanASequence", nullptr, "larger than 67108864 bytes"},
        {"SequenceOfMoreValuesThanASequence",
         [] { return R"({"duration": 1, "tracks": [], "pad": )" + JsonArrayOfValues(8u << 20) + "}"; },
         "more than 8388608 values"},
    };
    for (const Sequence& s : sequences) {
        const std::string line = "[Gameplay] Sequence Cinematics/intro.zorvseq: " + s.cause;
        HostileCase c{.name = s.name,
                      .program = ZORV_RUNTIME_EXE,
                      .files = ProjectFiles("Film", SceneWithComponent(
                                                        R"("Sequence": {"path": "Cinematics/intro.zorvseq", "autoPlay": true})")),
                      .args = HeadlessProjectArgs("Film", 5),
                      .logInOrder = {line, Limit(5)},
                      .logAbsent = {"Sequence Cinematics/intro.zorvseq playing"},
                      .peakMemoryMB = kPeakMegabytes};
        if (!s.text)
            c.prepare = [](Workspace& ws) {
                document_cases::Sparse(ws.root / "projects/Film/Cinematics/intro.zorvseq", 100ull << 20);
            };
        else c.prepare = WrittenWhenRun("projects/Film/Cinematics/intro.zorvseq", s.text);
        // Auto-play asks every step; a refused path is said once.
        c.check = LoggedOnce(line);
        rows.push_back(std::move(c));
    }

    // A game's stored numbers past their file's bounds: the script reads its
    // fallback, its save is refused, and the file is left as it was.
    struct Values {
        const char* name;
        std::string text;  // empty: a sparse file of 2 MB
        std::string cause;
    };
    const Values values[] = {
        {"ScriptValuesLargerThanTheirFile", "", "larger than 1048576 bytes"},
        {"ScriptValuesOfMoreValuesThanTheirFile", R"({"best": 3, "pad": )" + JsonArrayOfValues(300000) + "}",
         "more than 262144 values"},
    };
    for (const Values& v : values) {
        const std::string file = "bin/Saved/Values/script_values.json";
        HostileCase c{.name = v.name,
                      .files = document_cases::ScriptedProject(
                          "Values", "zorv.log('best ' .. tostring(zorv.loadNumber('best', -1))); zorv.saveNumber('best', 5)", {}),
                      .args = HeadlessProjectArgs("Values", 5),
                      .logInOrder = {"script_values.json' refused (" + v.cause + "); left unchanged", "[Lua] best -1", Limit(5)}};
        if (v.text.empty()) {
            c.prepare = [file](Workspace& ws) { document_cases::Sparse(ws.root / file, 2u << 20); };
            c.check = [file](Workspace& ws, const RunResult&) {
                EXPECT_EQ(fs::file_size(ws.root / file), 2u << 20) << "written over";
            };
        } else {
            c.files.emplace_back(file, v.text);
            c.check = Unchanged(file, v.text);
        }
        rows.push_back(std::move(c));
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 90;
    return rows;
}

// The editor's readers, where a person meets them (tests/cli/window).
inline std::vector<HostileCase> ReaderWindowedHostileCases() {
    using namespace reader_cases;
    using document_cases::Limit;
    std::vector<HostileCase> rows;

    // Preferences of more values than any hold: the launcher opens with the
    // defaults and the file stays as it was.
    const std::string prefsFile = "userdata/Quarnel/editor_prefs.json";
    const std::string prefs = R"({"showLauncherOnStartup": false, "pad": )" + JsonArrayOfValues(70000) + "}";
    rows.push_back({.name = "EditorPreferencesOfMoreValuesThanPreferencesHold",
                    .files = {{prefsFile, prefs}},
                    .args = {"--window=0,0,640,360", "--frames=8"},
                    .logInOrder = {"editor_prefs.json are not read (more than 65536 values); the defaults are used",
                                   "[App] No --project supplied; engine running with empty world.", Limit(8)},
                    .check = [prefsFile, prefs](Workspace& ws, const RunResult& run) {
                        Unchanged(prefsFile, prefs)(ws, run);
                        EXPECT_FALSE(fs::exists(ws.root / "userdata/Quarnel/editor_prefs.damaged.json"));
                    }});

    // A material of more values than an asset document holds, opened in the
    // material editor: refused unread, an untitled material instead, the file kept.
    const std::string material = R"({"graph": {"nodes": [{"type": "Output"}]}, "pad": )" + JsonArrayOfValues(8u << 20) + "}";
    HostileCase c{.name = "MaterialOfMoreValuesThanAMaterialHolds",
                  .files = {{"Mats/Wide.zorvmat", material}},
                  .args = {"--window=0,0,1024,576", "--frames=12",
                           "--exec=wait 2;editor.material open Mats/Wide.zorvmat;editor.material save;wait 1"},
                  .logInOrder = {"[Editor] Material: parse failed for 'Mats/Wide.zorvmat': more than 8388608 values",
                                 "[App] --exec: editor.material open Mats/Wide.zorvmat -> not opened: Mats/Wide.zorvmat: more than 8388608 values",
                                 "[App] --exec: editor.material save -> not saved", Limit(12)},
                  .prepare =
                      [](Workspace& ws) {
                          ReopenWorkspaceProject(ws);
                          ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // the untitled material's save is cancelled
                      },
                  .check = Unchanged("Mats/Wide.zorvmat", material)};
    rows.push_back(std::move(c));

    for (HostileCase& row : rows) row.timeoutSeconds = 240;
    return rows;
}

}  // namespace zorv::test
