/*
 * Shows the mixer as a full-window screen with four channel strips and connects them to the audio
 * engine. Start installs a source that looks the engine up again on each call, Open shows the
 * window, and Draw lays out the strips until Back hides it. The controls read and write through
 * the strips object, which holds the mute, solo and stored volume state, so closing the window
 * does not reset them.
 */
#include "editor/tools/audio/AudioMixerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "audio/AudioEngine.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "ui/Gui.h"

namespace zorv::editor {

bool AudioMixerScreen::Open(EditorContext& context, const std::string&, bool) {
    m_open = true;
    context.AssetEditors().uiMode = UiMode();
    return true;
}

void AudioMixerScreen::Draw(EditorContext&, ui::Gui& gui) { Draw(gui); }

void AudioMixerScreen::Draw(ui::Gui& gui) {
    if (!m_open) return;
    const float W = gui.displayWidth, H = gui.displayHeight;
    gui.Begin("##AudioMixer", {0.0f, 0.0f, W, H});
    // Takes effect in the next frame; this one is still drawn in full, so Begin keeps its matching
    // End.
    if (gui.SizedButton("< Back", {80.0f, 28.0f})) m_open = false;
    gui.SameLine();
    gui.Text("Audio Mixer");
    gui.Separator();
    // At a width of 1280 this gives 300 per strip: they start at 20, 320, 620 and 920, each 290
    // wide.
    const float c = (W - 80.0f) * 0.25f;
    for (int i = 0; i < 4; ++i) DrawStrip(gui, i, kStripNames[i], 20.0f + static_cast<float>(i) * c, c - 10.0f, H - 120.0f);
    gui.End();
}

void AudioMixerScreen::DrawStrip(ui::Gui& gui, int strip, const char* name, float x, float width, float height) {
    // The minimum of 30 keeps the controls, which are 20 narrower, at a positive width in a tiny
    // window.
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
    // Read again because the strip may have refused or clamped the slider's value; the decibels
    // show what is in force.
    v = StripVolume(strip);
    gui.TextDisabled(Decibels(v));
    gui.Spacing();
    gui.Text("Level");
    // Also scales the fill's height: with a strip height of 400 and a level of 0.5, the background
    // is 120 high and the fill 60. Exactly 0.6 is already yellow and exactly 0.85 red.
    const float level = StripLevel(strip);
    const ui::Color meter = level < 0.6f    ? ui::Color{0.1f, 0.7f, 0.2f, 1.0f}
                            : level < 0.85f ? ui::Color{0.8f, 0.7f, 0.1f, 1.0f}
                                            : ui::Color{0.8f, 0.15f, 0.1f, 1.0f};
    (void)gui.ColorButton("##vuBg", {0.1f, 0.1f, 0.12f, 1.0f}, {width - 20.0f, 0.3f * height});
    (void)gui.ColorButton("##vuFill", meter, {width - 20.0f, 0.3f * height * level});
    gui.Spacing();
    // The strip number keeps the four buttons' labels distinct, as in "M##2".
    std::snprintf(label, sizeof(label), "M##%d", strip);
    if (gui.SizedButton(label, {40.0f, 24.0f})) ToggleMute(strip);
    gui.SameLine();
    std::snprintf(label, sizeof(label), "S##%d", strip);
    if (gui.SizedButton(label, {40.0f, 24.0f})) ToggleSolo(strip);
    if (m_strips.IsMuted(strip)) gui.TextColored({1.0f, 0.3f, 0.3f, 1.0f}, "MUTED");
    if (m_strips.IsSoloed(strip)) gui.TextColored({1.0f, 0.85f, 0.2f, 1.0f}, "SOLO");
    gui.End();
}

std::vector<EditorMenuEntry> AudioMixerScreen::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Window";
    entry.slot = "Systems";
    entry.label = "Audio Mixer";
    // Captures this, so the screen must outlive the menu entry.
    entry.action = [this](EditorContext& context) { (void)Open(context, {}, false); };
    return {std::move(entry)};
}

// The audio module starts after the editor and stops before it: asked on each use.
void AudioMixerScreen::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    // Installed once: a repeated Start keeps the existing source, and without an audio service
    // none is set. The lambda holds a pointer to the services, which must outlive this screen.
    if (!m_strips.HasSource() && engine->audio) {
        m_strips.SetSource([engine]() -> audio::AudioEngine* { return engine->audio ? engine->audio->AudioEngine() : nullptr; });
    }
}

}  // namespace zorv::editor
