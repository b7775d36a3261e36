// AudioMixerScreen: "editor.mixer", the strips' controls and what they show.

#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/audio/AudioMixerScreen.h"

namespace zorv::editor {

namespace {

// Takes the exact, case-sensitive name or the plain index, so "Music" and "2" both give 2, while
// "music" and "02" fail. On failure strip is left unchanged.
bool ParseStrip(const std::string& text, int& strip) {
    for (int i = 0; i < 4; ++i)
        if (text == AudioMixerScreen::kStripNames[i] || text == std::to_string(i)) {
            strip = i;
            return true;
        }
    return false;
}

}  // namespace

// The handlers capture this, so the screen must outlive the returned command. They go through the
// same methods as the sliders and buttons, so both routes follow the same rules.
std::vector<EditorConsoleCommand> AudioMixerScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto show = [this](const Call& call) { return call.args.size() == 1 ? Summary() : call.usage; };
    // Hides the window and nothing else; volumes, mutes and solos stay as they are.
    auto back = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        m_open = false;
        return "closed";
    };
    auto volume = [this](const Call& call) -> std::string {
        int strip = 0;
        float value = 0.0f;
        if (call.args.size() != 3 || !ParseStrip(call.args[1], strip) || !ParseConsoleFloat(call.args[2], value)) return call.usage;
        // SetStripVolume silently drops a change to a muted strip, so the refusal is reported here
        // instead of a volume that was not set.
        if (IsMuted(strip)) return std::string(kStripNames[strip]) + " is muted";
        SetStripVolume(strip, value);
        // Reads the volume back because the typed one may have been clamped: without an engine,
        // "volume Music 2" stores 1 and answers "Music 0.0 dB".
        return std::string(kStripNames[strip]) + " " + Decibels(StripVolume(strip));
    };
    // A toggle, so repeating the command unmutes; the reply is built from the state after the
    // change.
    auto mute = [this](const Call& call) -> std::string {
        int strip = 0;
        if (call.args.size() != 2 || !ParseStrip(call.args[1], strip)) return call.usage;
        ToggleMute(strip);
        return std::string(kStripNames[strip]) + (IsMuted(strip) ? " muted" : " unmuted");
    };
    // Flips the strip's solo flag and leaves the other strips' flags alone, so several can be
    // soloed at once.
    auto solo = [this](const Call& call) -> std::string {
        int strip = 0;
        if (call.args.size() != 2 || !ParseStrip(call.args[1], strip)) return call.usage;
        ToggleSolo(strip);
        return std::string(kStripNames[strip]) + (IsSoloed(strip) ? " soloed" : " unsoloed");
    };
    // The strips answer whether the screen is shown or not.
    return {AssetEditorVerbCommand({"editor.mixer",
                                    "The Audio Mixer's strips: editor.mixer show|volume|mute|solo|back.",
                                    "",
                                    {{"show", "", show},
                                     {"volume", "<strip> <volume>", volume},
                                     {"mute", "<strip>", mute},
                                     {"solo", "<strip>", solo},
                                     {"back", "", back}},
                                    {}},
                                   [] { return true; })};
}

}  // namespace zorv::editor
