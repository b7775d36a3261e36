/*
 * Turns console words such as "lb.top" or "party.say" into calls on the services of the registered
 * online provider and formats the outcome as reply text. A static table maps each word to its
 * usage text, its count of required arguments and a handler wrapped by Use, which fetches the
 * service and answers for a missing one. OnlineServiceVerbs exports that table as console verbs;
 * each verb checks the argument count, looks up the provider and only then runs the handler. In
 * the arguments a[0] is the command word itself, so a handler's first real argument is a[1].
 * Handlers keep no state of their own: what they show or change lives in the services.
 */
#include "app/online/OnlineServiceCommands.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <type_traits>

#include "core/NumberParse.h"
#include "online/ICloudSaveService.h"
#include "online/IFriendsService.h"
#include "online/IIapService.h"
#include "online/IIdentityService.h"
#include "online/ILeaderboardsService.h"
#include "online/IMatchmakingService.h"
#include "online/IOnlineProvider.h"
#include "online/IPartyService.h"
#include "online/ISessionService.h"
#include "online/IVoiceService.h"
#include "online/OnlineSubsystemRegistry.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;
using online::IOnlineProvider;

// Files from other local users can hold any number of rows; a reply lists this many.
constexpr std::size_t kMaxListedRows = 100;
// A downloaded slot is shown up to this many bytes.
constexpr std::size_t kMaxShownBytes = 256;

// One row of the command table. The count in `required` is what lets a handler index its arguments
// without checking: with required = 2, a[1] and a[2] exist. Optional words beyond that have to be
// tested by the handler through a.size().
struct Word {
    const char* usage;     // the arguments, for help and usage replies
    std::size_t required;  // words needed after the command's own
    // Expects the argument count to have been checked already; OnlineServiceVerbs does that before
    // it calls this.
    std::function<std::string(IOnlineProvider&, const Args&)> run;
};

// How each missing service is named in a reply.
const char* NoService(online::IIdentityService*) { return "no identity service"; }
// These overloads are chosen by the static type of the pointer and never read through it, so Use
// can pass the null pointer it has just received. A new service type needs an overload here before
// Use can be instantiated for it.
const char* NoService(online::IFriendsService*) { return "no friends service"; }
const char* NoService(online::ILeaderboardsService*) { return "no leaderboards service"; }
const char* NoService(online::ICloudSaveService*) { return "no cloud-save service"; }
const char* NoService(online::IPartyService*) { return "no party service"; }
const char* NoService(online::ISessionService*) { return "no session service"; }
const char* NoService(online::IMatchmakingService*) { return "no matchmaking service"; }
const char* NoService(online::IIapService*) { return "no purchases service"; }
const char* NoService(online::IVoiceService*) { return "no voice service"; }

// A word that runs on one service, asked of the provider on every call.
template <typename Service>
Word Use(Service* (IOnlineProvider::*get)(), const char* usage, std::size_t required,
         std::type_identity_t<std::function<std::string(Service&, const Args&)>> run) {
    // The getter is a member pointer, so Service is deduced from it alone. type_identity_t keeps
    // `run` out of deduction, which lets a plain function name or a ready-made std::function
    // convert to the parameter type. The result hides the service type, so words for different
    // services fit in one table.
    return {usage, required, [get, run = std::move(run)](IOnlineProvider& p, const Args& a) -> std::string {
                Service* service = (p.*get)();
                // The service pointer is used for this call only and not stored, so a word follows
                // whatever the provider returns next time.
                return service ? run(*service, a) : NoService(service);
            }};
}

using VoiceRun = std::function<std::string(online::IVoiceService&, const Args&)>;

// An empty usage string adds no trailing space: "party.leave" gives "usage: online party.leave",
// while "lb.rank" gives "usage: online lb.rank <id>".
std::string Usage(const std::string& word, const char* usage) {
    return "usage: online " + word + (*usage ? std::string(" ") + usage : std::string());
}

// Puts words that the console has split back together with one space between them, so a name or
// message can span several arguments. A `from` at or past the end gives an empty string, which
// callers rely on for optional text.
std::string Joined(const Args& args, std::size_t from) {
    std::string text;
    for (std::size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
    return text;
}

// Accepts exact lower-case spellings only. Anything else is nullopt rather than false, so a
// mistyped word leads to a usage reply and does not switch something off.
std::optional<bool> OnOff(const std::string& word) {
    if (word == "on" || word == "1" || word == "true") return true;
    if (word == "off" || word == "0" || word == "false") return false;
    return std::nullopt;
}

// Appends one line per row, up to the cap, and says how many were left out.
template <typename Row, typename Format>
void AppendRows(std::string& reply, const std::vector<Row>& rows, Format format) {
    // The cap shortens the reply, not the query: the caller has already fetched all rows. With 250
    // rows, 100 are printed and the last line reads "... and 150 more".
    const std::size_t shown = rows.size() < kMaxListedRows ? rows.size() : kMaxListedRows;
    // The zero-based index goes to the formatter too, since the leaderboard replies number their
    // lines from it; the other lists ignore it.
    for (std::size_t i = 0; i < shown; ++i) reply += "  " + format(rows[i], i) + "\n";
    if (rows.size() > shown) reply += "  ... and " + std::to_string(rows.size() - shown) + " more\n";
}

// Makes arbitrary slot bytes printable on the console. Printable ASCII is copied and the rest
// becomes a two-digit hex escape, so bytes 0x41 0x0a come out as A\x0a.
std::string Shown(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // The limit counts input bytes, not output characters: 256 bytes that all need escaping make
    // 1024 characters.
    const std::size_t shown = bytes.size() < kMaxShownBytes ? bytes.size() : kMaxShownBytes;
    for (std::size_t i = 0; i < shown; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x20 && b < 0x7f) {
            text += static_cast<char>(b);
        } else {
            text += "\\x";
            // The high four bits pick the first digit and the low four the second: 0x1f gives
            // index 1 and index 15, hence "1f".
            text += "0123456789abcdef"[b >> 4];
            text += "0123456789abcdef"[b & 0xF];
        }
    }
    if (bytes.size() > shown) text += "...";
    return text;
}

// ---- identity: the friends list -------------------------------------------

std::string FriendAdd(online::IIdentityService& identity, const Args& a) {
    // The display name is optional and may hold spaces: "friend.add u1 Red Fox" yields the name
    // "Red Fox", and "friend.add u1" reuses the uid as the name.
    const std::string name = a.size() > 2 ? Joined(a, 2) : a[1];
    // The service reports only success or failure, so the reply lists likely reasons as questions
    // instead of naming one. The other failure replies below work the same way.
    return identity.AddFriend(a[1], name) ? "friend added: " + name + " (" + a[1] + ")"
                                          : "add-friend failed (signed in? already a friend?)";
}

std::string FriendRemove(online::IIdentityService& identity, const Args& a) {
    return identity.RemoveFriend(a[1]) ? "friend removed: " + a[1] : "remove-friend failed (signed in? a friend?)";
}

std::string FriendList(online::IIdentityService& identity, const Args&) {
    std::string reply = "friends:\n";
    AppendRows(reply, identity.GetFriends(),
               [](const online::OnlineUser& u, std::size_t) { return u.displayName + " (" + u.uid + ")"; });
    return reply;
}

// ---- friends service: presence and recent players -------------------------

std::optional<online::Presence> PresenceNamed(const std::string& text) {
    const online::Presence presence = online::PresenceFromString(text);
    // The parser's result of Offline is ambiguous here, so it is accepted only if the user really
    // typed "Offline". Without this test a misspelt state could set the player offline instead of
    // producing the usage reply.
    if (presence == online::Presence::Offline && text != "Offline") return std::nullopt;
    return presence;
}

std::string PresenceWord(online::IFriendsService& friends, const Args& a) {
    // Without an argument the word reads the presence, with one it sets it. That is why its table
    // row requires no words and the size is tested here, before a[1] is touched.
    if (a.size() < 2) return std::string("presence: ") + online::PresenceToString(friends.GetPresence());
    const std::optional<online::Presence> presence = PresenceNamed(a[1]);
    if (!presence) return "usage: online presence [Offline|Online|Away|Busy|InGame]";
    return friends.SetPresence(*presence) ? "presence set to " + a[1] : "set-presence failed (signed in?)";
}

std::string PresenceOf(online::IFriendsService& friends, const Args& a) {
    return "presence of " + a[1] + ": " + online::PresenceToString(friends.GetPresenceOf(a[1]));
}

std::string RecentAdd(online::IFriendsService& friends, const Args& a) {
    // Same rule as for friend.add: the words after the uid form the name, and the uid stands in
    // when there are none.
    const std::string name = a.size() > 2 ? Joined(a, 2) : a[1];
    return friends.AddRecentPlayer(a[1], name) ? "recent player added: " + name + " (" + a[1] + ")"
                                               : "add-recent failed (signed in?)";
}

std::string RecentList(online::IFriendsService& friends, const Args& a) {
    // Zero is what the service receives when no limit is typed, the same as for an explicit
    // "recent.list 0".
    std::uint32_t limit = 0;
    if (a.size() > 1) {
        std::string refusal;
        // On bad input ParseArgument returns no value and leaves its explanation in `refusal`,
        // which becomes the whole reply. Every numeric argument in these commands is handled in
        // this way, before the service is asked to do anything with it.
        const auto n = core::ParseArgument<std::uint32_t>("recent.list: limit", a[1], 0, UINT32_MAX, refusal);
        if (!n) return refusal;
        limit = *n;
    }
    std::string reply = "recent players:\n";
    AppendRows(reply, friends.GetRecentPlayers(limit), [](const online::RecentPlayer& r, std::size_t) {
        return r.displayName + " (" + r.uid + ") seen " + std::to_string(r.lastSeen);
    });
    return reply;
}

std::string RecentClear(online::IFriendsService& friends, const Args&) {
    return friends.ClearRecentPlayers() ? "recent players cleared" : "clear-recent failed (signed in?)";
}

// ---- leaderboards ----------------------------------------------------------

std::string EntryText(const online::LeaderboardEntry& e) {
    return e.displayName + " (" + e.uid + "): " + std::to_string(e.score);
}

std::string LbDefine(online::ILeaderboardsService& boards, const Args& a) {
    // Descending is the default order, used whenever the last word is not "asc" or "desc".
    bool descending = true;
    std::size_t nameEnd = a.size();
    // The order word is looked for only after the id, so "lb.define asc" defines a board whose id
    // is "asc". A trailing "asc" or "desc" always counts as the order, so a display name cannot
    // end in either word unless an order follows it.
    if (a.size() > 2 && (a.back() == "asc" || a.back() == "desc")) {
        descending = a.back() == "desc";
        --nameEnd;
    }
    std::string name = a[1];
    // Joined runs to the end of its list, so the order word has to be cut off first. For
    // "lb.define kills Most Kills asc" nameEnd is 4, the copy ends after "Kills", and joining from
    // index 2 gives "Most Kills". With "lb.define kills asc" nameEnd is 2 and the id stays as the
    // name.
    if (nameEnd > 2) name = Joined(Args(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(nameEnd)), 2);
    boards.DefineLeaderboard(a[1], name, descending);
    return "leaderboard " + a[1] + " defined (" + (descending ? "descending" : "ascending") + ")";
}

std::string LbList(online::ILeaderboardsService& boards, const Args&) {
    std::string reply = "leaderboards:\n";
    AppendRows(reply, boards.ListLeaderboards(), [](const online::LeaderboardInfo& b, std::size_t) {
        return b.id + ": " + b.displayName + (b.descending ? " (descending)" : " (ascending)");
    });
    return reply;
}

std::string LbSubmit(online::ILeaderboardsService& boards, const Args& a) {
    std::string refusal;
    // The range is the whole of int64, so negative scores are accepted and only text that is not
    // such a number is refused.
    const auto score = core::ParseArgument<std::int64_t>("lb.submit: score", a[2], INT64_MIN, INT64_MAX, refusal);
    if (!score) return refusal;
    if (!boards.SubmitScore(a[1], *score)) return "submit failed (signed in? leaderboard defined?)";
    // The rank is asked for after the submit has succeeded, so it is the service's standing with
    // this score already handed in.
    return "score " + a[2] + " submitted to " + a[1] + " (rank " + std::to_string(boards.GetPlayerRank(a[1])) + ")";
}

// Reads an optional count at position `at`. A missing word gives the fallback; a word that does
// not parse gives nullopt with the reason in `reply`, so callers must test the result before use.
// Zero is a valid count and differs from nullopt.
std::optional<std::uint32_t> CountArgument(const Args& a, std::size_t at, std::uint32_t fallback, std::string& reply) {
    if (a.size() <= at) return fallback;
    // The label comes from the typed command word, so a refusal for lb.top speaks of "lb.top:
    // count" and the same helper serves several commands.
    return core::ParseArgument<std::uint32_t>(a[0] + ": count", a[at], 0, UINT32_MAX, reply);
}

std::string LbTop(online::ILeaderboardsService& boards, const Args& a) {
    std::string refusal;
    // Ten rows are requested when no count is given. The count sets how many the service is asked
    // for; AppendRows still prints no more than its own cap.
    const std::optional<std::uint32_t> count = CountArgument(a, 2, 10, refusal);
    if (!count) return refusal;
    std::string reply = "top of " + a[1] + ":\n";
    AppendRows(reply, boards.GetTopScores(a[1], *count), [](const online::LeaderboardEntry& e, std::size_t i) {
        // Places are numbered by position in the returned list, first row as 1, so equal scores
        // still get different numbers.
        return std::to_string(i + 1) + ". " + EntryText(e);
    });
    return reply;
}

std::string LbAround(online::ILeaderboardsService& boards, const Args& a) {
    std::string refusal;
    // Here the count means places on either side of the player, not total rows, and defaults to 2.
    const std::optional<std::uint32_t> count = CountArgument(a, 2, 2, refusal);
    if (!count) return refusal;
    const std::vector<online::LeaderboardEntry> rows = boards.GetScoresAroundPlayer(a[1], *count);
    // Leaves before any numbering is attempted, since without rows there is no player position to
    // count from.
    if (rows.empty()) return "no score of the player on " + a[1];
    // The window starts `count` places above the player, or at the top.
    const std::uint32_t rank = boards.GetPlayerRank(a[1]);
    // Gives the place of the first row. At rank 5 with a count of 2 the window starts at 3; at
    // rank 2 the top cuts it off and it starts at 1. Comparing before subtracting matters because
    // both values are unsigned, and 1 - 2 would wrap to a huge number.
    const std::uint32_t first = rank > *count ? rank - *count : 1;
    std::string reply = "around the player on " + a[1] + ":\n";
    AppendRows(reply, rows, [first](const online::LeaderboardEntry& e, std::size_t i) {
        return std::to_string(first + i) + ". " + EntryText(e);
    });
    return reply;
}

std::string LbRank(online::ILeaderboardsService& boards, const Args& a) {
    const std::uint32_t rank = boards.GetPlayerRank(a[1]);
    // Rank 0 means the player has no rank, as real places start at 1.
    return rank ? "rank on " + a[1] + ": " + std::to_string(rank) : "no rank on " + a[1] + " (signed in? scored?)";
}

// ---- cloud saves -------------------------------------------------------------

std::string InfoText(const online::CloudSaveInfo& info) {
    // Shared by cloud.list and cloud.info so that both describe a slot alike. The timestamp is
    // printed as the raw number, with no conversion to a date.
    return info.name + ": " + std::to_string(info.sizeBytes) + " bytes, saved " + std::to_string(info.timestamp) +
           ", sha256 " + info.contentHash;
}

std::string CloudUpload(online::ICloudSaveService& cloud, const Args& a) {
    // The text is optional: "cloud.upload slot1" alone joins nothing and uploads zero bytes to the
    // slot. Words are stored with single spaces between them, so the size in the reply counts
    // those spaces too.
    const std::string text = Joined(a, 2);
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    return cloud.Upload(a[1], data) ? "uploaded " + a[1] + " (" + std::to_string(data.size()) + " bytes)"
                                    : "upload failed (signed in?)";
}

std::string CloudDownload(online::ICloudSaveService& cloud, const Args& a) {
    const std::optional<std::vector<std::uint8_t>> data = cloud.Download(a[1]);
    // A missing value means the download failed, while a present but empty vector is a successful
    // download of zero bytes. Testing the optional rather than the size keeps the two apart.
    if (!data) return "download failed (signed in? saved?)";
    // The size is that of the full download even if Shown prints only its beginning.
    return "downloaded " + a[1] + " (" + std::to_string(data->size()) + " bytes): " + Shown(*data);
}

std::string CloudList(online::ICloudSaveService& cloud, const Args&) {
    std::string reply = "cloud saves:\n";
    AppendRows(reply, cloud.List(), [](const online::CloudSaveInfo& i, std::size_t) { return InfoText(i); });
    return reply;
}

std::string CloudInfo(online::ICloudSaveService& cloud, const Args& a) {
    const std::optional<online::CloudSaveInfo> info = cloud.GetInfo(a[1]);
    return info ? InfoText(*info) : "no cloud save " + a[1] + " (signed in?)";
}

std::string CloudDelete(online::ICloudSaveService& cloud, const Args& a) {
    return cloud.Delete(a[1]) ? "deleted " + a[1] : "delete failed (signed in? saved?)";
}

// ---- parties -----------------------------------------------------------------

std::string PartyWord(online::IPartyService& parties, const Args&) {
    const std::optional<online::Party> party = parties.GetCurrentParty();
    // No current party is a normal answer to this query, not a failure, so the reply offers no
    // reasons.
    if (!party) return "no party";
    std::string reply = "party " + std::to_string(party->id) + ":\n";
    AppendRows(reply, party->members, [](const online::PartyMember& m, std::size_t) {
        return m.displayName + " (" + m.uid + ")" + (m.isLeader ? " [leader]" : "");
    });
    return reply;
}

std::string PartyCreate(online::IPartyService& parties, const Args&) {
    const std::uint64_t id = parties.CreateParty();
    // Id 0 is the service's sign that no party was created. party.accept relies on the same
    // convention.
    return id ? "party " + std::to_string(id) + " created" : "create-party failed (signed in? in a party?)";
}

std::string PartyLeave(online::IPartyService& parties, const Args&) {
    return parties.LeaveParty() ? "left the party" : "leave-party failed (in a party?)";
}

std::string PartyInvite(online::IPartyService& parties, const Args& a) {
    // The name goes to the service with the invite, but the reply mentions only the uid.
    const std::string name = a.size() > 2 ? Joined(a, 2) : a[1];
    return parties.InviteToParty(a[1], name) ? "invited " + a[1] : "invite failed (in a party? already a member?)";
}

std::string PartyInvites(online::IPartyService& parties, const Args&) {
    std::string reply = "invites:\n";
    AppendRows(reply, parties.GetPendingInvites(), [](const online::PartyInvite& i, std::size_t) {
        return "party " + std::to_string(i.partyId) + " from " + i.inviterDisplayName + " (" + i.inviterUid + ")";
    });
    return reply;
}

std::string PartyAccept(online::IPartyService& parties, const Args& a) {
    std::string refusal;
    // The range starts at 1 because 0 is never the id of a created party; "party.accept 0" is
    // refused here and does not reach the service.
    const auto id = core::ParseArgument<std::uint64_t>("party.accept: party id", a[1], 1, UINT64_MAX, refusal);
    if (!id) return refusal;
    return parties.AcceptInvite(*id) ? "joined party " + a[1] : "accept failed (invited? in a party? party gone?)";
}

std::string PartySay(online::IPartyService& parties, const Args& a) {
    // Joins from index 1, since the message starts right after the command word. The table
    // requires no words, so a bare "party.say" passes an empty message on and leaves the decision
    // to the service.
    return parties.SendPartyMessage(Joined(a, 1)) ? "message sent" : "send failed (in a party?)";
}

std::string PartyMessages(online::IPartyService& parties, const Args& a) {
    std::string refusal;
    // A missing limit is passed on as 0, just as in recent.list.
    const std::optional<std::uint32_t> limit = CountArgument(a, 1, 0, refusal);
    if (!limit) return refusal;
    std::string reply = "messages:\n";
    AppendRows(reply, parties.GetPartyMessages(*limit),
               [](const online::PartyMessage& m, std::size_t) { return m.fromDisplayName + ": " + m.text; });
    return reply;
}

// ---- sessions ----------------------------------------------------------------

std::string SessionText(const online::Session& s) {
    // Builds one line such as "session 7: duel on pit, 2/4 players, public, rounds=3". The map
    // part disappears when the name is empty, and any visibility other than Public is printed as
    // invite-only.
    std::string text = "session " + std::to_string(s.id) + ": " + s.settings.gameMode +
                       (s.settings.mapName.empty() ? "" : " on " + s.settings.mapName) + ", " +
                       std::to_string(s.members.size()) + "/" + std::to_string(s.settings.maxPlayers) +
                       " players, " +
                       (s.settings.visibility == online::SessionVisibility::Public ? "public" : "invite-only");
    for (const auto& [key, value] : s.settings.customSettings) text += ", " + key + "=" + value;
    return text;
}

// "mode=", "map=", "max=", "visibility=" and any other key=value as a custom setting.
std::optional<online::SessionSettings> SessionSettingsFrom(const Args& a, std::string& reply) {
    // Starts from the defaults of the struct, and only the typed keys replace them. Nothing is
    // read from the current session, so session.update passes defaults for each setting that is
    // left out.
    online::SessionSettings settings;
    // Index 0 is the command word, so the settings begin at 1. They are applied from left to
    // right, which means that a repeated key keeps its last value.
    for (std::size_t i = 1; i < a.size(); ++i) {
        const std::size_t eq = a[i].find('=');
        // Both a word without "=" and one with nothing before it are refused, so a custom setting
        // never gets an empty key. An empty value is allowed: "map=" sets an empty map name.
        if (eq == std::string::npos || eq == 0) {
            reply = "session settings are key=value words, not '" + a[i] + "'";
            return std::nullopt;
        }
        // Only the first "=" separates, so "rule=a=b" has the key "rule" and the value "a=b".
        const std::string key = a[i].substr(0, eq);
        const std::string value = a[i].substr(eq + 1);
        if (key == "mode") {
            settings.gameMode = value;
        } else if (key == "map") {
            settings.mapName = value;
        } else if (key == "max") {
            // At least one player is required. ParseArgument writes its refusal straight into
            // `reply`, so returning nullopt is enough for the caller to show it.
            const auto n = core::ParseArgument<std::uint32_t>(a[0] + ": max", value, 1, UINT32_MAX, reply);
            if (!n) return std::nullopt;
            settings.maxPlayers = *n;
        } else if (key == "visibility") {
            // Checked before the two-way choice below, which would otherwise turn every unknown
            // word into invite-only.
            if (value != "public" && value != "inviteOnly") {
                reply = "visibility is public or inviteOnly, not '" + value + "'";
                return std::nullopt;
            }
            settings.visibility =
                value == "public" ? online::SessionVisibility::Public : online::SessionVisibility::InviteOnly;
        } else {
            // Unknown keys are not errors. A misspelt or differently cased built-in key, such as
            // "Max=4", therefore ends up as a custom setting and leaves the player limit alone.
            settings.customSettings[key] = value;
        }
    }
    return settings;
}

std::string SessionWord(online::ISessionService& sessions, const Args&) {
    const std::optional<online::Session> session = sessions.GetCurrentSession();
    return session ? SessionText(*session) : "no session";
}

std::string SessionCreate(online::ISessionService& sessions, const Args& a) {
    std::string refusal;
    const std::optional<online::SessionSettings> settings = SessionSettingsFrom(a, refusal);
    // All settings are parsed before the service is called, so one bad word means that no session
    // is created at all.
    if (!settings) return refusal;
    const std::uint64_t id = sessions.CreateSession(*settings);
    // As with parties, id 0 stands for failure.
    return id ? "session " + std::to_string(id) + " created" : "create-session failed (signed in? in a session?)";
}

std::string SessionUpdate(online::ISessionService& sessions, const Args& a) {
    std::string refusal;
    const std::optional<online::SessionSettings> settings = SessionSettingsFrom(a, refusal);
    if (!settings) return refusal;
    // The settings are handed over as one complete set; whether they are acceptable for the
    // running session is decided by the service.
    return sessions.UpdateSession(*settings) ? "session updated"
                                             : "update-session failed (host? room for the members?)";
}

std::string SessionEnd(online::ISessionService& sessions, const Args&) {
    return sessions.EndSession() ? "session ended" : "end-session failed (host?)";
}

std::string SessionFind(online::ISessionService& sessions, const Args& a) {
    std::string reply = "sessions:\n";
    // Only the first word after the command is used as the mode. Without one an empty string is
    // passed on.
    AppendRows(reply, sessions.FindSessions(a.size() > 1 ? a[1] : std::string()),
               [](const online::Session& s, std::size_t) { return SessionText(s); });
    return reply;
}

std::string SessionJoin(online::ISessionService& sessions, const Args& a) {
    std::string refusal;
    // Zero is refused here because session.create treats it as "no session".
    const auto id = core::ParseArgument<std::uint64_t>("session.join: session id", a[1], 1, UINT64_MAX, refusal);
    if (!id) return refusal;
    return sessions.JoinSession(*id) ? "joined session " + a[1] : "join failed (signed in? in a session? full?)";
}

std::string SessionLeave(online::ISessionService& sessions, const Args&) {
    return sessions.LeaveSession() ? "left the session" : "leave-session failed (in a session?)";
}

// ---- matchmaking ---------------------------------------------------------------

std::string MmQueue(online::IMatchmakingService& mm, const Args& a) {
    std::string refusal;
    // Parsed before the ticket is requested, so a bad player count leaves the queue unchanged.
    const auto players = core::ParseArgument<std::uint32_t>("mm.queue: players", a[2], 1, UINT32_MAX, refusal);
    if (!players) return refusal;
    const std::string ticket = mm.CreateTicket(a[1], *players);
    // An empty ticket id signals failure. On success the id is shown because mm.cancel needs it as
    // its argument.
    return ticket.empty() ? "queue failed (signed in? already queued?)" : "queued " + ticket;
}

std::string MmCancel(online::IMatchmakingService& mm, const Args& a) {
    return mm.CancelTicket(a[1]) ? "cancelled " + a[1] : "no ticket " + a[1];
}

std::string MmTickets(online::IMatchmakingService& mm, const Args&) {
    std::string reply = "tickets:\n";
    AppendRows(reply, mm.GetTickets(), [](const online::MatchmakingTicket& t, std::size_t) {
        return t.ticketId + ": " + t.playerDisplayName + " (" + t.playerUid + ") " + t.gameMode + " for " +
               std::to_string(t.maxPlayers);
    });
    return reply;
}

std::string MmProcess(online::IMatchmakingService& mm, const Args&) {
    // The queue is advanced by this explicit call and the reply gives the number the service
    // returns; mm.queue by itself only creates a ticket.
    return "matches formed: " + std::to_string(mm.ProcessQueue());
}

// ---- purchases -------------------------------------------------------------------

const char* TypeText(online::IapProductType type) {
    return type == online::IapProductType::Consumable ? "consumable" : "durable";
}

std::string IapRegister(online::IIapService& iap, const Args& a) {
    // The type word must match exactly. This check has to come first, because the choice further
    // down treats all that is not "durable" as consumable.
    if (a[2] != "durable" && a[2] != "consumable") return "product type is durable or consumable, not '" + a[2] + "'";
    online::IapProduct product;
    product.productId = a[1];
    product.type = a[2] == "durable" ? online::IapProductType::Durable : online::IapProductType::Consumable;
    // The remaining words form the text shown after the product in iap.catalog. With only an id
    // and a type, joining from index 3 gives an empty string, and the catalog then omits the
    // colon.
    product.text1 = Joined(a, 3);
    iap.RegisterProduct(product);
    return "registered " + a[1] + " (" + a[2] + ")";
}

std::string IapCatalog(online::IIapService& iap, const Args&) {
    std::string reply = "catalog:\n";
    AppendRows(reply, iap.GetCatalog(), [](const online::IapProduct& product, std::size_t) {
        return product.productId + " (" + TypeText(product.type) + ")" +
               (product.text1.empty() ? std::string() : ": " + product.text1);
    });
    return reply;
}

std::string IapBuy(online::IIapService& iap, const Args& a) {
    const std::optional<online::IapTransaction> tx = iap.Purchase(a[1]);
    // The optional holds a transaction only when the purchase went through, so its id is read on
    // that branch alone.
    return tx ? "purchased " + a[1] + ": " + tx->transactionId : "purchase failed (signed in? registered? owned?)";
}

std::string IapEntitlements(online::IIapService& iap, const Args&) {
    std::string reply = "entitlements:\n";
    AppendRows(reply, iap.GetEntitlements(), [](const online::IapEntitlement& e, std::size_t) {
        return e.productId + " x" + std::to_string(e.quantity);
    });
    return reply;
}

std::string IapHas(online::IIapService& iap, const Args& a) {
    return a[1] + (iap.HasEntitlement(a[1]) ? ": owned" : ": not owned");
}

std::string IapConsume(online::IIapService& iap, const Args& a) {
    std::string refusal;
    // A quantity of 0 is refused here, so a successful reply always means that at least one unit
    // was asked for.
    const auto n = core::ParseArgument<std::uint32_t>("iap.consume: quantity", a[2], 1, UINT32_MAX, refusal);
    if (!n) return refusal;
    return iap.Consume(a[1], *n) ? "consumed " + a[2] + " of " + a[1]
                                 : "consume failed (signed in? consumable? enough held?)";
}

std::string IapRefresh(online::IIapService& iap, const Args&) {
    iap.Refresh();
    return "entitlements refreshed";
}

// ---- voice state -------------------------------------------------------------------

std::string VoiceText(const online::IVoiceService& voice) {
    // Reads every part of the state back from the service, including whether it would transmit,
    // which is not worked out here from the mute, mode and push-to-talk values. The words that
    // change these settings reply with this line, so the user sees the state that resulted.
    return std::string("voice: ") + (voice.IsEnabled() ? "enabled" : "disabled") + ", " +
           (voice.GetMode() == online::VoiceMode::OpenMic ? "OpenMic" : "PushToTalk") + ", mic " +
           (voice.IsLocalMuted() ? "muted" : "live") + ", push-to-talk " +
           (voice.IsPushToTalkHeld() ? "held" : "released") + ", " +
           (voice.ShouldTransmit() ? "transmitting" : "silent") + ", " + std::to_string(voice.GetPeers().size()) +
           " peers";
}

std::string VoiceWord(online::IVoiceService& voice, const Args&) { return VoiceText(voice); }

// voice.enable / voice.mute / voice.ptt: one on|off switch each.
VoiceRun VoiceSwitch(void (online::IVoiceService::*set)(bool)) {
    // Returns a handler that remembers which setter to call, so three table rows share one body.
    // The member pointer is captured by value and stays valid for as long as the table does.
    return [set](online::IVoiceService& voice, const Args& a) -> std::string {
        const std::optional<bool> on = OnOff(a[1]);
        // a[0] holds the word that was typed, so the shared body still names the right command in
        // its usage reply.
        if (!on) return "usage: online " + a[0] + " on|off";
        (voice.*set)(*on);
        return VoiceText(voice);
    };
}

std::string VoiceModeWord(online::IVoiceService& voice, const Args& a) {
    // Exact match on the two short words; after this test anything that is not "open" has to be
    // "ptt".
    if (a[1] != "ptt" && a[1] != "open") return "usage: online voice.mode ptt|open";
    voice.SetMode(a[1] == "open" ? online::VoiceMode::OpenMic : online::VoiceMode::PushToTalk);
    return VoiceText(voice);
}

std::string VoicePeers(online::IVoiceService& voice, const Args&) {
    std::string reply = "voice peers:\n";
    AppendRows(reply, voice.GetPeers(), [](const online::VoicePeer& peer, std::size_t) {
        return peer.name + " flag1=" + (peer.flagA ? "on" : "off") + " flag2=" + (peer.flagB ? "on" : "off");
    });
    return reply;
}

std::string VoicePeerAdd(online::IVoiceService& voice, const Args& a) {
    // No result is checked, so the reply is the same whether or not the peer was there before;
    // voice.peers shows the actual list.
    voice.AddPeer(a[1]);
    return "voice peer " + a[1] + " tracked";
}

std::string VoicePeerRemove(online::IVoiceService& voice, const Args& a) {
    voice.RemovePeer(a[1]);
    return "voice peer " + a[1] + " dropped";
}

// voice.peer.flag1 / voice.peer.flag2: set, then read back through the service.
VoiceRun VoicePeerFlag(bool (online::IVoiceService::*set)(std::string_view, bool),
                       bool (online::IVoiceService::*get)(std::string_view) const, const char* flag) {
    // Takes a setter with its matching getter, and the two must belong to the same flag or the
    // reply would report the wrong one. `flag` is kept as a bare pointer, so it has to outlive the
    // handler; the table passes string literals.
    return [set, get, flag](online::IVoiceService& voice, const Args& a) -> std::string {
        const std::optional<bool> on = OnOff(a[2]);
        if (!on) return "usage: online " + a[0] + " <id> on|off";
        // A false result from the setter is taken to mean that the id is unknown. The getter is
        // then not asked, so an unknown peer is not reported as "off".
        if (!(voice.*set)(a[1], *on)) return "no voice peer " + a[1];
        return std::string(flag) + " of " + a[1] + " = " + ((voice.*get)(a[1]) ? "on" : "off");
    };
}

// Shared by session.create and session.update, which parse their words with the same function.
constexpr const char* kSessionSettings =
    "[mode=<m>] [map=<m>] [max=<n>] [visibility=public|inviteOnly] [key=value]";

// Built on the first call and kept until the program ends, so references to its entries stay valid
// for the verbs that capture them. When adding a row, `required` must cover every argument the
// handler reads unchecked: LbSubmit reads a[2], hence 2. The map orders the words by name, and the
// exported verbs follow that order.
const std::map<std::string, Word>& Words() {
    static const std::map<std::string, Word> words = {
        {"friend.add", Use(&IOnlineProvider::GetIdentityService, "<uid> [name]", 1, FriendAdd)},
        {"friend.remove", Use(&IOnlineProvider::GetIdentityService, "<uid>", 1, FriendRemove)},
        {"friend.list", Use(&IOnlineProvider::GetIdentityService, "", 0, FriendList)},
        {"presence", Use(&IOnlineProvider::GetFriendsService, "[Offline|Online|Away|Busy|InGame]", 0, PresenceWord)},
        {"presence.of", Use(&IOnlineProvider::GetFriendsService, "<uid>", 1, PresenceOf)},
        {"recent.add", Use(&IOnlineProvider::GetFriendsService, "<uid> [name]", 1, RecentAdd)},
        {"recent.list", Use(&IOnlineProvider::GetFriendsService, "[limit]", 0, RecentList)},
        {"recent.clear", Use(&IOnlineProvider::GetFriendsService, "", 0, RecentClear)},
        {"lb.define", Use(&IOnlineProvider::GetLeaderboardsService, "<id> [name] [asc|desc]", 1, LbDefine)},
        {"lb.list", Use(&IOnlineProvider::GetLeaderboardsService, "", 0, LbList)},
        {"lb.submit", Use(&IOnlineProvider::GetLeaderboardsService, "<id> <score>", 2, LbSubmit)},
        {"lb.top", Use(&IOnlineProvider::GetLeaderboardsService, "<id> [count]", 1, LbTop)},
        {"lb.around", Use(&IOnlineProvider::GetLeaderboardsService, "<id> [count]", 1, LbAround)},
        {"lb.rank", Use(&IOnlineProvider::GetLeaderboardsService, "<id>", 1, LbRank)},
        {"cloud.upload", Use(&IOnlineProvider::GetCloudSaveService, "<slot> [text]", 1, CloudUpload)},
        {"cloud.download", Use(&IOnlineProvider::GetCloudSaveService, "<slot>", 1, CloudDownload)},
        {"cloud.list", Use(&IOnlineProvider::GetCloudSaveService, "", 0, CloudList)},
        {"cloud.info", Use(&IOnlineProvider::GetCloudSaveService, "<slot>", 1, CloudInfo)},
        {"cloud.delete", Use(&IOnlineProvider::GetCloudSaveService, "<slot>", 1, CloudDelete)},
        {"party", Use(&IOnlineProvider::GetPartyService, "", 0, PartyWord)},
        {"party.create", Use(&IOnlineProvider::GetPartyService, "", 0, PartyCreate)},
        {"party.leave", Use(&IOnlineProvider::GetPartyService, "", 0, PartyLeave)},
        {"party.invite", Use(&IOnlineProvider::GetPartyService, "<uid> [name]", 1, PartyInvite)},
        {"party.invites", Use(&IOnlineProvider::GetPartyService, "", 0, PartyInvites)},
        {"party.accept", Use(&IOnlineProvider::GetPartyService, "<party id>", 1, PartyAccept)},
        {"party.say", Use(&IOnlineProvider::GetPartyService, "[text]", 0, PartySay)},
        {"party.messages", Use(&IOnlineProvider::GetPartyService, "[limit]", 0, PartyMessages)},
        {"session", Use(&IOnlineProvider::GetSessionService, "", 0, SessionWord)},
        {"session.create", Use(&IOnlineProvider::GetSessionService, kSessionSettings, 0, SessionCreate)},
        {"session.update", Use(&IOnlineProvider::GetSessionService, kSessionSettings, 0, SessionUpdate)},
        {"session.end", Use(&IOnlineProvider::GetSessionService, "", 0, SessionEnd)},
        {"session.find", Use(&IOnlineProvider::GetSessionService, "[mode]", 0, SessionFind)},
        {"session.join", Use(&IOnlineProvider::GetSessionService, "<session id>", 1, SessionJoin)},
        {"session.leave", Use(&IOnlineProvider::GetSessionService, "", 0, SessionLeave)},
        {"mm.queue", Use(&IOnlineProvider::GetMatchmakingService, "<mode> <players>", 2, MmQueue)},
        {"mm.cancel", Use(&IOnlineProvider::GetMatchmakingService, "<ticket>", 1, MmCancel)},
        {"mm.tickets", Use(&IOnlineProvider::GetMatchmakingService, "", 0, MmTickets)},
        {"mm.process", Use(&IOnlineProvider::GetMatchmakingService, "", 0, MmProcess)},
        {"iap.register", Use(&IOnlineProvider::GetIapService, "<id> <durable|consumable> [title]", 2, IapRegister)},
        {"iap.catalog", Use(&IOnlineProvider::GetIapService, "", 0, IapCatalog)},
        {"iap.buy", Use(&IOnlineProvider::GetIapService, "<id>", 1, IapBuy)},
        {"iap.entitlements", Use(&IOnlineProvider::GetIapService, "", 0, IapEntitlements)},
        {"iap.has", Use(&IOnlineProvider::GetIapService, "<id>", 1, IapHas)},
        {"iap.consume", Use(&IOnlineProvider::GetIapService, "<id> <n>", 2, IapConsume)},
        {"iap.refresh", Use(&IOnlineProvider::GetIapService, "", 0, IapRefresh)},
        {"voice", Use(&IOnlineProvider::GetVoiceService, "", 0, VoiceWord)},
        {"voice.enable",
         Use(&IOnlineProvider::GetVoiceService, "on|off", 1, VoiceSwitch(&online::IVoiceService::SetEnabled))},
        {"voice.mute",
         Use(&IOnlineProvider::GetVoiceService, "on|off", 1, VoiceSwitch(&online::IVoiceService::SetLocalMuted))},
        {"voice.ptt",
         Use(&IOnlineProvider::GetVoiceService, "on|off", 1, VoiceSwitch(&online::IVoiceService::SetPushToTalkHeld))},
        {"voice.mode", Use(&IOnlineProvider::GetVoiceService, "ptt|open", 1, VoiceModeWord)},
        {"voice.peers", Use(&IOnlineProvider::GetVoiceService, "", 0, VoicePeers)},
        {"voice.peer.add", Use(&IOnlineProvider::GetVoiceService, "<id>", 1, VoicePeerAdd)},
        {"voice.peer.remove", Use(&IOnlineProvider::GetVoiceService, "<id>", 1, VoicePeerRemove)},
        {"voice.peer.flag1",
         Use(&IOnlineProvider::GetVoiceService, "<id> on|off", 2,
             VoicePeerFlag(&online::IVoiceService::SetPeerFlagA, &online::IVoiceService::IsPeerFlagA, "flag1"))},
        {"voice.peer.flag2",
         Use(&IOnlineProvider::GetVoiceService, "<id> on|off", 2,
             VoicePeerFlag(&online::IVoiceService::SetPeerFlagB, &online::IVoiceService::IsPeerFlagB, "flag2"))},
    };
    return words;
}

}  // namespace

// Produces one verb per table row. The lambdas outlive this function but refer to entries of the
// static map, not to locals, so the captured references do not dangle.
std::vector<core::ConsoleVerb> OnlineServiceVerbs() {
    std::vector<core::ConsoleVerb> rows;
    for (const auto& [name, word] : Words()) {
        rows.push_back({name, word.usage, [&name, &word](const core::ConsoleVerbCall& call) -> std::string {
                            // The extra 1 is for the command word: "lb.submit kills" has two
                            // arguments where three are needed, so it gets the usage reply. This
                            // comes before the provider lookup, so usage is shown even when no
                            // provider is registered.
                            if (call.args.size() < 1 + word.required) return Usage(name, word.usage);
                            // Looked up on each call rather than when the verbs are made, so the
                            // verbs can be registered before a provider exists and do not hold on
                            // to one that has been removed.
                            IOnlineProvider* provider = online::OnlineSubsystemRegistry::Get();
                            return provider ? word.run(*provider, call.args) : std::string("no online provider registered");
                        }});
    }
    return rows;
}

}  // namespace zorv::app
