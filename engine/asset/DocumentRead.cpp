/*
 * Fetches a document's bytes from VirtualFileSystem and hands them to the core JSON parser or
 * returns them as text. ReadJsonObjectDocument builds on ReadJsonDocument and narrows its result;
 * failures come back as an empty optional, with a cause only if the caller passed `why`.
 */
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

std::optional<nlohmann::json> ReadJsonObjectDocument(std::string_view path, const core::DocumentBounds& bounds,
                                                     std::string* why) {
    // Collected even when `why` is null, since the syntax-error test below needs the text.
    std::string cause;
    std::optional<nlohmann::json> document = ReadJsonDocument(path, bounds, &cause);
    // A top-level array such as [1, 2] parses, yet is dropped here.
    if (document && !document->is_object()) {
        cause = "not a JSON object";
        document.reset();
    } else if (!document && core::IsJsonSyntaxError(cause)) {
        cause = "not JSON";
    }
    if (!document && why) *why = cause;
    return document;
}

std::optional<std::string> ReadTextFile(std::string_view path, std::uint64_t maxBytes, std::string* why) {
    std::string refusal;
    const std::optional<ByteVector> bytes = VirtualFileSystem::Get().ReadFile(path, maxBytes, &refusal);
    if (!bytes) {
        if (why) *why = refusal.empty() ? std::string("not found") : refusal;
        return std::nullopt;
    }
    // Bytes are copied unchanged, zero bytes included.
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace zorv::asset
