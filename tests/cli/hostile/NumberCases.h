/*
 * Builds the table of runs that feed malformed numbers to the program and state which log lines
 * must and must not follow. Small row structs hold what differs between similar runs, and loops
 * expand them into HostileCase entries with shared arguments; larger scenarios are filled in by
 * hand. Nothing is run here: the caller gets the finished vector. The runs are headless and stop
 * at a frame limit, and that limit's log line comes last in the expected order, so a refused
 * number must also leave the program running to its normal end.
 */
#pragma once
// Hostile-input rows for numbers from options, console variables and command arguments.

#include <string>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> NumberHostileCases() {
    std::vector<HostileCase> cases;

    // Engine options: each bad text gets its option's warning and the default, never its leading digits.
    struct OptionRow {
        const char* name;
        std::string option;
        // Where the text stops at "keeping ", the row does not pin the value that is kept.
        std::string warning;
        // Log text that would show the bad value had been used, such as "Frame cap 60" if 60fps
        // were read as 60.
        std::string absent;
    };
    // 1e309 is beyond the largest double, about 1.8e308, so it overflows even in double precision.
    const std::vector<OptionRow> options = {
        {"TickRateOverflow", "--tickrate=1e309", "--tickrate=1e309 out of range [1,240]; keeping ", "fixed timestep"},
        {"TickRateTrailing", "--tickrate=30hz", "--tickrate=30hz out of range [1,240]; keeping ", "fixed timestep"},
        {"MaxFpsTrailing", "--max-fps=60fps", "--max-fps=60fps is not a number; running without a frame cap",
         "Frame cap 60"},
        {"FrameStatsNan", "--frame-stats=nan", "--frame-stats=nan is not a number of seconds; using 5", "nan s"},
        {"WorkersTrailing", "--workers=3abc", "--workers=3abc out of range (1..64); using default",
         "Job system initialized (3 workers)"},
    };
    for (const OptionRow& o : options) {
        HostileCase c;
        c.name = std::string("Option") + o.name;
        c.args = {"--headless", "--frames=3", o.option};
        c.logInOrder = {o.warning, "--frames limit reached (3)"};
        c.logAbsent = {o.absent};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // The network options of a client, read in their fixed order; no simulated conditions come of them.
    {
        HostileCase c;
        c.name = "NetworkOptionsNotNumbers";
        c.args = {"--headless", "--frames=3", "--connect=127.0.0.1:9", "--port=3abc", "--max-connections=8x",
                  "--snapshot-rate=1e309", "--sim-loss=nan", "--sim-latency=5ms", "--sim-jitter=-inf"};
        // The order matters here: moving one option's check in the program breaks this row even if
        // every warning is still logged.
        c.logInOrder = {"--port=3abc out of range; using 27015",
                        "--max-connections=8x out of range (1-1024); using 32",
                        "--snapshot-rate=1e309 out of range (1-240); using 30",
                        "--sim-loss=nan is not a number in [0, 1]; using 0",
                        "--sim-latency=5ms is not a number in [0, 60000]; using 0",
                        "--sim-jitter=-inf is not a number in [0, 60000]; using 0",
                        "Connecting to 127.0.0.1:9 ...",
                        "--frames limit reached (3)"};
        c.logAbsent = {"SIMULATED network conditions"};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    {
        // The port after a host's colon is read the same way.
        HostileCase c;
        c.name = "ConnectPortTrailing";
        c.args = {"--headless", "--frames=3", "--connect=127.0.0.1:9x", "--port=9"};
        // The space after the 9 is part of the match, so a line that still carried 9x would not
        // satisfy it.
        c.logInOrder = {"Connecting to 127.0.0.1:9 ...", "--frames limit reached (3)"};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // Console variables from the command line and from engine.ini: refused, the default kept.
    struct VariableRow {
        const char* name;
        std::string variable;
        std::string text;
        // The default as the get command prints it; a changed default has to be changed here too.
        std::string kept;
    };
    // 1e39 fits a double but not a float, whose limit is about 3.4e38. In the integer rows the
    // leading digit 1 differs from the kept -1 and 0, so a partial read would show.
    const std::vector<VariableRow> variables = {
        {"FloatNan", "voice.InputGain", "nan", "1"},
        {"FloatInfinite", "voice.InputGain", "1e39", "1"},
        {"IntTrailing", "display.Fullscreen", "1abc", "-1"},
        {"IntExponent", "voice.Mode", "1e3", "0"},
    };
    for (const VariableRow& v : variables) {
        const std::string get = "--exec: get " + v.variable + " -> " + v.variable + " = " + v.kept;
        HostileCase c;
        c.name = std::string("CVarCommandLine") + v.name;
        c.args = {"--headless", "--frames=3", "--" + v.variable + "=" + v.text, "--exec=get " + v.variable};
        c.logInOrder = {"Failed to parse command line value for CVar '" + v.variable + "'", get};
        c.logAbsent = {"CVar '" + v.variable + "' set to"};
        c.timeoutSeconds = 60;
        // Copied, not moved, because the engine.ini case below reuses c and its timeout.
        cases.push_back(c);

        // Splits the name into section and key: display.Fullscreen with 1abc becomes [display] and
        // Fullscreen = 1abc. A name without a dot would give the whole name for both.
        const size_t dot = v.variable.find('.');
        c.name = std::string("CVarEngineIni") + v.name;
        c.files = {{"bin/Config/engine.ini",
                    "[" + v.variable.substr(0, dot) + "]\n" + v.variable.substr(dot + 1) + " = " + v.text + "\n"}};
        // The assignment is dropped from the arguments, leaving the file as the only source of the
        // bad value.
        c.args = {"--headless", "--frames=3", "--exec=get " + v.variable};
        c.logInOrder = {"Config: CVar '" + v.variable + "' value '" + v.text + "' refused; keeping " + v.kept, get};
        // The refusal line starts "Config: CVar '", so it does not trip this check.
        c.logAbsent = {"Config: " + v.variable + " = "};
        cases.push_back(std::move(c));
    }

    // Console commands: a number that is not whole text is refused with the command's reply.
    {
        HostileCase c;
        c.name = "ConsoleArgumentsNotNumbers";
        // The commands run left to right. The get follows two refused writes and must still print
        // 1, and the bad wait falls back to one frame.
        c.args = {"--headless", "--frames=6",
                  "--exec=create_entity probe;destroy_entity -1;destroy_entity 1abc;voice.InputGain 3abc;"
                  "set voice.InputGain nan;get voice.InputGain;t.maxfps 1e309;stat.frames 3abc;wait 2x"};
        c.logInOrder = {
            "--exec: create_entity probe -> Created entity ",
            "--exec: destroy_entity -1 -> destroy_entity: index '-1' is not a whole number in [0, 4294967295]",
            "--exec: destroy_entity 1abc -> destroy_entity: index '1abc' is not a whole number in [0, 4294967295]",
            "--exec: voice.InputGain 3abc -> Failed to set voice.InputGain",
            "--exec: set voice.InputGain nan -> CVar not found: voice.InputGain",
            "--exec: get voice.InputGain -> voice.InputGain = 1",
            "--exec: t.maxfps 1e309 -> t.maxfps: frame rate '1e309' is not a number",
            "--exec: stat.frames 3abc -> stat.frames: seconds '3abc' is not a number",
            "--exec: wait 2x is not a whole number of frames; waiting 1 frame",
            "--frames limit reached (6)"};
        c.logAbsent = {"Entity destroyed", "Frame cap off -> "};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace zorv::test
