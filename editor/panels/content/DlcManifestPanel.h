#pragma once
// The "DLC Manifest" dock window: reads a released pak ("before") and the open
// project's files ("after"), builds the delta pak between them, seals it (and
// signs it with the Ed25519 key the editor preferences name), mounts it into
// the running engine to try it, and saves it for games to mount. It also makes
// a new signing key, whose public key goes under "[dlc] publicKey".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "asset/DeltaPak.h"
#include "asset/DeltaPakTrust.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::asset {
class DlcMountManager;
}

namespace zorv::editor {

using DlcFileEntry = asset::DeltaSourceFile;

struct DeltaStats {
    std::uint32_t adds = 0;
    std::uint32_t modifies = 0;
    std::uint32_t removes = 0;
    std::uint32_t unchanged = 0;
    std::uint64_t payloadBytes = 0;
};

struct DlcManifestSnapshot {
    std::string parentName;
    std::string label;
    bool bound = false;
    std::size_t mountedCount = 0;
    std::size_t beforeCount = 0;
    std::size_t afterCount = 0;
    bool hasPending = false;
    DeltaStats stats;
    std::size_t pendingEntries = 0;
    std::uint64_t pendingPayloadBytes = 0;
    std::size_t signedBytes = 0;
    bool keySigned = false;  // an Ed25519 signature goes with the image
    bool mounted = false;
    std::string status;
};

class DlcManifestPanel : public EditorPanel {
public:
    // The editor preferences key naming the signing key file.
    static constexpr const char* kSigningKeyPreference = "dlcSigningKeyFile";
    // Both lists hold whole files: a pak or project past these is refused, not read.
    static constexpr std::size_t kMaxListFiles = 200000;
    static constexpr std::uint64_t kMaxListBytes = 2ull << 30;
    static constexpr int kMaxFolderDepth = 64;

    using MountManagerSource = std::function<asset::DlcMountManager*()>;

    std::string_view Name() const override { return "DLC Manifest"; }
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Asked on every use: the engine's manager, or null while there is none.

    bool LoadBefore(const std::string& pakPath, const std::string& prefix);
    bool LoadAfter(const std::string& folder);
    bool BuildDelta();
    bool Sign();
    bool Mount();
    bool Unmount(const std::string& label);
    bool SaveDelta(const std::string& path);
    // Writes a new key file at `path` (never over an existing file), makes it
    // the signing key of the preferences and shows its public key.
    bool NewSigningKey(const std::string& path);
    void SetBefore(std::vector<DlcFileEntry> list);
    void SetAfter(std::vector<DlcFileEntry> list);
    void ClearPending();
    DlcManifestSnapshot GetSnapshot() const;

    const std::vector<DlcFileEntry>& BeforeFiles() const { return m_beforeFiles; }
    const std::vector<DlcFileEntry>& AfterFiles() const { return m_afterFiles; }
    const asset::ByteVector& SignedBytes() const { return m_signedBytes; }
    const std::string& Status() const { return m_status; }

private:
    asset::DlcMountManager* Manager() const { return m_mountManager ? m_mountManager() : nullptr; }
    // Before-list prefix of the open project, as the Before button uses it.
    static std::string ProjectPrefix();
    // The preferences' signing key: false (status set) when one is named but
    // refused; `keys` stays empty when none is named.
    bool ReadSigningKey(std::optional<asset::DeltaSigningKeys>& keys);

    MountManagerSource m_mountManager;
    std::string m_parentName = "parent.pak";
    std::string m_label = "dlc.dpk";
    std::vector<DlcFileEntry> m_beforeFiles;
    std::vector<DlcFileEntry> m_afterFiles;
    bool m_hasPending = false;
    asset::DeltaPak m_pending;
    DeltaStats m_stats;
    asset::ByteVector m_signedBytes;
    std::string m_signature;  // detached Ed25519 signature (hex) of m_signedBytes, or empty
    bool m_mounted = false;
    std::string m_status;
    std::string m_newPublicKey;  // hex of the key NewSigningKey made
};

}  // namespace zorv::editor
