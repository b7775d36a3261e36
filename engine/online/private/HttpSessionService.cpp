/*
 * Creates, changes, finds and joins game sessions through the shared HTTP client. SettingsBody
 * builds the JSON sent by both create and update, and ReadSession takes apart the session objects
 * returned by search and by the current-session query, so a change to the settings format has to
 * be made in both helpers. Without a signed-in user no request is sent and the method returns its
 * empty value.
 */
#include "online/private/HttpSessionService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {
namespace {

nlohmann::json SettingsBody(const SessionSettings& settings) {
    // Starts as an object because a default-constructed json is null; with no custom settings the
    // body then still carries {} instead of null.
    nlohmann::json custom = nlohmann::json::object();
    for (const auto& [key, value] : settings.customSettings) custom[key] = value;
    // nlohmann reads a braced list as an object when each element is a pair starting with a
    // string. A lone string or a third value in one of these pairs would turn the enclosing object
    // into an array.
    return {{"settings",
             {{"customSettings", std::move(custom)},
              {"gameMode", settings.gameMode},
              {"mapName", settings.mapName},
              {"maxPlayers", settings.maxPlayers},
              {"visibility", settings.visibility == SessionVisibility::InviteOnly ? "InviteOnly" : "Public"}}}};
}

std::optional<Session> ReadSession(const nlohmann::json& value) {
    JsonFields fields(value);
    Session session;
    session.id = fields.U64("id");
    session.createdAt = fields.U64("createdAt");
    const nlohmann::json* settingsValue = fields.Object("settings");
    if (!fields.Ok()) return std::nullopt;
    // Without a settings object the session keeps its default-constructed settings and is still
    // returned.
    if (settingsValue) {
        JsonFields settings(*settingsValue);
        session.settings.gameMode = settings.Text("gameMode");
        session.settings.mapName = settings.Text("mapName");
        session.settings.maxPlayers = settings.U32("maxPlayers", 4);
        // Any text but "InviteOnly" reads as Public, so a new visibility value has to be added
        // here and in SettingsBody.
        session.settings.visibility =
            settings.Text("visibility", "Public") == "InviteOnly" ? SessionVisibility::InviteOnly : SessionVisibility::Public;
        if (const nlohmann::json* custom = settings.Object("customSettings")) {
            for (const auto& [key, entry] : custom->items()) {
                // Custom values must be strings: {"rounds": "3"} is taken, while {"rounds": 3}
                // rejects the whole session.
                if (!entry.is_string()) return std::nullopt;
                session.settings.customSettings.emplace(key, entry.get<std::string>());
            }
        }
        if (!settings.Ok()) return std::nullopt;
    }
    auto members = ReadList<SessionMember>(value, "members", [](JsonFields& f) {
        return SessionMember{f.Text("uid"), f.Text("displayName"), f.Bool("isHost")};
    });
    if (!members) return std::nullopt;
    session.members = std::move(*members);
    return session;
}

}  // namespace

std::uint64_t HttpSessionService::CreateSession(const SessionSettings& settings) {
    // Zero players is refused before anything is sent.
    if (!m_client.IsSignedIn() || settings.maxPlayers == 0) return 0;
    const std::optional<nlohmann::json> answer = m_client.PostJson("/sessions", SettingsBody(settings));
    if (!answer) return 0;
    JsonFields fields(*answer);
    const std::uint64_t id = fields.U64("id");
    return fields.Ok() ? id : 0;
}

bool HttpSessionService::UpdateSession(const SessionSettings& settings) {
    if (!m_client.IsSignedIn()) return false;
    return m_client.PutJson("/sessions/current", SettingsBody(settings)).has_value();
}

bool HttpSessionService::EndSession() {
    if (!m_client.IsSignedIn()) return false;
    // Stricter than the JSON calls, which take any 2xx: a 202 answer counts as a failure here.
    return m_client.DeleteResource("/sessions/current");
}

std::vector<Session> HttpSessionService::FindSessions(std::string_view gameMode) const {
    if (!m_client.IsSignedIn()) return {};
    std::string path = "/sessions";
    // The mode is free text, so it is escaped: "a&b" is sent as "a%26b", where a bare "&" would
    // begin another query parameter. An empty mode leaves the filter out.
    if (!gameMode.empty()) path += "?gameMode=" + HttpOnlineClient::EncodePathSegment(gameMode);
    const std::optional<nlohmann::json> answer = m_client.GetJson(path);
    if (!answer) return {};
    JsonFields top(*answer);
    const nlohmann::json* list = top.Array("sessions");
    if (!top.Ok() || !list) return {};
    std::vector<Session> out;
    for (const nlohmann::json& element : *list) {
        std::optional<Session> session = ReadSession(element);
        // One unreadable session empties the whole result, including sessions already read.
        if (!session) return {};
        out.push_back(std::move(*session));
    }
    return out;
}

bool HttpSessionService::JoinSession(std::uint64_t sessionId) {
    if (!m_client.IsSignedIn()) return false;
    return m_client.PostJson("/sessions/" + std::to_string(sessionId) + "/join", nlohmann::json::object()).has_value();
}

bool HttpSessionService::LeaveSession() {
    if (!m_client.IsSignedIn()) return false;
    return m_client.PostJson("/sessions/leave", nlohmann::json::object()).has_value();
}

std::optional<Session> HttpSessionService::GetCurrentSession() const {
    if (!m_client.IsSignedIn()) return std::nullopt;
    const std::optional<nlohmann::json> answer = m_client.GetJson("/sessions/current");
    if (!answer) return std::nullopt;
    // Nullopt stands for no usable answer as well as for a session that can't be read.
    return ReadSession(*answer);
}

}  // namespace zorv::online
