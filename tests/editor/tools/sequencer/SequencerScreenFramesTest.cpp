// The sequencer inside the running editor, driven by its buttons, the mouse on
// its timeline and "editor.sequencer" commands: a new document from the Window
// menu, tracks and keys, the preview moving the crate, saves the runtime plays,
// refused and hostile files.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/tools/sequencer/SequencerScreen.h"
#include "gameplay/SequencePlayer.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

using gameplay::LevelSequence;
using nlohmann::json;

// The timeline's left edge and the ruler's top with the screen at 1280 x 720:
// 32 of header, 100 of transport, 260 of track list.
constexpr float kTimelineX = 260.0f;
constexpr float kTimelineY = 132.0f;
constexpr float kPps = 60.0f;

class SequencerFrames : public EditorFrames {
protected:
    // The screen's dialogs answer from `openAnswer` and `dialogAnswer` and note their titles.
    void SetUp() override {
        EditorFrames::SetUp();
        // Paths typed at the console are taken inside the current folder only.
        previous = fs::current_path();
        fs::current_path(root);
        platform::SetFileDialogAnswer([this](const std::string& title) -> std::optional<std::string> {
            dialogTitles.push_back(title);
            return title.rfind("Open", 0) == 0 ? openAnswer : dialogAnswer;
        });
    }
    void TearDown() override {
        platform::SetFileDialogAnswer({});
        fs::current_path(previous);
        EditorFrames::TearDown();
    }
    fs::path previous;
    SequencerScreen& Screen() { return AssetEditor<SequencerScreen>(AssetEditorKind::Sequence); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    // The middle of row `row` at `seconds` on the timeline.
    static glm::vec2 RowAt(int row, float seconds) {
        return {kTimelineX + seconds * kPps, kTimelineY + 22.0f + 28.0f * static_cast<float>(row) + 13.0f};
    }
    void RightClickAt(glm::vec2 p) {
        MoveMouse(p.x, p.y);
        Step();
        next.mouseDown[1] = 1;
        next.mousePressed[1] = 1;
        Step();
        next.mouseDown[1] = 0;
        next.mouseReleased[1] = 1;
        Step();
    }
    glm::vec3 CratePosition() {
        const EntityID crate = Find("Crate");
        if (!crate.IsValid() || !world.HasComponent<Transform>(crate)) {
            ADD_FAILURE() << "no crate";
            return glm::vec3(-1.0f);
        }
        return world.GetComponent<Transform>(crate).position;
    }
    bool Drawn(const std::string& text) const { return FindText(text) != nullptr; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }
    test::CapturedLog log;
};

TEST_F(SequencerFrames, TheWindowMenuOpensANewSequenceAndAKeyedTrackMovesTheCrate) {
    ASSERT_EQ(Console("editor.open " + scenePath), "opened " + scenePath);
    ASSERT_TRUE(Find("Crate").IsValid());
    // The entry sits among the Window menu's visual editors.
    ASSERT_TRUE(ClickText("Window"));
    ASSERT_TRUE(ClickText("Visual Editors"));
    ASSERT_TRUE(ClickText("Sequencer (Level Sequence)"));
    Step();
    SequencerScreen& screen = Screen();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Sequencer));
    EXPECT_TRUE(Drawn("Sequencer   (unsaved)"));
    EXPECT_TRUE(Drawn("0.00s / 5.00s (frame 0/150)"));
    EXPECT_TRUE(Drawn("(no track selected)"));
    ASSERT_NE(screen.Document(), nullptr);
    EXPECT_TRUE(screen.Document()->tracks.empty());
    EXPECT_FALSE(screen.IsDirty());
    // The ruler of a 5 s sequence: 0 to 5, whatever the width.
    EXPECT_TRUE(Drawn("5s"));
    EXPECT_FALSE(Drawn("6s"));

    ASSERT_TRUE(ClickText("+ Transform"));
    ASSERT_EQ(screen.Document()->tracks.size(), 1u);
    EXPECT_EQ(screen.Document()->tracks[0].name, "Transform");
    EXPECT_EQ(screen.SelectedTrack(), -1);
    EXPECT_TRUE(screen.IsDirty());
    Step();
    EXPECT_TRUE(Drawn("Sequencer   (unsaved) *"));

    // A right-click on a row that was not selected adds nothing; the left click selects it.
    RightClickAt(RowAt(0, 1.0f));
    EXPECT_TRUE(screen.Document()->tracks[0].transformKeys.empty());
    ASSERT_TRUE(ClickText("Transform [Transform] -> (no target)"));
    EXPECT_EQ(screen.SelectedTrack(), 0);
    EXPECT_TRUE(Drawn("Right-click on the row to add a key."));
    RightClickAt(RowAt(0, 1.0f));
    RightClickAt(RowAt(0, 12.0f));  // past the end: at the duration exactly
    const auto& keys = screen.Document()->tracks[0].transformKeys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[0].time, 1.0f);
    EXPECT_FLOAT_EQ(keys[1].time, 5.0f);

    EXPECT_EQ(Console("editor.sequencer set target Crate"), "set target");
    EXPECT_EQ(Console("editor.sequencer select 0 0"), "selected 0/0");
    EXPECT_EQ(Console("editor.sequencer set pos 0 1 0"), "set pos");
    EXPECT_EQ(Console("editor.sequencer select 0 1"), "selected 0/1");
    EXPECT_EQ(Console("editor.sequencer set pos 8 1 0"), "set pos");
    Step();
    EXPECT_TRUE(Drawn("Transform [Transform] -> Crate"));
    // Before the first key the preview holds the first key's pose.
    EXPECT_EQ(CratePosition(), glm::vec3(0.0f, 1.0f, 0.0f));

    // Played with the fixed 1/60 s step: 180 frames after the start, 3 s in, halfway between the keys.
    EXPECT_EQ(Console("editor.sequencer scrub 0"), "1 tracks, 0.00s / 5.00s (frame 0/150), stopped, looping, selected 0/1, modified");
    EXPECT_EQ(Console("editor.sequencer loop off"), "1 tracks, 0.00s / 5.00s (frame 0/150), stopped, selected 0/1, modified");
    ASSERT_TRUE(ClickText("Play"));  // the click's own frames play too
    const float started = screen.Preview().time;
    EXPECT_TRUE(screen.Preview().playing);
    const int frames = static_cast<int>(std::lround((3.0f - started) * 60.0f));
    Steps(frames);
    EXPECT_NEAR(screen.Preview().time, 3.0f, 1e-3f);
    EXPECT_NEAR(CratePosition().x, 4.0f, 1e-2f);
    EXPECT_TRUE(Drawn("Pause"));
    Steps(200);  // looping off: it stops at the end
    EXPECT_FALSE(screen.Preview().playing);
    EXPECT_EQ(screen.Preview().time, 5.0f);
    EXPECT_NEAR(CratePosition().x, 8.0f, 1e-4f);
    EXPECT_TRUE(Drawn("5.00s / 5.00s (frame 150/150)"));

    // A click in the ruler band seeks; the transport's step buttons move one frame.
    ClickAt({kTimelineX + 1.25f * kPps, kTimelineY + 10.0f});
    EXPECT_NEAR(screen.Preview().time, 1.25f, 1e-4f);
    EXPECT_TRUE(Drawn("1.25s / 5.00s (frame 38/150)"));
    ASSERT_TRUE(ClickText(">>|"));
    EXPECT_NEAR(screen.Preview().time, 1.25f + 1.0f / 30.0f, 1e-4f);
    ASSERT_TRUE(ClickText("Stop"));
    EXPECT_EQ(screen.Preview().time, 0.0f);
    ASSERT_TRUE(ClickText("|<<"));
    EXPECT_EQ(screen.Preview().time, 0.0f);

    // A key dragged past its neighbour keeps its place in the list.
    const glm::vec2 from = RowAt(0, 1.0f);
    MoveMouse(from.x, from.y);
    Step();
    Press();
    Step();
    EXPECT_TRUE(screen.IsDraggingKey());
    EXPECT_EQ(screen.SelectedItem(), 0);
    MoveMouse(kTimelineX + 4.5f * kPps, from.y);
    Step();
    Release();
    Step();
    EXPECT_FALSE(screen.IsDraggingKey());
    EXPECT_FLOAT_EQ(keys[0].time, 4.5f);
    EXPECT_FLOAT_EQ(keys[1].time, 5.0f);
    EXPECT_EQ(screen.SelectedItem(), 0);

    // Saved, the runtime's reader gets the same keys and its player puts the crate on them.
    const std::string path = "slide.zorvseq";
    EXPECT_EQ(Console("editor.sequencer save ../slide.zorvseq").rfind("editor.sequencer: refused '../slide.zorvseq': ", 0), 0u);
    EXPECT_FALSE(fs::exists(root.parent_path() / "slide.zorvseq"));
    EXPECT_EQ(Console("editor.sequencer save " + path), "saved " + path);
    Step();
    EXPECT_FALSE(screen.IsDirty());
    EXPECT_TRUE(Drawn("Sequencer   " + path));
    std::ifstream in(path, std::ios::binary);
    const std::optional<LevelSequence> saved = LevelSequence::FromJson(json::parse(in));
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->tracks.size(), 1u);
    EXPECT_EQ(saved->tracks[0].target, "Crate");
    gameplay::SequencePlayer player;
    player.SetSequence(&*saved);
    player.Seek(5.0f);
    player.Tick(0.0f, world);
    EXPECT_NEAR(CratePosition().x, 8.0f, 1e-4f);

    // Saved, Close returns to the level at once.
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_FALSE(screen.IsOpen());
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
}

TEST_F(SequencerFrames, ThePropertiesPanelShowsTheFieldsOfEachKindAndDeletesEntries) {
    ASSERT_EQ(Console("editor.sequencer open"), "opened (unsaved) (0 tracks, 0.00s / 5.00s (frame 0/150), stopped, looping, selected -1/-1)");
    struct Case {
        const char* kind;
        std::vector<const char*> shown;  // with an entry selected
        const char* removeButton;
        const char* bare;  // shown without an entry; empty for nothing
    };
    const Case cases[] = {
        {"Transform", {"Time", "Pos X", "Pos Y", "Pos Z", "Scale X", "Scale Y", "Scale Z"}, "Delete key",
         "Right-click on the row to add a key."},
        {"Property", {"Property name", "Time", "Value"}, "Delete key", "Property name"},
        {"Audio", {"Start (s)", "End (s)", "Volume", "Clip path"}, "Delete section", ""},
        {"Event", {"Time", "Event name"}, "Delete key", ""},
        {"CameraCut", {"Start (s)", "End (s)", "Camera entity"}, "Delete section", ""},
        {"Subsequence", {"Start (s)", "End (s)", "Time scale", "Asset path"}, "Delete section", ""},
    };
    SequencerScreen& screen = Screen();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const std::string index = std::to_string(i);
        EXPECT_EQ(Console(std::string("editor.sequencer addtrack ") + c.kind), "added track " + index);
        EXPECT_EQ(Console("editor.sequencer select " + index), "selected " + index + "/-1");
        Step();
        EXPECT_TRUE(Drawn("Name"));
        EXPECT_TRUE(Drawn("Target Entity"));
        EXPECT_FALSE(Drawn(c.removeButton));
        if (*c.bare) {
            EXPECT_TRUE(Drawn(c.bare));
        }
        // Beyond the end: at the duration, a section ending a second past it.
        EXPECT_EQ(Console("editor.sequencer addkey 9"), "added item 0 to track " + index);
        Step();
        for (const char* label : c.shown) EXPECT_TRUE(Drawn(label)) << label;
        ASSERT_TRUE(ClickText(c.removeButton));
        EXPECT_EQ(screen.SelectedItem(), -1);
        Step();
        EXPECT_FALSE(Drawn(c.removeButton));
    }
    const auto& tracks = screen.Document()->tracks;
    EXPECT_TRUE(tracks[0].transformKeys.empty());
    EXPECT_TRUE(tracks[2].audioSections.empty());

    // A section's end may be put before its start; it is kept as typed.
    EXPECT_EQ(Console("editor.sequencer select 2"), "selected 2/-1");
    EXPECT_EQ(Console("editor.sequencer addkey 5"), "added item 0 to track 2");
    EXPECT_FLOAT_EQ(tracks[2].audioSections[0].end, 6.0f);
    EXPECT_EQ(Console("editor.sequencer set end 1"), "set end");
    EXPECT_EQ(Console("editor.sequencer set volume 3"), "set volume");
    EXPECT_FLOAT_EQ(tracks[2].audioSections[0].end, 1.0f);
    EXPECT_FLOAT_EQ(tracks[2].audioSections[0].volume, 1.0f);
    EXPECT_EQ(Console("editor.sequencer set time 2"), "editor.sequencer: a Audio track has no field time taking 2");

    // Deleting a track above the selected one keeps the index; deleting the selected one clears it.
    EXPECT_EQ(Console("editor.sequencer deltrack 0"), "deleted track 0 (5 tracks, 0.00s / 5.00s (frame 0/150), stopped, looping, selected 2/0, modified)");
    EXPECT_EQ(tracks[2].kind, 3);
    EXPECT_EQ(Console("editor.sequencer deltrack 2"),
              "deleted track 2 (4 tracks, 0.00s / 5.00s (frame 0/150), stopped, looping, selected -1/-1, modified)");

    // A section is picked by a click inside it; one whose end lies before its start is drawn but never picked.
    EXPECT_EQ(Console("editor.sequencer addtrack Audio"), "added track 4");
    EXPECT_EQ(Console("editor.sequencer select 4"), "selected 4/-1");
    EXPECT_EQ(Console("editor.sequencer addkey 1"), "added item 0 to track 4");
    EXPECT_EQ(Console("editor.sequencer select 4"), "selected 4/-1");
    ClickAt(RowAt(4, 1.5f));
    EXPECT_EQ(screen.SelectedTrack(), 4);
    EXPECT_EQ(screen.SelectedItem(), 0);
    EXPECT_TRUE(Drawn("Delete section"));
    EXPECT_EQ(Console("editor.sequencer set end 0.5"), "set end");
    EXPECT_EQ(Console("editor.sequencer select 4"), "selected 4/-1");
    ClickAt(RowAt(4, 1.0f));
    ClickAt(RowAt(4, 0.75f));
    EXPECT_EQ(screen.SelectedItem(), -1);
    EXPECT_FALSE(screen.IsDraggingKey());
}

TEST_F(SequencerFrames, LengthsAreHeldToWhatTheClockAndTheRulerCanWalk) {
    EXPECT_EQ(Console("editor.sequencer open").rfind("opened (unsaved)", 0), 0u);
    struct Case {
        const char* command;
        const char* reply;
    };
    const Case cases[] = {
        {"editor.sequencer duration 0", "duration 0.001000"},
        {"editor.sequencer duration -3", "duration 0.001000"},
        {"editor.sequencer duration 1e30", "duration 86400.000000"},
        {"editor.sequencer fps 0.5", "fps 30.000000"},
        {"editor.sequencer fps 1e9", "fps 1000.000000"},
        {"editor.sequencer duration inf", nullptr},
        {"editor.sequencer scrub nan", nullptr},
    };
    for (const Case& c : cases) {
        const std::string reply = Console(c.command);
        if (c.reply) {
            EXPECT_EQ(reply, c.reply) << c.command;
        } else {
            EXPECT_EQ(reply.rfind("usage: editor.sequencer", 0), 0u) << c.command << " -> " << reply;
        }
    }

    // A file asking for 1e30 s loads clamped, says so, and draws only the seconds on screen.
    Write("huge.zorvseq", R"({"type": "levelSequence", "duration": 1e30, "fps": 60,
        "tracks": [{"type": 0, "name": "Slide", "target": "Crate", "keys": [{"t": 0, "p": [1, 0, 0]}, {"t": 1e30, "p": [9, 0, 0]}]}]})");
    const std::string path = "huge.zorvseq";
    EXPECT_EQ(Console("editor.sequencer open " + path).rfind("opened " + path + " (1 tracks, 0.00s / 86400.00s (frame 0/5184000)", 0), 0u);
    EXPECT_TRUE(log.Has("duration 1e+30 s out of range, clamped to 86400 s")) << log.Dump();
    Steps(3);
    SequencerScreen& screen = Screen();
    EXPECT_EQ(screen.Document()->duration, 86400.0f);
    // 740 pixels of timeline at 60 px/s: 0 to 12 s.
    EXPECT_TRUE(Drawn("12s"));
    EXPECT_FALSE(Drawn("13s"));
    size_t labels = 0;
    for (const ui::TextCmd* t : Texts())
        if (t->size == 12.0f) ++labels;
    EXPECT_EQ(labels, 13u);
    EXPECT_EQ(Console("editor.sequencer zoom 10"), "zoom 10.000000");
    Step();
    EXPECT_TRUE(Drawn("74s"));
    EXPECT_FALSE(Drawn("75s"));
    EXPECT_NE(Console("editor.sequencer scrub 1e9").find("86400.00s / 86400.00s (frame 5184000/5184000)"), std::string::npos);
}

TEST_F(SequencerFrames, AFileThatDoesNotLoadNeverBindsItsPath) {
    Write("broken.zorvseq", R"({"duration": "long"})");
    Write("good.zorvseq", R"({"duration": 2, "tracks": [{"type": 3, "name": "Cues", "keys": [{"t": 1, "n": "go"}]}]})");
    const std::string broken = "broken.zorvseq";
    const std::string good = "good.zorvseq";

    // Opened directly: an untitled document, so a Save cannot write over the file.
    EXPECT_EQ(Console("editor.sequencer open " + broken).rfind("not opened: " + broken + ": ", 0), 0u);
    EXPECT_TRUE(log.Has("Level Sequence: deserialize rejected '" + broken + "'")) << log.Dump();
    SequencerScreen& screen = Screen();
    EXPECT_TRUE(screen.Path().empty());

    // "Open..." with it keeps the document on screen as it was (the edit is asked about first).
    ASSERT_EQ(Console("editor.sequencer open " + good).rfind("opened " + good + " (1 tracks", 0), 0u);
    EXPECT_EQ(Console("editor.sequencer addtrack Event"), "added track 1");
    openAnswer = broken;
    Step();
    ASSERT_TRUE(ClickText("Open..."));
    Step();
    ASSERT_TRUE(ClickText("Don't Save"));
    EXPECT_EQ(dialogTitles.back(), "Open Level Sequence");
    EXPECT_EQ(screen.Path(), good);
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_EQ(screen.Document()->tracks.size(), 2u);
    EXPECT_TRUE(Drawn("Sequencer   " + good + " *"));
    EXPECT_EQ(R"({"duration": "long"})", [&] {
        std::ifstream in(broken, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }());

    // "Save" of an untitled document asks for a path; cancelled, it stays untitled and modified.
    EXPECT_EQ(Console("editor.sequencer new").rfind("opened (unsaved) (0 tracks", 0), 0u);
    EXPECT_EQ(Console("editor.sequencer addtrack Audio"), "added track 0");
    dialogAnswer.clear();
    Step();
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_EQ(dialogTitles.back(), "Save Level Sequence");
    EXPECT_TRUE(screen.Path().empty());
    EXPECT_TRUE(screen.IsDirty());

    // Closed, the screen is neither drawn nor ticked; the player keeps its state for the next opening.
    EXPECT_EQ(Console("editor.sequencer new").rfind("opened (unsaved) (0 tracks", 0), 0u);
    EXPECT_EQ(Console("editor.sequencer play"), "0 tracks, 0.00s / 5.00s (frame 0/150), playing, looping, selected -1/-1");
    Steps(6);
    const float time = screen.Preview().time;
    EXPECT_NEAR(time, 0.1f, 1e-4f);
    EXPECT_EQ(Console("editor.sequencer close"), "closed");
    Steps(6);
    EXPECT_EQ(screen.Preview().time, time);
    EXPECT_TRUE(screen.Preview().playing);
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
    for (const ui::TextCmd* t : Texts()) EXPECT_EQ(t->text.rfind("Sequencer   ", 0), std::string::npos) << t->text;
    EXPECT_EQ(Console("editor.sequencer state"), "the sequencer is not open");
}

// The new-asset row beside the skeleton's writes an empty sequence, the one the runtime reads, and opens it.
TEST_F(SequencerFrames, TheNewAssetRowWritesAnEmptySequenceAndOpensIt) {
    int index = -1, skeleton = -1;
    const auto kinds = GetNewAssetKinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i].displayName == std::string_view("Level Sequence")) index = static_cast<int>(i);
        if (kinds[i].displayName == std::string_view("Skeleton")) skeleton = static_cast<int>(i);
    }
    ASSERT_GE(index, 0);
    EXPECT_EQ(index, skeleton + 1);
    const NewAssetKind& kind = kinds[static_cast<size_t>(index)];
    EXPECT_EQ(kind.defaultName, std::string_view("NewSequence"));
    EXPECT_EQ(kind.extension, std::string_view(".zorvseq"));
    EXPECT_EQ(kind.assetType, static_cast<uint8_t>(AssetEditorKind::Sequence));
    EXPECT_EQ(kind.category, std::string_view("Animation"));
    const std::string path = CreateNewAsset(app->Context(), index, (root / "Assets").string());
    ASSERT_EQ(path, (root / "Assets" / "NewSequence.zorvseq").string());
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Sequencer));
    EXPECT_EQ(Screen().Path(), path);
    EXPECT_FALSE(Screen().IsDirty());
    std::ifstream in(path, std::ios::binary);
    const json written = json::parse(in, nullptr, false);
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["type"], "levelSequence");
    const std::optional<LevelSequence> read = LevelSequence::FromJson(written);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->duration, 5.0f);
    EXPECT_EQ(read->fps, 30.0f);
    EXPECT_TRUE(read->tracks.empty());
}

}  // namespace
}  // namespace zorv::editor::frames
