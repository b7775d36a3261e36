#pragma once
// The editor's bindings of the file kinds, each registered by the domain whose
// editor opens the kind; the kinds themselves stay in the one registry of file
// kinds (asset::AssetKinds), found there by extension. Every editor reader asks
// here: the open, the create menu, the content browser and the viewport drop.
// Safe to read from any thread.

#include <shared_mutex>
#include <map>
#include "core/SourcePlace.h"
#include <set>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset/AssetKindDescription.h"
#include "editor/shell/asseteditors/AssetKindBinding.h"

namespace zorv::editor {

// A binding with the file kind it binds.
struct BoundAssetKind {
    const asset::AssetKindDescription* kind = nullptr;
    const AssetKindBinding* binding = nullptr;
};

class AssetKindBindingRegistry {
public:
    // Kept by address: bindings are static data. Refused (false, one log line)
    // for a kind the file-kind registry does not hold or one bound before; the
    // same binding again is kept once. A create-menu entry named as another
    // binding's is refused alone (one log line): the kind is bound, but not offered.
    // A refusal's line names both registrations' places (`where`).
    bool Register(const AssetKindBinding& binding, core::SourcePlace where = core::SourcePlace::current());
    // Each in turn; false when any was refused.
    bool Register(std::span<const AssetKindBinding> bindings, core::SourcePlace where = core::SourcePlace::current());

    // The binding of the kind saved under `extension` (lower case, with its dot); null when none.
    const AssetKindBinding* Find(std::string_view extension) const;
    // In registration order.
    std::vector<BoundAssetKind> Bindings() const;
    // The kinds the create menu offers: each right after the entry it names, where
    // that leaves a choice the display name first in alphabetical order. An entry
    // after one no binding offers, in a loop, or after one left out is left out,
    // said once by one log line; its kind still opens.
    std::vector<BoundAssetKind> CreateMenuRows() const;

private:
    void OrderCreateMenu() const;

    mutable std::shared_mutex m_mutex;
    std::vector<BoundAssetKind> m_bindings;
    std::unordered_map<std::string_view, const AssetKindBinding*> m_byKind;
    std::unordered_map<const AssetKindBinding*, std::string> m_places;  // each binding's registration place
    std::map<std::string_view, BoundAssetKind> m_offered;  // by display name, each held by its first binding
    mutable std::vector<BoundAssetKind> m_menu;            // m_offered in menu order
    mutable bool m_menuKnown = true;
    mutable std::set<std::string> m_reported;  // the order's problems logged already
};

// The editor's own registry.
AssetKindBindingRegistry& AssetKindBindings();
// AssetKindBindings().Register.
bool BindAssetKinds(std::span<const AssetKindBinding> bindings, core::SourcePlace where = core::SourcePlace::current());
// AssetKindBindings().Find.
const AssetKindBinding* FindAssetKindBinding(std::string_view extension);

}  // namespace zorv::editor
