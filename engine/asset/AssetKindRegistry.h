#pragma once
// The file kinds the program knows. Each domain declares its kinds beside its
// code; the program's start-up registers them (app/BuiltInAssetKinds), the
// editor adds the kinds only it opens. Every reader asks here: the pack
// validator, the project watch, and the editor's bindings of the kinds, which
// find a file's kind by its extension. Safe to read from any thread.

#include <shared_mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset/AssetKindDescription.h"

namespace zorv::asset {

class AssetKindRegistry {
public:
    // Kept by address: the description and its extensions are static data.
    // Refused for a kind without a name or extensions, an extension that is not
    // lower case with its dot, or one another kind has, the refusal kept for
    // start-up to report (core/RegistrationRefusals.h); the same description
    // again is kept once.
    bool Register(const AssetKindDescription& kind);
    // Each in turn; false when any was refused.
    bool Register(std::span<const AssetKindDescription> kinds);

    // The kind saved under `extension` (with its dot, any case); null when none is.
    const AssetKindDescription* Find(std::string_view extension) const;
    // In registration order.
    std::vector<const AssetKindDescription*> Kinds() const;

private:
    mutable std::shared_mutex m_mutex;
    std::vector<const AssetKindDescription*> m_kinds;
    std::unordered_map<std::string_view, const AssetKindDescription*> m_byExtension;
};

// The program's own registry.
AssetKindRegistry& AssetKinds();
// AssetKinds().Find.
const AssetKindDescription* FindAssetKind(std::string_view extension);
// The pack check of `extension`'s kind; None when no kind is saved under it.
PackClass PackClassOf(std::string_view extension);

}  // namespace zorv::asset
