#include "editor/content/AssetReferenceGraph.h"

#include "core/Log.h"

namespace zorv::editor {

using core::LogLevel;

AssetReferenceGraph& AssetReferenceGraph::Get() {
    static AssetReferenceGraph graph;
    return graph;
}

void AssetReferenceGraph::SetReferences(const std::string& asset, std::vector<std::string> references) {
    if (references.empty()) {
        m_references.erase(asset);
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
    m_references[asset] = std::move(references);
}

std::vector<std::string> AssetReferenceGraph::GetReferences(const std::string& asset) const {
    const auto it = m_references.find(asset);
    return it == m_references.end() ? std::vector<std::string>() : it->second;
}

}  // namespace zorv::editor
