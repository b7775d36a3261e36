// Telemetry of the real engine: the events file of a headless run, and a
// declined consent that holds across runs.

#include <gtest/gtest.h>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Three runs share one workspace, so the events file and the saved consent carry over. The order
// matters: the counts after the second and third runs build on what the earlier runs left on disk.
TEST(CliTelemetry, HeadlessRunWritesEventsAndDeclinedConsentPersists) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path saved = ws.root / "bin" / "Saved";
    const fs::path events = saved / "Telemetry" / "events.ndjson";

    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=3"}, ws, ws.root).exitCode, 0);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Core] Crash reporter installed", "[App] Telemetry consent: not yet asked (defaulting to enabled)",
                                 "[App] Telemetry live: enabled=true, 1 event(s) in ring",
                                 "[App] Experiment 'ui.menu_layout' -> '", "[App] Engine initialization complete",
                                 "[App]   Total ticks: ", "[App] Telemetry flushed 3 event(s) to " + events.string(),
                                 "[App] Engine shutdown complete"},
                                &missing))
        << missing;
    std::vector<std::string> lines = SplitLines(ReadWholeFile(events));
    // ASSERT rather than EXPECT, because the checks below index into the vector and call front()
    // and back(), which need the lines to exist.
    ASSERT_EQ(lines.size(), 3u);
    // Comparing find() with 0 demands that the line starts with this text. The prefix stops before
    // the platform's value, which depends on the host, and the part behind it is matched
    // separately.
    EXPECT_EQ(lines.front().find("{\"category\":\"engine\",\"name\":\"engine.boot\",\"properties\":{\"platform\":\""), 0u)
        << lines.front();
    EXPECT_NE(lines.front().find("\",\"version\":\"1.7.0\"},\"timestamp\":"), std::string::npos) << lines.front();
    EXPECT_NE(lines[1].find("\"name\":\"experiment.exposure\""), std::string::npos) << lines[1];
    EXPECT_EQ(lines.back().find("{\"category\":\"engine\",\"name\":\"engine.shutdown\",\"properties\":{\"sessionSeconds\":"),
              0u)
        << lines.back();

    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=3", "--exec=telemetry disable"}, ws, ws.root).exitCode, 0);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                            "--exec: telemetry disable -> telemetry disabled (consent persisted)"));
    EXPECT_EQ(ReadWholeFile(saved / "telemetry_consent.json"),
              "{\n  \"enabled\": false,\n  \"type\": \"telemetryConsent\",\n  \"version\": 1\n}");
    lines = SplitLines(ReadWholeFile(events));
    // The file is appended to: 3 lines from the first run plus 2 from this one make 5. The count
    // is kept so that the last run is compared with what was really there, even if the expectation
    // of 5 has failed.
    const size_t afterDisable = lines.size();
    EXPECT_EQ(afterDisable, 5u) << "the boot and exposure of the second run, no shutdown once disabled";

    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=3"}, ws, ws.root).exitCode, 0);
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] Telemetry consent: declined (persisted)",
                                 "[App] Telemetry live: enabled=false, 0 event(s) in ring"},
                                &missing))
        << missing;
    // An unchanged line count shows that the declined consent was read back before boot, so not
    // even the boot event was written.
    EXPECT_EQ(SplitLines(ReadWholeFile(events)).size(), afterDisable);
}

}  // namespace

namespace {

using namespace zorv::test;

// The local provider's files outlive the run: an unlock is still there next time.
TEST(CliOnline, LocalAchievementsPersistAcrossRuns) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The sign-in takes an id and then a display name. The file expected below is named after the
    // id, alice, not after the name Alice.
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=3", "--exec=online signin alice Alice;online ach.unlock first_boot"},
                         ws, ws.root)
                  .exitCode,
              0);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] Online subsystem live: provider 'LocalStub'",
                                 "--exec: online signin alice Alice -> signed in as Alice (alice)",
                                 "--exec: online ach.unlock first_boot -> unlocked first_boot",
                                 "[App] Online subsystem shut down"},
                                &missing))
        << missing;
    EXPECT_TRUE(fs::exists(ws.root / "bin" / "Saved" / "Online" / "achievements" / "alice.json"));

    // This run signs in by id and unlocks nothing itself, so an UNLOCKED entry in its list must
    // come from the file that the first run wrote.
    ASSERT_EQ(RunProgram(program, {"--headless", "--frames=3", "--exec=online signin alice;online ach.list"}, ws, ws.root)
                  .exitCode,
              0);
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "first_boot: progress=1 [UNLOCKED]"));
}

}  // namespace
