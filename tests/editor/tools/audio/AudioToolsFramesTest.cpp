// The audio tools inside the running editor shell: the sound cue and SynthSounds
// screens from the Window menu, their canvas selection, drag, palette, header
// buttons and properties; the Audio Debug window and the Audio Mixer over an
// audio engine that mixes without a device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/AudioEngine.h"
#include "editor/tools/audio/AudioDebugPanel.h"
#include "editor/tools/audio/AudioMixerScreen.h"
#include "editor/tools/audio/SoundCueEditorScreen.h"
#include "editor/tools/audio/SynthSoundsEditorScreen.h"
#include "platform/FileDialogs.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor::frames {
namespace {

using nlohmann::json;

class AudioFrames : public EditorFrames {
protected:
    json ReadJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str(), nullptr, false);
    }
    void SetUp() override {
        // The audio engine starts after the editor, as the program's does.
        engineServices.audio = std::make_shared<zorv::test::FakeAudio>([this] { return audioStarted ? &engine : nullptr; });
        EditorFrames::SetUp();
    }
    void StartAudio() {
        audio::AudioEngineConfig config;
        config.noDevice = true;
        ASSERT_TRUE(engine.Initialize(config));
        audioStarted = true;
    }
    test::CapturedLog log;
    audio::AudioEngine engine;
    bool audioStarted = false;
};

// The canvas origin: the canvas area's corner (0, 32) and the fixed offset (50, 50).
constexpr glm::vec2 kOrigin{50.0f, 82.0f};

TEST_F(AudioFrames, TheSoundCueCanvasSelectsDragsAddsFromThePaletteAndSaves) {
    EXPECT_EQ(Console("editor.menu Window Sound Cue"), "pressed Sound Cue");
    Step();
    ASSERT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::SoundCue));
    auto& screen = AssetEditor<SoundCueEditorScreen>(AssetEditorKind::SoundCue);
    EXPECT_NE(FindText("Sound Cue   (unsaved)"), nullptr);
    EXPECT_NE(FindText("Assets/Audio/Placeholder.wav"), nullptr);
    EXPECT_NE(FindText("1 children"), nullptr);
    EXPECT_NE(FindText("(no node selected)"), nullptr);

    // The Output box at (360, 80): a click inside selects it, a drag moves it.
    ClickAt(kOrigin + glm::vec2{360.0f + 80.0f, 80.0f + 28.0f});
    EXPECT_EQ(screen.SelectedNode(), 1u);
    EXPECT_NE(FindText("Type: Output   ID: 1"), nullptr);
    EXPECT_NE(FindText("(no fields)"), nullptr);
    EXPECT_FALSE(screen.IsDirty());
    Drag(kOrigin + glm::vec2{370.0f, 90.0f}, {20.0f, 10.0f});
    EXPECT_EQ(screen.Document()->FindNode(1)->x, 380.0f);
    EXPECT_EQ(screen.Document()->FindNode(1)->y, 90.0f);
    EXPECT_TRUE(screen.IsDirty());
    EXPECT_NE(FindText("Sound Cue   (unsaved) *"), nullptr);
    // A click in the properties column keeps the selection; one on empty canvas clears it.
    ClickAt({1100.0f, 600.0f});
    EXPECT_EQ(screen.SelectedNode(), 1u);
    ClickAt({700.0f, 600.0f});
    EXPECT_EQ(screen.SelectedNode(), 0u);

    // "+ Node": the palette; its search is case-sensitive and kept; a row adds a node at (100, 100).
    ASSERT_TRUE(ClickText("+ Node"));
    Step();
    Step();
    ASSERT_NE(FindText("Wav Player"), nullptr);
    ASSERT_TRUE(ClickText("Mixer"));
    EXPECT_FALSE(screen.IsPaletteOpen());
    ASSERT_EQ(screen.Document()->nodes.size(), 3u);
    EXPECT_EQ(screen.Document()->nodes[2].kind, audio::SoundCueNodeKind::Mixer);
    EXPECT_EQ(screen.Document()->nodes[2].x, 100.0f);
    EXPECT_EQ(screen.SelectedNode(), 0u);
    EXPECT_EQ(Console("editor.soundcue search Wav"), "Wav Player");
    EXPECT_EQ(Console("editor.soundcue search wav"), "(no rows)");

    // The player's fields and Set as Output.
    ClickAt(kOrigin + glm::vec2{80.0f + 10.0f, 80.0f + 10.0f});
    ASSERT_EQ(screen.SelectedNode(), 2u);
    EXPECT_NE(FindText("Type: WavPlayer   ID: 2"), nullptr);
    EXPECT_NE(FindText("Spatialized"), nullptr);
    ASSERT_TRUE(ClickText("Set as Output"));
    EXPECT_EQ(screen.Document()->outputId, 2u);

    const std::string target = (root / "Cues" / "hit.zorvcue").string();
    platform::SetFileDialogAnswer([&](const std::string&) -> std::optional<std::string> { return target; });
    const bool clicked = ClickText("Save");
    platform::SetFileDialogAnswer({});
    ASSERT_TRUE(clicked);
    dialogAnswer = target;
    EXPECT_TRUE(log.Has("Sound Cue saved: " + dialogAnswer)) << log.Dump();
    const json saved = ReadJson(dialogAnswer);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["outputID"], 2);
    EXPECT_EQ(saved["nodes"][0]["x"], 380.0);
    EXPECT_EQ(saved["nodes"].size(), 3u);
    ASSERT_TRUE(ClickText("Close"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
}

TEST_F(AudioFrames, TheSynthSoundsScreenShowsLinksAndKindFieldsAndRendersOneSecond) {
    EXPECT_EQ(Console("editor.menu Window SynthSounds"), "pressed SynthSounds");
    Step();
    ASSERT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::SynthSounds));
    auto& screen = AssetEditor<SynthSoundsEditorScreen>(AssetEditorKind::SynthSound);
    EXPECT_NE(FindText("SynthSounds   (unsaved)"), nullptr);
    EXPECT_NE(FindText("id=1  a=440.0  b=1.0"), nullptr);
    EXPECT_NE(FindText("id=2  a=440.0  b=0.5"), nullptr);
    // The Sine's right edge to the Output's left edge at 35 % of its height.
    bool link = false;
    for (const ui::DrawCommand& c : gui.drawList.commands) {
        if (c.Kind() != ui::DrawCommandKind::Line) continue;
        const ui::LineCmd& line = c.As<ui::LineCmd>();
        auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
        link |= near(line.from.x, kOrigin.x + 240.0f) && near(line.from.y, kOrigin.y + 108.0f) && near(line.to.x, kOrigin.x + 360.0f) &&
                near(line.to.y, kOrigin.y + 80.0f + 19.6f);
    }
    EXPECT_TRUE(link);

    ASSERT_TRUE(ClickText("Render 1s"));
    EXPECT_TRUE(log.Has("SynthSounds render: 44100 samples produced")) << log.Dump();
    EXPECT_FALSE(screen.IsDirty());

    // The Output node shows Param A and B but no envelope fields; an ADSR has them.
    ClickAt(kOrigin + glm::vec2{370.0f, 90.0f});
    ASSERT_EQ(screen.SelectedNode(), 1u);
    EXPECT_NE(FindText("Param A"), nullptr);
    EXPECT_EQ(FindText("Sustain"), nullptr);
    EXPECT_EQ(Console("editor.synth add ADSR"), "added node 3");
    EXPECT_EQ(Console("editor.synth select 3"), "selected 3");
    Step();
    EXPECT_NE(FindText("Sustain"), nullptr);
    EXPECT_NE(FindText("Release (s)"), nullptr);
    ASSERT_TRUE(ClickText("Delete node"));
    EXPECT_EQ(screen.SelectedNode(), 0u);
    EXPECT_EQ(screen.Document()->nodes.size(), 2u);
    EXPECT_TRUE(screen.IsDirty());
}

TEST_F(AudioFrames, TheAudioDebugWindowShowsVoicesBusesAndFilteredSources) {
    ASSERT_EQ(Console("editor.panel Audio Debug"), "shown Audio Debug");
    Step();
    EXPECT_NE(FindText(AudioDebugPanel::kNoEngine), nullptr);
    StartAudio();
    const EntityID radio = world.CreateEntity();
    Transform at;
    at.position = {1.0f, 2.0f, 3.0f};
    world.AddComponent(radio, at);
    AudioSourceComponent source;
    source.volume = 0.75f;
    world.AddComponent(radio, source);
    NameComponent name{};
    std::snprintf(name.name, sizeof(name.name), "radio");
    world.AddComponent(radio, name);
    const EntityID speaker = world.CreateEntity();
    world.AddComponent(speaker, Transform{});
    AudioSourceComponent flat;
    flat.spatialized = false;
    world.AddComponent(speaker, flat);

    audio::AudioPlayParams params;
    std::vector<float> tone(44100, 0.25f);
    ASSERT_NE(engine.PlayBuffer(tone.data(), static_cast<uint32_t>(tone.size()), 44100, params), 0u);
    Step();
    EXPECT_NE(FindText("Active voices: 1"), nullptr);
    char row[256];
    std::snprintf(row, sizeof(row), "%-32s  pos=(1.0,2.0,3.0)  vol=0.75  3D", "radio");
    EXPECT_NE(FindText(row), nullptr);
    const std::string speakerName = "Entity " + std::to_string(speaker.index);
    std::snprintf(row, sizeof(row), "%-32s  pos=(0.0,0.0,0.0)  vol=1.00  2D", speakerName.c_str());
    EXPECT_NE(FindText(row), nullptr);
    EXPECT_EQ(FindText("silent"), nullptr);

    // Solo on SFX silences Music and Dialogue; mute on Master silences all four.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text == "s"; }, [this] { Step(); }));
    Step();
    EXPECT_TRUE(engine.IsBusSoloed(1));
    size_t silent = 0;
    for (const ui::TextCmd* t : Texts()) silent += t->text == "silent";
    EXPECT_EQ(silent, 2u);
    // The 24-wide mute button shows its "m" cut to "..."; Master's is the first.
    ASSERT_TRUE(ClickFirstMatching([](const ui::TextCmd& t) { return t.text == "m" || t.text == "..."; }, [this] { Step(); }));
    Step();
    EXPECT_TRUE(engine.IsBusMuted(0));
    silent = 0;
    for (const ui::TextCmd* t : Texts()) silent += t->text == "silent";
    EXPECT_EQ(silent, 4u);

    // The filter ignores case; a filter hiding every source says there are none.
    EXPECT_EQ(Console("editor.audio filter RADIO"), "filter 'RADIO'");
    Step();
    EXPECT_EQ(FindText(row), nullptr);
    std::snprintf(row, sizeof(row), "%-32s  pos=(1.0,2.0,3.0)  vol=0.75  3D", "radio");
    EXPECT_NE(FindText(row), nullptr);
    EXPECT_EQ(Console("editor.audio filter nothing"), "filter 'nothing'");
    Step();
    EXPECT_NE(FindText(AudioDebugPanel::kNoSources), nullptr);
}

TEST_F(AudioFrames, TheMixerStripsShowDecibelsAndMuteRestoresTheVolume) {
    // Without an engine the strips work on their own volumes.
    EXPECT_EQ(Console("editor.menu Window Audio Mixer"), "pressed Audio Mixer");
    Step();
    ASSERT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::AudioMixer));
    EXPECT_NE(FindText("Audio Mixer"), nullptr);
    EXPECT_NE(FindText("0.0 dB"), nullptr);
    EXPECT_EQ(Console("editor.mixer volume Music 0.5"), "Music -6.0 dB");
    struct Case {
        float volume;
        const char* shown;
    };
    for (const Case& c : {Case{1.0f, "0.0 dB"}, Case{0.5f, "-6.0 dB"}, Case{0.001f, "-60.0 dB"}, Case{0.0f, "-60.0 dB"}})
        EXPECT_EQ(AudioMixerScreen::Decibels(c.volume), c.shown);

    StartAudio();
    EXPECT_EQ(Console("editor.mixer volume Music 0.7"), "Music -3.1 dB");
    EXPECT_EQ(Console("editor.mixer mute Music"), "Music muted");
    EXPECT_EQ(engine.GetBusVolume(2), 0.0f);
    Step();
    EXPECT_NE(FindText("MUTED"), nullptr);
    engine.SetBusVolume(2, 0.2f);  // changed elsewhere meanwhile
    EXPECT_EQ(Console("editor.mixer volume Music 0.9"), "Music is muted");
    EXPECT_EQ(Console("editor.mixer mute Music"), "Music unmuted");
    EXPECT_FLOAT_EQ(engine.GetBusVolume(2), 0.7f);
    ASSERT_TRUE(ClickText("< Back"));
    Step();
    EXPECT_EQ(app->UiMode(), static_cast<uint8_t>(EditorUiMode::Level));
}

}  // namespace
}  // namespace zorv::editor::frames
