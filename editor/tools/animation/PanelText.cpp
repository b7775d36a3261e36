#include "editor/tools/animation/PanelText.h"

#include <cstdio>
#include <optional>

#include "asset/VirtualFileSystem.h"

namespace zorv::editor {

namespace {
// Motion libraries and clip details are small documents; anything larger is not one.
constexpr std::uint64_t kMaxAssetTextBytes = 64ull << 20;
}  // namespace

std::string ReadAssetText(const std::string& path) {
    if (path.empty()) return {};
    // Named by content (a blueprint names its motion library): only through the file layer.
    const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxAssetTextBytes);
    if (!bytes) return {};
    return std::string(bytes->begin(), bytes->end());
}

std::string FormatValue(const char* format, double value) {
    char text[64];
    const int n = std::snprintf(text, sizeof(text), format, value);
    return n < 0 ? std::string() : std::string(text);
}

std::string JoinWithCommas(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (!out.empty()) out += ", ";
        out += item;
    }
    return out;
}

}  // namespace zorv::editor
