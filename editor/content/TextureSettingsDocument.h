#pragma once
// A texture editor's document: the settings of an image's ".texsettings"
// sidecar as edited and as last read or saved, and their bytes. Main thread only.

#include <string>

#include "rhi/assets/TextureSettings.h"

namespace zorv::editor {

class TextureSettingsDocument {
public:
    // The defaults, edited and saved alike.
    void New() { working = saved = rhi::TextureSettings{}; }
    // A sidecar's bytes, as edited and saved; an empty sidecar holds nothing
    // to lose: the defaults. False for bytes that are no settings, the document as it was.
    bool Read(const std::string& bytes);
    // The sidecar's bytes for the settings as edited.
    std::string Write() const { return rhi::TextureSettingsToJson(working) + "\n"; }
    // An earlier state of the edits (bytes Write gave); the saved settings stay.
    bool Restore(const std::string& bytes);
    void MarkSaved() { saved = working; }
    bool IsModified() const { return !(working == saved); }

    rhi::TextureSettings working;
    rhi::TextureSettings saved;
};

}  // namespace zorv::editor
