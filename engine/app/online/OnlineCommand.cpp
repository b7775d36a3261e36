#include "app/online/OnlineCommand.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/online/OnlineServiceCommands.h"
#include "core/ConsoleSystem.h"
#include "online/IAchievementsService.h"
#include "online/IIdentityService.h"
#include "online/IOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

std::uint32_t LeadingNumber(const std::string& text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

std::string Status(online::IOnlineProvider& provider, online::IIdentityService* identity,
                   online::IAchievementsService* achievements) {
    std::string reply = "provider: " + provider.GetName() + (provider.IsAvailable() ? " (available)\n" : " (unavailable)\n");
    if (identity) {
        if (identity->IsSignedIn()) {
            const online::OnlineUser user = identity->GetLocalUser();
            reply += "identity: signed in as " + user.displayName + " (" + user.uid + ")\n";
        } else {
            reply += "identity: signed out\n";
        }
    }
    if (achievements) {
        const std::vector<online::AchievementState> states = achievements->GetStates();
        std::size_t unlocked = 0;
        for (const online::AchievementState& s : states) unlocked += s.unlocked ? 1 : 0;
        reply += "achievements: " + std::to_string(unlocked) + "/" + std::to_string(states.size()) + " unlocked\n";
    }
    reply += "services: ";
    if (provider.GetLeaderboardsService()) reply += "leaderboards ";
    if (provider.GetCloudSaveService()) reply += "cloud ";
    if (provider.GetFriendsService()) reply += "friends ";
    if (provider.GetPartyService()) reply += "party ";
    if (provider.GetMatchmakingService()) reply += "matchmaking ";
    if (provider.GetSessionService()) reply += "sessions ";
    if (provider.GetIapService()) reply += "iap ";
    if (provider.GetVoiceService()) reply += "voice";
    return reply;
}

std::string Online(const Args& args) {
    online::IOnlineProvider* provider = online::OnlineSubsystemRegistry::Get();
    if (!provider) return "no online provider registered";
    online::IIdentityService* identity = provider->GetIdentityService();
    online::IAchievementsService* achievements = provider->GetAchievementsService();
    const std::string word = args.empty() ? "status" : args[0];
    if (word == "signin") {
        if (!identity) return "no identity service";
        const std::string uid = args.size() > 1 ? args[1] : "dev_user";
        const std::string name = args.size() > 2 ? args[2] : "Developer";
        return identity->SignIn(uid, name) ? "signed in as " + name + " (" + uid + ")" : "sign-in failed";
    }
    if (word == "signout") {
        if (!identity) return "no identity service";
        identity->SignOut();
        return "signed out";
    }
    if (word == "ach.unlock") {
        if (!achievements) return "no achievements service";
        if (args.size() < 2) return "usage: online ach.unlock <id>";
        return achievements->Unlock(args[1]) ? "unlocked " + args[1] : "unlock failed (signed in?)";
    }
    if (word == "ach.progress") {
        if (!achievements) return "no achievements service";
        if (args.size() < 3) return "usage: online ach.progress <id> <n>";
        if (!achievements->SetProgress(args[1], LeadingNumber(args[2]))) return "set-progress failed (signed in?)";
        return "progress " + args[1] + " = " + args[2] + (achievements->IsUnlocked(args[1]) ? " (unlocked)" : "");
    }
    if (word == "ach.list") {
        if (!achievements) return "no achievements service";
        std::string reply = "achievements:\n";
        for (const online::AchievementState& s : achievements->GetStates())
            reply += "  " + s.id + ": progress=" + std::to_string(s.progress) + (s.unlocked ? " [UNLOCKED]" : "") + "\n";
        return reply;
    }
    if (word == "help") return OnlineCommandHelp();
    if (std::optional<std::string> reply = RunOnlineServiceCommand(*provider, args)) return *reply;
    return Status(*provider, identity, achievements);
}

}  // namespace

void RegisterOnlineCommand() {
    core::ConsoleSystem::Instance().RegisterCommand(
        "online",
        "Drive the live online subsystem. Usage: online status | signin [uid] [name] | signout | ach.list | "
        "ach.unlock <id> | ach.progress <id> <n>",
        Online);
}

}  // namespace zorv::app
