// The Telemetry window through the program: it opens as a dock window, and its
// command drives the store's gate, rates, ring and file and the experiment probe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Sends one chain of commands through a windowed run, then judges it from two sides: the replies
// in the engine log and the telemetry file left in the workspace. The commands build on each
// other's state, so a status reply has meaning only at its place in the chain. The events take
// different routes: the boot event and ping are flushed to the file, lost meets a closed gate, and
// drained is taken out of the ring before the next flush. The log is checked in order first, then
// three status lines are picked out for a closer look.
TEST(CliTelemetryWindow, TheWindowsActionsReachTheTelemetryStoreAndTheExperiments) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // The drain sits between its event and the second flush, which therefore has 0 events to
    // write. The second assign comes just before clear, so the final "variant: (none)" shows that
    // clear forgets an assignment.
    const std::string exec =
        "wait 2;editor.panel Telemetry;wait 1;"
        "editor.telemetry rate net 0.5;editor.telemetry rate engine 0.75;editor.telemetry status;"
        "telemetry event ping net;editor.telemetry status;"
        "editor.telemetry assign ui.menu_layout user-7;editor.telemetry status;"
        "editor.telemetry gate off;telemetry event lost net;editor.telemetry status;editor.telemetry gate on;"
        "editor.telemetry events;editor.telemetry flush;editor.telemetry status;"
        "telemetry event drained net;editor.telemetry drain;editor.telemetry flush;"
        "editor.telemetry assign ui.menu_layout user-7;editor.telemetry clear;editor.telemetry status;wait 1";
    // No quit command ends the chain; the run stops by its 10 frames, which leave room for the
    // waits of 2, 1 and 1.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=10", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Telemetry -> shown Telemetry",
         "[App] --exec: editor.telemetry rate net 0.5 -> rate net = 0.5",
         // A rate shows only for a category with an event in the ring: the boot event's.
         "[App] --exec: editor.telemetry status -> Enabled: yes    Ring: ",
         "[App] --exec: telemetry event ping net -> event 'ping' [net] recorded",
         "[App] --exec: editor.telemetry status -> Enabled: yes    Ring: ",
         "[App] --exec: editor.telemetry assign ui.menu_layout user-7 -> ui.menu_layout[user-7] -> ",
         "[App] --exec: editor.telemetry gate off -> Enabled: no",
         "[App] --exec: telemetry event lost net -> event 'lost' [net] dropped",
         "[App] --exec: editor.telemetry status -> Enabled: no",
         "[App] --exec: editor.telemetry gate on -> Enabled: yes",
         "[App] --exec: editor.telemetry flush -> flushed ",
         "[App] --exec: editor.telemetry status -> Enabled: yes    Ring: 0 / 1024",
         "[App] --exec: editor.telemetry drain -> Enabled: yes    Ring: 0 / 1024",
         "[App] --exec: editor.telemetry flush -> flushed 0 event(s) to telemetry.ndjson",
         "[App] --exec: editor.telemetry clear -> Enabled: yes    Ring: 0 / 1024",
         "[App] --exec: editor.telemetry status -> Enabled: yes    Ring: 0 / 1024; rates: (none); experiments: "
         "ui.menu_layout(classic:1,compact:1); variant: (none)",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing;
    // Keeps the first three status replies given with the gate open, in log order. The one given
    // with the gate off says "Enabled: no" and fails the filter; later ones find the three strings
    // filled and are ignored.
    std::string statusBeforePing, statusAfterPing, statusAfterAssign;
    for (const std::string& line : log) {
        if (line.find("--exec: editor.telemetry status -> Enabled: yes") == std::string::npos) continue;
        if (statusBeforePing.empty()) statusBeforePing = line;
        else if (statusAfterPing.empty()) statusAfterPing = line;
        else if (statusAfterAssign.empty()) statusAfterAssign = line;
    }
    // The semicolon right after 0.75 makes this fail if net is listed: its rate is already 0.5,
    // but no net event has been recorded yet.
    EXPECT_NE(statusBeforePing.find("rates: engine=0.75;"), std::string::npos) << statusBeforePing;
    EXPECT_NE(statusAfterPing.find("rates: engine=0.75 net=0.5;"), std::string::npos) << statusAfterPing;
    EXPECT_NE(statusAfterPing.find("variant: (none)"), std::string::npos) << statusAfterPing;
    // Both variants carry weight 1 and the experiment makes the choice, so either name passes.
    const bool assigned = statusAfterAssign.ends_with("variant: classic") || statusAfterAssign.ends_with("variant: compact");
    EXPECT_TRUE(assigned) << statusAfterAssign;

    // The default file lies in the working folder; the drained event never reaches it.
    const std::string written = ReadWholeFile(ws.root / "telemetry.ndjson");
    // Finding the recorded names first keeps the two absence checks below from passing on an empty
    // or unwritten file.
    EXPECT_NE(written.find("\"name\":\"ping\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"name\":\"engine.boot\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"name\":\"lost\""), std::string::npos) << written;
    EXPECT_EQ(written.find("\"name\":\"drained\""), std::string::npos) << written;
}

}  // namespace
