#include "editor/tools/audio/AudioMixerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/AudioEngine.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

bool ParseStrip(const std::string& text, int& strip) {
    for (int i = 0; i < 4; ++i)
        if (text == AudioMixerScreen::kStripNames[i] || text == std::to_string(i)) {
            strip = i;
            return true;
        }
    return false;
}

void SetEngineVolume(audio::AudioEngine& audio, int strip, float volume) {
    if (strip == 0) audio.SetMasterVolume(volume);
    else audio.SetBusVolume(static_cast<uint8_t>(strip), volume);
}

}  // namespace

bool AudioMixerScreen::Open(EditorContext& context, const std::string&, bool) {
    m_open = true;
    context.AssetEditors().uiMode = UiMode();
    return true;
}

float AudioMixerScreen::StripVolume(int strip) const {
    audio::AudioEngine* audio = Audio();
    if (!audio) return m_volume[static_cast<size_t>(strip)];
    return strip == 0 ? audio->GetMasterVolume() : audio->GetBusVolume(static_cast<uint8_t>(strip));
}

void AudioMixerScreen::SetStripVolume(int strip, float volume) {
    const size_t i = static_cast<size_t>(strip);
    if (m_muted[i] || !std::isfinite(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    m_volume[i] = volume;
    if (audio::AudioEngine* audio = Audio()) SetEngineVolume(*audio, strip, volume);
}

void AudioMixerScreen::ToggleMute(int strip) {
    const size_t i = static_cast<size_t>(strip);
    audio::AudioEngine* audio = Audio();
    if (!m_muted[i]) {
        if (audio) {
            m_savedVolume[i] = StripVolume(strip);
            SetEngineVolume(*audio, strip, 0.0f);
        }
        m_muted[i] = true;
    } else {
        if (audio) SetEngineVolume(*audio, strip, m_savedVolume[i]);
        m_muted[i] = false;
    }
}

float AudioMixerScreen::StripLevel(int strip) const {
    if (m_muted[static_cast<size_t>(strip)]) return 0.0f;
    audio::AudioEngine* audio = Audio();
    const float level = audio ? audio->GetBusPeak(static_cast<uint8_t>(strip)) : StripVolume(strip);
    return std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
}

std::string AudioMixerScreen::Decibels(float volume) {
    const float db = volume > 0.001f ? 20.0f * std::log10(volume) : -60.0f;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f dB", static_cast<double>(db));
    return text;
}

void AudioMixerScreen::Draw(EditorContext&, ui::Gui& gui) { Draw(gui); }

void AudioMixerScreen::Draw(ui::Gui& gui) {
    if (!m_open) return;
    const float W = gui.displayWidth, H = gui.displayHeight;
    gui.Begin("##AudioMixer", {0.0f, 0.0f, W, H});
    if (gui.SizedButton("< Back", {80.0f, 28.0f})) m_open = false;
    gui.SameLine();
    gui.Text("Audio Mixer");
    gui.Separator();
    const float c = (W - 80.0f) * 0.25f;
    for (int i = 0; i < 4; ++i) DrawStrip(gui, i, kStripNames[i], 20.0f + static_cast<float>(i) * c, c - 10.0f, H - 120.0f);
    gui.End();
}

void AudioMixerScreen::DrawStrip(ui::Gui& gui, int strip, const char* name, float x, float width, float height) {
    const size_t i = static_cast<size_t>(strip);
    width = std::max(width, 30.0f);
    height = std::max(height, 1.0f);
    gui.Begin(name, {x, 80.0f, width, height}, 1 | 2);
    gui.Text(name);
    gui.Separator();
    float v = StripVolume(strip);
    gui.Text("Volume");
    gui.SetNextItemWidth(width - 20.0f);
    char label[64];
    std::snprintf(label, sizeof(label), "##Vol_%s", name);
    if (gui.SliderFloat(label, &v, 0.0f, 1.0f)) SetStripVolume(strip, v);
    v = StripVolume(strip);
    gui.TextDisabled(Decibels(v));
    gui.Spacing();
    gui.Text("Level");
    const float level = StripLevel(strip);
    const ui::Color meter = level < 0.6f    ? ui::Color{0.1f, 0.7f, 0.2f, 1.0f}
                            : level < 0.85f ? ui::Color{0.8f, 0.7f, 0.1f, 1.0f}
                                            : ui::Color{0.8f, 0.15f, 0.1f, 1.0f};
    (void)gui.ColorButton("##vuBg", {0.1f, 0.1f, 0.12f, 1.0f}, {width - 20.0f, 0.3f * height});
    (void)gui.ColorButton("##vuFill", meter, {width - 20.0f, 0.3f * height * level});
    gui.Spacing();
    std::snprintf(label, sizeof(label), "M##%d", strip);
    if (gui.SizedButton(label, {40.0f, 24.0f})) ToggleMute(strip);
    gui.SameLine();
    std::snprintf(label, sizeof(label), "S##%d", strip);
    if (gui.SizedButton(label, {40.0f, 24.0f})) ToggleSolo(strip);
    if (m_muted[i]) gui.TextColored({1.0f, 0.3f, 0.3f, 1.0f}, "MUTED");
    if (m_soloed[i]) gui.TextColored({1.0f, 0.85f, 0.2f, 1.0f}, "SOLO");
    gui.End();
}

std::string AudioMixerScreen::Summary() const {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        char text[96];
        std::snprintf(text, sizeof(text), "%s%s %s level %.2f%s%s", i ? " | " : "", kStripNames[i], Decibels(StripVolume(i)).c_str(),
                      static_cast<double>(StripLevel(i)), m_muted[static_cast<size_t>(i)] ? " MUTED" : "",
                      m_soloed[static_cast<size_t>(i)] ? " SOLO" : "");
        out += text;
    }
    return out;
}

std::vector<EditorMenuEntry> AudioMixerScreen::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Window";
    entry.slot = "Systems";
    entry.rank = 10;
    entry.label = "Audio Mixer";
    entry.action = [this](EditorContext& context) { (void)Open(context, {}, false); };
    return {std::move(entry)};
}

std::vector<EditorConsoleCommand> AudioMixerScreen::ConsoleCommands() {
    const char* usage = "usage: editor.mixer show | volume <strip> <volume> | mute <strip> | solo <strip> | back";
    return {{"editor.mixer", "The Audio Mixer's strips: editor.mixer show|volume|mute|solo|back.",
             [this, usage](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 int strip = 0;
                 float value = 0.0f;
                 if (args[0] == "show" && args.size() == 1) return Summary();
                 if (args[0] == "back" && args.size() == 1) {
                     m_open = false;
                     return "closed";
                 }
                 if (args[0] == "volume" && args.size() == 3 && ParseStrip(args[1], strip) && ParseConsoleFloat(args[2], value)) {
                     if (m_muted[static_cast<size_t>(strip)]) return std::string(kStripNames[strip]) + " is muted";
                     SetStripVolume(strip, value);
                     return std::string(kStripNames[strip]) + " " + Decibels(StripVolume(strip));
                 }
                 if (args[0] == "mute" && args.size() == 2 && ParseStrip(args[1], strip)) {
                     ToggleMute(strip);
                     return std::string(kStripNames[strip]) + (IsMuted(strip) ? " muted" : " unmuted");
                 }
                 if (args[0] == "solo" && args.size() == 2 && ParseStrip(args[1], strip)) {
                     ToggleSolo(strip);
                     return std::string(kStripNames[strip]) + (IsSoloed(strip) ? " soloed" : " unsoloed");
                 }
                 return usage;
             },
             {}}};
}

// The audio module starts after the editor and stops before it: asked on each use.
void AudioMixerScreen::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    if (!m_source && engine->audio) {
        m_source = [engine]() -> audio::AudioEngine* { return engine->audio ? engine->audio->AudioEngine() : nullptr; };
    }
}

}  // namespace zorv::editor
