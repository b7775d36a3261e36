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

    static AssetReferenceGraph& Instance();

    // Makes the list the asset's whole set of outgoing references: empty
    // entries, the asset itself and repeats are dropped; an empty list removes it.
    void SetReferences(const std::string& asset, std::vector<std::string> references);
    // Removes every edge leaving `asset`; edges that point at it stay.
    void ClearReferences(const std::string& asset);
    // One edge from `asset` to `target`; nothing for an empty end, a self-reference or a repeat.
    void AddReference(const std::string& asset, const std::string& target);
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
    std::unordered_map<std::string, std::vector<std::string>> m_references;
    // The reverse edges, kept with every change so an incoming walk costs no scan of the graph.
    std::unordered_map<std::string, std::vector<std::string>> m_referencers;
    uint64_t m_revision = 0;
};

}  // namespace zorv::editor
