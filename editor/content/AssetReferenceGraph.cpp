/*
 * Keeps in memory which asset names which, as two maps that mirror each other: m_references from
 * an asset to its targets, and m_referencers from a target back to the assets naming it.
 * AddReference and ClearReferences change both sides together, and SetReferences is built from
 * those two. The getters return copies, so a caller's list stays valid when the graph changes, and
 * m_revision rises with each change.
 */
#include "editor/content/AssetReferenceGraph.h"

#include <algorithm>

#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::editor {

using core::LogLevel;

AssetReferenceGraph& AssetReferenceGraph::Instance() {
    static AssetReferenceGraph graph;
    return graph;
}

void AssetReferenceGraph::ClearReferences(const std::string& asset) {
    const auto it = m_references.find(asset);
    if (it == m_references.end()) return;
    ++m_revision;
    for (const std::string& target : it->second) {
        const auto back = m_referencers.find(target);
        if (back == m_referencers.end()) continue;
        std::erase(back->second, asset);
        // Empty lists are removed, so GetAllAssets does not report a target that nothing names any
        // more.
        if (back->second.empty()) m_referencers.erase(back);
    }
    m_references.erase(it);
}

void AssetReferenceGraph::AddReference(const std::string& asset, const std::string& target) {
    if (asset.empty() || target.empty() || asset == target) return;
    const auto it = m_references.find(asset);
    // The limit stops only new assets; one already in the map can still gain references.
    if (it == m_references.end() && m_references.size() >= kMaxAssets) {
        core::Log<"Editor">(LogLevel::Warning,
                            "AssetReferenceGraph: more than {} assets; the references of {} are not kept", kMaxAssets,
                            core::LoggedName(asset));
        return;
    }
    if (it != m_references.end()) {
        if (std::find(it->second.begin(), it->second.end(), target) != it->second.end()) return;
        if (it->second.size() >= kMaxReferencesPerAsset) {
            core::Log<"Editor">(LogLevel::Warning, "AssetReferenceGraph: {} names more than {} assets; {} is not kept",
                                core::LoggedName(asset), kMaxReferencesPerAsset, target);
            return;
        }
    }
    ++m_revision;
    m_references[asset].push_back(target);
    m_referencers[target].push_back(asset);
}

void AssetReferenceGraph::SetReferences(const std::string& asset, std::vector<std::string> references) {
    // Raised even when the new list equals the old one, so a higher revision does not prove a
    // difference.
    ++m_revision;
    if (references.size() > kMaxReferencesPerAsset) {
        core::Log<"Editor">(LogLevel::Warning, "AssetReferenceGraph: {} names {} assets; the first {} are kept",
                            core::LoggedName(asset), references.size(), kMaxReferencesPerAsset);
        references.resize(kMaxReferencesPerAsset);
    }
    // Clearing first also frees the asset's slot, so it can be set again when the graph is full.
    // AddReference then drops empty, repeated and self references: {"b", "b", "a"} for "a" leaves
    // just "b".
    ClearReferences(asset);
    for (const std::string& target : references) AddReference(asset, target);
}

std::vector<std::string> AssetReferenceGraph::GetReferences(const std::string& asset) const {
    const auto it = m_references.find(asset);
    return it == m_references.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> AssetReferenceGraph::GetReferencers(const std::string& asset) const {
    const auto it = m_referencers.find(asset);
    return it == m_referencers.end() ? std::vector<std::string>() : it->second;
}

std::vector<std::string> AssetReferenceGraph::GetAllAssets() const {
    std::vector<std::string> assets;
    assets.reserve(m_references.size() + m_referencers.size());
    for (const auto& [asset, references] : m_references) assets.push_back(asset);
    // Adds assets that are named by others but have no references of their own, so each asset
    // appears once.
    for (const auto& [asset, referencers] : m_referencers)
        if (!m_references.contains(asset)) assets.push_back(asset);
    return assets;
}

}  // namespace zorv::editor
