/*
 * Parses sidecar bytes into a local first, so a failed Read or Restore leaves both copies of the
 * settings untouched; only Read replaces the saved copy too.
 */
#include "editor/content/TextureSettingsDocument.h"

namespace zorv::editor {

bool TextureSettingsDocument::Read(const std::string& bytes) {
    rhi::TextureSettings read;
    if (!bytes.empty() && !rhi::ParseTextureSettings(bytes, read)) return false;
    working = saved = read;
    return true;
}

bool TextureSettingsDocument::Restore(const std::string& bytes) {
    rhi::TextureSettings read;
    if (!rhi::ParseTextureSettings(bytes, read)) return false;
    working = read;
    return true;
}

}  // namespace zorv::editor
