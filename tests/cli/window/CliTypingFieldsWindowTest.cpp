// Every field that opens for typing in the running editor takes the letters typed straight after
// the key, click or menu row that opens it, on the shipped Sample at five frames a second: rename
// boxes with the old name (or a file's stem) selected, searches and palettes that start empty, the
// find bar, the command palette, a new folder's name and a new project's. Each row opens its field as
// a person does and types in the same frame, with no frame to wait between; a hand's pause comes only
// before the opener (to see a menu it then clicks). What the field took is read where it is drawn and
// in what it changed on disk, and none of the letters may reach the level behind (W, E and R turn
// its gizmo) or the document the field sits over.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliSampleEditor.h"

namespace {

using namespace zorv::test;

// The default layout of a 1280 x 720 editor window on the Sample, as drawn.
constexpr int kCrateRow[] = {1043, 271};          // World Outliner
constexpr int kCrateMenuRename[] = {1098, 288};   // the row's menu, opened on it
constexpr int kBrowserSearch[] = {365, 490};      // Content Browser's search field
constexpr int kFirstBrowserRow[] = {258, 605};
constexpr int kBrowserRowRename[] = {320, 478};   // the row's menu, pushed up from the bottom
constexpr int kBrowserCreate[] = {219, 489};      // the toolbar's +
constexpr int kCreateNewFolder[] = {285, 458};
constexpr int kFileMenu[] = {27, 15};
constexpr int kFileNewProject[] = {84, 374};
constexpr int kFileProjectSettings[] = {98, 307};
constexpr int kFileImportAsset[] = {87, 240};
constexpr int kGraphCanvas[] = {600, 420};        // empty canvas of the node graph editors
constexpr int kAudioAddNode[] = {630, 16};        // Sound Cue's and SynthSounds' + Node
constexpr int kWidgetRootAdd[] = {193, 110};      // the widget designer's + on Root
constexpr int kAwayFromPopups[] = {900, 660};     // a click there closes a palette
constexpr int kLayerOneName[] = {1086, 511};      // Layers, beside Details
constexpr int kBookmarkOneRename[] = {1126, 536}; // Bookmarks' rn on slot 1
constexpr int kAssetEditorSave[] = {989, 10};     // the blackboard editor's header

// The Sample's outliner rows once the Crate is renamed "qwer".
constexpr const char* kRenamedRows = "Ground:40, MainCamera:58, qwer:40, Sun:57";

std::string At(const int (&p)[2]) { return std::to_string(p[0]) + " " + std::to_string(p[1]); }

// A press and its release, as a quick hand gives them: inside one frame.
std::string Click(const int (&p)[2], const std::string& button = "left") {
    return "input.mouse " + At(p) + ";input.mouse " + At(p) + " " + button + " down;input.mouse " + At(p) + " " + button + " up;";
}

// A hand's keys: the key down with the letter it types, then the key up; no frame between letters.
std::string Type(const std::string& letters) {
    std::string out;
    for (char c : letters) {
        const std::string key = c == '.' ? "Period" : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        out += "input.key " + key + " down;input.text " + std::string(1, c) + ";input.key " + key + " up;";
    }
    return out;
}

std::string Tap(const std::string& key) { return "input.key " + key + " down;input.key " + key + " up;"; }

std::string Chord(const std::vector<std::string>& modifiers, const std::string& key) {
    std::string out;
    for (const std::string& m : modifiers) out += "input.key " + m + " down;";
    out += Tap(key);
    for (const std::string& m : modifiers) out += "input.key " + m + " up;";
    return out;
}

struct Field {
    const char* name;
    std::string before;  // what a person does first, with the pauses a hand makes (to see a menu)
    std::string opens;   // the key, click or menu row that opens the field, and the typing: one frame
    std::vector<std::pair<std::string, std::string>> drawn;  // editor.drawn <query> -> a text drawn whole
    std::vector<std::string> notDrawn;                         // texts no frame shows at the end
    std::vector<std::string> present, absent;                  // project files after it
    std::vector<std::pair<std::string, std::string>> replies;  // console command -> its reply at the end
    const char* dialogAnswer = "";                             // what the desktop's file dialog answers, under the Sample
};

void PrintTo(const Field& field, std::ostream* os) { *os << field.name; }

class CliTypingFields : public ::testing::TestWithParam<Field> {};

// A palette opened, typed into, closed and opened again starts empty: what is typed then is all its search.
Field Palette(const char* name, const std::string& open, const std::string& opener, const std::string& word, const std::string& match) {
    return {name, open + "wait 4;" + opener + Type("xq") + "wait 3;" + Click(kAwayFromPopups) + "wait 3;",
            opener + Type(word), {{word, word}, {match, match}}, {"xq" + word}, {}, {}};
}

// The Sample's folder in the workspace (InstallSampleEditor), with a small text file of the test's own beside its project.
fs::path AddNotes(Workspace& ws) {
    const fs::path sample = ws.root / "projects" / "Sample";
    std::ofstream(sample / "notes.txt", std::ios::binary) << "hello world\n";
    return sample;
}

// The editor on the copied Sample at five frames a second, as a person starts it on a project.
std::vector<std::string> RunOnSample(Workspace& ws, const fs::path& program, const std::string& exec, int frames) {
    return RunForLog(ws, program,
                     {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720", "--max-fps=5",
                      "--frames=" + std::to_string(frames), "--exec=" + exec},
                     kSlowDeviceRun);
}

TEST_P(CliTypingFields, WhatIsTypedStraightAfterItOpensIsDrawnInIt) {
    const Field& field = GetParam();
    Workspace ws;
    const fs::path program = InstallSampleEditor(ws);
    const fs::path sample = AddNotes(ws);
    if (*field.dialogAnswer) InstallFileDialog(ws, (sample / field.dialogAnswer).string());
    std::string exec = "wait 4;" + field.before + field.opens + "wait 4;";
    for (const auto& [query, text] : field.drawn) exec += "editor.drawn " + query + ";";
    for (const std::string& text : field.notDrawn) exec += "editor.drawn " + text + ";";
    for (const auto& [command, reply] : field.replies) exec += command + ";";
    exec += "editor.viewport state;";
    exec += kQuitDroppingEdits;
    const std::vector<std::string> log = RunOnSample(ws, program, exec, 120);
    ASSERT_FALSE(log.empty());
    for (const auto& [query, text] : field.drawn)
        EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn " + query)), text))
            << "not drawn: " << text << "\n" << ExecTrail(log, {"Editor"});
    for (const std::string& text : field.notDrawn)
        EXPECT_FALSE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn " + text)), text)) << "drawn: " << text;
    for (const std::string& path : field.present) EXPECT_TRUE(fs::exists(sample / path)) << path;
    for (const std::string& path : field.absent) EXPECT_FALSE(fs::exists(sample / path)) << path;
    for (const auto& [command, reply] : field.replies) EXPECT_EQ(ExecReply(log, command), reply) << command;
    EXPECT_FALSE(ContainsAny(log, "a field opened for typing was not drawn")) << "an opener whose field never came";
    EXPECT_TRUE(ExecReply(log, "editor.viewport state").starts_with("gizmo translate,"))
        << "a letter reached the level: " << ExecReply(log, "editor.viewport state");
}

// Each field that opens for typing, by the opener a person uses.
INSTANTIATE_TEST_SUITE_P(
    Fields, CliTypingFields,
    ::testing::Values(
        // The outliner's rename box: the old name is selected, so the typed name replaces it.
        Field{"OutlinerRenameFromTheRowsMenu", Click(kCrateRow, "right") + "wait 3;", Click(kCrateMenuRename) + Type("qwer") + Tap("Enter"),
              {{"qwer", "qwer"}}, {"Crateqwer"}, {}, {}, {{"editor.outliner rows", kRenamedRows}}},
        Field{"OutlinerRenameByF2", Click(kCrateRow) + "wait 3;", Tap("F2") + Type("qwer") + Tap("Enter"), {{"qwer", "qwer"}},
              {"Crateqwer"}, {}, {}, {{"editor.outliner rows", kRenamedRows}}},
        Field{"OutlinerSearchByCtrlF", "", Chord({"LeftCtrl"}, "F") + Type("rat"), {{"rat", "rat"}, {"Crate", "Crate"}}, {"Ground"}, {}, {}},
        // Letters after Ctrl+Shift+P are the palette's, not Ctrl+Shift chords (Ctrl+Shift+A clears the selection).
        Field{"CommandPaletteByCtrlShiftP", Click(kCrateRow) + "wait 3;", Chord({"LeftCtrl", "LeftShift"}, "P") + Type("stat.ent"),
              {{"stat.ent", "stat.ent"}, {"stat.entities", "stat.entities"}}, {}, {}, {}, {{"editor.selection", "Crate*"}}},
        // The Content Browser's rename: the name before the extension is selected.
        Field{"ContentBrowserRename", Click(kBrowserSearch) + "wait;" + Type("notes") + "wait 3;" + Click(kFirstBrowserRow, "right") + "wait 3;",
              Click(kBrowserRowRename) + Type("qwer") + Tap("Enter"), {}, {}, {"qwer.txt"}, {"notes.txt", "notes.txtqwer"}},
        // A new folder is named at once.
        Field{"ContentBrowserNewFolder", Click(kBrowserCreate) + "wait 3;", Click(kCreateNewFolder) + Type("qwer") + Tap("Enter"), {}, {},
              {"qwer"}, {"NewFolder"}},
        Field{"NewProjectName", Click(kFileMenu) + "wait 3;", Click(kFileNewProject) + Type("qwer"), {{"qwer", "qwer"}}, {}, {}, {}},
        Field{"ProjectSettingsSearch", Click(kFileMenu) + "wait 3;", Click(kFileProjectSettings) + Type("qwer"), {{"qwer", "qwer"}}, {}, {}, {}},
        // The file the dialog chose: its name in the project, before the extension, is what is typed.
        Field{"ImportAssetName", Click(kFileMenu) + "wait 3;", Click(kFileImportAsset) + Type("qwer"), {{"qwer", "qwer.txt"}}, {}, {}, {},
              {}, "notes.txt"},
        // The find bar over the text: the document stays as it was, unmodified.
        Field{"TextViewerFindByCtrlF", "editor.open projects/Sample/notes.txt;wait 3;", Chord({"LeftCtrl"}, "F") + Type("qwer"),
              {{"qwer", "qwer"}, {"hello world", "|hello world"}, {"Saved", "Ln 1, Col 1 | Plain Text | 1 lines | Saved"}}, {"qwer|hello world"}, {}, {}},
        Field{"LayerRename", "editor.panel Layers show;wait 3;", Click(kLayerOneName) + Type("qwer") + Tap("Enter"), {{"qwer", "qwer"}},
              {"Layer 1qwer"}, {}, {}},
        Field{"CameraBookmarkRename",
              "input.key LeftCtrl down;input.key LeftShift down;wait;" + Tap("Num1") + "wait;input.key LeftShift up;input.key LeftCtrl up;"
              "editor.panel Bookmarks show;wait 3;",
              Click(kBookmarkOneRename) + Type("qwer"), {{"qwer", "qwer"}}, {"Bookmark 1qwer"}, {}, {}},
        // Where no file dialog can open, Save asks for the path in a box of its own.
        Field{"TypedPathPromptOfSave", "editor.blackboard new;wait 3;", Click(kAssetEditorSave) + Type("qwer"), {{"qwer", "qwer"}}, {}, {}, {}},
        Palette("BlueprintPalette", "editor.blueprint open;", Click(kGraphCanvas, "right"), "loop", "For Loop"),
        Palette("MaterialPalette", "editor.material new;", Click(kGraphCanvas, "right"), "fres", "Fresnel"),
        Palette("BehaviourTreePalette", "editor.bt new;", Click(kGraphCanvas, "right"), "oint", "Random Point"),
        Palette("SoundCuePalette", "editor.soundcue open;", Click(kAudioAddNode), "ixer", "Mixer"),
        Palette("SynthSoundsPalette", "editor.synth open;", Click(kAudioAddNode), "quare", "Square"),
        Palette("WidgetAddChildPalette", "editor.widget new;", Click(kWidgetRootAdd), "rogress", "Progress Bar")),
    [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

// A shortcut is the focused window's: in the Text Viewer Ctrl+S saves the file and not the scene,
// and Ctrl+F opens its find bar without also giving the level's outliner search the keys, which
// would take them once the viewer closes (its hint then gone from the search).
TEST(CliTypingFieldsShortcuts, CtrlSAndCtrlFInTheTextViewerAreTheViewersOnly) {
    Workspace ws;
    const fs::path program = InstallSampleEditor(ws);
    AddNotes(ws);
    const std::string exec = "wait 4;editor.open projects/Sample/notes.txt;wait 3;" + Chord({"LeftCtrl"}, "S") + "wait 3;" +
                             Chord({"LeftCtrl"}, "F") + Type("qwer") + "wait 3;editor.text close;wait 3;editor.drawn Search entities;" +
                             kQuitDroppingEdits;
    const std::vector<std::string> log = RunOnSample(ws, program, exec, 80);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(ContainsAny(log, "[Editor] File saved: projects/Sample/notes.txt")) << ExecTrail(log, {"saved"});
    EXPECT_FALSE(ContainsAny(log, "Scene saved to")) << "the level's Ctrl+S saved the scene behind the viewer";
    EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Search entities"), "Search entities..."))
        << "the level's Ctrl+F gave the outliner's search the keys";
}

// What a program typed into a field, each field by its opener; the same row types into each.
struct Typed {
    const char* name;
    std::string open;  // what a person does to open the field, with the pauses a hand makes
};

void PrintTo(const Typed& field, std::ostream* os) { *os << field.name; }

// Every field a person selects all in and types over, opened as a person opens it.
std::vector<Typed> SelectAllFields() {
    return {{"ContentBrowserSearch", Click(kBrowserSearch)},
            {"OutlinerSearchByCtrlF", Chord({"LeftCtrl"}, "F")},
            {"OutlinerRenameByF2", Click(kCrateRow) + "wait 3;" + Tap("F2")},
            {"CommandPalette", Chord({"LeftCtrl", "LeftShift"}, "P")},
            {"TextViewerFind", "editor.open projects/Sample/notes.txt;wait 3;" + Chord({"LeftCtrl"}, "F")},
            {"ProjectSettingsSearch", Click(kFileMenu) + "wait 3;" + Click(kFileProjectSettings)}};
}

class CliTypingSelectAll : public ::testing::TestWithParam<Typed> {};

// Ctrl+A then letters replace the whole text, in the frame after or the same one. Letters an input
// method gives as text alone, just before the chord, are the field's letters and not part of a Ctrl
// chord: Ctrl+A and Right keep them ("xyzab" then "q"); then Ctrl+A and "qw" leave only "qw".
TEST_P(CliTypingSelectAll, CtrlAThenLettersReplaceTheWholeText) {
    Workspace ws;
    const fs::path program = InstallSampleEditor(ws);
    AddNotes(ws);
    const std::string exec = "wait 4;" + GetParam().open + Type("xyz") + "wait 3;input.text ab;" + Chord({"LeftCtrl"}, "A") + Tap("Right") +
                             Type("q") + "wait 3;editor.drawn xyzabq;" + Chord({"LeftCtrl"}, "A") + "wait;" + Type("qw") +
                             "wait 3;editor.drawn qw;editor.viewport state;" + kQuitDroppingEdits;
    const std::vector<std::string> log = RunOnSample(ws, program, exec, 80);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn xyzabq")), "xyzabq"))
        << "the letters before Ctrl+A: " << ExecReply(log, "editor.drawn xyzabq");
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn qw")), "qw")) << ExecReply(log, "editor.drawn qw");
    EXPECT_TRUE(ExecReply(log, "editor.viewport state").starts_with("gizmo translate,"))
        << "a letter reached the level: " << ExecReply(log, "editor.viewport state");
}

INSTANTIATE_TEST_SUITE_P(Fields, CliTypingSelectAll, ::testing::ValuesIn(SelectAllFields()),
                         [](const ::testing::TestParamInfo<Typed>& info) { return std::string(info.param.name); });

// A held key repeats as the keyboard's auto-repeat gives it ("input.key <key> repeat", each a repeat
// the platform delivers while the key is down), in order with the letters: in a field Backspace,
// the arrows and Delete act once per press and once per repeat.
TEST(CliTypingHeldKeys, AHeldEditingKeyRepeatsInTheField) {
    const auto held = [](const std::string& key, int repeats) {
        std::string out = "input.key " + key + " down;";
        for (int i = 0; i < repeats; ++i) out += "input.key " + key + " repeat;";
        return out + "input.key " + key + " up;";
    };
    Workspace ws;
    const fs::path program = InstallSampleEditor(ws);
    AddNotes(ws);
    const std::string exec =
        "wait 4;" + Click(kBrowserSearch) + Type("notes") + held("Backspace", 2) + "wait 3;editor.drawn no;" +  // Backspace: 3 letters
        Type("tes") + held("Left", 2) + Type("x") + held("Delete", 1) + "wait 3;editor.drawn noxs;" +       // "noxtes" less "te"
        Click(kCrateRow) + "wait 3;" + Tap("F2") + Tap("End") + held("Backspace", 1) + Tap("Enter") + "wait 3;editor.outliner rows;" +
        kQuitDroppingEdits;
    const std::vector<std::string> log = RunOnSample(ws, program, exec, 80);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn no")), "no")) << ExecReply(log, "editor.drawn no");
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn noxs")), "noxs")) << ExecReply(log, "editor.drawn noxs");
    EXPECT_EQ(ExecReply(log, "editor.outliner rows"), "Ground:40, MainCamera:58, Cra:40, Sun:57") << "the outliner's rename box";
}

// A modal that opens for typing over a field that would take the keys (the find bar, opened for
// typing and still shown): the palette's own field takes what is typed, and the find bar behind
// keeps its text.
TEST(CliTypingBehindAModal, TheCommandPaletteOverTheFindBarTakesTheLetters) {
    Workspace ws;
    const fs::path program = InstallSampleEditor(ws);
    AddNotes(ws);
    const std::string exec = "wait 4;editor.open projects/Sample/notes.txt;wait 3;" + Chord({"LeftCtrl"}, "F") + Type("orl") + "wait 3;" +
                             Chord({"LeftCtrl", "LeftShift"}, "P") + Type("stat.ent") +
                             "wait 4;editor.drawn stat.ent;editor.drawn orl;" + kQuitDroppingEdits;
    const std::vector<std::string> log = RunOnSample(ws, program, exec, 80);
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn stat.ent")), "stat.ent"))
        << "the palette: " << ExecReply(log, "editor.drawn stat.ent");
    EXPECT_TRUE(DrewText(EditorDrawnOutsideTheLog(ExecReply(log, "editor.drawn orl")), "orl"))
        << "the find bar behind: " << ExecReply(log, "editor.drawn orl");
}

}  // namespace
