// Save games and sequences through the engine's console, run by "--exec".

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The outcome of one program run with the log messages read after it ended.
struct EngineRun {
    RunResult result;
    std::vector<std::string> log;
};

// Runs a ready-made command list in one headless program. No frame limit is passed, so "exec" must
// end with "quit". Files a test writes to ws.root can be named in the commands by their bare
// relative names.
EngineRun RunEngine(Workspace& ws, const std::string& exec) {
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    EngineRun run;
    run.result = RunProgram(program, {"--headless", "--exec=" + exec}, ws, ws.root);
    run.log = ws.LogMessages(ws.EngineLog());
    return run;
}

TEST(CliGameplay, SaveLoadListAndDeleteSlots) {
    Workspace ws;
    // This is where the engine keeps its slots for a program installed in the workspace's "bin"
    // folder. The test never creates the folder, so finding it at the end shows that the engine
    // did.
    const fs::path slots = ws.root / "bin" / "Saved" / "SaveGames";
    // The save holds two entities and "Extra" is created after it, so the count goes from 3 back
    // to 2: loading replaces the world and does not add to it. "../outside" and "bad:name" are
    // refused for their names, "missing" is a proper name without a save, and the second "savedel
    // first" finds nothing left to delete.
    const EngineRun run = RunEngine(ws,
                              "create_entity Hero;create_entity Crate;save first;create_entity Extra;"
                              "stat.entities;load first;stat.entities;saves;load ../outside;load missing;"
                              "save bad:name;savedel first;savedel first;saves;quit");
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    std::string missing;
    // A command's own [Gameplay] message comes before its [App] reply, because it is logged while
    // the command runs. For "../outside" that message is what tells the refused name from a slot
    // that does not exist, since both get the same "no such save?" reply.
    EXPECT_TRUE(ContainsInOrder(
        run.log,
        {"[App] Save system live: '", "[App] --exec: save first -> saved 'first' (2 entities)",
         "[App] --exec: stat.entities -> Entities: 3", "[Gameplay] Game loaded from slot 'first'",
         "[App] --exec: load first -> loaded 'first' (2 entities)", "[App] --exec: stat.entities -> Entities: 2",
         "[App] --exec: saves -> save slots: first",
         "[Gameplay] LoadFromSlot: refused save slot name '../outside': contains a path separator",
         "[App] --exec: load ../outside -> load failed (no such save?): ../outside",
         "[App] --exec: load missing -> load failed (no such save?): missing",
         "[Gameplay] SaveToSlot: refused save slot name 'bad:name': contains ':'",
         "[App] --exec: save bad:name -> save failed: bad:name", "[App] --exec: savedel first -> deleted 'first'",
         "[App] --exec: savedel first -> no such save: first", "[App] --exec: saves -> no saves"},
        &missing))
        << "missing or out of order: " << missing;
    // The slot was written beside the program's Saved folder and is gone again, with no temporary left.
    ASSERT_TRUE(fs::is_directory(slots));
    // is_empty throws for a path that does not exist, so the directory has to be asserted first.
    EXPECT_TRUE(fs::is_empty(slots));
}

TEST(CliGameplay, SequencePlaysThroughTheRuntimeAndRefusesBrokenFiles) {
    Workspace ws;
    // The first track moves "Cube" from x 0 to x 6 within half a second. The second holds a key
    // named "halfway" at 0.25, whose name and time must turn up in the log.
    std::ofstream(ws.root / "slide.zorvseq") << R"({"duration": 0.5, "tracks": [
        {"type": 0, "target": "Cube", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 0.5, "p": [6, 0, 0]}]},
        {"type": 3, "keys": [{"t": 0.25, "n": "halfway"}]}]})";
    // Well-formed JSON, but the key's time is a word where a number is needed, so the refusal
    // comes from reading the sequence and not from parsing the text.
    std::ofstream(ws.root / "broken.zorvseq") << R"({"tracks": [{"type": 3, "keys": [{"t": "soon"}]}]})";
    // "wait 40" gives the sequence time to reach its key at 0.25 s before the next line runs. The
    // broken file is played twice on purpose, for the count below. "seq.stop" with a file name
    // stops that file, while the bare form finds no player here.
    const EngineRun run = RunEngine(ws,
                              "create_entity Cube;seq.play slide.zorvseq;wait 40;seq.play broken.zorvseq;"
                              "seq.play broken.zorvseq;seq.play slide.zorvseq loop;seq.stop slide.zorvseq;"
                              "seq.stop;quit");
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(run.log,
                                {"[App] Cinematics live (SequencePlayer)", "[Gameplay] Sequence slide.zorvseq playing",
                                 "[App] --exec: seq.play slide.zorvseq -> playing slide.zorvseq",
                                 "[App] Sequence event 'halfway' at 0.25s",
                                 "[Gameplay] Sequence broken.zorvseq: not a sequence file",
                                 "[App] --exec: seq.play broken.zorvseq -> cannot load broken.zorvseq",
                                 "[App] --exec: seq.play broken.zorvseq -> cannot load broken.zorvseq",
                                 "[Gameplay] Sequence slide.zorvseq playing (looping)",
                                 "[App] --exec: seq.stop slide.zorvseq -> stopped slide.zorvseq",
                                 "[App] --exec: seq.stop -> no sequence player"},
                                &missing))
        << "missing or out of order: " << missing;
    // Both attempts must answer "cannot load", but the warning may be logged once only.
    // ContainsInOrder shows that a message is present, not how often, so the warnings are counted
    // by hand.
    size_t warnings = 0;
    for (const std::string& line : run.log)
        if (line.find("broken.zorvseq: not a sequence file") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

TEST(CliGameplay, DemoCinematicAndWorldStreamingCommands) {
    Workspace ws;
    // "seq.pause" is given twice in a row to show that it is no toggle: the sequence stays
    // stopped. The second "seq.test" must start again from 0.00. The pause before "seq.scrub 99"
    // keeps the position from moving on before "seq.info" reads it.
    const EngineRun run = RunEngine(ws,
                              "seq.info;seq.pause;seq.test;seq.info;wait 120;seq.pause;seq.pause now;seq.info;"
                              "seq.test;seq.info;seq.pause;seq.scrub 99;seq.info;stat.entities;r.worldstream;"
                              "r.worldstream cells/ 50 0;"
                              "r.worldstream;quit");
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    // The reply repeats the command's name, hence "seq.test" twice. The text starts after the
    // "[App] --exec: " prefix and is expected two times below.
    const std::string playing = "seq.test -> seq.test: playing 3s demo (CineCube slides 0->6 on X, 'midpoint' event @1.5s)";
    std::string missing;
    // The paused "seq.info" is matched without its time, which depends on how far playback got.
    // Scrubbing echoes 99 but the position is held to the 3.00 s end. One entity after two
    // "seq.test" calls means that the demo cube is not created again. The streaming log names the
    // folder as "cells" while the reply repeats "cells/" as typed.
    EXPECT_TRUE(ContainsInOrder(run.log,
                                {"[App] --exec: seq.info -> no active sequence (seq.test first)",
                                 "[App] --exec: seq.pause -> no sequence player", "[App] --exec: " + playing,
                                 "[App] --exec: seq.info -> sequence: 0.00/3.00s, 2 tracks, playing, looping",
                                 "[App] Sequence event 'midpoint' @ 1.50s", "[App] --exec: seq.pause -> paused",
                                 "[App] --exec: seq.pause now -> paused", ", 2 tracks, stopped, looping",
                                 "[App] --exec: " + playing,
                                 "[App] --exec: seq.info -> sequence: 0.00/3.00s, 2 tracks, playing, looping",
                                 "[App] --exec: seq.scrub 99 -> scrubbed to 99s",
                                 "[App] --exec: seq.info -> sequence: 3.00/3.00s, 2 tracks, stopped, looping",
                                 "[App] --exec: stat.entities -> Entities: 1",
                                 "[App] --exec: r.worldstream -> r.worldstream disabled (usage: r.worldstream "
                                 "<cellDir> [cellSize] [ring])",
                                 "[App] World streaming enabled: cellDir='cells' cellSize=50 ring=0",
                                 "[App] --exec: r.worldstream cells/ 50 0 -> r.worldstream enabled: cells/",
                                 "[App] --exec: r.worldstream -> r.worldstream enabled (usage: r.worldstream "
                                 "<cellDir> [cellSize] [ring])"},
                                &missing))
        << "missing or out of order: " << missing;
}

// The save, data-table and sequence commands as a table of lines and their
// exact replies: good input, bad input and the missing pieces.
TEST(CliGameplay, SaveDataTableAndSequenceCommandsAnswerAsDocumented) {
    Workspace ws;
    struct Row {
        const char* line;
        // Null for a line that is run only for its effect and whose reply is not checked, such as
        // "create_entity Hero", which gives "save alpha" its one entity.
        const char* reply;
    };
    // "datatable get" prints a cell in three forms, the number first and then "i" and "b". The
    // pistol's damage shows as 15 with both others at 0; the rifle's "automatic" shows as 0 with
    // b=1. A missing table is reported before the row and column are looked at, as "armour a b"
    // shows.
    const Row rows[] = {
        {"saves", "no saves"},
        {"save", "usage: save <slot>"},
        {"create_entity Hero", nullptr},
        {"save alpha", "saved 'alpha' (1 entities)"},
        {"saves", "save slots: alpha"},
        {"datatable", "data tables:\n  weapons: 3 rows\n"},
        {"datatable list", "data tables:\n  weapons: 3 rows\n"},
        {"datatable DUMP weapons", "data tables:\n  weapons: 3 rows\n"},  // sub-command words are case-sensitive
        {"datatable dump", "usage: datatable dump <name>"},
        {"datatable dump armour", "no such table: armour"},
        // Rows in the table's own (hash) order; the three keys are checked below.
        {"datatable dump weapons", "table 'weapons' columns: key damage range automatic\nrows: "},
        {"datatable get weapons", "usage: datatable get <name> <row> <col>"},
        {"datatable get armour a b", "no such table: armour"},
        {"datatable get weapons bow damage", "no such row: bow"},
        {"datatable get weapons pistol damage", "weapons[pistol].damage = 15 (i=0, b=0)"},
        {"datatable get weapons rifle automatic", "weapons[rifle].automatic = 0 (i=0, b=1)"},
        {"seq.info", "no active sequence (seq.test first)"},
    };
    std::string exec;
    for (const Row& row : rows) exec += std::string(row.line) + ";";
    const EngineRun run = RunEngine(ws, exec + "quit");
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    std::vector<std::string> replies;
    for (const Row& row : rows) {
        if (!row.reply) continue;
        const std::string prefix = std::string("[App] --exec: ") + row.line + " -> ";
        // The prefix carries the typed line, so equal replies to different lines, such as the
        // three table listings, cannot stand in for one another.
        replies.push_back(prefix + row.reply);
    }
    // Replies of several lines are logged as one message; compare whole texts.
    const std::string all = [&] {
        std::string text;
        for (const std::string& line : run.log) text += line + "\n";
        return text;
    }();
    const size_t dump = all.find("columns: key damage range automatic\nrows: ");
    // This has to stop the test: substr below throws when its start is npos.
    ASSERT_NE(dump, std::string::npos) << all;
    // The header line ends in a newline of its own, so the search first moves on to "rows: " and
    // only then looks for the line end. A plain search from "dump" would cut the text before the
    // keys.
    const std::string keys = all.substr(dump, all.find('\n', all.find("rows: ", dump)) - dump);
    // The leading space makes each name match at the start of a word, and the separate searches
    // accept the keys in any order.
    for (const char* key : {" pistol", " rifle", " shotgun"}) EXPECT_NE(keys.find(key), std::string::npos) << keys;
    size_t at = 0;
    // Replies are matched in order but without a closing newline, unlike a whole-line comparison.
    // The "dump weapons" row needs this, as its expected text stops at "rows: " and the keys
    // follow.
    for (const std::string& reply : replies) {
        const size_t found = all.find(reply, at);
        EXPECT_NE(found, std::string::npos) << reply << "\n" << ExecTrail(run.log);
        if (found != std::string::npos) at = found + reply.size();
    }
}

// Hostile sequence files from a mod: a deep nest and a flood of values are
// refused before they are built, and the game goes on.
TEST(CliGameplay, HostileSequenceFilesAreRefusedUnbuilt) {
    Workspace ws;
    // The brackets balance, so the depth of 200000 is the reason for refusal and not broken
    // syntax. The limit in the expected message is 64.
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    std::ofstream(ws.root / "deep.zorvseq") << deep;
    std::string flood = R"({"duration": 1, "tracks": [], "pad": [0)";
    // 9 << 20 is 9437184, about a million above the limit of 8388608 in the expected message. The
    // array is flat, so the depth limit does not refuse the file first.
    for (int i = 0; i < (9 << 20); ++i) flood += ",0";
    flood += "]}";
    std::ofstream(ws.root / "flood.zorvseq") << flood;
    const EngineRun run = RunEngine(ws, "seq.play deep.zorvseq;seq.play flood.zorvseq;stat.entities;quit");
    ASSERT_FALSE(run.result.timedOut) << run.result.out;
    EXPECT_EQ(run.result.exitCode, 0) << run.result.err;
    std::string missing;
    // "stat.entities" comes last to show that the engine still answers after both refusals. Its
    // count does not matter and is left off.
    EXPECT_TRUE(ContainsInOrder(run.log,
                                {"[Gameplay] Sequence deep.zorvseq: nested deeper than 64 levels",
                                 "[App] --exec: seq.play deep.zorvseq -> cannot load deep.zorvseq",
                                 "[Gameplay] Sequence flood.zorvseq: more than 8388608 values",
                                 "[App] --exec: seq.play flood.zorvseq -> cannot load flood.zorvseq",
                                 "[App] --exec: stat.entities -> Entities: "},
                                &missing))
        << missing << "\n" << ExecTrail(run.log, {"Sequence"});
}

}  // namespace
