// The Skeleton Editor through the windowed editor, driven from --exec: a
// rigged model's skeleton opened from its sidecar path, its bone tree listed,
// a socket added to a bone, moved, saved and read back, and then found by a
// game script on a placed copy of the model; the preview shows the whole rig
// with the selected bone and a socket in their own colours; a clip poses the
// bones differently at two times; malformed documents are refused with the reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// The three tests that use this rig rely on its contents: 13 bones and one clip. They assert that
// it exists first, so a machine without the models fails with a hint on how to install them.
const fs::path kRig = "/usr/share/assimp/models/FBX/animation_with_skeleton.fbx";

// The same helper builds the command put into --exec and the key used to look up its reply, so the
// two spellings cannot drift apart.
std::string Skel(const std::string& args) { return "editor.skeleton " + args; }

// The editor and a running script look at the same model: the script's answer changes only through
// what the editor saved to the sidecar. The socket is saved at y 1.5, then at 2.5, and a last move
// to 0 is thrown away.
TEST(CliSkeletonEditorWindow, ASocketAddedToABoneIsSavedReadBackAndFoundByGames) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    fs::copy_file(kRig, data / "hero.fbx");
    // The placed entity names the same model file whose skeleton is edited, which is how the
    // script's query reaches the saved socket.
    std::ofstream(ws.root / "Level.json")
        << R"({"version": 2, "entities": [{"id": 0, "Name": "Hero", "Transform": {"position": [10, 0, 0], )"
        << R"("rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshAsset": "Data/hero.fbx"}]})";
    // This text is both a command and the key for its replies. It must not contain a semicolon,
    // since that separates the commands in --exec.
    const std::string socket = "lua string.format('%.3f %.3f %.3f', zorv.getSocket(zorv.findEntity('Hero'), 'Grip'))";
    // The order matters. The query comes before the first save and after each of the two saves,
    // giving replies 0, 1 and 2. The first "socket add" is sent with no bone selected and must be
    // refused, so the successful one is reply 1. Opening the model path near the end must lead to
    // the same sidecar as opening the sidecar itself.
    const std::vector<std::string> commands = {
        "editor.open Level.json", "wait 2", socket,
        Skel("open Data/hero.fbx.zorvskel"), "wait 1", Skel("bones"),
        Skel("socket add"),  // no bone selected
        Skel("select 2"), Skel("socket add"), Skel("socket name Grip"), Skel("socket move 0 1.5 0"),
        "wait 1", Skel("preview"), Skel("save"), socket,
        Skel("socket move 0 2.5 0"), Skel("save"), socket,
        Skel("open Data/hero.fbx"), "wait 1", Skel("socket select 0"), Skel("socket move 0 0 0"),
        Skel("close"), "wait 1", "editor.confirm 2", "wait 1"};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string sidecar = "Data/hero.fbx.zorvskel";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] SkeletonEditor: opened '" + sidecar + "' (13 bones, 1 clips)",
         "[App] --exec: " + Skel("open Data/hero.fbx.zorvskel") + " -> opened " + sidecar + " (13 bones, 0 sockets, 1 clips)",
         "[App] --exec: " + Skel("socket add") + " -> editor.skeleton: select a bone to add a socket",
         "[App] --exec: " + Skel("socket name Grip") + " -> renamed to Grip",
         "[App] --exec: " + Skel("socket move 0 1.5 0") + " -> Grip at (0, 1.5, 0) rotated (0, 0, 0)",
         "[Editor] Skeleton: saved '" + sidecar + "' (13 bones, 1 sockets)",
         "[App] --exec: " + Skel("save") + " -> saved " + sidecar + " (13 bones, 1 sockets, 1 clips)",
         "[Editor] SkeletonEditor: opened '" + sidecar + "' (13 bones, 1 clips)",
         "[App] --exec: " + Skel("socket select 0") + " -> selected socket Grip",
         // The last move is not saved: closing asks first.
         "[App] --exec: " + Skel("close") + " -> unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>",
         "[Editor] Skeleton: closed without saving; changes discarded"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Skeleton"});

    // The bone tree: 13 bones, the first a root, each parent before its child.
    const std::string bones = ExecReply(log, Skel("bones"));
    ASSERT_EQ(bones.rfind("13 bones: ", 0), 0u) << bones;
    EXPECT_NE(bones.find("(-1)"), std::string::npos) << bones;
    // Reply 0 is the refusal for want of a selected bone; reply 1 is the add that worked.
    const std::string added = ExecReply(log, Skel("socket add"), 1);
    EXPECT_EQ(added.rfind("added Socket_0 on ", 0), 0u) << added;
    // The bone's name is taken from the reply and not written into the test, and is later compared
    // with the name in the saved file.
    const std::string bone = added.substr(std::string("added Socket_0 on ").size());
    // The leading space and the bracket pin the whole name: a bone called "Arm" would not be found
    // inside "ForeArm(" or "Arm2(".
    EXPECT_NE(bones.find(" " + bone + "("), std::string::npos) << bones;
    // The preview drew a line to every bone below a root and the socket's three axes.
    size_t roots = 0;
    // A bone without a parent is listed with parent -1, so counting that mark counts the roots.
    for (size_t at = bones.find("(-1)"); at != std::string::npos; at = bones.find("(-1)", at + 1)) ++roots;
    // A root has no parent to draw a line to. With a single root this gives 13 - 1 + 3 = 15 lines.
    // The view angles and zoom are those of a freshly opened editor, as the script never changes
    // them.
    EXPECT_EQ(ExecReply(log, Skel("preview")), "preview " + std::to_string(13 - roots + 3) + " lines, yaw 30 pitch 20 zoom 1");

    // The file as the runtime reads it.
    const json saved = json::parse(ReadWholeFile(data / "hero.fbx.zorvskel"));
    EXPECT_EQ(saved["type"], "skeleton");
    EXPECT_EQ(saved["source"], "Data/hero.fbx");
    // The sizes are asserted before the entries are indexed, so a short array ends the test here.
    ASSERT_EQ(saved["bones"].size(), 13u);
    ASSERT_EQ(saved["sockets"].size(), 1u);
    EXPECT_EQ(saved["sockets"][0]["name"], "Grip");
    EXPECT_EQ(saved["sockets"][0]["bone"], bone);
    EXPECT_EQ(saved["sockets"][0]["position"], json::array({0.0, 2.5, 0.0}));  // the unsaved last move is not in it

    // A game asks for the socket: none before the first save, then where each save put it.
    const std::string before = ExecReply(log, socket, 0), first = ExecReply(log, socket, 1), second = ExecReply(log, socket, 2);
    float a[3] = {}, b[3] = {};
    // Before the first save the reply must not read as three numbers. Whatever this scan left in
    // the array is overwritten by the next one, which has to fill all three.
    EXPECT_NE(std::sscanf(before.c_str(), "%f %f %f", &a[0], &a[1], &a[2]), 3) << before;
    ASSERT_EQ(std::sscanf(first.c_str(), "%f %f %f", &a[0], &a[1], &a[2]), 3) << first;
    ASSERT_EQ(std::sscanf(second.c_str(), "%f %f %f", &b[0], &b[1], &b[2]), 3) << second;
    EXPECT_NE(first, second);
    // Differing texts are not enough, since "-0.000" and "0.000" differ as text but are the same
    // place. The distance between the two points rules that out.
    const float moved = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    EXPECT_GT(moved, 0.0f);
}

TEST(CliSkeletonEditorWindow, ThePreviewShowsTheWholeRigWithTheSelectedBoneAndASocketInTheirColours) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Data");
    fs::copy_file(kRig, ws.root / "Data" / "hero.fbx");
    const fs::path shot = ws.root / "preview.png";
    // Stopping playback and setting time 0 holds the rig in one pose, so the picture does not
    // depend on how far a clip has run. Bone 12 is the last of the 13. The wait after adding the
    // socket lets frames be drawn with the selection and the socket in them.
    const std::vector<std::string> commands = {"wait 2", Skel("open Data/hero.fbx"), "wait 1", Skel("stop"), Skel("time 0"),
                                               Skel("select 12"), Skel("socket add"), "wait 6", Skel("preview")};
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(
        ws, program, {"--window=0,0,960,540", "--frames=24", "--fixed-frame-time", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, Skel("socket add")).rfind("added Socket_0 on ", 0), 0u) << ExecTrail(log, {"Skeleton"});

    Image image;
    ASSERT_TRUE(LoadImage(shot, image));
    // The pixel rectangle below is given in window coordinates, so it only fits a picture of
    // exactly this size.
    ASSERT_EQ(image.width, 960);
    ASSERT_EQ(image.height, 540);
    // The preview between the columns (x 312 to 628), below the counts line and above the clip bar.
    const int x0 = 313, x1 = 627, y0 = 80, y1 = 470;
    size_t selected = 0, red = 0, green = 0, lines = 0;
    // Both start at the opposite edge, so the first bright pixel replaces each of them. If no
    // pixel is bright, right stays below left and the width check cannot pass by accident.
    int left = x1, right = x0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Four bytes per pixel, row by row: x 313, y 80 in a 960 wide picture is pixel 80 *
            // 960 + 313 = 77113, at byte 308452.
            const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(x)) * 4];
            const int r = p[0], g = p[1], b = p[2];
            // The lines' own colours as the screen shows them (sRGB): yellow, red and green stand apart from the blue bones.
            selected += r > b + 60 && g > b + 60;
            // The margins compare channels with each other instead of with fixed values, so
            // blended line edges can still count. A yellow such as (220, 200, 40) passes the test
            // for the selected bone but not this one, because 220 is not above 200 + 50.
            red += r > g + 50 && r > b + 50;
            green += g > r + 50 && g > b + 50;
            // Any colour bright enough counts here, the bones included. This measures how far the
            // whole drawing reaches from left to right.
            if (r + g + b > 90) {
                ++lines;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(selected, 15u) << "the selected bone";
    EXPECT_GT(red, 3u) << "the socket's X axis";
    EXPECT_GT(green, 3u) << "the socket's Y axis";
    // The rig spans the preview's width but stays clear of its edges.
    ASSERT_GT(lines, 100u);
    // With x0 313 and x1 627 the drawing must lie between 318 and 622, and the check after these
    // needs a width above 314 / 3 = 104 pixels. A rig that is cut off touches an edge; one drawn
    // far too small fails the width.
    EXPECT_GT(left, x0 + 4);
    EXPECT_LT(right, x1 - 4);
    EXPECT_GT(right - left, (x1 - x0) / 3);
}

TEST(CliSkeletonEditorWindow, AClipPosesTheBonesDifferentlyAtTwoTimesAndPlaysOn) {
    ASSERT_TRUE(fs::exists(kRig)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Data");
    fs::copy_file(kRig, ws.root / "Data" / "hero.fbx");
    // Every bone's pose is asked for at time 0 and again at 0.5 with identical command text, so
    // for each bone reply 0 belongs to the first time and reply 1 to the second.
    std::vector<std::string> commands = {"wait 2", Skel("open Data/hero.fbx"), "wait 1", Skel("clip 0"), Skel("time 0")};
    for (int b = 0; b < 13; ++b) commands.push_back(Skel("pose " + std::to_string(b)));
    commands.push_back(Skel("time 0.5"));
    for (int b = 0; b < 13; ++b) commands.push_back(Skel("pose " + std::to_string(b)));
    // These commands follow the pose queries so that playing on cannot disturb the two compared
    // times. Clip 5 lies outside the rig's single clip and must be refused.
    commands.insert(commands.end(), {Skel("stop"), Skel("play"), "wait 3", Skel("time 0.25"), Skel("clip 5")});
    std::string exec;
    for (const std::string& c : commands) exec += (exec.empty() ? "" : ";") + c;
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string clip = ExecReply(log, Skel("clip 0"));
    // The clip lasts 0.833 s, so the second sample at 0.5 s falls inside it.
    EXPECT_EQ(clip.rfind("clip Armature|ArmatureAction, 0.833 s, 13 tracks", 0), 0u) << clip << ExecTrail(log, {"Skeleton"});
    EXPECT_EQ(ExecReply(log, Skel("time 0.5")), "time 0.500");
    EXPECT_EQ(ExecReply(log, Skel("clip 5")), "editor.skeleton: no clip 5");
    int differ = 0;
    for (int b = 0; b < 13; ++b) {
        const std::string at0 = ExecReply(log, Skel("pose " + std::to_string(b)), 0);
        const std::string at5 = ExecReply(log, Skel("pose " + std::to_string(b)), 1);
        ASSERT_NE(at0.find(" at t=0.000: position ("), std::string::npos) << at0;
        ASSERT_NE(at5.find(" at t=0.500: position ("), std::string::npos) << at5;
        // Only the part from the first ": " on is compared. The text before it holds the time,
        // which differs between the two replies and would make every bone count as moved. The
        // assertions above guarantee that the separator is there.
        differ += at0.substr(at0.find(": ")) != at5.substr(at5.find(": "));
    }
    // One moved bone is enough, because a clip may leave some bones where they are.
    EXPECT_GT(differ, 0) << "no bone moved between 0 and 0.5 s";
}

TEST(CliSkeletonEditorWindow, MalformedDocumentsAreRefusedWithTheReasonAndStayAsTheyWere) {
    Workspace ws;
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "";  // every dialog cancelled
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    fs::create_directories(data);
    // The list is generated with 5000 entries, well above the reader's limit of 1024, and each
    // entry is valid by itself, so the count is the only reason to refuse it.
    json many = json::array();
    for (int i = 0; i < 5000; ++i) many.push_back({{"name", "B" + std::to_string(i)}});
    // The fields are put together into the expected log line. For range.skeleton that is
    // "Skeleton: deserialize rejected 'Data/range.skeleton': bone 1: parent 9 names no bone".
    struct Case {
        const char* file;
        std::string text;
        const char* refusal;  // the reader's log line before the path
        const char* reason;
    };
    const char* const rejected = "Skeleton: deserialize rejected";
    // Each document breaks a single rule, so the reason is unambiguous. In the range case two
    // bones make 0 and 1 the only indices, and 9 names neither.
    const Case cases[] = {
        {"type.zorvskel", R"({"type": "skeleton", "bones": [{"name": "Root", "position": "up"}]})", rejected,
         "bone 0: \"position\" is not an array of three numbers"},
        {"huge.zorvskel", json{{"bones", many}}.dump(), rejected, "\"bones\" holds 5000 entries, more than 1024"},
        {"range.skeleton", R"({"bones": [{"name": "Root"}, {"name": "Arm", "parent": 9}]})", rejected,
         "bone 1: parent 9 names no bone"},
        {"text.zorvskel", "not json at all", "Skeleton: parse failed for", "not a JSON document"},
    };
    std::string exec = "wait 2";
    for (const Case& c : cases) {
        std::ofstream(data / c.file) << c.text;
        // A save follows each refused open at once, so a document wrongly bound to the bad file
        // would overwrite it and show up in the comparison of contents below.
        exec += ";editor.open Data/" + std::string(c.file) + ";wait 1;" + Skel("save");
    }
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = "Data/" + std::string(c.file);
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Editor] " + std::string(c.refusal) + " '" + path + "': " + c.reason,
                                     "[App] --exec: editor.open " + path + " -> not opened: " + path + ": " + c.reason},
                                    &missing))
            << missing << "\n" << ExecTrail(log, {"Skeleton"});
        // The failed document is not bound to the file: Save asks for a path (none here) and writes nothing.
        EXPECT_EQ(ReadWholeFile(data / c.file), c.text);
    }
    // Comparing whole vectors checks the number of replies as well as their text: one refused save
    // for each of the four documents.
    EXPECT_EQ(ExecReplies(log, Skel("save")), std::vector<std::string>(4, "editor.skeleton: not saved"));
}

// At 960 x 540 the toolbar's Close button spans x 860..920, after Save, Save As..., Open... and Reimport.
TEST(CliSkeletonEditorWindow, TheCloseButtonAsksAboutUnsavedChangesAndSaveWritesThemFirst) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "Data");
    // A small document written by hand is enough here: it has two bones, and without a model
    // behind it no clips, which the counts line later confirms.
    std::ofstream(ws.root / "Data" / "arm.zorvskel")
        << R"({"type": "skeleton", "bones": [{"name": "Root"}, {"name": "Hand", "parent": 0, "position": [0, 1, 0]}]})";
    // The pointer goes to x 890, the middle of the button. Moving, pressing and releasing are kept
    // apart by waits so that each state is seen in a frame of its own, as with a real click.
    const std::string close = "input.mouse 890 20;wait 1;input.mouse 890 20 left down;wait 1;input.mouse 890 20 left up;wait 3";
    // The same "Bones: 2" query is sent before and after the answer. Reply 0 shows the editor
    // still drawn behind the question and reply 1 that it is gone.
    const std::string exec = "wait 2;editor.open Data/arm.zorvskel;wait 1;" + Skel("select 1") + ";" + Skel("socket add") +
                             ";wait 1;" + close + ";editor.drawn Unsaved Changes;editor.drawn Don't Save;editor.drawn Bones: 2;editor.confirm 1;wait 2;" +
                             "editor.drawn Bones: 2;" + Skel("bones");
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The question is drawn over the editor, which stays open until it is answered.
    EXPECT_EQ(ExecReply(log, "editor.drawn Unsaved Changes"), "Unsaved Changes") << ExecTrail(log, {"Skeleton"});
    EXPECT_NE(ExecReply(log, "editor.drawn Don't Save").find("Don't Save"), std::string::npos) << ExecTrail(log, {"Skeleton"});
    EXPECT_EQ(ExecReply(log, "editor.drawn Bones: 2", 0), "Bones: 2  Sockets: 1  Clips: 0");
    // Save writes the socket and then closes.
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[Editor] Skeleton: saved 'Data/arm.zorvskel' (2 bones, 1 sockets)", "[Editor] Skeleton: saved and closed"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Skeleton"});
    // The drawn text and the command's own reply are both checked, so an editor that is merely
    // hidden would not pass as closed.
    EXPECT_EQ(ExecReply(log, "editor.drawn Bones: 2", 1), "no drawn text contains Bones: 2");
    EXPECT_EQ(ExecReply(log, Skel("bones")), "editor.skeleton: the Skeleton Editor is not open");
    const json saved = json::parse(ReadWholeFile(ws.root / "Data" / "arm.zorvskel"));
    ASSERT_EQ(saved["sockets"].size(), 1u);
    EXPECT_EQ(saved["sockets"][0]["bone"], "Hand");
}

}  // namespace

// A write refused (a folder where the file would go) is reported and keeps the
// changes: the document stays modified and bound to its own path, where the
// next Save writes it with a final newline.
TEST(CliSkeletonEditorWindow, ARefusedSaveWarnsAndKeepsTheDocumentModified) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path data = ws.root / "Data";
    // The target's name is taken by a folder, so it cannot be opened for writing as a file. The
    // folder inside it also makes a plain remove fail, and its survival is checked at the end.
    fs::create_directories(data / "blocked.zorvskel" / "inside");
    std::ofstream(data / "arm.zorvskel") << R"({"type": "skeleton", "bones": [{"name": "Root"}, {"name": "Hand", "parent": 0}]})";
    // After the refused save the close must still ask, which shows the changes count as unsaved.
    // Cancel keeps the editor open; the save without a path must then go to arm.zorvskel and not
    // to the blocked name. The last close replies "closed" at once, since nothing is unsaved any
    // more.
    const std::string exec = "wait 2;editor.open Data/arm.zorvskel;wait 1;" + Skel("select 1") + ";" + Skel("socket add") + ";" +
                             Skel("save Data/blocked.zorvskel") + ";wait 1;" + Skel("close") + ";editor.confirm 3;wait 1;" +
                             Skel("save") + ";" + Skel("close");
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string unsaved = "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Skeleton: could not write 'Data/blocked.zorvskel'",
                                 "[App] --exec: " + Skel("save Data/blocked.zorvskel") + " -> editor.skeleton: not saved",
                                 "[App] --exec: " + Skel("close") + " -> " + unsaved,
                                 "[Editor] Skeleton: saved 'Data/arm.zorvskel' (2 bones, 1 sockets)",
                                 "[App] --exec: " + Skel("close") + " -> closed"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Skeleton"});
    EXPECT_TRUE(fs::is_directory(data / "blocked.zorvskel" / "inside"));
    const std::string text = ReadWholeFile(data / "arm.zorvskel");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Together with the check before it, this fixes the ending as a closing brace and exactly one
    // newline.
    EXPECT_EQ(text[text.size() - 2], '}');
    const json saved = json::parse(text);
    ASSERT_EQ(saved["sockets"].size(), 1u);
    EXPECT_EQ(saved["sockets"][0]["bone"], "Hand");
}
