/*
 * Collects file kinds at run time and finds them by extension. Register checks a description
 * completely before it enters the list and the extension map, and Find and Kinds read those two
 * back. Registration takes the mutex exclusively and readers share it. Only pointers and views are
 * stored, so a registered description must outlive the registry.
 */
#include "asset/AssetKindRegistry.h"

#include <algorithm>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "core/RegistrationRefusals.h"

namespace zorv::asset {
namespace {

// Accepts ".ktx2"; refuses "." as too short, ".tar.gz" for its second dot and ".PNG" for its
// capitals. Find lowers its argument, so a key with capitals could never be found.
bool IsExtension(std::string_view extension) {
    if (extension.size() < 2 || extension.front() != '.') return false;
    return std::none_of(extension.begin() + 1, extension.end(),
                        [](char c) { return c == '.' || c == '/' || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

bool AssetKindRegistry::Register(const AssetKindDescription& kind) {
    std::unique_lock lock(m_mutex);
    // Sameness goes by address: an equal copy elsewhere is refused below because its extensions
    // are taken.
    if (std::find(m_kinds.begin(), m_kinds.end(), &kind) != m_kinds.end()) return true;
    if (kind.name.empty() || kind.extensions.empty()) {
        core::RefuseRegistration(
            fmt::format("File kind '{}' refused: it needs a name and an extension", kind.name));
        return false;
    }
    // All extensions are checked before one is stored, so a refused kind leaves nothing behind in
    // the map.
    for (const std::string_view extension : kind.extensions) {
        if (!IsExtension(extension)) {
            core::RefuseRegistration(fmt::format(
                "File kind '{}' refused: '{}' is not a lower-case extension with its dot", kind.name, extension));
            return false;
        }
        const auto taken = m_byExtension.find(extension);
        if (taken != m_byExtension.end()) {
            core::RefuseRegistration(fmt::format("File kind '{}' refused: '{}' is the kind '{}'", kind.name, extension,
                                                 taken->second->name));
            return false;
        }
    }
    for (const std::string_view extension : kind.extensions) m_byExtension.emplace(extension, &kind);
    m_kinds.push_back(&kind);
    return true;
}

bool AssetKindRegistry::Register(std::span<const AssetKindDescription> kinds) {
    bool all = true;
    // Register stands left of the &&, so a refusal does not stop the kinds after it from being
    // registered.
    for (const AssetKindDescription& kind : kinds) all = Register(kind) && all;
    return all;
}

const AssetKindDescription* AssetKindRegistry::Find(std::string_view extension) const {
    // A file's kind does not hang on how its name was cased: RED.PNG is an image.
    std::string lower(extension);
    // Folds ASCII letters only, whatever the locale; other bytes pass through unchanged.
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::shared_lock lock(m_mutex);
    const auto found = m_byExtension.find(lower);
    return found == m_byExtension.end() ? nullptr : found->second;
}

std::vector<const AssetKindDescription*> AssetKindRegistry::Kinds() const {
    // The list is copied under the lock, so the caller can walk it while others register.
    std::shared_lock lock(m_mutex);
    return m_kinds;
}

AssetKindRegistry& AssetKinds() {
    static AssetKindRegistry registry;
    return registry;
}

const AssetKindDescription* FindAssetKind(std::string_view extension) { return AssetKinds().Find(extension); }

PackClass PackClassOf(std::string_view extension) {
    const AssetKindDescription* kind = FindAssetKind(extension);
    return kind ? kind->packClass : PackClass::None;
}

}  // namespace zorv::asset
