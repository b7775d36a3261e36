/*
 * Joins achievement definitions held in memory with progress kept by a web service. An achievement
 * has to be defined before it can be unlocked or given progress, as both calls look it up first;
 * reading a single state needs no definition. Readers do not report a failed request: without an
 * answer they behave as if nothing had been achieved.
 */
#include "online/private/HttpAchievementsService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {
namespace {

// Fetched anew for every query; a later entry with the same id wins.
std::map<std::string, AchievementState, std::less<>> FetchStates(HttpOnlineClient& client) {
    std::map<std::string, AchievementState, std::less<>> states;
    if (!client.IsSignedIn()) return states;
    const std::optional<nlohmann::json> answer = client.GetJson("/achievements/state");
    if (!answer) return states;
    const auto list = ReadList<AchievementState>(*answer, "states", [](JsonFields& f) {
        AchievementState s;
        s.id = f.Text("id");
        s.progress = f.U32("progress");
        s.unlocked = f.Bool("unlocked");
        s.unlockedAt = f.U64("unlockedAt");
        return s;
    });
    // Signed out, no answer and an unreadable list all give the caller the same empty map.
    if (!list) return states;
    for (const AchievementState& s : *list) states[s.id] = s;
    return states;
}

}  // namespace

void HttpAchievementsService::DefineAchievement(const AchievementDefinition& definition) {
    if (definition.id.empty()) return;
    // Defining an id again replaces the earlier definition.
    m_definitions[definition.id] = definition;
}

std::vector<AchievementDefinition> HttpAchievementsService::GetDefinitions() const {
    std::vector<AchievementDefinition> out;
    out.reserve(m_definitions.size());
    for (const auto& [id, definition] : m_definitions) out.push_back(definition);
    return out;
}

bool HttpAchievementsService::Unlock(std::string_view id) {
    const auto it = m_definitions.find(id);
    if (it == m_definitions.end() || !m_client.IsSignedIn()) return false;
    // Success means that the client returned an answer; its content is not looked at.
    return m_client.PostJson("/achievements/unlock", {{"id", it->first}, {"maxProgress", it->second.maxProgress}})
        .has_value();
}

bool HttpAchievementsService::SetProgress(std::string_view id, std::uint32_t progress) {
    const auto it = m_definitions.find(id);
    if (it == m_definitions.end() || !m_client.IsSignedIn()) return false;
    // The progress goes out as given, together with the maxProgress of the local definition.
    return m_client
        .PostJson("/achievements/progress",
                  {{"id", it->first}, {"maxProgress", it->second.maxProgress}, {"progress", progress}})
        .has_value();
}

bool HttpAchievementsService::IsUnlocked(std::string_view id) {
    // Each call makes its own request when signed in, so GetStates is cheaper for reading many
    // ids.
    const auto states = FetchStates(m_client);
    const auto it = states.find(id);
    return it != states.end() && it->second.unlocked;
}

std::uint32_t HttpAchievementsService::GetProgress(std::string_view id) {
    const auto states = FetchStates(m_client);
    const auto it = states.find(id);
    return it == states.end() ? 0 : it->second.progress;
}

std::vector<AchievementState> HttpAchievementsService::GetStates() {
    const auto states = FetchStates(m_client);
    std::vector<AchievementState> out;
    out.reserve(m_definitions.size());
    // The definitions decide what is listed: a fetched state without a definition is left out, and
    // a definition without a state appears as locked with progress 0.
    for (const auto& [id, definition] : m_definitions) {
        const auto it = states.find(id);
        out.push_back(it != states.end() ? it->second : AchievementState{id, 0, false, 0});
    }
    return out;
}

}  // namespace zorv::online
