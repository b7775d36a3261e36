#include "editor/panels/debug/OnlineSubsystemPanel.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <utility>

#include "core/Log.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "online/IAchievementsService.h"
#include "online/IFriendsService.h"
#include "online/IIapService.h"
#include "online/IIdentityService.h"
#include "online/IMatchmakingService.h"
#include "online/IOnlineProvider.h"
#include "online/IPartyService.h"
#include "online/ISessionService.h"
#include "online/IVoiceService.h"
#include "online/OnlineSubsystemRegistry.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::Log;
using core::LogLevel;
using online::OnlineSubsystemRegistry;

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t OnlineCount(size_t n) { return static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX)); }

// Provider text is outside input: cut on a character boundary and made well-formed UTF-8.
std::string Kept(std::string_view text) { return ValidUtf8(Utf8Prefix(text, OnlineSubsystemPanel::kKeptTextBytes)); }

const char* YesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

OnlineSubsystemPanel::OnlineSubsystemPanel(std::function<double()> clock)
    : m_clock(clock ? std::move(clock) : std::function<double()>(SteadySeconds)) {}

OnlineStatusSnapshot OnlineSubsystemPanel::TakeSnapshot() const {
    OnlineStatusSnapshot s;
    // Copied under the registry's lock; the window draws the copy without it.
    OnlineSubsystemRegistry::Visit([&s](online::IOnlineProvider* provider) {
        if (provider) FillSnapshot(*provider, s);
    });
    return s;
}

void OnlineSubsystemPanel::FillSnapshot(online::IOnlineProvider& source, OnlineStatusSnapshot& s) {
    online::IOnlineProvider* provider = &source;
    s.hasProvider = true;
    s.providerName = Kept(provider->GetName());
    s.available = provider->IsAvailable();
    if (online::IIdentityService* identity = provider->GetIdentityService()) {
        s.identityProvided = true;
        s.signedIn = identity->IsSignedIn();
        if (s.signedIn) {
            const online::OnlineUser user = identity->GetLocalUser();
            s.userId = Kept(user.uid);
            s.displayName = Kept(user.displayName);
        }
    }
    if (online::IAchievementsService* achievements = provider->GetAchievementsService()) {
        s.achievementsProvided = true;
        s.achievementDefinitions = OnlineCount(achievements->GetDefinitions().size());
        const std::vector<online::AchievementState> states = achievements->GetStates();
        s.achievementsUnlocked = OnlineCount(static_cast<size_t>(
            std::count_if(states.begin(), states.end(), [](const online::AchievementState& a) { return a.unlocked; })));
    }
    s.leaderboardsProvided = provider->GetLeaderboardsService() != nullptr;
    s.cloudSavesProvided = provider->GetCloudSaveService() != nullptr;
    if (online::IFriendsService* friends = provider->GetFriendsService()) {
        s.friendsProvided = true;
        s.recentPlayers = OnlineCount(friends->GetRecentPlayers(0).size());
    }
    if (online::IPartyService* parties = provider->GetPartyService()) {
        s.partiesProvided = true;
        s.pendingInvites = OnlineCount(parties->GetPendingInvites().size());
        if (const std::optional<online::Party> party = parties->GetCurrentParty()) {
            s.partyId = party->id;
            s.partyMembers = OnlineCount(party->members.size());
        }
    }
    if (online::IMatchmakingService* matchmaking = provider->GetMatchmakingService()) {
        s.matchmakingProvided = true;
        s.queuedTickets = OnlineCount(matchmaking->GetTickets().size());
    }
    if (online::ISessionService* sessions = provider->GetSessionService()) {
        s.sessionsProvided = true;
        s.publicSessions = OnlineCount(sessions->FindSessions({}).size());
        if (const std::optional<online::Session> session = sessions->GetCurrentSession()) {
            s.sessionId = session->id;
            s.sessionMembers = OnlineCount(session->members.size());
        }
    }
    if (online::IIapService* iap = provider->GetIapService()) {
        s.purchasesProvided = true;
        s.catalogProducts = OnlineCount(iap->GetCatalog().size());
        s.entitlements = OnlineCount(iap->GetEntitlements().size());
    }
    if (online::IVoiceService* voice = provider->GetVoiceService()) {
        s.voiceProvided = true;
        s.voiceEnabled = voice->IsEnabled();
        s.localMicMuted = voice->IsLocalMuted();
        s.transmitting = voice->ShouldTransmit();
        s.openMic = voice->GetMode() == online::VoiceMode::OpenMic;
        s.voicePeers = OnlineCount(voice->GetPeers().size());
    }
}

void OnlineSubsystemPanel::RefreshCaches() {
    m_boards.clear();
    m_cloudSlots.clear();
    m_cachesFilled = true;
    online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
    if (!provider) return;
    if (online::ILeaderboardsService* boards = provider->GetLeaderboardsService()) {
        for (const online::LeaderboardInfo& board : boards->ListLeaderboards()) {
            if (m_boards.size() >= kMaxBoards) break;
            LeaderboardView view;
            view.boardId = Kept(board.id);
            view.displayName = Kept(board.displayName);
            view.highestFirst = board.descending;
            view.entries = boards->GetTopScores(board.id, static_cast<uint32_t>(kEntriesPerBoard));
            // A server may send more than asked for.
            if (view.entries.size() > kEntriesPerBoard) view.entries.resize(kEntriesPerBoard);
            for (online::LeaderboardEntry& entry : view.entries) {
                entry.uid = Kept(entry.uid);
                entry.displayName = Kept(entry.displayName);
            }
            view.signedInRank = static_cast<int32_t>(std::min<uint32_t>(boards->GetPlayerRank(board.id), INT32_MAX));
            m_boards.push_back(std::move(view));
        }
    }
    if (online::ICloudSaveService* cloud = provider->GetCloudSaveService()) {
        for (online::CloudSaveInfo& slot : cloud->List()) {
            if (m_cloudSlots.size() >= kMaxSlots) break;
            if (slot.name.size() > kMaxSlotNameBytes) continue;
            slot.contentHash = Kept(slot.contentHash);
            m_cloudSlots.push_back(std::move(slot));
        }
    }
}

bool OnlineSubsystemPanel::SignInTestUser() {
    online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
    online::IIdentityService* identity = provider ? provider->GetIdentityService() : nullptr;
    return identity && identity->SignIn(m_testUserId, m_testUserDisplayName);
}

bool OnlineSubsystemPanel::SignOut() {
    online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
    online::IIdentityService* identity = provider ? provider->GetIdentityService() : nullptr;
    if (!identity) return false;
    identity->SignOut();
    return true;
}

void OnlineSubsystemPanel::ForceRefresh() {
    m_snapshotTime = -1.0;
    m_cachesFilled = false;
}

void OnlineSubsystemPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (core::World* world = context.World()) Draw(*world, gui);
}

void OnlineSubsystemPanel::Draw(core::World&, ui::Gui& gui) {
    const double now = m_clock();
    if (m_snapshotTime < 0.0 || now - m_snapshotTime > kSnapshotSeconds) {
        m_snapshot = TakeSnapshot();
        m_snapshotTime = now;
    }
    const OnlineStatusSnapshot& s = m_snapshot;
    gui.Text("Online Subsystem");
    if (!s.hasProvider) {
        gui.TextDisabled("(no provider \xE2\x80\x94 OnlineSubsystemRegistry::Set was never called)");
        return;
    }
    gui.TextDisabled("Provider: " + s.providerName + (s.available ? "  (available)" : "  (unavailable)"));
    gui.Separator();

    DrawIdentity(gui);

    if (gui.CollapsingHeader("Achievements")) {
        if (s.achievementsProvided) {
            gui.Text("Definitions: " + std::to_string(s.achievementDefinitions));
            gui.Text("Unlocked:    " + std::to_string(s.achievementsUnlocked));
        } else {
            gui.TextDisabled("not provided");
        }
    }
    DrawLeaderboards(gui);
    DrawCloudSaves(gui);
    if (gui.CollapsingHeader("Friends")) {
        if (s.friendsProvided) gui.Text("Recent players: " + std::to_string(s.recentPlayers));
        else gui.TextDisabled("not provided");
    }
    if (gui.CollapsingHeader("Parties")) {
        if (!s.partiesProvided) {
            gui.TextDisabled("not provided");
        } else {
            if (s.partyId != 0)
                gui.Text("In party " + std::to_string(s.partyId) + " (" + std::to_string(s.partyMembers) + " members)");
            else gui.Text("Not in a party");
            gui.Text("Pending invites: " + std::to_string(s.pendingInvites));
        }
    }
    if (gui.CollapsingHeader("Matchmaking")) {
        if (s.matchmakingProvided) gui.Text("Tickets queued: " + std::to_string(s.queuedTickets));
        else gui.TextDisabled("not provided");
    }
    if (gui.CollapsingHeader("Sessions")) {
        if (!s.sessionsProvided) {
            gui.TextDisabled("not provided");
        } else {
            gui.Text("Public sessions: " + std::to_string(s.publicSessions));
            if (s.sessionId != 0)
                gui.Text("In session " + std::to_string(s.sessionId) + " (" + std::to_string(s.sessionMembers) +
                         " members)");
            else gui.Text("Not in a session");
        }
    }
    if (gui.CollapsingHeader("IAP")) {
        if (s.purchasesProvided) {
            gui.Text("Catalog products: " + std::to_string(s.catalogProducts));
            gui.Text("Entitlements:     " + std::to_string(s.entitlements));
        } else {
            gui.TextDisabled("not provided");
        }
    }
    DrawVoice(gui);
}

void OnlineSubsystemPanel::DrawIdentity(ui::Gui& gui) {
    if (!gui.CollapsingHeader("Identity")) return;
    const OnlineStatusSnapshot& s = m_snapshot;
    if (!s.identityProvided) {
        gui.TextDisabled("not provided by this provider");
    } else if (s.signedIn) {
        gui.Text("Signed in as " + s.displayName + " (" + s.userId + ")");
        if (gui.Button("Sign Out")) {
            SignOut();
            ForceRefresh();
        }
    } else {
        gui.Text("Signed out");
        if (gui.Button("Sign In as Test User")) {
            // A refusal shows as the next snapshot's state.
            (void)SignInTestUser();
            ForceRefresh();
        }
        gui.SameLine();
        gui.TextDisabled("(" + m_testUserId + " / " + m_testUserDisplayName + ")");
    }
}

void OnlineSubsystemPanel::DrawLeaderboards(ui::Gui& gui) {
    if (!gui.CollapsingHeader("Leaderboards")) return;
    if (!m_cachesFilled) RefreshCaches();
    if (!m_snapshot.leaderboardsProvided) {
        gui.TextDisabled("not provided");
        return;
    }
    if (gui.SizedButton("Refresh##lb", {80.0f, 20.0f})) RefreshCaches();
    if (m_boards.empty()) gui.TextDisabled("No leaderboards defined yet (the game defines them).");
    for (const LeaderboardView& board : m_boards) {
        const std::string& title = board.displayName.empty() ? board.boardId : board.displayName;
        gui.Text(title + "  (" + board.boardId + ", " + (board.highestFirst ? "highest first" : "lowest first") + ")");
        if (board.entries.empty()) gui.TextDisabled("    no scores");
        for (size_t i = 0; i < board.entries.size(); ++i) {
            const online::LeaderboardEntry& entry = board.entries[i];
            const std::string& name = entry.displayName.empty() ? entry.uid : entry.displayName;
            gui.Text("    " + std::to_string(i + 1) + ".  " + name + "   " + std::to_string(entry.score));
        }
        if (board.signedInRank != 0) gui.TextDisabled("    signed-in user's rank: " + std::to_string(board.signedInRank));
    }
}

void OnlineSubsystemPanel::DrawCloudSaves(ui::Gui& gui) {
    if (!gui.CollapsingHeader("Cloud Saves")) return;
    if (!m_cachesFilled) RefreshCaches();
    // The live provider, not the snapshot: Delete must reach a service that still exists.
    online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
    online::ICloudSaveService* cloud = provider ? provider->GetCloudSaveService() : nullptr;
    if (!cloud) {
        gui.TextDisabled("not provided");
        return;
    }
    if (gui.SizedButton("Refresh##cs", {80.0f, 20.0f})) RefreshCaches();
    if (m_cloudSlots.empty()) gui.TextDisabled("No cloud saves for the signed-in user.");
    for (const online::CloudSaveInfo& slot : m_cloudSlots) {
        gui.Text(Kept(slot.name) + "   " + std::to_string(slot.sizeBytes) + " bytes");
        gui.SameLine();
        if (gui.SizedButton("Delete##cs_" + slot.name, {64.0f, 20.0f})) {
            const std::string name = slot.name;  // the refill below frees `slot`
            (void)cloud->Delete(name);
            RefreshCaches();
            break;
        }
    }
}

void OnlineSubsystemPanel::DrawVoice(ui::Gui& gui) {
    if (!gui.CollapsingHeader("Voice")) return;
    const OnlineStatusSnapshot& s = m_snapshot;
    if (!s.voiceProvided) {
        gui.TextDisabled("not provided");
        return;
    }
    gui.Text(std::string("Enabled:        ") + YesNo(s.voiceEnabled));
    gui.Text(std::string("Mode:           ") + (s.openMic ? "OpenMic" : "PushToTalk"));
    gui.Text(std::string("Local mic muted: ") + YesNo(s.localMicMuted));
    gui.Text(std::string("Transmitting:    ") + YesNo(s.transmitting));
    gui.Text("Peers tracked:   " + std::to_string(s.voicePeers));
    online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
    online::IVoiceService* voice = provider ? provider->GetVoiceService() : nullptr;
    if (!voice) return;
    bool enabled = s.voiceEnabled;
    if (gui.Checkbox("Voice enabled", &enabled)) voice->SetEnabled(enabled);
    bool muted = s.localMicMuted;
    if (gui.Checkbox("Local mic muted", &muted)) voice->SetLocalMuted(muted);
}

std::string OnlineSubsystemPanel::Status() const {
    const OnlineStatusSnapshot& s = m_snapshot;
    if (!s.hasProvider) return "no provider";
    std::string text = "provider " + s.providerName + (s.available ? " (available), " : " (unavailable), ");
    if (!s.identityProvided) text += "no identity service";
    else if (s.signedIn) text += "signed in as " + s.displayName + " (" + s.userId + ")";
    else text += "signed out";
    text += ", achievements " + std::to_string(s.achievementsUnlocked) + "/" + std::to_string(s.achievementDefinitions);
    text += ", recent players " + std::to_string(s.recentPlayers);
    text += ", party " + std::to_string(s.partyId) + ", invites " + std::to_string(s.pendingInvites);
    text += ", tickets " + std::to_string(s.queuedTickets);
    text += ", sessions " + std::to_string(s.publicSessions) + ", session " + std::to_string(s.sessionId);
    text += ", catalog " + std::to_string(s.catalogProducts) + ", entitlements " + std::to_string(s.entitlements);
    if (s.voiceProvided)
        text += std::string(", voice ") + (s.voiceEnabled ? "on" : "off") + ", mic " + (s.localMicMuted ? "muted" : "live");
    return text;
}

std::vector<EditorConsoleCommand> OnlineSubsystemPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Every word but status needs a provider.
    const auto provided = [](std::function<std::string(const Call&, online::IOnlineProvider&)> run) {
        return [run = std::move(run)](const Call& call) -> std::string {
            online::IOnlineProvider* provider = OnlineSubsystemRegistry::Get();
            if (!provider) return "no online provider";
            return run(call, *provider);
        };
    };
    // The leaderboards and cloud saves, read once and again on "refresh".
    const auto lists = [this, provided](std::function<std::string()> reply, bool refresh = false) {
        return provided([this, reply = std::move(reply), refresh](const Call&, online::IOnlineProvider&) {
            if (refresh || !m_cachesFilled) RefreshCaches();
            return reply();
        });
    };
    const auto boards = [this] {
        std::string text;
        for (const LeaderboardView& board : m_boards) {
            if (!text.empty()) text += "; ";
            text += (board.displayName.empty() ? board.boardId : board.displayName) + " (" + board.boardId + "):";
            for (size_t i = 0; i < board.entries.size(); ++i) {
                const online::LeaderboardEntry& e = board.entries[i];
                text += " " + std::to_string(i + 1) + ". " + (e.displayName.empty() ? e.uid : e.displayName) + " " +
                        std::to_string(e.score);
            }
            text += " (rank " + std::to_string(board.signedInRank) + ")";
        }
        return text.empty() ? "no leaderboards" : text;
    };
    const auto slots = [this] {
        std::string text;
        for (const online::CloudSaveInfo& slot : m_cloudSlots) {
            if (!text.empty()) text += "; ";
            text += Kept(slot.name) + " " + std::to_string(slot.sizeBytes) + " bytes";
        }
        return text.empty() ? "no cloud saves" : text;
    };
    const auto refreshed = [this] {
        return std::to_string(m_boards.size()) + " leaderboards, " + std::to_string(m_cloudSlots.size()) + " cloud saves";
    };
    // "voice" switches the chat, "mute" the local microphone; the window shows the change with its next snapshot, as after a checkbox.
    const auto voiceWord = [provided](bool chat) {
        return provided([chat](const Call& call, online::IOnlineProvider& provider) -> std::string {
            const std::vector<std::string>& args = call.args;
            if (args.size() != 2 || (args[1] != "on" && args[1] != "off")) return call.usage;
            online::IVoiceService* voice = provider.GetVoiceService();
            if (!voice) return "no voice service";
            const bool on = args[1] == "on";
            if (chat) {
                voice->SetEnabled(on);
                return on ? "voice chat enabled" : "voice chat disabled";
            }
            voice->SetLocalMuted(on);
            return on ? "local mic muted" : "local mic unmuted";
        });
    };
    AssetEditorVerbTable table;
    table.command = "editor.online";
    table.unknownReply = [](const Call& call) { return OnlineSubsystemRegistry::Get() ? call.usage : "no online provider"; };
    table.verbs = {
        {"status", "",
         [this](const Call&) {
             // What the window shows from its next frame on.
             m_snapshot = TakeSnapshot();
             m_snapshotTime = m_clock();
             return Status();
         }},
        {"signin", "",
         provided([this](const Call&, online::IOnlineProvider&) -> std::string {
             const bool signedIn = SignInTestUser();
             ForceRefresh();
             if (!signedIn) return "sign-in as " + m_testUserId + " refused";
             return "signed in as " + m_testUserDisplayName + " (" + m_testUserId + ")";
         })},
        {"signout", "",
         provided([this](const Call&, online::IOnlineProvider&) -> std::string {
             const bool done = SignOut();
             ForceRefresh();
             return done ? "signed out" : "no identity service";
         })},
        {"refresh", "", lists(refreshed, true)},
        {"boards", "", lists(boards)},
        {"slots", "", lists(slots)},
        {"delete", "<slot>",
         provided([this](const Call& call, online::IOnlineProvider& provider) -> std::string {
             const std::vector<std::string>& args = call.args;
             if (args.size() != 2) return "usage: editor.online delete <slot>";
             online::ICloudSaveService* cloud = provider.GetCloudSaveService();
             if (!cloud) return "no cloud-save service";
             const bool deleted = cloud->Delete(args[1]);
             RefreshCaches();
             if (!deleted) {
                 Log<"Editor">(LogLevel::Warning, "Failed to delete cloud save {}: the service refused it", Kept(args[1]));
                 return "cloud save " + Kept(args[1]) + " not deleted";
             }
             return "deleted cloud save " + Kept(args[1]) + ", " + std::to_string(m_cloudSlots.size()) + " left";
         })},
        {"voice", "on|off", voiceWord(true)},
        {"mute", "on|off", voiceWord(false)},
    };
    return {WindowVerbCommand(std::move(table), "The Online window")};
}

}  // namespace zorv::editor
