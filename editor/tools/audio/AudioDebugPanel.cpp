/*
 * Shows the state of the running audio engine in two forms, as live controls in a window and as
 * text for the "editor.audio" console command. Start stores a getter, and the drawing, text and
 * engine-driving code calls it anew through Audio() and copes with null. Volumes and flags are
 * read from the engine and written straight back to it, so window and console agree without a copy
 * of their own. SourceRows builds the source list for both, and both share one filter buffer.
 */
#include "editor/tools/audio/AudioDebugPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "audio/AudioEngine.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Works byte by byte, so it folds single-byte letters only. The cast to unsigned char is needed
// because tolower is undefined for negative values other than EOF, which a plain char can hold.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string EntityName(core::World& world, EntityID e) {
    if (world.HasComponent<NameComponent>(e)) {
        const NameComponent& name = world.GetComponent<NameComponent>(e);
        // The length is bounded by the array, so a name that fills it without a terminator is
        // still read correctly.
        return std::string(name.name, strnlen(name.name, sizeof(name.name)));
    }
    return "Entity " + std::to_string(e.index);
}

// Accepts the exact name or the index: "Music" and "2" both give 2, while "music" and "4" fail. On
// failure `bus` is left untouched.
bool ParseBus(const std::string& text, uint8_t& bus) {
    for (uint8_t i = 0; i < 4; ++i)
        if (text == kAudioBusNames[i] || text == std::to_string(i)) {
            bus = i;
            return true;
        }
    return false;
}

}  // namespace

void AudioDebugPanel::SetFilter(std::string_view text) {
    // Zeroing the whole buffer supplies the terminator, which memcpy does not add. At most 127 of
    // the 128 bytes are copied, so a longer text is cut and the last byte stays zero.
    m_filter.fill('\0');
    std::memcpy(m_filter.data(), text.data(), std::min(text.size(), m_filter.size() - 1));
}

std::vector<std::string> AudioDebugPanel::BusLines() const {
    std::vector<std::string> lines;
    audio::AudioEngine* audio = Audio();
    if (!audio) return lines;
    for (uint8_t bus = 0; bus < 4; ++bus) {
        const float volume = audio->GetBusVolume(bus);
        char line[96];
        // A capital letter means the flag is on, and bus 0 has "-" because it offers no solo. "SFX
        // m s 0.80 silent" is a bus set to 0.80 whose effective volume is 0; a bus turned down to
        // 0 itself is not marked.
        std::snprintf(line, sizeof(line), "%s %s %s %.2f%s", kAudioBusNames[bus], audio->IsBusMuted(bus) ? "M" : "m",
                      bus == 0 ? "-" : (audio->IsBusSoloed(bus) ? "S" : "s"), static_cast<double>(volume),
                      audio->GetEffectiveBusVolume(bus) == 0.0f && volume > 0.0f ? " silent" : "");
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<std::string> AudioDebugPanel::SourceRows(core::World& world) const {
    std::vector<std::string> rows;
    const std::string filter = Lower(m_filter.data());
    world.Each<Transform, AudioSourceComponent>([&](EntityID e, Transform& transform, AudioSourceComponent& source) {
        const std::string name = EntityName(world, e);
        // Leaves the lambda for this entity only; the walk goes on. An empty filter lets
        // everything through, and since unnamed entities are called "Entity 12" and the like, the
        // filter "entity" finds them.
        if (!filter.empty() && Lower(name).find(filter) == std::string::npos) return;
        char row[256];
        std::snprintf(row, sizeof(row), "%-32s  pos=(%.1f,%.1f,%.1f)  vol=%.2f%s", name.c_str(),
                      static_cast<double>(transform.position.x), static_cast<double>(transform.position.y),
                      static_cast<double>(transform.position.z), static_cast<double>(source.volume),
                      source.spatialized ? "  3D" : "  2D");
        rows.emplace_back(row);
    });
    return rows;
}

void AudioDebugPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { Draw(context.World(), gui); }

// The world may be null, which gives an empty source list. Without an engine only the notice is
// drawn, sources included in what is left out.
void AudioDebugPanel::Draw(core::World* world, ui::Gui& gui) {
    audio::AudioEngine* audio = Audio();
    if (!audio) {
        gui.TextDisabled(kNoEngine);
        return;
    }
    char text[96];
    std::snprintf(text, sizeof(text), "Active voices: %u", static_cast<unsigned>(audio->GetActiveSoundCount()));
    gui.Text(text);
    const float s = gui.uiScale * gui.dpiScale;
    gui.SameLineAtOrAfter(200.0f * s);
    gui.SetNextItemWidth(180.0f * s);
    float master = audio->GetMasterVolume();
    // The slider edits a local copy fetched on each draw, so a change made from the console shows
    // up here, and the engine is written to only when the slider reports a change.
    if (gui.SliderFloat("Master", &master, 0.0f, 1.0f)) audio->SetMasterVolume(master);
    gui.Separator();
    gui.Text("Buses");
    gui.Separator();
    for (uint8_t bus = 0; bus < 4; ++bus) {
        // The buttons and sliders carry the same labels on each row; the bus number as id keeps
        // them apart. PopId at the end of the loop must match it.
        gui.PushId(bus);
        gui.Text(kAudioBusNames[bus]);
        gui.SameLineAtOrAfter(90.0f * s);
        // Read once and kept: a click flips the engine's flag between the push and the pop of the
        // colour, and testing the flag again there would unbalance the style stack. `soloed` below
        // follows the same rule.
        const bool muted = audio->IsBusMuted(bus);
        if (muted) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.7f, 0.2f, 0.2f, 1.0f});
        if (gui.SizedButton(muted ? "M##m" : "m##m", {24.0f * s, 20.0f})) audio->SetBusMuted(bus, !muted);
        if (muted) gui.PopStyleColor();
        if (gui.IsItemHovered()) gui.SetTooltip("Mute");
        gui.SameLine();
        if (bus == 0) {
            // An empty space the size of the solo button keeps the master slider in line with the
            // others.
            gui.Dummy({24.0f * s, 20.0f});
        } else {
            const bool soloed = audio->IsBusSoloed(bus);
            if (soloed) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.7f, 0.6f, 0.1f, 1.0f});
            if (gui.SizedButton(soloed ? "S##s" : "s##s", {24.0f * s, 20.0f})) audio->SetBusSoloed(bus, !soloed);
            if (soloed) gui.PopStyleColor();
            if (gui.IsItemHovered()) gui.SetTooltip("Solo");
        }
        gui.SameLine();
        gui.SetNextItemWidth(220.0f * s);
        float volume = audio->GetBusVolume(bus);
        if (gui.SliderFloat("##vol", &volume, 0.0f, 1.0f)) audio->SetBusVolume(bus, volume);
        if (audio->GetEffectiveBusVolume(bus) == 0.0f && volume > 0.0f) {
            gui.SameLine();
            gui.TextDisabled("silent");
        }
        gui.PopId();
    }
    gui.Separator();
    gui.Text("Audio Sources");
    gui.Separator();
    gui.SetNextItemWidth(260.0f);
    (void)gui.InputTextWithHint("##AudSrcFilter", "Filter by name...", m_filter.data(), static_cast<uint32_t>(m_filter.size()));
    const std::vector<std::string> rows = world ? SourceRows(*world) : std::vector<std::string>{};
    for (const std::string& row : rows) gui.Text(row);
    if (rows.empty()) gui.TextDisabled(kNoSources);
}

// Joins the same facts the window draws into one line. "Master" appears twice: first the engine's
// master volume, then the line of bus 0, which come from different getters.
std::string AudioDebugPanel::Summary(core::World* world) const {
    audio::AudioEngine* audio = Audio();
    if (!audio) return kNoEngine;
    char text[96];
    std::snprintf(text, sizeof(text), "Active voices: %u | Master %.2f", static_cast<unsigned>(audio->GetActiveSoundCount()),
                  static_cast<double>(audio->GetMasterVolume()));
    std::string out = text;
    for (const std::string& line : BusLines()) out += " | " + line;
    const std::vector<std::string> rows = world ? SourceRows(*world) : std::vector<std::string>{};
    for (const std::string& row : rows) out += " | " + row;
    if (rows.empty()) out += std::string(" | ") + kNoSources;
    return out;
}

std::vector<EditorConsoleCommand> AudioDebugPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // A word that drives the engine answers that there is none before it reads its own words.
    const auto withAudio = [this](std::function<std::string(audio::AudioEngine&, const Call&)> run) {
        // Wraps a verb so that the engine is looked up on each call, not when the command is
        // built. "show" and "filter" are not wrapped: Summary handles a missing engine itself, and
        // the filter needs none.
        return [this, run = std::move(run)](const Call& call) -> std::string {
            audio::AudioEngine* audio = Audio();
            return audio ? run(*audio, call) : std::string(kNoEngine);
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.audio";
    table.verbs = {
        {"show", "",
         [this](const Call& call) { return call.args.size() == 1 ? Summary(call.context.World()) : call.usage; }},
        {"play", "<path>", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             if (call.args.size() < 2) return call.usage;
             // As a game plays it: a sound effect through the engine's play-by-path (clips, cues, synth sounds).
             audio::AudioPlayParams params;
             params.bus = static_cast<uint8_t>(audio::AudioBus::SFX);
             const std::string path = call.Rest();
             // The reply counts what PlaySound returned, so a path that starts nothing reads
             // "started 0 voices".
             const size_t started = audio.PlaySound(path, params, {}).size();
             return "started " + std::to_string(started) + (started == 1 ? " voice" : " voices") + " for " + path;
         })},
        {"levels", "", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             std::string out;
             for (uint8_t b = 0; b < 4; ++b) {
                 char text[48];
                 std::snprintf(text, sizeof(text), "%s%s %.3f", b ? ", " : "", kAudioBusNames[b], static_cast<double>(audio.GetBusPeak(b)));
                 out += text;
             }
             return out;
         })},
        {"master", "<volume>", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             float value = 0.0f;
             // The finite test is needed besides the clamp, because std::clamp hands a NaN back
             // unchanged. The word count is tested first, as args[1] is read next.
             if (call.args.size() != 2 || !ParseConsoleFloat(call.args[1], value) || !std::isfinite(value)) return call.usage;
             audio.SetMasterVolume(std::clamp(value, 0.0f, 1.0f));
             return "master " + call.args[1];
         })},
        {"volume", "<bus> <volume>", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             uint8_t bus = 0;
             float value = 0.0f;
             if (call.args.size() != 3 || !ParseBus(call.args[1], bus) || !ParseConsoleFloat(call.args[2], value) ||
                 !std::isfinite(value))
                 return call.usage;
             // Out-of-range values are accepted and clamped: "volume SFX 1.5" sets 1.0.
             audio.SetBusVolume(bus, std::clamp(value, 0.0f, 1.0f));
             return std::string(kAudioBusNames[bus]) + " volume " + call.args[2];
         })},
        {"mute", "<bus>", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             uint8_t bus = 0;
             if (call.args.size() != 2 || !ParseBus(call.args[1], bus)) return call.usage;
             // A toggle, so running it twice restores the flag. The reply reads the flag back from
             // the engine after the change.
             audio.SetBusMuted(bus, !audio.IsBusMuted(bus));
             return std::string(kAudioBusNames[bus]) + (audio.IsBusMuted(bus) ? " muted" : " unmuted");
         })},
        {"solo", "<bus>", withAudio([](audio::AudioEngine& audio, const Call& call) -> std::string {
             uint8_t bus = 0;
             // Bus 0 is refused, as in the window, which draws no solo button for it.
             if (call.args.size() != 2 || !ParseBus(call.args[1], bus) || bus == 0) return call.usage;
             audio.SetBusSoloed(bus, !audio.IsBusSoloed(bus));
             return std::string(kAudioBusNames[bus]) + (audio.IsBusSoloed(bus) ? " soloed" : " unsoloed");
         })},
        {"filter", "[text]",
         [this](const Call& call) -> std::string {
             // With no text this clears the filter. The reply shows the stored text, so a cut is
             // visible.
             SetFilter(call.Rest());
             return "filter '" + std::string(m_filter.data()) + "'";
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Audio Debug window's view and controls")};
}

// The audio module starts after the editor and stops before it: asked on each use.
void AudioDebugPanel::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    // A source already set is kept, so a second Start changes nothing. The getter holds a pointer
    // to the engine services, which must outlive its use, and it tests `audio` again on each call.
    if (!m_source && engine->audio) {
        m_source = [engine]() -> audio::AudioEngine* { return engine->audio ? engine->audio->AudioEngine() : nullptr; };
    }
}

}  // namespace zorv::editor
