// The probe volume's commands typed into a running engine: the replies and
// bounds, and the set-up line of the device the test runs on: "DDGI ready" on
// a device with ray-tracing pipelines (after the GI it traces through), the GI
// "hardware not available" line and no probe volume on one without. The
// frames after the commands run with the probes, glossy mode and relocation on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The command replies are expected to be the same on every device, and only the set-up lines
// depend on ray tracing. All commands go to one engine, so a value that is set stays for the
// queries after it.
TEST(CliDDGI, CommandsReplyAndKeepTheirBounds) {
    Workspace ws;
    // Without a display no window can open, so the test stops here instead of failing later for a
    // less obvious reason.
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    // The order matters: the probes are switched on last, after the blend, origin, spacing,
    // relocation and glossy mode have their final values, and the frames left of the twenty run
    // with that set.
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=20",
         "--exec=r.ddgi;r.ddgi off;r.ddgi 0;r.ddgi.blend;r.ddgi.blend 2;r.ddgi.blend -1;r.ddgi.blend abc;"
         "r.ddgi.blend 0.3;r.ddgi.origin;r.ddgi.origin 1 2;r.ddgi.origin -4 0.5 -4;r.ddgi.origin a b c;"
         "r.ddgi.spacing;r.ddgi.spacing 3 1;r.ddgi.spacing 0;r.ddgi.spacing x;r.ddgi.spacing 1 0.5 1;"
         "r.ddgi.relocate;r.ddgi.relocate 0;r.ddgi.relocate 1;r.ddgi.glossy;r.ddgi.glossy 1;r.ddgi 1;r.ddgi 1"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    // A clean exit is also the check on those remaining frames, since no reply is logged for them.
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // The device is recognised by what the engine logged, so the same test holds with and without
    // ray tracing.
    const bool gi = ContainsAny(log, "[Rendering] RT GI ready (");
    const bool probes = ContainsAny(log, "[Rendering] DDGI ready (256 probes, 64 rays/probe, 320x80 atlas)");
    // Both lines or neither: GI without the probe volume fails, and so does a volume whose probe,
    // ray or atlas figures differ from the ones spelled out above.
    EXPECT_EQ(gi, probes);
    // This line would mean the probe volume was set up before the GI it needs, which is wrong on
    // either kind of device.
    EXPECT_FALSE(ContainsAny(log, "DDGI: RT GI not ready"));
    if (!gi) EXPECT_TRUE(ContainsAny(log, "[Rendering] RT GI: hardware not available \u2014 env-set stub only"));
    std::string missing;
    // Numbers out of range are clamped, as blend 2 becomes 1 and -1 becomes 0, while text that is
    // no number gets the usage line. An origin needs all three numbers: "1 2" changes nothing and
    // the reply repeats -9 0.5 -9. Spacing accepts fewer: "3 1" gives 3 1 3, with z taken from x,
    // and a single 0 is raised to 0.01 on all three axes. The closing pair of "r.ddgi 1" shows
    // that switching on twice gives the same reply.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: r.ddgi -> r.ddgi = 0",
                                 // Only the text "0" switches off.
                                 "[App] --exec: r.ddgi off -> r.ddgi = 1",
                                 "[App] --exec: r.ddgi 0 -> r.ddgi = 0",
                                 "[App] --exec: r.ddgi.blend -> r.ddgi.blend = 0.300000",
                                 "[App] --exec: r.ddgi.blend 2 -> r.ddgi.blend = 1.000000",
                                 "[App] --exec: r.ddgi.blend -1 -> r.ddgi.blend = 0.000000",
                                 "[App] --exec: r.ddgi.blend abc -> usage: r.ddgi.blend <0..1>",
                                 "[App] --exec: r.ddgi.blend 0.3 -> r.ddgi.blend = 0.300000",
                                 "[App] --exec: r.ddgi.origin -> r.ddgi.origin = -9.000000 0.500000 -9.000000",
                                 "[App] --exec: r.ddgi.origin 1 2 -> r.ddgi.origin = -9.000000 0.500000 -9.000000",
                                 "[App] --exec: r.ddgi.origin -4 0.5 -4 -> r.ddgi.origin = -4.000000 0.500000 -4.000000",
                                 "[App] --exec: r.ddgi.origin a b c -> usage: r.ddgi.origin <x> <y> <z>",
                                 "[App] --exec: r.ddgi.spacing -> r.ddgi.spacing = 2.571429 1.333333 2.571429",
                                 "[App] --exec: r.ddgi.spacing 3 1 -> r.ddgi.spacing = 3.000000 1.000000 3.000000",
                                 "[App] --exec: r.ddgi.spacing 0 -> r.ddgi.spacing = 0.010000 0.010000 0.010000",
                                 "[App] --exec: r.ddgi.spacing x -> usage: r.ddgi.spacing <s>|<x> <y> <z>",
                                 "[App] --exec: r.ddgi.spacing 1 0.5 1 -> r.ddgi.spacing = 1.000000 0.500000 1.000000",
                                 "[App] --exec: r.ddgi.relocate -> r.ddgi.relocate = 1",
                                 "[App] --exec: r.ddgi.relocate 0 -> r.ddgi.relocate = 0",
                                 "[App] --exec: r.ddgi.relocate 1 -> r.ddgi.relocate = 1",
                                 "[App] --exec: r.ddgi.glossy -> r.ddgi.glossy = 0",
                                 "[App] --exec: r.ddgi.glossy 1 -> r.ddgi.glossy = 1",
                                 "[App] --exec: r.ddgi 1 -> r.ddgi = 1",
                                 "[App] --exec: r.ddgi 1 -> r.ddgi = 1"},
                                &missing))
        << "missing or out of order: " << missing;
}

}  // namespace
