/*
 * Holds one signed-in user with a friends list, backed by a JSON file whose name comes from the
 * uid. SignIn sets the identity and then lays the stored name and friends over it, while SignOut
 * clears memory alone and leaves the file for the next sign-in. The file is written when the
 * friends list changes, as a whole document each time, and a failed write takes the change back.
 */
#include "online/LocalStubIdentityService.h"

#include <algorithm>

#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kIdentityLoad = "LocalStubIdentityService::LoadFromDisk";
constexpr const char* kIdentitySave = "LocalStubIdentityService::SaveToDisk";
}  // namespace

LocalStubIdentityService::LocalStubIdentityService(std::string rootFolder) : m_root(std::move(rootFolder)) {}

std::string LocalStubIdentityService::UserFilePath() const {
    return m_root + "/identity/" + local::SanitizeFileName(m_uid) + ".json";
}

bool LocalStubIdentityService::SignIn(std::string_view uid, std::string_view displayName) {
    if (uid.empty()) return false;
    // The uid has to be in place before LoadFromDisk, which uses it for the path and for the
    // ownership check. The name passed in is a fallback: signing in as "Guest" when the file says
    // "Red" gives "Red". The result of the load is ignored, so a user without a file is still
    // signed in.
    m_uid = std::string(uid);
    m_displayName = std::string(displayName);
    m_signedIn = true;
    // Loading appends to the list, so friends of an earlier user must be cleared first.
    m_friends.clear();
    (void)LoadFromDisk();
    return true;
}

void LocalStubIdentityService::SignOut() {
    m_uid.clear();
    m_displayName.clear();
    m_signedIn = false;
    m_friends.clear();
}

std::vector<OnlineUser> LocalStubIdentityService::GetFriends() const {
    return m_signedIn ? m_friends : std::vector<OnlineUser>{};
}

bool LocalStubIdentityService::AddFriend(std::string_view uid, std::string_view displayName) {
    if (!m_signedIn || uid.empty()) return false;
    // A uid already in the list is refused, even with a new display name; the stored name stays.
    if (std::any_of(m_friends.begin(), m_friends.end(), [&](const OnlineUser& f) { return f.uid == uid; })) return false;
    m_friends.push_back({std::string(uid), std::string(displayName), true});
    if (SaveToDisk()) return true;
    m_friends.pop_back();
    return false;
}

bool LocalStubIdentityService::RemoveFriend(std::string_view uid) {
    if (!m_signedIn) return false;
    const auto it = std::find_if(m_friends.begin(), m_friends.end(), [&](const OnlineUser& f) { return f.uid == uid; });
    if (it == m_friends.end()) return false;
    // Erasing loses the friend's position, so the full list is kept to restore the order if the
    // write fails.
    const std::vector<OnlineUser> before = m_friends;
    m_friends.erase(it);
    if (SaveToDisk()) return true;
    m_friends = before;
    return false;
}

bool LocalStubIdentityService::LoadFromDisk() {
    const std::string path = UserFilePath();
    json document;
    if (local::ReadDocumentOf(path, kIdentityLoad, "onlineIdentity", document) != local::DocumentRead::Read) return false;
    if (!local::BelongsTo(document, path, kIdentityLoad, m_uid)) return false;
    const auto name = document.find("displayName");
    const auto friends = document.find("friends");
    // Both members are checked before either is used, so a wrong type in one leaves the name and
    // the friends as SignIn set them.
    if ((name != document.end() && !name->is_string()) || (friends != document.end() && !friends->is_array())) {
        local::ReportDamaged(path, kIdentityLoad, "\"displayName\" is not a string or \"friends\" is not an array");
        return false;
    }
    if (name != document.end()) m_displayName = name->get<std::string>();
    if (friends == document.end()) return true;
    for (const json& element : *friends) {
        // Here end() stands for a missing member, which later becomes an empty string. The tests
        // below look at is_object first, so end() is not dereferenced for other kinds of value.
        const auto uid = element.is_object() ? element.find("uid") : element.end();
        const auto name = element.is_object() ? element.find("displayName") : element.end();
        if (!element.is_object() || (uid != element.end() && !uid->is_string()) ||
            (name != element.end() && !name->is_string())) {
            local::ReportDamaged(path, kIdentityLoad, "a friend is not an object of strings");
            return false;
        }
        OnlineUser entry{uid != element.end() ? uid->get<std::string>() : "",
                         name != element.end() ? name->get<std::string>() : "", true};
        if (!entry.uid.empty()) m_friends.push_back(std::move(entry));
    }
    return true;
}

bool LocalStubIdentityService::SaveToDisk() const {
    if (!m_signedIn) return false;
    json friends = json::array();
    // Only the name and uid are stored; the third field of OnlineUser is set to true again on
    // loading.
    for (const OnlineUser& f : m_friends) friends.push_back({{"displayName", f.displayName}, {"uid", f.uid}});
    const json document = {{"displayName", m_displayName}, {"friends", std::move(friends)}, {"type", "onlineIdentity"},
                           {"uid", m_uid},                 {"version", 1}};
    return local::WriteDocument(UserFilePath(), document, kIdentitySave);
}

}  // namespace zorv::online
