#include "editor/content/TextFileKinds.h"

#include <cstdint>
#include <string_view>

#include "editor/shell/asseteditors/AssetEditorKind.h"

namespace zorv::editor {
namespace {

using G = asset::BrowserGroup;

constexpr uint8_t kTextViewer = static_cast<uint8_t>(AssetEditorKind::Text);
// The text viewer's screen number has no name of its own.
constexpr uint8_t kTextScreen = 3;

constexpr std::string_view kScripts[] = {".py", ".verse"};
constexpr std::string_view kText[] = {".txt", ".md", ".ini", ".csv", ".zorvproj"};
constexpr std::string_view kShaderSource[] = {".glsl", ".hlsl", ".vert", ".frag", ".comp"};
constexpr std::string_view kMaterialLibrary[] = {".mtl"};

constexpr asset::AssetKindDescription kKinds[] = {
    {"Script", kScripts, {}, {}, {}, {.editor = kTextViewer, .screen = kTextScreen, .group = G::Scripts}},
    {"Text", kText, {}, {}, {}, {.editor = kTextViewer, .screen = kTextScreen}},
    {"Shader Source", kShaderSource, {}, {}, {}, {.editor = kTextViewer, .screen = kTextScreen, .group = G::Shaders}},
    {"Material Library", kMaterialLibrary, {}, {}, {}, {.editor = kTextViewer, .screen = kTextScreen, .group = G::Materials}},
};

}  // namespace

std::span<const asset::AssetKindDescription> TextFileKinds() { return kKinds; }

}  // namespace zorv::editor
