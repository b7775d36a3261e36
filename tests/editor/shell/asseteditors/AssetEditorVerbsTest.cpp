// Every asset editor's console command answers the same walk through its file
// words (a bare command, a word it does not know, words before any document is
// open, an open, a save outside the project and one in it, a status, a close)
// with its own texts: the words the editors share keep each editor's replies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

// Sends one fixed list of console lines to twenty asset editor commands and compares the replies
// word for word. Walks() holds a row for a command: the command itself, a file name and eleven
// expected replies, and kLines holds the eleven line endings those replies answer. The first test
// joins the two, with WithFile putting the row's file name into the lines. Replies and lines are
// matched by position alone, so a line added to kLines or moved in it needs the same change in all
// rows. The second test steps through the texture editor's command by hand.
struct EditorWalk {
    // The command without a trailing space: the entries of kLines bring their own leading space,
    // and the empty entry sends the command bare. A space added here would give "editor.curve
    // open verbs.zorvcurve" with two spaces, and the bare line would no longer be bare.
    const char* command;
    // Stands in for {file} in both the open line and the save outside the project, so the same
    // name shows up in the opened, refused and saved replies. It is relative, with no folder, and
    // must not itself contain {file}, or WithFile would never finish. The static mesh and mesh
    // modeling rows both use verbs.zorvmesh, so by the time the mesh modeling row opens that name,
    // the static mesh row has already saved under it.
    const char* file;
    // One reply for one entry of kLines, in the same order: index 0 answers the bare command, 1 to
    // 4 the words before any open, 5 the open, 6 an unknown word with a document open, 7 the save
    // outside the project, 8 the plain save, 9 status and 10 close. With nothing tying a reply to
    // its line but the index, a reply left out shifts those after it and the whole row fails, in
    // size as well as in text.
    std::vector<std::string> replies;
};

// The order makes the state the replies depend on. The first five lines run with no document open
// and the open comes sixth, so frobnicate, save, status and close are heard once on either side of
// it. The save to the absolute path comes before the plain save, which shows that a refused save
// leaves the document open and its own path unchanged: the plain save still answers with the row's
// file name. The last close leaves the editor without a document for whatever runs next. The texts
// after the command start with a space, since they are appended to it directly.
const std::vector<std::string> kLines = {"", " frobnicate", " status", " save", " close", " open {file}", " frobnicate",
                                         " save /verbs-outside/{file}", " save", " status", " close"};

// Puts the file name in place of the {file} marks in a line and returns the result; a line without
// the mark, such as " status", comes back as it was. The line is taken by value, so the shared
// entries of kLines keep their marks for the next row. For " save /verbs-outside/{file}" and
// verbs.zorvbp the mark is found at index 21, and the result is " save
// /verbs-outside/verbs.zorvbp"; for " open {file}" it is found at index 6.
std::string WithFile(std::string line, const std::string& file) {
    // The 6 is the length of the text {file} and has to change with it. The search starts again
    // from the front after a replacement, which handles several marks in a line, but a file name
    // that contained the mark would be found again and again and the loop would not end.
    for (std::size_t at = line.find("{file}"); at != std::string::npos; at = line.find("{file}")) line.replace(at, 6, file);
    return line;
}

// The expected replies, one row for a command. Most rows answer status with their usage text,
// because status is no word of theirs; blueprint and material know the word and report on the
// document instead. Not-open texts differ too: the VFX, skeleton and animation blueprint rows
// start theirs with the command's name, others do not, and blueprint and material add how to open
// one. These differences are what the table pins down, so a row must not be evened out to look
// like its neighbours.
const std::vector<EditorWalk>& Walks() {
    // Some rows break the usual pattern on purpose of their command's own behaviour. Blueprint
    // answers status with "closed" before an open. Material answers the early close with the
    // unsaved changes question, and the open that follows goes through without an answer to it.
    // The behavior tree's save takes no path, so the line with the absolute path saves the open
    // file and both saves reply alike. Synth and soundcue answer an unknown word, and so status,
    // with "no node selected" once a document is open. Static mesh says just "saved", and mesh
    // modeling refuses without naming command or path.
    static const std::vector<EditorWalk> walks = {
        {"editor.physmat", "verbs.zorvphysmat",
         {"usage: editor.physmat open [path] | name <text> | tag <text> | friction <v> | restitution <v> | density <v> | save [path] | close",
          "the physical material editor is not open",
          "the physical material editor is not open",
          "the physical material editor is not open",
          "the physical material editor is not open",
          "opened verbs.zorvphysmat (friction 0.5, restitution 0, density 1000)",
          "usage: editor.physmat open [path] | name <text> | tag <text> | friction <v> | restitution <v> | density <v> | save [path] | close",
          "editor.physmat: refused '/verbs-outside/verbs.zorvphysmat': the path is absolute",
          "saved verbs.zorvphysmat",
          "usage: editor.physmat open [path] | name <text> | tag <text> | friction <v> | restitution <v> | density <v> | save [path] | close",
          "closed"}},
        {"editor.blueprint", "verbs.zorvbp",
         {"usage: editor.blueprint open [path] | add <kind name> [x y] | connect <node> <output> <node> <input> | select <node>|none | move <node> <x> <y> | set <node> value <value...> | set <node> variable <name> | delete <node> | breakpoint | focus <node #> | save [path] | close | status",
          "the blueprint editor is not open: editor.blueprint open [path]",
          "closed",
          "the blueprint editor is not open: editor.blueprint open [path]",
          "the blueprint editor is not open: editor.blueprint open [path]",
          "opened verbs.zorvbp",
          "usage: editor.blueprint open [path] | add <kind name> [x y] | connect <node> <output> <node> <input> | select <node>|none | move <node> <x> <y> | set <node> value <value...> | set <node> variable <name> | delete <node> | breakpoint | focus <node #> | save [path] | close | status",
          "editor.blueprint: refused '/verbs-outside/verbs.zorvbp': the path is absolute",
          "saved verbs.zorvbp",
          "Blueprint Editor - verbs.zorvbp: 3 nodes, 2 links, selected none, view 50 50, problems: none",
          "closed"}},
        {"editor.matinst", "verbs.zorvmatinst",
         {"usage: editor.matinst open [path] | parent [path] | set <parameter> <values...> | inherit <parameter> | show | save [path] | apply | close",
          "the material instance editor is not open",
          "the material instance editor is not open",
          "the material instance editor is not open",
          "the material instance editor is not open",
          "opened verbs.zorvmatinst",
          "usage: editor.matinst open [path] | parent [path] | set <parameter> <values...> | inherit <parameter> | show | save [path] | apply | close",
          "editor.matinst: refused '/verbs-outside/verbs.zorvmatinst': the path is absolute",
          "saved verbs.zorvmatinst",
          "usage: editor.matinst open [path] | parent [path] | set <parameter> <values...> | inherit <parameter> | show | save [path] | apply | close",
          "closed"}},
        {"editor.staticmesh", "verbs.zorvmesh",
         {"usage: editor.staticmesh open <path> | scale <v> | material [path] | lod add|default|clear | lod remove <n> | lod set <n> <reduction> <screen size> | socket add|remove | save [path] | reimport | close | preview | preview lod <n> | preview orbit <yaw> <pitch> [wheel] | preview sockets|bounds on|off",
          "no model is open",
          "no model is open",
          "no model is open",
          "no model is open",
          "opened verbs.zorvmesh (0 LODs, scale 1)",
          "usage: editor.staticmesh open <path> | scale <v> | material [path] | lod add|default|clear | lod remove <n> | lod set <n> <reduction> <screen size> | socket add|remove | save [path] | reimport | close | preview | preview lod <n> | preview orbit <yaw> <pitch> [wheel] | preview sockets|bounds on|off",
          "editor.staticmesh: refused '/verbs-outside/verbs.zorvmesh': the path is absolute",
          "saved",
          "usage: editor.staticmesh open <path> | scale <v> | material [path] | lod add|default|clear | lod remove <n> | lod set <n> <reduction> <screen size> | socket add|remove | save [path] | reimport | close | preview | preview lod <n> | preview orbit <yaw> <pitch> [wheel] | preview sockets|bounds on|off",
          "closed"}},
        {"editor.material", "verbs.zorvmat",
         {"usage: editor.material new | open <path> | add <kind> [x y] | palette <entry> | search [text] | select <node> | link <node> <pin> <node> <pin> | set <node> value <r> <g> <b> <a> | set <node> texture <path> | set <node> tiling <u> <v> | remove <node> | undo | redo | compile | errors | status | preview [png] | save [path] | saveas | close",
          "no material is open: editor.material new | open <path>",
          "no material is open: editor.material new | open <path>",
          "no material is open: editor.material new | open <path>",
          "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>",
          "material verbs.zorvmat",
          "usage: editor.material new | open <path> | add <kind> [x y] | palette <entry> | search [text] | select <node> | link <node> <pin> <node> <pin> | set <node> value <r> <g> <b> <a> | set <node> texture <path> | set <node> tiling <u> <v> | remove <node> | undo | redo | compile | errors | status | preview [png] | save [path] | saveas | close",
          "editor.material: refused '/verbs-outside/verbs.zorvmat': the path is absolute",
          "saved verbs.zorvmat",
          "Material Editor - verbs.zorvmat | open | 0 compile error(s) | selected 0 | (no preview) | undo 0",
          "closed"}},
        {"editor.datatable", "verbs.zorvtable",
         {"usage: editor.datatable open [path] | addcol <String|Int|Float|Bool> <name> | delcol <i> | addrow <name> | set <row> <column> <value> | save [path] | export [path] | close",
          "the data table editor is not open",
          "the data table editor is not open",
          "the data table editor is not open",
          "the data table editor is not open",
          "opened verbs.zorvtable",
          "usage: editor.datatable open [path] | addcol <String|Int|Float|Bool> <name> | delcol <i> | addrow <name> | set <row> <column> <value> | save [path] | export [path] | close",
          "editor.datatable: refused '/verbs-outside/verbs.zorvtable': the path is absolute",
          "saved verbs.zorvtable",
          "usage: editor.datatable open [path] | addcol <String|Int|Float|Bool> <name> | delcol <i> | addrow <name> | set <row> <column> <value> | save [path] | export [path] | close",
          "closed"}},
        {"editor.matfn", "verbs.zorvmatfn",
         {"usage: editor.matfn open [path] | add input|output | nodes | save [path] | saveas | close",
          "the material function editor is not open",
          "the material function editor is not open",
          "the material function editor is not open",
          "the material function editor is not open",
          "opened verbs.zorvmatfn; 2 nodes, 0 links: 1 FunctionInput (60, 100); 2 FunctionOutput (420, 100);",
          "usage: editor.matfn open [path] | add input|output | nodes | save [path] | saveas | close",
          "editor.matfn: refused '/verbs-outside/verbs.zorvmatfn': the path is absolute",
          "saved verbs.zorvmatfn",
          "usage: editor.matfn open [path] | add input|output | nodes | save [path] | saveas | close",
          "closed"}},
        {"editor.blackboard", "verbs.zorvbb",
         {"usage: editor.blackboard new | open <file> | keys | add <type> <name> | select <index> | set <value> | remove | save [file] | close",
          "no blackboard open",
          "no blackboard open",
          "no blackboard open",
          "no blackboard open",
          "opened verbs.zorvbb; 1 keys",
          "usage: editor.blackboard new | open <file> | keys | add <type> <name> | select <index> | set <value> | remove | save [file] | close",
          "editor.blackboard: refused '/verbs-outside/verbs.zorvbb': the path is absolute",
          "saved verbs.zorvbb",
          "usage: editor.blackboard new | open <file> | keys | add <type> <name> | select <index> | set <value> | remove | save [file] | close",
          "closed"}},
        {"editor.bt", "verbs.zorvbt",
         {"usage: editor.bt new | open <file> | nodes | select <id> | props | set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | save | saveas <file> | close",
          "no behavior tree open",
          "no behavior tree open",
          "no behavior tree open",
          "no behavior tree open",
          "opened verbs.zorvbt; 3 nodes",
          "usage: editor.bt new | open <file> | nodes | select <id> | props | set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | save | saveas <file> | close",
          "saved verbs.zorvbt",
          "saved verbs.zorvbt",
          "usage: editor.bt new | open <file> | nodes | select <id> | props | set <field> = <value> | add <kind#> <x> <y> | link <parent> <child> | delete | validate | build | save | saveas <file> | close",
          "closed"}},
        {"editor.vfxmod", "verbs.zorvvfxmod",
         {"usage: editor.vfxmod open [path] | type <kind> | set <field> <value...> | show | save [path] | close",
          "editor.vfxmod: the VFX module editor is not open",
          "editor.vfxmod: the VFX module editor is not open",
          "editor.vfxmod: the VFX module editor is not open",
          "editor.vfxmod: the VFX module editor is not open",
          "opened verbs.zorvvfxmod (Initial Velocity)",
          "usage: editor.vfxmod open [path] | type <kind> | set <field> <value...> | show | save [path] | close",
          "editor.vfxmod: refused '/verbs-outside/verbs.zorvvfxmod': the path is absolute",
          "saved verbs.zorvvfxmod",
          "usage: editor.vfxmod open [path] | type <kind> | set <field> <value...> | show | save [path] | close",
          "closed"}},
        {"editor.vfxemit", "verbs.zorvvfxemit",
         {"usage: editor.vfxemit open [path] | set <field> <value...> | module add | module select|up|down|delete <n> | module type <kind> | module set <field> <value...> | show | save [path] | close",
          "editor.vfxemit: the VFX emitter editor is not open",
          "editor.vfxemit: the VFX emitter editor is not open",
          "editor.vfxemit: the VFX emitter editor is not open",
          "editor.vfxemit: the VFX emitter editor is not open",
          "opened verbs.zorvvfxemit (NewEmitter, 0 modules, selected -1)",
          "usage: editor.vfxemit open [path] | set <field> <value...> | module add | module select|up|down|delete <n> | module type <kind> | module set <field> <value...> | show | save [path] | close",
          "editor.vfxemit: refused '/verbs-outside/verbs.zorvvfxemit': the path is absolute",
          "saved verbs.zorvvfxemit",
          "usage: editor.vfxemit open [path] | set <field> <value...> | module add | module select|up|down|delete <n> | module type <kind> | module set <field> <value...> | show | save [path] | close",
          "closed"}},
        {"editor.vfx", "verbs.zorvvfx",
         {"usage: editor.vfx open [path] | emitter add | emitter select|delete <n> | emitter set <field> <value...> | module add | module select|delete <n> | module type <kind> | module set <field> <value...> | pause | resume | reset | resetview | preview | show | save [path] | close",
          "editor.vfx: the VFX system editor is not open",
          "editor.vfx: the VFX system editor is not open",
          "editor.vfx: the VFX system editor is not open",
          "editor.vfx: the VFX system editor is not open",
          "opened verbs.zorvvfx (1 emitters, selected 0, module -1)",
          "usage: editor.vfx open [path] | emitter add | emitter select|delete <n> | emitter set <field> <value...> | module add | module select|delete <n> | module type <kind> | module set <field> <value...> | pause | resume | reset | resetview | preview | show | save [path] | close",
          "editor.vfx: refused '/verbs-outside/verbs.zorvvfx': the path is absolute",
          "saved verbs.zorvvfx",
          "usage: editor.vfx open [path] | emitter add | emitter select|delete <n> | emitter set <field> <value...> | module add | module select|delete <n> | module type <kind> | module set <field> <value...> | pause | resume | reset | resetview | preview | show | save [path] | close",
          "closed"}},
        {"editor.sequencer", "verbs.zorvseq",
         {"usage: editor.sequencer open [path] | new | addtrack <Transform|Property|Audio|Event|CameraCut|Subsequence> | deltrack <track> | select <track> [item] | addkey <seconds> | delkey | set <field> <value> | duration <s> | fps <n> | play | pause | stop | loop on|off | step <frames> | scrub <seconds> | zoom <px/s> | state | save [path] | close",
          "the sequencer is not open",
          "the sequencer is not open",
          "the sequencer is not open",
          "the sequencer is not open",
          "opened verbs.zorvseq (0 tracks, 0.00s / 5.00s (frame 0/150), stopped, looping, selected -1/-1)",
          "usage: editor.sequencer open [path] | new | addtrack <Transform|Property|Audio|Event|CameraCut|Subsequence> | deltrack <track> | select <track> [item] | addkey <seconds> | delkey | set <field> <value> | duration <s> | fps <n> | play | pause | stop | loop on|off | step <frames> | scrub <seconds> | zoom <px/s> | state | save [path] | close",
          "editor.sequencer: refused '/verbs-outside/verbs.zorvseq': the path is absolute",
          "saved verbs.zorvseq",
          "usage: editor.sequencer open [path] | new | addtrack <Transform|Property|Audio|Event|CameraCut|Subsequence> | deltrack <track> | select <track> [item] | addkey <seconds> | delkey | set <field> <value> | duration <s> | fps <n> | play | pause | stop | loop on|off | step <frames> | scrub <seconds> | zoom <px/s> | state | save [path] | close",
          "closed"}},
        {"editor.widget", "verbs.zorvwidget",
         {"usage: editor.widget new | open <path> | state | tree | select <root|i.j...> | add <kind> | remove | search [text] | set name|x|y|width|height|bounds|text|fontsize|value|label|action|checked|min|max|default|bind <value> | save [path] | close",
          "the widget designer is not open",
          "the widget designer is not open",
          "the widget designer is not open",
          "the widget designer is not open",
          "opened verbs.zorvwidget; 2 widgets",
          "usage: editor.widget new | open <path> | state | tree | select <root|i.j...> | add <kind> | remove | search [text] | set name|x|y|width|height|bounds|text|fontsize|value|label|action|checked|min|max|default|bind <value> | save [path] | close",
          "editor.widget: refused '/verbs-outside/verbs.zorvwidget': the path is absolute",
          "saved verbs.zorvwidget",
          "usage: editor.widget new | open <path> | state | tree | select <root|i.j...> | add <kind> | remove | search [text] | set name|x|y|width|height|bounds|text|fontsize|value|label|action|checked|min|max|default|bind <value> | save [path] | close",
          "closed"}},
        {"editor.skeleton", "verbs.zorvskel",
         {"usage: editor.skeleton open [path] | import <model> | reimport | bones | select <bone> | socket add|remove | socket select <n> | socket name <name> | socket bone <bone> | socket move <x> <y> <z> | socket rotate <x> <y> <z> | save [path] | clip <n> | time <seconds> | play | stop | tick <seconds> | pose <bone> | animbp [path] | preview | close",
          "editor.skeleton: the Skeleton Editor is not open",
          "editor.skeleton: the Skeleton Editor is not open",
          "editor.skeleton: the Skeleton Editor is not open",
          "editor.skeleton: the Skeleton Editor is not open",
          "opened verbs.zorvskel (0 bones, 0 sockets, 0 clips)",
          "usage: editor.skeleton open [path] | import <model> | reimport | bones | select <bone> | socket add|remove | socket select <n> | socket name <name> | socket bone <bone> | socket move <x> <y> <z> | socket rotate <x> <y> <z> | save [path] | clip <n> | time <seconds> | play | stop | tick <seconds> | pose <bone> | animbp [path] | preview | close",
          "editor.skeleton: refused '/verbs-outside/verbs.zorvskel': the path is absolute",
          "saved verbs.zorvskel (0 bones, 0 sockets, 0 clips)",
          "usage: editor.skeleton open [path] | import <model> | reimport | bones | select <bone> | socket add|remove | socket select <n> | socket name <name> | socket bone <bone> | socket move <x> <y> <z> | socket rotate <x> <y> <z> | save [path] | clip <n> | time <seconds> | play | stop | tick <seconds> | pose <bone> | animbp [path] | preview | close",
          "closed"}},
        {"editor.animbp", "verbs.zorvanimbp",
         {"usage: editor.animbp open [path] | load <path> | save [path] | close | show | tree | state add|select <name>|rename <name>|entry | link <from> <to> | transition edit|remove <i> | crossfade <s> | rule add | rule <i> param <name>|op|value <v>|remove | node add <kind>|select <id>|clip <path>|speed <v>|loop on|off|param <name>|child add | node child <i> id <n>|t <v>|remove | param add | param <i> name <text>|type|default <v>|remove",
          "editor.animbp: the animation blueprint editor is not open",
          "editor.animbp: the animation blueprint editor is not open",
          "editor.animbp: the animation blueprint editor is not open",
          "editor.animbp: the animation blueprint editor is not open",
          "opened verbs.zorvanimbp (1 states, 1 nodes, 1 params, entry Idle; Idle root 1)",
          "usage: editor.animbp open [path] | load <path> | save [path] | close | show | tree | state add|select <name>|rename <name>|entry | link <from> <to> | transition edit|remove <i> | crossfade <s> | rule add | rule <i> param <name>|op|value <v>|remove | node add <kind>|select <id>|clip <path>|speed <v>|loop on|off|param <name>|child add | node child <i> id <n>|t <v>|remove | param add | param <i> name <text>|type|default <v>|remove",
          "editor.animbp: refused '/verbs-outside/verbs.zorvanimbp': the path is absolute",
          "saved verbs.zorvanimbp",
          "usage: editor.animbp open [path] | load <path> | save [path] | close | show | tree | state add|select <name>|rename <name>|entry | link <from> <to> | transition edit|remove <i> | crossfade <s> | rule add | rule <i> param <name>|op|value <v>|remove | node add <kind>|select <id>|clip <path>|speed <v>|loop on|off|param <name>|child add | node child <i> id <n>|t <v>|remove | param add | param <i> name <text>|type|default <v>|remove",
          "closed"}},
        {"editor.curve", "verbs.zorvcurve",
         {"usage: editor.curve open [path] | type Float|Vec3|Color | add | name <curve> <name> | key <curve> <time> <value> [Linear|Constant|Cubic] [in] [out] | keys <curve> | eval <curve> <time> | save [path] | close",
          "the curve editor is not open",
          "the curve editor is not open",
          "the curve editor is not open",
          "the curve editor is not open",
          "opened verbs.zorvcurve (1 curves)",
          "usage: editor.curve open [path] | type Float|Vec3|Color | add | name <curve> <name> | key <curve> <time> <value> [Linear|Constant|Cubic] [in] [out] | keys <curve> | eval <curve> <time> | save [path] | close",
          "editor.curve: refused '/verbs-outside/verbs.zorvcurve': the path is absolute",
          "saved verbs.zorvcurve",
          "usage: editor.curve open [path] | type Float|Vec3|Color | add | name <curve> <name> | key <curve> <time> <value> [Linear|Constant|Cubic] [in] [out] | keys <curve> | eval <curve> <time> | save [path] | close",
          "closed"}},
        {"editor.synth", "verbs.zorvsynth",
         {"usage: editor.synth open [path] | add <kind> | select <id> | set a|b|sustain|release|inA|inB <value> | output | delete | move <id> <x> <y> | render | show | save [path] | close",
          "the SynthSounds editor is not open",
          "the SynthSounds editor is not open",
          "the SynthSounds editor is not open",
          "the SynthSounds editor is not open",
          "opened verbs.zorvsynth (2 nodes)",
          "no node selected",
          "editor.synth: refused '/verbs-outside/verbs.zorvsynth': the path is absolute",
          "saved verbs.zorvsynth",
          "no node selected",
          "closed"}},
        {"editor.soundcue", "verbs.zorvcue",
         {"usage: editor.soundcue open [path] | add <kind> | select <id> | set clip|volume|pitch|spatial|loop|att|param <value> | child <id> [weight] | unchild <index> | output | move <id> <x> <y> | search [text] | show | save [path] | close",
          "the sound cue editor is not open",
          "the sound cue editor is not open",
          "the sound cue editor is not open",
          "the sound cue editor is not open",
          "opened verbs.zorvcue (2 nodes)",
          "no node selected",
          "editor.soundcue: refused '/verbs-outside/verbs.zorvcue': the path is absolute",
          "saved verbs.zorvcue",
          "no node selected",
          "closed"}},
        {"editor.meshmodel", "verbs.zorvmesh",
         {"usage: editor.meshmodel open [path] | primitive cube|sphere|plane|cylinder | mode vertex|face | select all|clear|vert <i...>|face <i...> | extrude [distance] | subdivide | smooth [weight iterations] | flip | boolean union|subtract|intersect box <sx sy sz> [<dx dy dz>] | stats | place | save [path] | close",
          "the Mesh Modeling editor is not open",
          "the Mesh Modeling editor is not open",
          "the Mesh Modeling editor is not open",
          "the Mesh Modeling editor is not open",
          "opened verbs.zorvmesh: 24 vertices, 12 faces, selected 0 verts / 0 faces, volume 1.0000, bounds -0.500 -0.500 -0.500 .. 0.500 0.500 0.500",
          "usage: editor.meshmodel open [path] | primitive cube|sphere|plane|cylinder | mode vertex|face | select all|clear|vert <i...>|face <i...> | extrude [distance] | subdivide | smooth [weight iterations] | flip | boolean union|subtract|intersect box <sx sy sz> [<dx dy dz>] | stats | place | save [path] | close",
          "refused: the path is absolute",
          "saved verbs.zorvmesh",
          "usage: editor.meshmodel open [path] | primitive cube|sphere|plane|cylinder | mode vertex|face | select all|clear|vert <i...>|face <i...> | extrude [distance] | subdivide | smooth [weight iterations] | flip | boolean union|subtract|intersect box <sx sy sz> [<dx dy dz>] | stats | place | save [path] | close",
          "closed"}},
    };
    // The table is a local static, built on the first call and kept until the program ends, so the
    // reference handed out, and references to single rows, stay valid for the callers.
    return walks;
}

// Adds nothing to the shared fixture but a suite name of its own, under which the tests are listed
// and filtered. GoogleTest makes a new fixture object for a test, so the two tests below do not
// share one, while the twenty rows of the first test all run inside a single one.
class AssetEditorVerbFrames : public frames::EditorFrames {};

// Plays the whole list of lines for one command before going on to the next, all in the same
// fixture. Since a row ends with a close, the next command starts with the previous document gone.
// For the curve editor the walk sends "editor.curve", "editor.curve frobnicate" and so on to
// "editor.curve close", and expects the usage text first, four times "the curve editor is not
// open", then "opened verbs.zorvcurve (1 curves)" and the replies that need an open document.
TEST_F(AssetEditorVerbFrames, EveryEditorAnswersItsFileWordsWithItsOwnTexts) {
    // Rows run in table order, which matters where two of them share a file name: the mesh
    // modeling row comes last, well after the static mesh row that saves verbs.zorvmesh.
    for (const EditorWalk& walk : Walks()) {
        // A failure below is reported from the same source line for all rows; the trace adds the
        // command, so the report tells which editor's replies differ.
        SCOPED_TRACE(walk.command);
        std::vector<std::string> replies;
        // Collects the replies without checking them one at a time, so a wrong reply early in the
        // walk does not keep the later lines from being sent, and the comparison shows the
        // complete conversation. The line is built from three parts: the command, the ending from
        // kLines and the row's file name in place of the mark.
        for (const std::string& line : kLines) replies.push_back(frames::Console(walk.command + WithFile(line, walk.file)));
        // Comes once for a row, after its last line and not between the lines. The open, the saves
        // and the close therefore have to take effect within their own console line: status, for
        // example, is asked right after the save and must already see the saved document.
        Step();
        // Compares the two lists as a whole, length included, so a line added to kLines without a
        // reply in the row fails here even if the other replies are right. It is an EXPECT and not
        // an ASSERT: a row that differs is reported and the remaining commands are still walked,
        // which shows in one run how many editors a changed shared word has touched.
        EXPECT_EQ(replies, walk.replies);
    }
}

// The texture editor's command runs info on a bare line and answers a word it
// does not know with its help, once an image is open; before, every line gets
// its not-open text.
TEST_F(AssetEditorVerbFrames, TheTextureCommandsBareLineIsInfoAndAnUnknownWordItsHelp) {
    // The full help reply, shared by the two cases below that must give exactly the same text: a
    // word the command does not know and a set without its value. It lists no open, which is why
    // the image is brought in through editor.open further down.
    const std::string help =
        "editor.texture: Drive the open texture editor: editor.texture set <colorspace|format|mipmaps|maxsize|filter|wrap> "
        "<value> | save [image path] | reimport | close | info.";
    // The not-open state is checked first, before the test has opened an image. With one open the
    // same bare line gives the info text, so this check has to stay ahead of the open.
    EXPECT_EQ(frames::Console("editor.texture"), "editor.texture: no image is open");
    // Without an image the unknown word gets the same text as the bare line; the missing image is
    // reported ahead of the unknown word.
    EXPECT_EQ(frames::Console("editor.texture frobnicate"), "editor.texture: no image is open");
    // Any image will do; the fixture's folder is the working folder.
    std::filesystem::copy_file(std::filesystem::path(ZORV_TEST_FIXTURES) / "editor" / "curve_editor.png", "verbs.png");
    // An ASSERT, since the checks below all need the open image; without it they would fail one
    // after another with the not-open text and hide the real cause. The copy above uses copy_file
    // without an overwrite option, which throws if verbs.png is already there, so the test relies
    // on a working folder that does not hold that file yet.
    ASSERT_EQ(frames::Console("editor.open verbs.png"), "opened verbs.png");
    // Runs between the open and the first question, so the info text is read after a Step and not
    // straight after the open as in the walks above.
    Step();
    // Kept as the yardstick for the bare line. The text depends on the image that was copied in,
    // so it is taken from the command itself and not written out here.
    const std::string info = frames::Console("editor.texture info");
    // Makes sure the yardstick is a real info text. Without this check, an info and a bare line
    // that both gave the same error would still pass the comparison that follows.
    EXPECT_NE(info.find("Image: "), std::string::npos) << info;
    // Equal texts also mean that asking for info changes nothing the info reports, as the two
    // questions are asked one after the other.
    EXPECT_EQ(frames::Console("editor.texture"), info);
    // With an image open the unknown word gets the help and not the info text, so the command has
    // to tell an empty line from a word it cannot place.
    EXPECT_EQ(frames::Console("editor.texture frobnicate"), help);
    // A known word and a known field with the value left out counts as a line the command cannot
    // read, and gets the help as well.
    EXPECT_EQ(frames::Console("editor.texture set wrap"), help);
    // Here the line is complete and only the value is wrong: 7 lies above the upper end of 0 to 2,
    // so the reply names the field and its range in place of the help.
    EXPECT_EQ(frames::Console("editor.texture set wrap 7"), "editor.texture: wrap is 0 to 2");
    // Closes at once, with no question about unsaved changes: neither set line above was accepted.
    EXPECT_EQ(frames::Console("editor.texture close"), "closed");
    // The bare line is back to its first answer, which shows that the close really let go of the
    // image and that info does not go on describing the last one.
    EXPECT_EQ(frames::Console("editor.texture"), "editor.texture: no image is open");
}

}  // namespace
}  // namespace zorv::editor
