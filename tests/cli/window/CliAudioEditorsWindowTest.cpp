// The audio tools in the running editor, driven with "--exec": the sound cue
// and SynthSounds editors open from the Window menu, edit and save documents
// that the engine's audio then plays, looping graphs from a mod load and play
// without a hang and say what they cut, and the Audio Debug window and the
// Audio Mixer show the voice that plays.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

// One second of a 16-bit mono sine at full scale.
void WriteToneWav(const fs::path& path) {
    constexpr uint32_t rate = 44100;
    std::vector<int16_t> pcm(rate);
    // At 44100 samples per second a 441 Hz tone takes 100 samples per cycle, so the second holds
    // 441 whole cycles. The peak of 32000, first reached at i = 25, stays below the 32767 an
    // int16_t can hold.
    for (uint32_t i = 0; i < rate; ++i) pcm[i] = static_cast<int16_t>(std::lround(32000.0 * std::sin(6.283185307 * 441.0 * i / rate)));
    // These write the value's bytes as they lie in memory. WAV fields are little-endian, so the
    // helpers fit little-endian machines.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // Two bytes per sample: 44100 * 2 = 88200.
    const uint32_t bytes = rate * 2;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the fmt chunk and 8
    // for the data header make 36, plus 88200 of samples gives 88236.
    u32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    // Length of the fmt fields that follow, 16 bytes for plain PCM. Their order is fixed by the
    // format: encoding, channels, sample rate, bytes per second, bytes per frame, bits per sample.
    u32(out, 16);
    u16(out, 1);
    u16(out, 1);
    u32(out, rate);
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
}

// A file that is missing or not valid JSON comes back as a discarded value, for which is_object()
// is false, rather than as an exception.
json ReadJson(const fs::path& path) { return json::parse(ReadWholeFile(path), nullptr, false); }

// GoogleTest makes a new fixture object for each test, so the tests share no workspace and files
// saved by one are not seen by another.
class CliAudioEditors : public ::testing::Test {
protected:
    // Leaves an installed engine and Data/tone.wav, the clip the cues name. Tests add their own
    // files and environment variables after this and before calling Run.
    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::create_directories(ws.root / "Data");
        WriteToneWav(ws.root / "Data" / "tone.wav");
    }
    // The frame count has to leave room for the waits and commands in exec, so a longer script
    // needs a larger number.
    std::vector<std::string> Run(const std::string& exec, int frames) {
        return RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=" + std::to_string(frames), "--exec=" + exec});
    }
    Workspace ws;
    fs::path program;
};

// The cue's volume of 0.5 must arrive as 0.500 on SFX and on Master, while Music and Dialogue stay
// at zero. While SFX is muted, setting its volume to 0.3 is turned down, and unmuting brings back
// 1.00, so the 0.3 isn't kept for later either.
TEST_F(CliAudioEditors, ASoundCueMadeInItsEditorPlaysAtItsLevelAndTheAudioWindowsShowTheVoice) {
    // One frame from the play to the readings, so the meters have not decayed yet.
    const std::string exec =
        "wait 2;editor.menu Window Sound Cue;wait 1;editor.soundcue show;editor.soundcue select 2;"
        "editor.soundcue set clip Data/tone.wav;editor.soundcue set volume 0.5;editor.soundcue save Data/hit.zorvcue;"
        "editor.panel Audio Debug;editor.menu Window Audio Mixer;wait 1;"
        "editor.audio play Data/hit.zorvcue;editor.audio levels;editor.audio show;editor.mixer show;wait 1;"
        "editor.mixer mute SFX;editor.mixer volume SFX 0.3;editor.audio show;editor.mixer mute SFX;editor.audio show;editor.mixer back;wait 1";
    const std::vector<std::string> log = Run(exec, 16);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.menu Window Sound Cue -> pressed Sound Cue",
                                 "[App] --exec: editor.soundcue show -> output 1, next 3; 1 Output (360,80) -> 2@1; 2 WavPlayer (80,80)",
                                 "[App] --exec: editor.soundcue set volume 0.5 -> set volume",
                                 "[Editor] Sound Cue saved: Data/hit.zorvcue",
                                 "[App] --exec: editor.audio play Data/hit.zorvcue -> started 1 voice for Data/hit.zorvcue",
                                 "[App] --exec: editor.audio levels -> Master 0.500, SFX 0.500, Music 0.000, Dialogue 0.000",
                                 "[App] --exec: editor.audio show -> Active voices: 1 | Master 1.00 | Master m - 1.00 | SFX m s 1.00",
                                 "[App] --exec: editor.mixer show -> Master 0.0 dB level 0.50 | SFX 0.0 dB level 0.50 | Music 0.0 dB level 0.00",
                                 "[App] --exec: editor.mixer mute SFX -> SFX muted",
                                 "[App] --exec: editor.mixer volume SFX 0.3 -> SFX is muted",
                                 "[App] --exec: editor.audio show -> Active voices: 1 | Master 1.00 | Master m - 1.00 | SFX m s 0.00",
                                 "[App] --exec: editor.mixer mute SFX -> SFX unmuted",
                                 "[App] --exec: editor.audio show -> Active voices: 1 | Master 1.00 | Master m - 1.00 | SFX m s 1.00",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Sound Cue", "Audio"});
    // What was saved is the runtime's cue, with no editor data in it.
    const json cue = ReadJson(ws.root / "Data" / "hit.zorvcue");
    // Stops here if the save produced no readable document, since the lines below index into it.
    ASSERT_TRUE(cue.is_object());
    EXPECT_EQ(cue["type"], "soundCue");
    EXPECT_EQ(cue["outputID"], 1);
    // The size is asserted before nodes are taken by index, as reading past the end of a const
    // JSON array is undefined.
    ASSERT_EQ(cue["nodes"].size(), 2u);
    EXPECT_EQ(cue["nodes"][1]["clip"], "Data/tone.wav");
    EXPECT_EQ(cue["nodes"][1]["volume"], 0.5);
    // Compared as a whole array, so an extra link or an extra member in the link would fail.
    EXPECT_EQ(cue["nodes"][0]["children"], json::parse(R"([{"id": 2, "w": 1.0}])"));
}

// The Audio Debug window lists each entity with a sound source, its name padded
// to its column, where it stands and how loud; its filter ignores case.
TEST_F(CliAudioEditors, TheAudioDebugWindowListsTheSourcesTheFilterLets) {
    // The scene supplies the Crate entity that the script selects. The first listing shows it
    // starts without any audio source, so the row seen later comes from the component added here.
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const std::string exec =
        "wait 2;editor.open Main.json;editor.panel Audio Debug;wait 1;editor.audio show;editor.select Crate;"
        "editor.details add Audio Source;wait 1;editor.audio show;editor.audio filter CRA;editor.audio show;"
        "editor.audio filter rain;editor.audio show;wait 1";
    const std::vector<std::string> log = Run(exec, 14);
    ASSERT_FALSE(log.empty());
    // One command is given four times, so all its replies are collected in order: before the
    // source is added, after it, with the filter CRA and with the filter rain.
    const std::vector<std::string> shown = ExecReplies(log, "editor.audio show");
    ASSERT_EQ(shown.size(), 4u) << ExecTrail(log, {"Audio"});
    const std::string none = " | No AudioSource entities in world.";
    // "Crate" has 5 characters and 27 spaces follow, which fills a column of 32; the two further
    // spaces separate it from the position.
    const std::string crate = " | Crate" + std::string(27, ' ') + "  pos=(0.0,0.5,0.0)  vol=1.00  3D";
    // Only the end is compared, because the text before it reports voices and buses, which this
    // test doesn't cover.
    EXPECT_TRUE(shown[0].ends_with(none)) << shown[0];
    EXPECT_TRUE(shown[1].ends_with(crate)) << shown[1];
    EXPECT_TRUE(shown[2].ends_with(crate)) << "the filter CRA matches Crate: " << shown[2];
    EXPECT_TRUE(shown[3].ends_with(none)) << shown[3];
}

// Node 3 exists only for a while: it is added, its input of -4 comes back as 0, and it is deleted
// before the render. The saved file must therefore hold the two starting nodes with the one edit
// made to node 2.
TEST_F(CliAudioEditors, ASynthSoundEditedRendersOneSecondAndThePlayedFileIsTheSaved) {
    const std::string exec =
        "wait 2;editor.menu Window SynthSounds;wait 1;editor.synth select 2;editor.synth set b 0.25;editor.synth add Square;"
        "editor.synth select 3;editor.synth set inA -4;editor.synth delete;editor.synth render;editor.synth save Data/tone.zorvmeta;"
        "editor.audio play Data/tone.zorvmeta;editor.audio show;wait 1";
    const std::vector<std::string> log = Run(exec, 10);
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.menu Window SynthSounds -> pressed SynthSounds",
                                 "[App] --exec: editor.synth add Square -> added node 3",
                                 "[App] --exec: editor.synth set inA -4 -> inA 0",
                                 "[App] --exec: editor.synth delete -> deleted 3",
                                 "[Audio] SynthSounds render: 44100 samples produced",
                                 "[App] --exec: editor.synth render -> 44100 samples",
                                 "[Editor] SynthSounds saved: Data/tone.zorvmeta",
                                 "[App] --exec: editor.audio play Data/tone.zorvmeta -> started 1 voice for Data/tone.zorvmeta",
                                 "[App] --exec: editor.audio show -> Active voices: 1"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"SynthSounds", "Audio"});
    const json graph = ReadJson(ws.root / "Data" / "tone.zorvmeta");
    ASSERT_TRUE(graph.is_object());
    EXPECT_EQ(graph["type"], "synthSounds");
    // Node 3 is gone, yet the counter stays at 4, so the number of a deleted node isn't handed out
    // again.
    EXPECT_EQ(graph["nextID"], 4);
    ASSERT_EQ(graph["nodes"].size(), 2u);
    // The output still reads node 2, untouched by the edits around it.
    EXPECT_EQ(graph["nodes"][0]["inA"], 2);
    EXPECT_EQ(graph["nodes"][1]["b"], 0.25);
}

TEST_F(CliAudioEditors, LoopingGraphsFromAModLoadAndPlayWithoutAHangAndSayWhatTheyCut) {
    // Node 2 links to itself on both sides of its link to node 3. Cutting the first loop must not
    // end the walk over the other children, or the tone behind node 3 would not be reached and no
    // voice would start.
    std::ofstream(ws.root / "Data" / "loop.zorvcue")
        << R"({"type": "soundCue", "outputID": 1, "nextID": 4, "nodes": [
              {"id": 1, "type": 0, "children": [{"id": 2, "w": 1}]},
              {"id": 2, "type": 3, "children": [{"id": 2, "w": 1}, {"id": 3, "w": 1}, {"id": 2, "w": 1}]},
              {"id": 3, "type": 1, "clip": "Data/tone.wav", "volume": 0.5}]})";
    // Two loops in one graph: node 2 reads itself through inA, and through inB it reads node 1,
    // which reads node 2 again.
    std::ofstream(ws.root / "Data" / "loop.zorvmeta")
        << R"({"type": "synthSounds", "outputID": 1, "nextID": 3, "nodes": [
              {"id": 1, "type": 0, "inA": 2}, {"id": 2, "type": 8, "inA": 2, "inB": 1}]})";
    // Each file goes through the editor's loader and through the engine's playback, because both
    // walk the graph and both must get past the loop.
    const std::string exec =
        "wait 2;editor.open Data/loop.zorvcue;wait 1;editor.soundcue show;editor.audio play Data/loop.zorvcue;"
        "editor.open Data/loop.zorvmeta;wait 1;editor.synth render;editor.audio play Data/loop.zorvmeta;wait 1";
    const std::vector<std::string> log = Run(exec, 10);
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The loop is reported once by the editor and again by the audio side. The listing still shows
    // 2@1 3@1 2@1, so loading warns about the links but keeps them in the document.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] SoundCueEditor: node 2 of 'Data/loop.zorvcue' leads back to itself; when played the loop is not followed",
                                 "[Editor] Sound Cue loaded: Data/loop.zorvcue",
                                 "[App] --exec: editor.soundcue show -> output 1, next 4; 1 Output (0,0) -> 2@1; 2 Mixer (0,0) -> 2@1 3@1 2@1",
                                 "[Audio] Sound cue Data/loop.zorvcue: node 2 leads back to itself; the loop is not followed",
                                 "[App] --exec: editor.audio play Data/loop.zorvcue -> started 1 voice for Data/loop.zorvcue",
                                 "[Editor] SynthSoundsEditor: node 2 of 'Data/loop.zorvmeta' reads itself through its inputs",
                                 "[Editor] SynthSounds loaded: Data/loop.zorvmeta",
                                 "[Audio] SynthSounds render: node 2 reads itself through its inputs; that input is silent",
                                 "[Audio] SynthSounds render: 44100 samples produced",
                                 "[Audio] Synth sound Data/loop.zorvmeta: node 2 reads itself through its inputs; that input is silent",
                                 "[App] --exec: editor.audio play Data/loop.zorvmeta -> started 1 voice for Data/loop.zorvmeta",
                                 "[Editor] EditorApp shut down"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Sound", "Synth", "loop"});
}

TEST_F(CliAudioEditors, AFileThatFailsToLoadOpensUntitledSoSavingCannotOverwriteIt) {
    // Valid JSON whose id is text where a number belongs, so it passes the parser and fails while
    // the members are read. The synth file below is cut off instead and fails in the parser.
    const std::string broken = R"({"type": "soundCue", "nodes": [{"id": "one"}]})";
    std::ofstream(ws.root / "Data" / "broken.zorvcue") << broken;
    std::ofstream(ws.root / "Data" / "broken.zorvmeta") << "{\"nodes\": [";
    // An untitled document has no path, so a save without one has to ask for it. This variable
    // answers the file dialog, which nobody could do in a scripted run, and must be set before Run
    // starts the engine.
    ws.extraEnv["ZORV_FILE_DIALOG_ANSWER"] = "Data/rescued.zorvcue";
    const std::string exec =
        "wait 2;editor.soundcue open Data/broken.zorvcue;editor.soundcue save;"
        "editor.synth open Data/broken.zorvmeta;editor.synth show;wait 1";
    const std::vector<std::string> log = Run(exec, 8);
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The save goes to the dialog's answer, which shows that the failed open didn't leave
    // broken.zorvcue as the document's path.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Sound Cue: deserialize rejected 'Data/broken.zorvcue': a member has the wrong type",
                                 "[Editor] AssetEditorScreen: failed to load 'Data/broken.zorvcue', opening an untitled document",
                                 "[App] --exec: editor.soundcue open Data/broken.zorvcue -> not opened: Data/broken.zorvcue: a member has the wrong type",
                                 "[Editor] Sound Cue saved: Data/rescued.zorvcue",
                                 "[Editor] SynthSounds: parse failed for 'Data/broken.zorvmeta'",
                                 "[App] --exec: editor.synth open Data/broken.zorvmeta -> not opened: Data/broken.zorvmeta: not a JSON document"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Sound", "Synth"});
    // Exact text, so even a save that only reformatted the file would be noticed.
    EXPECT_EQ(ReadWholeFile(ws.root / "Data" / "broken.zorvcue"), broken);
    EXPECT_EQ(ReadWholeFile(ws.root / "Data" / "broken.zorvmeta"), "{\"nodes\": [");
    // The rescued file must be a real cue; an empty or broken one would have no matching type.
    EXPECT_EQ(ReadJson(ws.root / "Data" / "rescued.zorvcue")["type"], "soundCue");
}

}  // namespace
