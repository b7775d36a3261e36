#include "editor/shell/asseteditors/AssetKindBindings.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string>

#include "asset/AssetKindRegistry.h"
#include "core/Log.h"

namespace zorv::editor {

bool AssetKindBindingRegistry::Register(const AssetKindBinding& binding) {
    const auto registered = asset::AssetKinds().Kinds();
    const auto known = std::find_if(registered.begin(), registered.end(),
                                    [&binding](const asset::AssetKindDescription* kind) { return kind->name == binding.kind; });
    std::unique_lock lock(m_mutex);
    if (std::any_of(m_bindings.begin(), m_bindings.end(), [&binding](const BoundAssetKind& b) { return b.binding == &binding; }))
        return true;
    if (known == registered.end()) {
        core::Log<"Editor">(core::LogLevel::Error, "AssetKindBindings: '{}' not bound: no file kind of that name is registered",
                            binding.kind);
        return false;
    }
    if (m_byKind.contains(binding.kind)) {
        core::Log<"Editor">(core::LogLevel::Error, "AssetKindBindings: '{}' not bound: the kind is bound already", binding.kind);
        return false;
    }
    m_byKind.emplace(binding.kind, &binding);
    m_bindings.push_back({*known, &binding});
    if (const std::string_view entry = binding.newAsset.displayName; !entry.empty()) {
        const auto [held, added] = m_offered.try_emplace(entry, BoundAssetKind{*known, &binding});
        if (!added)
            core::Log<"Editor">(core::LogLevel::Error,
                                "AssetKindBindings: '{}' not offered to create: its create-menu entry '{}' is '{}''s already",
                                binding.kind, entry, held->second.binding->kind);
        else
            m_menuKnown = false;
    }
    return true;
}

bool AssetKindBindingRegistry::Register(std::span<const AssetKindBinding> bindings) {
    bool all = true;
    for (const AssetKindBinding& binding : bindings) all = Register(binding) && all;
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
    std::unique_lock lock(m_mutex);
    if (!m_menuKnown) OrderCreateMenu();
    return m_menu;
}

// Kahn's order over the entries' "after", the ready entry first in name order.
void AssetKindBindingRegistry::OrderCreateMenu() const {
    m_menu.clear();
    m_menuKnown = true;
    std::vector<std::string> problems;
    const auto after = [](const BoundAssetKind& entry) { return entry.binding->newAsset.after; };
    const auto refused = [](const BoundAssetKind& entry) {
        return "'" + std::string(entry.binding->kind) + "' not offered to create: it follows '" +
               std::string(entry.binding->newAsset.after) + "', which ";
    };
    std::set<std::string_view> out;
    for (const auto& [name, entry] : m_offered) {
        if (after(entry).empty() || m_offered.contains(after(entry))) continue;
        problems.push_back(refused(entry) + "no create entry is");
        out.insert(name);
    }
    // What follows a left-out entry goes with it.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, entry] : m_offered) {
            if (out.contains(name) || !out.contains(after(entry))) continue;
            problems.push_back(refused(entry) + "is left out");
            out.insert(name);
            grew = true;
        }
    }
    std::set<std::string_view> pending;
    for (const auto& [name, entry] : m_offered)
        if (!out.contains(name)) pending.insert(name);
    std::set<std::string_view> placed;
    while (!pending.empty()) {
        // The set iterates in name order: the first ready entry is the alphabetical tie-break.
        const auto ready = std::find_if(pending.begin(), pending.end(), [&](std::string_view name) {
            const std::string_view needs = after(m_offered.at(name));
            return needs.empty() || placed.contains(needs);
        });
        if (ready == pending.end()) break;
        m_menu.push_back(m_offered.at(*ready));
        placed.insert(*ready);
        pending.erase(ready);
    }
    if (!pending.empty()) {
        std::string kinds;
        for (std::string_view name : pending)
            kinds += (kinds.empty() ? "'" : ", '") + std::string(m_offered.at(name).binding->kind) + "'";
        problems.push_back(kinds + " not offered to create: their entries follow each other in a loop, or one that does");
    }
    for (std::string& problem : problems) {
        if (m_reported.insert(problem).second) core::Log<"Editor">(core::LogLevel::Error, "AssetKindBindings: {}", problem);
    }
}

AssetKindBindingRegistry& AssetKindBindings() {
    static AssetKindBindingRegistry registry;
    return registry;
}

bool BindAssetKinds(std::span<const AssetKindBinding> bindings) { return AssetKindBindings().Register(bindings); }

const AssetKindBinding* FindAssetKindBinding(std::string_view extension) { return AssetKindBindings().Find(extension); }

}  // namespace zorv::editor
