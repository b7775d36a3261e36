#pragma once
// The editor's graph of asset references: for each asset path, the asset
// paths it names, as the asset declared them when it was last saved. Feeds
// "Migrate Assets"; process-wide, main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorv::editor {

class AssetReferenceGraph {
public:
    // A declared list longer than this is cut (one log line): a document can name anything.
    static constexpr std::size_t kMaxReferencesPerAsset = 4096;
    static constexpr std::size_t kMaxAssets = 100000;

    static AssetReferenceGraph& Get();

    // Replaces the outgoing references of `asset`; an empty list removes it.
    void SetReferences(const std::string& asset, std::vector<std::string> references);
    // A copy of the asset's references in declaration order; empty when unknown.
    std::vector<std::string> GetReferences(const std::string& asset) const;
    // A copy of the assets that name `asset`; empty when none does.
    std::vector<std::string> GetReferencers(const std::string& asset) const;
    // Every asset that names another or is named, each once, in no set order.
    std::vector<std::string> GetAllAssets() const;
    void Clear() {
        m_references.clear();
        m_referencers.clear();
        ++m_revision;
    }
    // Changes with every edit, so a reader may keep what it derived until then.
    uint64_t Revision() const { return m_revision; }

private:
    void Unlink(const std::string& asset);

    std::unordered_map<std::string, std::vector<std::string>> m_references;
    // The reverse edges, kept with every change so an incoming walk costs no scan of the graph.
    std::unordered_map<std::string, std::vector<std::string>> m_referencers;
    uint64_t m_revision = 0;
};

}  // namespace zorv::editor
