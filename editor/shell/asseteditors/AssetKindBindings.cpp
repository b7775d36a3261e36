/*
 * Joins each editor binding to its registered file kind and works out the create menu from the
 * bindings that offer an entry. Register fills the lists under the exclusive lock and marks the
 * menu stale when an entry is added; CreateMenuRows rebuilds it on the next read and keeps the
 * result. File kinds must be registered before their bindings, since a binding whose kind is not
 * found is refused rather than held for later.
 */
#include "editor/shell/asseteditors/AssetKindBindings.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "asset/AssetKindRegistry.h"
#include <fmt/format.h>

#include "core/Log.h"
#include "core/RegistrationRefusals.h"
#include "editor/shell/registry/AfterOrder.h"

namespace zorv::editor {

bool AssetKindBindingRegistry::Register(const AssetKindBinding& binding, core::SourcePlace where) {
    const auto registered = asset::AssetKinds().Kinds();
    const auto known = std::find_if(registered.begin(), registered.end(),
                                    [&binding](const asset::AssetKindDescription* kind) { return kind->name == binding.kind; });
    // Taken only after the file kinds have been read, so this mutex is not held during the call
    // into the other registry; Find keeps the same order.
    std::unique_lock lock(m_mutex);
    if (std::any_of(m_bindings.begin(), m_bindings.end(), [&binding](const BoundAssetKind& b) { return b.binding == &binding; }))
        return true;
    const std::string place = core::RegisteredAt(where.file_name(), where.line());
    if (known == registered.end()) {
        core::RefuseRegistration(fmt::format(
            "AssetKindBindings: '{}' ({}) not bound: no file kind of that name is registered", binding.kind, place));
        return false;
    }
    // One kind has one binding, and the first stays. `m_places` has an entry for each bound kind,
    // so the refusal can name where the holder was registered.
    if (const auto bound = m_byKind.find(binding.kind); bound != m_byKind.end()) {
        core::RefuseRegistration(fmt::format("AssetKindBindings: '{}' ({}) not bound: the binding at {} holds the kind",
                                             binding.kind, place, m_places[bound->second]));
        return false;
    }
    m_byKind.emplace(binding.kind, &binding);
    m_places[&binding] = place;
    m_bindings.push_back({*known, &binding});
    if (const std::string_view entry = binding.newAsset.displayName; !entry.empty()) {
        // The kind is already bound at this point, so a taken display name costs it only the menu
        // entry. The menu is unchanged then and is not marked stale.
        const auto [held, added] = m_offered.try_emplace(entry, BoundAssetKind{*known, &binding});
        if (!added)
            core::RefuseRegistration(fmt::format(
                "AssetKindBindings: '{}' ({}) not offered to create: its create-menu entry '{}' is '{}''s ({}) already",
                binding.kind, place, entry, held->second.binding->kind, m_places[held->second.binding]));
        else
            m_menuKnown = false;
    }
    return true;
}

bool AssetKindBindingRegistry::Register(std::span<const AssetKindBinding> bindings, core::SourcePlace where) {
    bool all = true;
    // Register stands left of `&&` so that it runs for every binding, even after one was refused.
    for (const AssetKindBinding& binding : bindings) all = Register(binding, where) && all;
    return all;
}

const AssetKindBinding* AssetKindBindingRegistry::Find(std::string_view extension) const {
    const asset::AssetKindDescription* kind = asset::FindAssetKind(extension);
    if (!kind) return nullptr;
    std::shared_lock lock(m_mutex);
    const auto found = m_byKind.find(kind->name);
    return found == m_byKind.end() ? nullptr : found->second;
}

std::vector<BoundAssetKind> AssetKindBindingRegistry::Bindings() const {
    std::shared_lock lock(m_mutex);
    return m_bindings;
}

std::vector<BoundAssetKind> AssetKindBindingRegistry::CreateMenuRows() const {
    // Exclusive although this is a read, because the rebuild writes the cached menu and the
    // reported problems.
    std::unique_lock lock(m_mutex);
    if (!m_menuKnown) OrderCreateMenu();
    return m_menu;
}

// The caller must hold the lock exclusively. `after` refers to display names, the keys of
// `m_offered`, while the problems logged name the kinds.
void AssetKindBindingRegistry::OrderCreateMenu() const {
    m_menu.clear();
    m_menuKnown = true;
    std::vector<AfterLink> links;
    for (const auto& [name, entry] : m_offered) links.push_back({std::string(name), std::string(entry.binding->newAsset.after)});
    const AfterOrder order = OrderByAfter(links);
    for (const std::string& name : order.placed) m_menu.push_back(m_offered.find(name)->second);
    std::vector<std::string> problems;
    std::string loop;
    for (const AfterLeftOut& left : order.leftOut) {
        const std::string kind(m_offered.find(left.name)->second.binding->kind);
        if (left.cause == AfterLeftOut::Cause::Loop) {
            // Looped entries are gathered into one message: if A follows B and B follows A, a
            // single line names both kinds.
            loop += (loop.empty() ? "'" : ", '") + kind + "'";
            continue;
        }
        problems.push_back("'" + kind + "' not offered to create: it follows '" + left.after + "', which " +
                           (left.cause == AfterLeftOut::Cause::UnknownAfter ? "no create entry is" : "is left out"));
    }
    if (!loop.empty()) problems.push_back(loop + " not offered to create: their entries follow each other in a loop, or one that does");
    for (std::string& problem : problems) {
        // Each rebuild finds the same problems again; the set lets a text through once, while a
        // problem whose wording has changed is logged anew.
        if (m_reported.insert(problem).second) core::Log<"Editor">(core::LogLevel::Error, "AssetKindBindings: {}", problem);
    }
}

AssetKindBindingRegistry& AssetKindBindings() {
    static AssetKindBindingRegistry registry;
    return registry;
}

bool BindAssetKinds(std::span<const AssetKindBinding> bindings, core::SourcePlace where) {
    return AssetKindBindings().Register(bindings, where);
}

const AssetKindBinding* FindAssetKindBinding(std::string_view extension) { return AssetKindBindings().Find(extension); }

}  // namespace zorv::editor
