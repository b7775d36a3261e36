// The sound cue and SynthSounds consoles answer every word in each state the
// screen can be in: closed, open with no node selected and with one, where a
// word they do not know or one in the wrong form gets a reply that depends on
// the selection.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

// Stands for the command's usage line in a step's reply.
constexpr std::string_view kUsageLine = "(usage)";

// One exchange with the console: the text sent and the whole reply expected back. It is filled by
// position, and since two string literals swapped by mistake would still compile, the order of the
// two fields has to be kept when adding a row.
struct ConsoleStep {
    // Carries its own leading space, because the test joins it straight onto the command:
    // "editor.synth" and " select 3" become "editor.synth select 3". An empty string sends the
    // command alone. It must not be null, as a std::string is built from it.
    const char* line;  // after the command's name
    // Compared for exact equality, so node counts, ids and punctuation all matter. A view is
    // enough because the rows point at literals, which outlive the table; text built at run time
    // would need an owner.
    std::string_view reply;
};

// A session with one console command, played from top to bottom. The steps are not independent:
// each one relies on the document and selection left by those before it.
struct ConsoleScript {
    const char* command;
    // Kept once per command and put in wherever a step expects kUsageLine. A change to the
    // command's usage text is therefore made here alone, character for character.
    const char* usage;
    // Order is part of the data. Opening gives 2 nodes, so the two adds must answer 3 and 4 and a
    // later show says "next 5"; an add inserted earlier shifts the ids in the rows below it.
    std::vector<ConsoleStep> steps;
};

// Both scripts run closed, open without a selection, open with one, then closed again. The bare
// command expects the usage line in every state it is tried in. Without a selection a malformed
// word expects "no node selected", but an unknown kind is still named, and a well-formed move of
// absent node 9 expects the usage line. With a selection the two commands differ on a bad value:
// "set volume loud" names the node's kind and the field, while "set a x" expects the usage line.
const std::vector<ConsoleScript>& Scripts() {
    static const std::vector<ConsoleScript> scripts = {
        {"editor.soundcue",
         "usage: editor.soundcue open [path] | add <kind> | select <id> | set clip|volume|pitch|spatial|loop|att|param <value> | "
         "child <id> [weight] | unchild <index> | output | move <id> <x> <y> | search [text] | show | save [path] | close",
         {
             {"", kUsageLine},
             {" frobnicate", "the sound cue editor is not open"},
             {" add Mixer", "the sound cue editor is not open"},
             {" select 1", "the sound cue editor is not open"},
             {" set clip a.wav", "the sound cue editor is not open"},
             {" child 1", "the sound cue editor is not open"},
             {" unchild 0", "the sound cue editor is not open"},
             {" output", "the sound cue editor is not open"},
             {" move 1 0 0", "the sound cue editor is not open"},
             {" search Wav", "the sound cue editor is not open"},
             {" show", "the sound cue editor is not open"},
             {" save", "the sound cue editor is not open"},
             {" close", "the sound cue editor is not open"},
             {" open verbs.zorvcue", "opened verbs.zorvcue (2 nodes)"},
             // Open, nothing selected.
             {"", kUsageLine},
             {" frobnicate", "no node selected"},
             {" select", "no node selected"},
             {" select one", "no node selected"},
             {" move 1", "no node selected"},
             {" move 9 1 2", kUsageLine},
             {" close now", "no node selected"},
             {" add", "no node selected"},
             {" add Nothing", "no node kind Nothing"},
             {" add Wav Player", "added node 3"},
             {" add Mixer", "added node 4"},
             {" search Mix", "Mixer"},
             {" search", "Output, Wav Player, Random, Mixer, Switch, Attenuation, DistanceCrossfade"},
             {" search zz", "(no rows)"},
             {" set clip a.wav", "no node selected"},
             {" child 1", "no node selected"},
             {" unchild 0", "no node selected"},
             {" output", "no node selected"},
             {" show", "output 1, next 5; 1 Output (360,80) -> 2@1; 2 WavPlayer (80,80); 3 WavPlayer (100,100); 4 Mixer (100,100)"},
             // A node selected.
             {" select 2", "selected 2"},
             {" frobnicate", kUsageLine},
             {" select", kUsageLine},
             {" move 2", kUsageLine},
             {" move 2 a 1", kUsageLine},
             {" move 2 10 20", "moved 2"},
             {" close now", kUsageLine},
             {" add", kUsageLine},
             {" set", kUsageLine},
             {" set clip", kUsageLine},
             {" set clip Data/a b.wav", "set clip"},
             {" set volume 9", "set volume"},
             {" set volume loud", "a WavPlayer has no field volume taking loud"},
             {" set spatial maybe", "a WavPlayer has no field spatial taking maybe"},
             {" set loop on", "set loop"},
             {" set att 0.5", "a WavPlayer has no field att taking 0.5"},
             {" child", kUsageLine},
             {" child one", kUsageLine},
             {" child 1 heavy", kUsageLine},
             {" child 4 0.5", "child 4 of 2"},
             {" child 2", "child 2 of 2; node 2 now leads back to itself"},
             {" unchild 9", "no child 9"},
             {" unchild 1", "removed child 1"},
             {" unchild", kUsageLine},
             {" output now", kUsageLine},
             {" output", "output 2"},
             {" select 4", "selected 4"},
             {" set param distance", "a Mixer has no field param taking distance"},
             {" set att 0.5", "a Mixer has no field att taking 0.5"},
             {" show", "output 2, next 5; 1 Output (360,80) -> 2@1; 2 WavPlayer (10,20) -> 4@0.5; 3 WavPlayer (100,100); 4 Mixer (100,100)"},
             // A node that is not there clears the selection.
             {" select 99", "no node 99"},
             {" frobnicate", "no node selected"},
             {" save", "saved verbs.zorvcue"},
             {" close", "closed"},
             {" frobnicate", "the sound cue editor is not open"},
             {"", kUsageLine},
         }},
        {"editor.synth",
         "usage: editor.synth open [path] | add <kind> | select <id> | set a|b|sustain|release|inA|inB <value> | output | "
         "delete | move <id> <x> <y> | render | show | save [path] | close",
         {
             {"", kUsageLine},
             {" frobnicate", "the SynthSounds editor is not open"},
             {" add Sine", "the SynthSounds editor is not open"},
             {" select 1", "the SynthSounds editor is not open"},
             {" set a 1", "the SynthSounds editor is not open"},
             {" output", "the SynthSounds editor is not open"},
             {" delete", "the SynthSounds editor is not open"},
             {" move 1 0 0", "the SynthSounds editor is not open"},
             {" render", "the SynthSounds editor is not open"},
             {" show", "the SynthSounds editor is not open"},
             {" save", "the SynthSounds editor is not open"},
             {" close", "the SynthSounds editor is not open"},
             {" open verbs.zorvsynth", "opened verbs.zorvsynth (2 nodes)"},
             // Open, nothing selected.
             {"", kUsageLine},
             {" frobnicate", "no node selected"},
             {" select", "no node selected"},
             {" move 1", "no node selected"},
             {" close now", "no node selected"},
             {" add", "no node selected"},
             {" add Sine Wave", "no node selected"},
             {" add Nothing", "no node kind Nothing"},
             {" add Square", "added node 3"},
             {" add ADSR", "added node 4"},
             {" render", "44100 samples"},
             {" render now", "no node selected"},
             {" set a 1", "no node selected"},
             {" output", "no node selected"},
             {" delete", "no node selected"},
             {" show", "output 1, next 5; 1 Output (360,80) a=440 b=1 in=2,0; 2 Sine (80,80) a=440 b=0.5 in=0,0; 3 Square (100,100) a=440 b=1 in=0,0; 4 ADSR (100,100) a=440 b=1 in=0,0"},
             // A node selected.
             {" select 3", "selected 3"},
             {" frobnicate", kUsageLine},
             {" add", kUsageLine},
             {" render now", kUsageLine},
             {" move 3 1", kUsageLine},
             {" move 3 40 50", "moved 3"},
             {" set", kUsageLine},
             {" set a", kUsageLine},
             {" set a x", kUsageLine},
             {" set a 2", "set a"},
             {" set b 0.25", "set b"},
             {" set sustain 0.5", "a Square has no field sustain"},
             {" set q 1", "a Square has no field q"},
             {" set inA -4", "inA 0"},
             {" set inB 2", "inB 2"},
             {" set inB 1e12", "inB 2147483520"},
             {" output now", kUsageLine},
             {" output", "output 3"},
             {" delete now", kUsageLine},
             {" close now", kUsageLine},
             {" select 4", "selected 4"},
             {" set sustain 2", "set sustain"},
             {" set release 0.5", "set release"},
             {" show", "output 3, next 5; 1 Output (360,80) a=440 b=1 in=2,0; 2 Sine (80,80) a=440 b=0.5 in=0,0; 3 Square (40,50) a=2 b=0.25 in=0,2147483520; 4 ADSR (100,100) a=440 b=1 in=0,0"},
             {" select 3", "selected 3"},
             {" delete", "deleted 3"},
             {" frobnicate", "no node selected"},
             {" show", "output 0, next 5; 1 Output (360,80) a=440 b=1 in=2,0; 2 Sine (80,80) a=440 b=0.5 in=0,0; 4 ADSR (100,100) a=440 b=1 in=0,0"},
             {" save", "saved verbs.zorvsynth"},
             {" close", "closed"},
             {" frobnicate", "the SynthSounds editor is not open"},
             {"", kUsageLine},
         }},
    };
    return scripts;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class AudioGraphConsoles : public frames::EditorFrames {};

// Both scripts run in one test and so on one fixture instance, which is why each ends with its
// editor closed. The checks are EXPECT, so a mismatch does not stop the run; as later steps build
// on earlier ones, the first failure in a script is the one to read, and those after it may only
// follow from it.
TEST_F(AudioGraphConsoles, EveryWordAnswersAsTheScreensStateHas) {
    for (const ConsoleScript& script : Scripts()) {
        // Several lines, such as " frobnicate" and " close", occur in both scripts, and the
        // failure message prints only the line. The trace adds which command it was sent to.
        SCOPED_TRACE(script.command);
        for (const ConsoleStep& step : script.steps) {
            // The placeholder is matched by its content, so a command whose real reply was
            // "(usage)" could not be expressed in the table. Both branches must be views, hence
            // the explicit conversion of the usage pointer.
            const std::string_view reply = step.reply == kUsageLine ? std::string_view(script.usage) : step.reply;
            EXPECT_EQ(frames::Console(script.command + std::string(step.line)), reply) << "for '" << step.line << "'";
        }
        // Called once per script, not per step: the replies are checked without this loop stepping
        // the editor between two words, so a selection or edit has to be visible to the very next
        // command.
        Step();
    }
}

}  // namespace
}  // namespace zorv::editor
