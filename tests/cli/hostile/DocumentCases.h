#pragma once
// Hostile-input rows for documents read past their bounds: nesting some
// hundred thousand levels deep, files and pak entries larger than their kind,
// more values or cells than a reader keeps, and sizes a document states that
// its data does not carry. Each is refused with the document and the cause;
// the memory cases are measured on the program itself.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "asset/PakWriter.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace document_cases {

// A few hundred KB of brackets, deep enough to overflow any reader that recurses per level.
inline std::string Deep() { return std::string(100000, '[') + std::string(100000, ']'); }

// A headless program takes some 40 MB; a document it reads must not make it
// take several times that (the faults these rows catch took hundreds of MB).
inline constexpr std::uint64_t kPeakMegabytes = 160;

inline std::string Limit(int frames) {
    return "[App] --frames limit reached (" + std::to_string(frames) + "); requesting shutdown";
}

// A project whose one entity runs `source` from Scripts/Reader.lua once, plus the documents it reads.
inline std::vector<std::pair<std::string, std::string>> ScriptedProject(
    const std::string& name, const std::string& source, const std::vector<std::pair<std::string, std::string>>& documents) {
    auto files = ProjectWith(name, R"("Script": {"path": "Scripts/Reader.lua"})", "Scripts/Reader.lua",
                             "return { OnCreate = function() " + source + " end }");
    for (const auto& [path, text] : documents) files.emplace_back("projects/" + name + "/" + path, text);
    return files;
}

// A file that claims `bytes` and holds none of them.
inline void Sparse(const fs::path& path, std::uintmax_t bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "key,v\n";
    fs::resize_file(path, bytes);
}

// An LZ4 block of `size` bytes that decodes to some 255 times as many: one
// literal, one match of maximal length against it, and the five closing literals.
inline std::string Lz4Bomb(size_t size, std::uint64_t& decoded) {
    const size_t extensions = size - 11;
    std::string block;
    block.reserve(size);
    block += '\x1F';                // one literal, a match length continued in the bytes after the offset
    block += 'a';
    block += std::string("\x01\x00", 2);  // the match repeats the byte before it
    block.append(extensions, '\xFF');
    block += '\x00';
    block += '\x50';  // five literals close the block
    block += "aaaaa";
    decoded = 1 + (4 + 15 + 255ull * extensions) + 5;
    return block;
}

// A pak whose start scene is stored as a small block that declares, and
// would decode to, more than a scene may hold.
inline void PakWithAnOversizedScene(const fs::path& path) {
    std::uint64_t decoded = 0;
    const std::string stored = Lz4Bomb(2000000, decoded);  // 2 MB that decode to some 500 MB
    const std::string project = R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    asset::PakWriter writer;
    writer.AddBytes("Game/Game.zorvproj", project.data(), project.size());
    writer.AddBytes("Game/Scenes/Main.json", stored.data(), stored.size());
    ASSERT_TRUE(asset::WritePakFile(writer, path.string()));
    // The writer keeps the block as it is; the table is made to declare what it decodes to.
    std::string bytes = ReadWholeFile(path);
    const std::string name = "Game/Scenes/Main.json";
    const size_t at = bytes.rfind(name);
    ASSERT_NE(at, std::string::npos);
    const size_t rawAt = at + name.size() + 16;  // past the offset and the stored size
    std::uint64_t stated = 0;
    for (int i = 7; i >= 0; --i) stated = stated << 8 | static_cast<unsigned char>(bytes[at + name.size() + 8 + i]);
    ASSERT_EQ(stated, stored.size()) << "the stored size follows the offset";
    for (int i = 0; i < 8; ++i) bytes[rawAt + i] = static_cast<char>(decoded >> (8 * i));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace document_cases

inline std::vector<HostileCase> DocumentHostileCases() {
    using namespace document_cases;
    std::vector<HostileCase> rows;

    // A behaviour tree's parameters and a data table's cell nested a hundred
    // thousand deep, through each program: refused at the parse, the game goes on.
    const std::string deepTree = R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 5,
      "params": {"waitDuration": 1, "extra": )" + Deep() + "}}], \"links\": []}";
    const std::string deepTable =
        R"({"columns": [{"name": "hp", "type": 1}], "rows": [{"name": "orc", "cells": [)" + Deep() + "]}]}";
    const std::pair<const char*, std::string> programs[] = {
        {"Engine", ZORV_ENGINE_EXE}, {"Server", ZORV_SERVER_EXE}, {"Runtime", ZORV_RUNTIME_EXE}};
    for (const auto& [label, program] : programs) {
        HostileCase tree{.name = std::string("DeepTreeParameters") + label,
                         .program = program,
                         .files = ProjectWith("Agents", R"("AIController": {"behaviorTree": "AI/deep.zorvbt"})",
                                              "AI/deep.zorvbt", deepTree),
                         .args = HeadlessProjectArgs("Agents", 5),
                         .logInOrder = {"[AI] AI file AI/deep.zorvbt is not read: nested deeper than 32 levels", Limit(5)},
                         .serverPort = program == ZORV_SERVER_EXE};
        tree.check = LoggedOnce("AI file AI/deep.zorvbt");
        rows.push_back(std::move(tree));
        rows.push_back({.name = std::string("DeepDataTableCell") + label,
                        .program = program,
                        .files = ScriptedProject("Tables",
                                                 "zorv.log('deep table: ' .. tostring(zorv.dataTable('Data/deep.zorvtable')))",
                                                 {{"Data/deep.zorvtable", deepTable}}),
                        .args = HeadlessProjectArgs("Tables", 5),
                        .logInOrder = {"[Asset] Data table Data/deep.zorvtable: nested deeper than 16 levels",
                                       "[Lua] deep table: nil", Limit(5)},
                        .serverPort = program == ZORV_SERVER_EXE});
    }

    // Sound documents past their kind's bounds: a cue of 10 MB, one of many
    // small values, a synth sound nested deep. Nothing is built from them.
    struct Sound {
        const char* name;
        const char* path;
        std::string text;
        std::string line;
    };
    std::string manyValues = "{\"nodes\": [0";
    for (int i = 0; i < 200000; ++i) manyValues += ",0";
    manyValues += "]}";
    const Sound sounds[] = {
        {"TenMegabyteSoundCue", "Sounds/big.zorvcue", "{\"nodes\": [" + std::string(10u << 20, ' ') + "]}",
         "[Audio] Sound cue Sounds/big.zorvcue: larger than 1048576 bytes"},
        {"SoundCueOfManySmallValues", "Sounds/wide.zorvcue", manyValues,
         "[Audio] Sound cue Sounds/wide.zorvcue: more than 65536 values"},
        {"DeepSynthSound", "Sounds/deep.zorvmeta", "{\"nodes\": " + Deep() + "}",
         "[Audio] Synth sound Sounds/deep.zorvmeta: nested deeper than 32 levels"},
    };
    for (const Sound& s : sounds) {
        rows.push_back({.name = s.name,
                        .files = ScriptedProject("Sounds", std::string("zorv.playSound('") + s.path + "')",
                                                 {{s.path, s.text}}),
                        .args = HeadlessProjectArgs("Sounds", 5),
                        .logInOrder = {s.line, Limit(5)},
                        .peakMemoryMB = kPeakMegabytes});
    }

    // A pak entry whose table declares more than a scene may hold is refused
    // by that size: never read, never decompressed.
    rows.push_back({.name = "PakSceneDeclaredLargerThanAScene",
                    .program = ZORV_RUNTIME_EXE,
                    .args = {"--headless", "--frames=3", "--pak={root}/game.pak"},
                    .logInOrder = {"[Asset] VFS: refusing to read 'Game/Scenes/Main.json': larger than 268435456 bytes",
                                   "[App] Engine shutdown complete"},
                    .logAbsent = {"LZ4 decompress failed", "CRC-32 mismatch", "Out of memory"},
                    .peakMemoryMB = kPeakMegabytes,
                    .prepare = [](Workspace& ws) { PakWithAnOversizedScene(ws.root / "game.pak"); }});

    // Data tables beside the server: a sparse 3 GB file, a header wider than
    // a table, rows that multiply past a table's cells. Each refused unbuilt.
    struct Table {
        const char* name;
        std::string text;  // empty: a sparse 3 GB file
        std::string cause;
    };
    std::string wideHeader = "key";
    for (int i = 0; i < 2000; ++i) wideHeader += ",c" + std::to_string(i);
    std::string tallTable = "key";
    for (int i = 0; i < 1000; ++i) tallTable += ",c" + std::to_string(i);
    for (int i = 0; i < 600; ++i) tallTable += "\nr" + std::to_string(i);
    const Table tables[] = {
        {"SparseThreeGigabyteDataTable", "", "larger than 16777216 bytes"},
        {"DataTableWiderThanATable", wideHeader + "\nr,1\n", "more than 1024 columns"},
        {"DataTableOfMoreCellsThanATable", tallTable, "600 rows of 1001 columns, more than 524288 cells"},
    };
    for (const Table& t : tables) {
        HostileCase c{.name = t.name,
                      .program = ZORV_SERVER_EXE,
                      .args = {"--headless", "--frames=5"},
                      .logInOrder = {"/Data/Tables/hostile.csv: not loaded: " + t.cause,
                                     "[App] Data tables live: 1 table(s) (0 from disk)", Limit(5)},
                      .serverPort = true,
                      .peakMemoryMB = kPeakMegabytes};
        if (t.text.empty()) c.prepare = [](Workspace& ws) { Sparse(ws.root / "bin/Data/Tables/hostile.csv", 3ull << 30); };
        else c.files = {{"bin/Data/Tables/hostile.csv", t.text}};
        rows.push_back(std::move(c));
    }

    // Landscapes whose stated grid their data does not carry, in some eighty
    // bytes: a side beyond the largest, and the largest grid with three heights.
    struct Land {
        const char* name;
        const char* landscape;
        std::string cause;
    };
    const Land lands[] = {
        {"LandscapeOfATenBillionCellGrid", R"({"cellsX": 100000, "cellsZ": 100000})", "\"cellsX\" is above 4096"},
        {"LandscapeStatingCellsItDoesNotCarry", R"({"cellsX": 4096, "cellsZ": 4096, "heights": [0, 0, 0]})",
         "its grid of 4096 x 4096 cells needs 16777216 heights but \"heights\" holds 3"},
    };
    for (const Land& l : lands) {
        const std::string scene = std::string(R"({"version": 2, "entities": [], "landscape": )") + l.landscape + "}";
        rows.push_back({.name = l.name,
                        .files = ProjectFiles("Land", scene),
                        .args = HeadlessProjectArgs("Land", 5),
                        .logInOrder = {"[App] Scene 'projects/Land/Scenes/Main.json' loaded",
                                       "[App] Landscape of 'projects/Land/Scenes/Main.json' not loaded: " + l.cause,
                                       Limit(5)},
                        .logAbsent = {"loaded with the scene"},
                        .peakMemoryMB = kPeakMegabytes});
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 90;
    return rows;
}

// Effects and animation blueprints are read only with a renderer (tests/cli/window).
inline std::vector<HostileCase> DocumentWindowedHostileCases() {
    using namespace document_cases;
    struct Row {
        const char* name;
        std::string component, path, line;
    };
    const Row table[] = {
        {"DeepEffect", R"("VFX": {"path": "Effects/deep.zorvvfx"})", "Effects/deep.zorvvfx",
         "[Rendering] VFX Effects/deep.zorvvfx: nested deeper than 32 levels"},
        {"DeepAnimationBlueprint", R"("AnimBlueprint": "Anim/deep.zorvanimbp", "MeshAsset": "Models/hero.obj")",
         "Anim/deep.zorvanimbp", "[Rendering] Anim Blueprint Anim/deep.zorvanimbp: nested deeper than 32 levels"},
    };
    std::vector<HostileCase> rows;
    for (const Row& r : table) {
        HostileCase c{.name = r.name,
                      .files = ProjectWith(r.name, r.component, r.path, "{\"type\": " + Deep() + "}"),
                      .args = {"--game", ProjectOption(r.name), "--window=0,0,320,240", "--frames=20"},
                      .logInOrder = {r.line, Limit(20)}};
        c.check = LoggedOnce(r.line);
        rows.push_back(std::move(c));
    }
    return rows;
}

}  // namespace zorv::test
