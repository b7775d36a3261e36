#pragma once
// The "Online" dock window: the active online provider, the state of each of
// its ten services and a few developer actions (test-user sign-in and out,
// leaderboard and cloud-save lists, cloud-save delete, voice switches). It goes
// only through the provider the online registry holds, never to files or the
// network itself, and reads the provider at most once every two seconds.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "online/ICloudSaveService.h"
#include "online/ILeaderboardsService.h"

namespace zorv::core {
class World;
}  // namespace zorv::core

namespace zorv::online {
class IOnlineProvider;
}  // namespace zorv::online

namespace zorv::editor {

// What the "Online" window shows of the active provider: copied from it at
// most every two seconds and drawn from the copy. Lists the services return
// count only by their length.
struct OnlineStatusSnapshot {
    bool hasProvider = false;
    std::string providerName;
    bool available = false;
    bool identityProvided = false, achievementsProvided = false, leaderboardsProvided = false, cloudSavesProvided = false,
         friendsProvided = false, partiesProvided = false, matchmakingProvided = false, sessionsProvided = false,
         purchasesProvided = false, voiceProvided = false;
    bool signedIn = false;
    std::string userId, displayName;
    uint32_t achievementDefinitions = 0;
    uint32_t achievementsUnlocked = 0;
    uint32_t recentPlayers = 0;
    uint32_t partyMembers = 0;
    uint64_t partyId = 0;  // 0: not in a party
    uint32_t pendingInvites = 0;
    uint32_t queuedTickets = 0;
    uint32_t publicSessions = 0;
    uint64_t sessionId = 0;  // 0: not in a session
    uint32_t sessionMembers = 0;
    uint32_t catalogProducts = 0;
    uint32_t entitlements = 0;
    bool voiceEnabled = false;
    bool localMicMuted = false;
    bool transmitting = false;
    bool openMic = false;
    uint32_t voicePeers = 0;
};

class OnlineSubsystemPanel : public EditorPanel {
public:
    // Text from the provider is outside input: what the window keeps of it is bounded.
    static constexpr size_t kKeptTextBytes = 128;
    static constexpr size_t kMaxBoards = 64;
    static constexpr size_t kEntriesPerBoard = 10;
    static constexpr size_t kMaxSlots = 256;
    // Longer slot names are left out of the list: a cut name would delete another slot.
    static constexpr size_t kMaxSlotNameBytes = 256;
    static constexpr double kSnapshotSeconds = 2.0;

    struct LeaderboardView {
        std::string boardId;
        std::string displayName;
        bool highestFirst = true;
        std::vector<online::LeaderboardEntry> entries;
        int32_t signedInRank = 0;  // 0: the signed-in user has no rank on the board
    };

    // `clock`: monotonic seconds for the snapshot's age.
    explicit OnlineSubsystemPanel(std::function<double()> clock = {});

    std::string_view Name() const override { return "Online"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The world is not used.
    void Draw(core::World& world, ui::Gui& gui);

    // Reads the provider now.
    OnlineStatusSnapshot TakeSnapshot() const;
    // Refills the leaderboard views and the cloud slots.
    void RefreshCaches();
    // False with no provider or no identity service; otherwise what the sign-in returned.
    bool SignInTestUser();
    // False with no provider or no identity service.
    bool SignOut();

    const OnlineStatusSnapshot& Shown() const { return m_snapshot; }
    const std::vector<LeaderboardView>& Boards() const { return m_boards; }
    const std::vector<online::CloudSaveInfo>& CloudSlots() const { return m_cloudSlots; }
    bool CachesFilled() const { return m_cachesFilled; }

private:
    static void FillSnapshot(online::IOnlineProvider& provider, OnlineStatusSnapshot& snapshot);
    void ForceRefresh();
    void DrawIdentity(ui::Gui& gui);
    void DrawLeaderboards(ui::Gui& gui);
    void DrawCloudSaves(ui::Gui& gui);
    void DrawVoice(ui::Gui& gui);
    std::string Status() const;

    std::string m_testUserId = "editor";
    std::string m_testUserDisplayName = "Editor User";
    OnlineStatusSnapshot m_snapshot;
    double m_snapshotTime = -1.0;
    std::vector<LeaderboardView> m_boards;
    std::vector<online::CloudSaveInfo> m_cloudSlots;
    bool m_cachesFilled = false;
    std::function<double()> m_clock;
};

}  // namespace zorv::editor
