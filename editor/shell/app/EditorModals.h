#pragma once
// The editor's own modal windows between frames: the command palette with
// its typed line, Help > Keyboard Shortcuts, and the notice of the last
// crash report. Main thread only.

#include <array>
#include <string>

namespace zorv::editor {

class EditorModals {
public:
    // The palette opens with an empty line and the keyboard in its field.
    void OpenPalette();

    bool openCommandPalette = false;
    bool paletteJustOpened = false;
    std::array<char, 256> paletteInput{};
    bool openShortcuts = false;
    float shortcutsListHeight = 0.0f;
    std::string crashNotice;  // the crash report noticed, empty when none
    std::string crashNoticeFiles;  // its files that exist: "crash_x.dmp / .log", "crash_x.json"
    bool crashNoticeRequested = false;
};

}  // namespace zorv::editor
