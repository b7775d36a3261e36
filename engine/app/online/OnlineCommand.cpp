/*
 * Builds the "online" console command as a table of words and hands it to the console. A guard
 * answers for the whole table when no provider is registered. The handlers here look the provider
 * and its services up in the registry on each call instead of keeping pointers, so they follow
 * whichever provider is registered at that moment. The words of the other services come from
 * OnlineServiceVerbs and are appended before the help text is put together.
 */
#include "app/online/OnlineCommand.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/online/OnlineServiceCommands.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "online/IAchievementsService.h"
#include "online/IIdentityService.h"
#include "online/IOnlineProvider.h"
#include "online/OnlineSubsystemRegistry.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

// Reads digits up to the first other character: "12ab" gives 12, while "abc", "-5" and an empty
// text give 0. The value is held at UINT32_MAX after each digit, so "5000000000" gives 4294967295
// and the 64-bit product cannot overflow however long the text is.
std::uint32_t LeadingNumber(const std::string& text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) value = UINT32_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

// Identity and achievements may be null, and their lines are then left out. With one of three
// achievements unlocked the line reads "achievements: 1/3 unlocked".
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
    // A service is named when the provider answers a non-null pointer for it; with none, the line
    // ends after the colon.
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

// The registered provider's identity and achievements services, or null where it has none.
online::IIdentityService* Identity() { return online::OnlineSubsystemRegistry::Get()->GetIdentityService(); }
online::IAchievementsService* Achievements() { return online::OnlineSubsystemRegistry::Get()->GetAchievementsService(); }

// A word of the achievements service.
std::function<std::string(const core::ConsoleVerbCall&)> WithAchievements(
    std::function<std::string(const core::ConsoleVerbCall&, online::IAchievementsService&)> run) {
    // The service is fetched when the word runs, not when the table is built, so the wrapped
    // function can take a reference and needs no null check of its own.
    return [run = std::move(run)](const core::ConsoleVerbCall& call) -> std::string {
        online::IAchievementsService* achievements = Achievements();
        return achievements ? run(call, *achievements) : std::string("no achievements service");
    };
}

core::ConsoleVerbTable OnlineWords() {
    using Call = core::ConsoleVerbCall;
    core::ConsoleVerbTable table;
    table.command = "online";
    // Empty when a provider is registered. Identity(), Achievements() and the status word
    // dereference the registry's pointer unchecked, so they rely on this answer coming first.
    table.guard = [](const Call&) {
        return online::OnlineSubsystemRegistry::Get() ? std::string() : std::string("no online provider registered");
    };
    const auto status = [](const Call&) { return Status(*online::OnlineSubsystemRegistry::Get(), Identity(), Achievements()); };
    // A bare line, and a word it does not know, show the status.
    table.bare = status;
    table.unknownReply = status;
    table.verbs = {
        {"status", "", status},
        {"signin", "[uid] [name]",
         [](const Call& call) -> std::string {
             online::IIdentityService* identity = Identity();
             if (!identity) return "no identity service";
             // args[0] is the word itself, so the uid is args[1]. A bare "online signin" signs in
             // dev_user as Developer, and "online signin u7" keeps the name Developer.
             const std::string uid = call.args.size() > 1 ? call.args[1] : "dev_user";
             const std::string name = call.args.size() > 2 ? call.args[2] : "Developer";
             return identity->SignIn(uid, name) ? "signed in as " + name + " (" + uid + ")" : "sign-in failed";
         }},
        {"signout", "",
         [](const Call&) -> std::string {
             online::IIdentityService* identity = Identity();
             if (!identity) return "no identity service";
             identity->SignOut();
             return "signed out";
         }},
        {"ach.list", "", WithAchievements([](const Call&, online::IAchievementsService& achievements) {
             std::string reply = "achievements:\n";
             for (const online::AchievementState& s : achievements.GetStates())
                 reply += "  " + s.id + ": progress=" + std::to_string(s.progress) + (s.unlocked ? " [UNLOCKED]" : "") + "\n";
             return reply;
         })},
        {"ach.unlock", "<id>", WithAchievements([](const Call& call, online::IAchievementsService& achievements) -> std::string {
             if (call.args.size() < 2) return "usage: online ach.unlock <id>";
             return achievements.Unlock(call.args[1]) ? "unlocked " + call.args[1] : "unlock failed (signed in?)";
         })},
        {"ach.progress", "<id> <n>",
         WithAchievements([](const Call& call, online::IAchievementsService& achievements) -> std::string {
             const Args& args = call.args;
             if (args.size() < 3) return "usage: online ach.progress <id> <n>";
             if (!achievements.SetProgress(args[1], LeadingNumber(args[2]))) return "set-progress failed (signed in?)";
             // The unlocked state is asked for after the progress is set, so an achievement
             // completed by this very call shows as unlocked.
             return "progress " + args[1] + " = " + args[2] + (achievements.IsUnlocked(args[1]) ? " (unlocked)" : "");
         })},
    };
    // The help line names these and "help", which lists the services' words too.
    core::ConsoleVerbTable shown = table;
    // This "help" row has no handler and goes into the copy alone, where it serves the help line.
    // The row that answers is added to the real table at the end.
    shown.verbs.push_back({"help", "", {}});
    table.help = core::VerbHelp("Drive the live online subsystem", shown);
    // Appended after the help line is made, which keeps that line short, and before the word list
    // is built, which must include them.
    for (core::ConsoleVerb& row : OnlineServiceVerbs()) table.verbs.push_back(std::move(row));
    // Every word with its arguments, one a line.
    std::string words = "online words:\n";
    // A row with arguments reads "ach.unlock <id>", one without just its name. The list is built
    // before "help" is added, so it does not name itself, and the handler captures a copy because
    // this local ends with the function.
    for (const core::ConsoleVerb& row : table.verbs) words += "  " + row.name + (row.usage.empty() ? "" : " " + row.usage) + "\n";
    table.verbs.push_back({"help", "", [words](const Call&) { return words; }});
    return table;
}

}  // namespace

void RegisterOnlineCommand() {
    // No provider has to be registered yet at this point, since the guard looks for one when it is
    // called.
    core::RegisterConsoleVerbs(core::ConsoleSystem::Instance(), OnlineWords());
}

}  // namespace zorv::app
