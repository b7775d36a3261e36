#include "asset/DocumentRead.h"

#include "asset/VirtualFileSystem.h"

namespace zorv::asset {

std::optional<nlohmann::json> ReadJsonDocument(std::string_view path, const core::DocumentBounds& bounds,
                                               std::string* why) {
    std::string refusal;
    const std::optional<ByteVector> bytes = VirtualFileSystem::Get().ReadFile(path, bounds.maxBytes, &refusal);
    if (!bytes) {
        if (why) *why = refusal.empty() ? std::string("not found") : refusal;
        return std::nullopt;
    }
    return core::ParseJsonDocument(*bytes, bounds, why);
}

}  // namespace zorv::asset
