#include "editor/content/AssetReferenceGraph.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::editor {

using core::LogLevel;

AssetReferenceGraph& AssetReferenceGraph::Get() {
    static AssetReferenceGraph graph;
    return graph;
}

void AssetReferenceGraph::Unlink(const std::string& asset) {
    const auto it = m_references.find(asset);
    if (it == m_references.end()) return;
    for (const std::string& target : it->second) {
        const auto back = m_referencers.find(target);
        if (back == m_referencers.end()) continue;
        std::erase(back->second, asset);
        if (back->second.empty()) m_referencers.erase(back);
    }
    m_references.erase(it);
}

void AssetReferenceGraph::SetReferences(const std::string& asset, std::vector<std::string> references) {
    ++m_revision;
    if (references.empty()) {
        Unlink(asset);
        return;
    }
    if (references.size() > kMaxReferencesPerAsset) {
        core::Log<"Editor">(LogLevel::Warning, "AssetReferenceGraph: {} names {} assets; the first {} are kept", asset,
                            references.size(), kMaxReferencesPerAsset);
        references.resize(kMaxReferencesPerAsset);
    }
    if (!m_references.contains(asset) && m_references.size() >= kMaxAssets) {
        core::Log<"Editor">(LogLevel::Warning, "AssetReferenceGraph: more than {} assets; the references of {} are not kept",
                            kMaxAssets, asset);
        return;
    }
    Unlink(asset);
    for (const std::string& target : references) {
        std::vector<std::string>& back = m_referencers[target];
        // A list naming the same asset twice is still one referencer.
        if (std::find(back.begin(), back.end(), asset) == back.end()) back.push_back(asset);
    }
    m_references[asset] = std::move(references);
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
    for (const auto& [asset, referencers] : m_referencers)
        if (!m_references.contains(asset)) assets.push_back(asset);
    return assets;
}

}  // namespace zorv::editor
