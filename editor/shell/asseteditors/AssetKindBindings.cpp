#include "editor/shell/asseteditors/AssetKindBindings.h"

#include <algorithm>
#include <mutex>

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
    if (const int row = binding.newAsset.row; row > 0) {
        const auto [held, added] = m_byRow.try_emplace(row, BoundAssetKind{*known, &binding});
        if (!added)
            core::Log<"Editor">(core::LogLevel::Error,
                                "AssetKindBindings: '{}' not offered to create: its create-menu row {} is '{}''s already", binding.kind,
                                row, held->second.binding->kind);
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
    std::shared_lock lock(m_mutex);
    std::vector<BoundAssetKind> rows;
    rows.reserve(m_byRow.size());
    for (const auto& [row, bound] : m_byRow) rows.push_back(bound);
    return rows;
}

AssetKindBindingRegistry& AssetKindBindings() {
    static AssetKindBindingRegistry registry;
    return registry;
}

bool BindAssetKinds(std::span<const AssetKindBinding> bindings) { return AssetKindBindings().Register(bindings); }

const AssetKindBinding* FindAssetKindBinding(std::string_view extension) { return AssetKindBindings().Find(extension); }

}  // namespace zorv::editor
