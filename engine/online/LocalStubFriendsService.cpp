/*
 * Keeps one user's presence and recent players in memory as a working copy of that user's JSON
 * file. There is no sign-in notification: calls that use this state first run EnsureLoaded, which
 * compares the current uid with the one loaded and swaps the copy when they differ. Changes are
 * made in memory first and then passed to Commit, which writes the file or puts the earlier values
 * back. The presence of another user is read from that user's file on each request and is not
 * kept.
 */
#include "online/LocalStubFriendsService.h"

#include <algorithm>

#include "core/JsonRead.h"
#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"
#include "platform/FileSystem.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kFriendsLoad = "LocalStubFriendsService::EnsureLoaded";
constexpr const char* kFriendsSave = "LocalStubFriendsService::SaveToDisk";
}  // namespace

LocalStubFriendsService::LocalStubFriendsService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {}

std::string LocalStubFriendsService::UserFilePath(std::string_view uid) const {
    return m_root + "/friends/" + local::SanitizeFileName(uid) + ".json";
}

void LocalStubFriendsService::EnsureLoaded() {
    const std::string current = m_identity && m_identity->IsSignedIn() ? m_identity->GetLocalUser().uid : std::string();
    // The file is read once per change of user, so an edit made to it from elsewhere is not seen
    // while the same uid stays signed in.
    if (current == m_loadedUser) return;
    m_loadedUser = current;
    // The former user's state is dropped before any read, so a sign-out, or a file that gives no
    // usable document, ends in Offline and an empty list.
    m_presence = Presence::Offline;
    m_recent.clear();
    if (current.empty()) return;
    const std::string path = UserFilePath(current);
    json document;
    if (local::ReadDocumentOf(path, kFriendsLoad, "onlineFriends", document) != local::DocumentRead::Read) return;
    if (!local::BelongsTo(document, path, kFriendsLoad, current)) return;
    try {
        if (const auto p = document.find("presence"); p != document.end())
            m_presence = PresenceFromString(p->get<std::string>());
        const json* recent = local::MemberOfType(document, "recentPlayers", json::value_t::array);
        if (!recent) return;
        // A malformed element throws and ends the loop, but what was read before it stays: if the
        // third of five is not an object, the first two and the presence are kept.
        for (const json& e : *recent) {
            if (!e.is_object()) throw std::invalid_argument("a recent player is not an object");
            RecentPlayer player{e.value("uid", std::string()), e.value("displayName", std::string()),
                                e.value("lastSeen", std::uint64_t{0})};
            if (!player.uid.empty()) m_recent.push_back(std::move(player));
        }
    } catch (const std::exception& ex) {
        local::ReportDamaged(path, kFriendsLoad, ex.what());
    }
}

bool LocalStubFriendsService::SaveToDisk() const {
    if (m_loadedUser.empty()) return false;
    json recent = json::array();
    for (const RecentPlayer& p : m_recent)
        recent.push_back({{"displayName", p.displayName}, {"lastSeen", p.lastSeen}, {"uid", p.uid}});
    const json document = {{"presence", PresenceToString(m_presence)}, {"recentPlayers", std::move(recent)},
                           {"type", "onlineFriends"}, {"uid", m_loadedUser}, {"version", 1}};
    return local::WriteDocument(UserFilePath(m_loadedUser), document, kFriendsSave);
}

// A change counts only once it is on disk.
bool LocalStubFriendsService::Commit(Presence presence, std::vector<RecentPlayer> recent) {
    // The arguments are the values from before the change, not the new ones; the caller has
    // already put the new ones in the members, which is where SaveToDisk takes them from.
    if (SaveToDisk()) return true;
    m_presence = presence;
    m_recent = std::move(recent);
    return false;
}

bool LocalStubFriendsService::SetPresence(Presence presence) {
    EnsureLoaded();
    if (m_loadedUser.empty()) return false;
    const Presence before = m_presence;
    m_presence = presence;
    return Commit(before, m_recent);
}

Presence LocalStubFriendsService::GetPresence() {
    EnsureLoaded();
    return m_loadedUser.empty() ? Presence::Offline : m_presence;
}

Presence LocalStubFriendsService::ReadPresenceOf(std::string_view uid) const {
    const std::optional<std::string> text = platform::ReadRegularFile(UserFilePath(uid), local::kMaxDocumentBytes);
    if (!text) return Presence::Offline;
    // Read as the user's own friends file is, first value alone.
    const json document = core::ParseFirstJsonValue(*text, local::kDocumentBounds).value_or(json());
    if (!local::IsDocumentOf(document, "onlineFriends")) return Presence::Offline;
    const auto p = document.find("presence");
    // The type is checked before get because there is no try block here, and get would throw on a
    // value that is not a string.
    return p != document.end() && p->is_string() ? PresenceFromString(p->get<std::string>()) : Presence::Offline;
}

Presence LocalStubFriendsService::GetPresenceOf(std::string_view uid) {
    if (uid.empty()) return Presence::Offline;
    EnsureLoaded();
    // The signed-in user is answered from memory, which saves reading the file again.
    if (!m_loadedUser.empty() && uid == m_loadedUser) return m_presence;
    return ReadPresenceOf(uid);
}

bool LocalStubFriendsService::AddRecentPlayer(std::string_view uid, std::string_view displayName) {
    EnsureLoaded();
    if (m_loadedUser.empty() || uid.empty()) return false;
    std::vector<RecentPlayer> before = m_recent;
    // Dropping the old entry before inserting at the front keeps one entry per uid, newest first:
    // with A, B, C in the list, adding C gives C, A, B with a new name and time for C.
    m_recent.erase(std::remove_if(m_recent.begin(), m_recent.end(), [&](const RecentPlayer& p) { return p.uid == uid; }),
                   m_recent.end());
    m_recent.insert(m_recent.begin(), RecentPlayer{std::string(uid), std::string(displayName), local::NowSeconds()});
    return Commit(m_presence, std::move(before));
}

std::vector<RecentPlayer> LocalStubFriendsService::GetRecentPlayers(std::uint32_t limit) {
    EnsureLoaded();
    if (m_loadedUser.empty()) return {};
    // A limit of 0 means the whole list. Otherwise a limit of 2 on five players gives the first
    // two, and the size check keeps begin() + limit inside the vector.
    if (limit != 0 && limit < m_recent.size()) return {m_recent.begin(), m_recent.begin() + limit};
    return m_recent;
}

bool LocalStubFriendsService::ClearRecentPlayers() {
    EnsureLoaded();
    if (m_loadedUser.empty()) return false;
    std::vector<RecentPlayer> before = std::move(m_recent);
    // A moved-from vector is valid but its contents are unspecified, so it is cleared before
    // SaveToDisk writes it out.
    m_recent.clear();
    return Commit(m_presence, std::move(before));
}

}  // namespace zorv::online
