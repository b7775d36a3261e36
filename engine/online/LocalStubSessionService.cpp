/*
 * Holds sessions in a map by id, loaded at construction and saved whole after each change.
 * Changing methods check first, copy the map, edit the live one and end in Commit, which restores
 * the copy if the save fails. The user is asked from the identity service on each call and cannot
 * create or join a session while already in one. Only the host may update or end a session, and it
 * does not outlive the host's leaving.
 */
#include "online/LocalStubSessionService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kSessionLoad = "LocalStubSessionService::LoadFromDisk";
constexpr const char* kSessionSave = "LocalStubSessionService::SaveToDisk";
}  // namespace

LocalStubSessionService::LocalStubSessionService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {
    (void)LoadFromDisk();
}

bool LocalStubSessionService::SignedIn() const { return m_identity && m_identity->IsSignedIn(); }

// Looks through the sessions in ascending id order for a member with the user's uid. The result
// points into m_sessions: it survives a copy of the map and edits to other sessions, since map
// nodes stay in place, but not a rollback or the erase of its own entry.
const Session* LocalStubSessionService::FindLocalUserSession() const {
    if (!SignedIn()) return nullptr;
    const std::string uid = m_identity->GetLocalUser().uid;
    for (const auto& [id, session] : m_sessions) {
        for (const SessionMember& m : session.members) {
            if (m.uid == uid) return &session;
        }
    }
    return nullptr;
}

// Uses m_identity without a check, so callers come here only after FindLocalUserSession has
// returned a session, which implies a signed-in user.
bool LocalStubSessionService::IsHostOf(const Session& session) const {
    const std::string uid = m_identity->GetLocalUser().uid;
    return std::any_of(session.members.begin(), session.members.end(),
                       [&](const SessionMember& m) { return m.uid == uid && m.isHost; });
}

// Takes the values from before the change and uses them only if the save fails. Only CreateSession
// moves the counter; the other callers pass the current m_nextId, which makes its restore a no-op.
bool LocalStubSessionService::Commit(std::uint64_t nextId, std::map<std::uint64_t, Session> sessions) {
    if (SaveToDisk()) return true;
    m_nextId = nextId;
    m_sessions = std::move(sessions);
    return false;
}

std::uint64_t LocalStubSessionService::CreateSession(const SessionSettings& settings) {
    if (!SignedIn() || settings.maxPlayers == 0 || FindLocalUserSession()) return 0;
    auto before = m_sessions;
    const std::uint64_t beforeId = m_nextId;
    const OnlineUser user = m_identity->GetLocalUser();
    const std::uint64_t id = m_nextId++;
    m_sessions[id] = Session{id, local::NowSeconds(), settings, {{user.uid, user.displayName, true}}};
    return Commit(beforeId, std::move(before)) ? id : 0;
}

bool LocalStubSessionService::UpdateSession(const SessionSettings& settings) {
    const Session* session = FindLocalUserSession();
    // The new limit may not fall below the members already in: with three members 3 is accepted
    // and 2 refused. A session found this way has at least one member, which rules out 0 as well.
    if (!session || !IsHostOf(*session) || settings.maxPlayers < session->members.size()) return false;
    auto before = m_sessions;
    m_sessions[session->id].settings = settings;
    return Commit(m_nextId, std::move(before));
}

bool LocalStubSessionService::EndSession() {
    const Session* session = FindLocalUserSession();
    if (!session || !IsHostOf(*session)) return false;
    auto before = m_sessions;
    // Members live inside the session, so this also frees the other players to create or join
    // another one.
    m_sessions.erase(session->id);
    return Commit(m_nextId, std::move(before));
}

// Needs no sign-in. An empty gameMode matches every mode, full sessions are listed too, and
// invite-only ones are left out even for their own members. Results come in ascending id order.
std::vector<Session> LocalStubSessionService::FindSessions(std::string_view gameMode) const {
    std::vector<Session> out;
    for (const auto& [id, session] : m_sessions) {
        if (session.settings.visibility != SessionVisibility::Public) continue;
        if (!gameMode.empty() && session.settings.gameMode != gameMode) continue;
        out.push_back(session);
    }
    return out;
}

bool LocalStubSessionService::JoinSession(std::uint64_t sessionId) {
    if (!SignedIn() || FindLocalUserSession()) return false;
    const auto it = m_sessions.find(sessionId);
    // With a limit of 2, one member leaves room and two do not. Visibility plays no part here, so
    // an invite-only session is joined by its id.
    if (it == m_sessions.end() || it->second.members.size() >= it->second.settings.maxPlayers) return false;
    auto before = m_sessions;
    const OnlineUser user = m_identity->GetLocalUser();
    it->second.members.push_back({user.uid, user.displayName, false});
    return Commit(m_nextId, std::move(before));
}

bool LocalStubSessionService::LeaveSession() {
    const Session* found = FindLocalUserSession();
    if (!found) return false;
    auto before = m_sessions;
    Session& session = m_sessions[found->id];
    const std::string uid = m_identity->GetLocalUser().uid;
    const auto first = std::find_if(session.members.begin(), session.members.end(),
                                    [&](const SessionMember& m) { return m.uid == uid; });
    // The host's leaving ends the session for everyone, as the role is not handed on. Any other
    // member takes out just their own entry.
    if (first->isHost) {
        m_sessions.erase(session.id);
    } else {
        session.members.erase(std::remove_if(session.members.begin(), session.members.end(),
                                             [&](const SessionMember& m) { return m.uid == uid; }),
                              session.members.end());
    }
    return Commit(m_nextId, std::move(before));
}

std::optional<Session> LocalStubSessionService::GetCurrentSession() const {
    const Session* session = FindLocalUserSession();
    return session ? std::optional<Session>(*session) : std::nullopt;
}

bool LocalStubSessionService::LoadFromDisk() {
    const std::string path = FilePath();
    json document;
    if (local::ReadDocumentOf(path, kSessionLoad, "onlineSessions", document) != local::DocumentRead::Read) return false;
    // Reading stops at the first bad entry. That session and the ones after it are skipped, the
    // earlier ones stay, and the method still returns true.
    try {
        m_nextId = document.value("nextId", std::uint64_t{1});
        if (const json* sessions = local::MemberOfType(document, "sessions", json::value_t::array)) {
            for (const json& s : *sessions) {
                if (!s.is_object()) throw std::invalid_argument("a session is not an object");
                Session session{s.value("id", std::uint64_t{0}), s.value("createdAt", std::uint64_t{0}), {}, {}};
                if (const json* st = local::MemberOfType(s, "settings", json::value_t::object)) {
                    session.settings.gameMode = st->value("gameMode", std::string());
                    session.settings.mapName = st->value("mapName", std::string());
                    // The 4 applies when the settings object lacks this key; without a settings
                    // object the defaults of SessionSettings stay.
                    session.settings.maxPlayers = st->value("maxPlayers", std::uint32_t{4});
                    // Unknown text reads as public, the same as a missing key.
                    session.settings.visibility = st->value("visibility", std::string("public")) == "inviteOnly"
                                                      ? SessionVisibility::InviteOnly
                                                      : SessionVisibility::Public;
                    if (const json* custom = local::MemberOfType(*st, "customSettings", json::value_t::object)) {
                        // A value that is not a string throws here and ends the reading.
                        for (const auto& [key, value] : custom->items()) session.settings.customSettings[key] = value.get<std::string>();
                    }
                }
                if (const json* members = local::MemberOfType(s, "members", json::value_t::array)) {
                    for (const json& m : *members) {
                        if (!m.is_object()) throw std::invalid_argument("a member is not an object");
                        session.members.push_back({m.value("uid", std::string()), m.value("displayName", std::string()),
                                                   m.value("isHost", false)});
                    }
                }
                // Id 0 is CreateSession's failure value and is not kept; a repeated id is ignored
                // in favour of the first.
                if (session.id != 0) m_sessions.emplace(session.id, std::move(session));
            }
        }
    } catch (const std::exception& e) {
        local::ReportDamaged(path, kSessionLoad, e.what());
    }
    // A stored counter never hands out an id in use, nor 0.
    const std::uint64_t highest = m_sessions.empty() ? 0 : m_sessions.rbegin()->first;
    // A stored counter of 2 with a highest id of 6 becomes 7, while a stored 9 stays 9.
    m_nextId = std::max({m_nextId, highest + 1, std::uint64_t{1}});
    return true;
}

bool LocalStubSessionService::SaveToDisk() const {
    json sessions = json::array();
    for (const auto& [id, s] : m_sessions) {
        json members = json::array();
        for (const SessionMember& m : s.members)
            members.push_back({{"displayName", m.displayName}, {"isHost", m.isHost}, {"uid", m.uid}});
        json custom = json::object();
        for (const auto& [key, value] : s.settings.customSettings) custom[key] = value;
        // The visibility text has to match the one LoadFromDisk compares with; a different
        // spelling of inviteOnly would come back as public.
        json settings = {{"customSettings", std::move(custom)},
                         {"gameMode", s.settings.gameMode},
                         {"mapName", s.settings.mapName},
                         {"maxPlayers", s.settings.maxPlayers},
                         {"visibility", s.settings.visibility == SessionVisibility::InviteOnly ? "inviteOnly" : "public"}};
        sessions.push_back({{"createdAt", s.createdAt}, {"id", s.id}, {"members", std::move(members)}, {"settings", std::move(settings)}});
    }
    const json document = {{"nextId", m_nextId}, {"sessions", std::move(sessions)}, {"type", "onlineSessions"}, {"version", 1}};
    return local::WriteDocument(FilePath(), document, kSessionSave, false);
}

}  // namespace zorv::online
