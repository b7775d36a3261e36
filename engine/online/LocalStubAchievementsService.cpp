/*
 * Keeps one user's achievement states in memory and mirrors them to that user's JSON file. Calls
 * that read or change states first run EnsureLoaded, which swaps the cached states when the
 * signed-in user has changed. A change is made in memory, then Commit writes the whole set and
 * restores the earlier copy if the write fails. Definitions live apart from the states, belong to
 * no user and are not saved, so the program has to register them on each run before anything can
 * be unlocked.
 */
#include "online/LocalStubAchievementsService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kAchievementsLoad = "LocalStubAchievementsService::EnsureLoaded";
constexpr const char* kAchievementsSave = "LocalStubAchievementsService::SaveToDisk";
}  // namespace

LocalStubAchievementsService::LocalStubAchievementsService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {}

// Built from m_loadedUser, not from the identity service, so it names the file of the user whose
// states are in memory.
std::string LocalStubAchievementsService::UserFilePath() const {
    return m_root + "/achievements/" + local::SanitizeFileName(m_loadedUser) + ".json";
}

// Defining an id again replaces its definition and leaves states already earned as they are; an
// empty id is ignored.
void LocalStubAchievementsService::DefineAchievement(const AchievementDefinition& definition) {
    if (definition.id.empty()) return;
    m_definitions[definition.id] = definition;
}

std::vector<AchievementDefinition> LocalStubAchievementsService::GetDefinitions() const {
    std::vector<AchievementDefinition> out;
    for (const auto& [id, definition] : m_definitions) out.push_back(definition);
    return out;
}

// Reads the file only when the user differs from the cached one, so repeated calls cost a
// comparison and later outside edits to the file go unseen. Signing out counts as a change to the
// empty user, which clears the states.
void LocalStubAchievementsService::EnsureLoaded() {
    const std::string current =
        m_identity && m_identity->IsSignedIn() ? m_identity->GetLocalUser().uid : std::string();
    if (current == m_loadedUser) return;
    // Set before UserFilePath is called, which depends on it, and before any early return, so a
    // file that cannot be read is not tried again on each call.
    m_loadedUser = current;
    m_states.clear();
    if (current.empty()) return;
    const std::string path = UserFilePath();
    json document;
    if (local::ReadDocumentOf(path, kAchievementsLoad, "onlineAchievements", document) != local::DocumentRead::Read) return;
    if (!local::BelongsTo(document, path, kAchievementsLoad, current)) return;
    try {
        const json* states = local::MemberOfType(document, "states", json::value_t::array);
        if (!states) return;
        for (const json& element : *states) {
            // A missing member takes its default, while one of the wrong type makes value() throw.
            // Either throw ends the loop, and states read before it stay loaded. If an id occurs
            // twice, the later element wins.
            if (!element.is_object()) throw std::invalid_argument("a state is not an object");
            AchievementState state;
            state.id = element.value("id", std::string());
            state.progress = element.value("progress", std::uint32_t{0});
            state.unlocked = element.value("unlocked", false);
            state.unlockedAt = element.value("unlockedAt", std::uint64_t{0});
            if (!state.id.empty()) m_states[state.id] = std::move(state);
        }
    } catch (const std::exception& e) {
        local::ReportDamaged(path, kAchievementsLoad, e.what());
    }
}

bool LocalStubAchievementsService::SaveToDisk() const {
    if (m_loadedUser.empty()) return false;
    std::vector<const AchievementState*> ordered;
    for (const auto& [id, state] : m_states) ordered.push_back(&state);
    // The hash map has no fixed order; sorting by id makes equal states give an equal file.
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    json states = json::array();
    for (const AchievementState* s : ordered)
        states.push_back({{"id", s->id}, {"progress", s->progress}, {"unlocked", s->unlocked}, {"unlockedAt", s->unlockedAt}});
    const json document = {{"states", std::move(states)}, {"type", "onlineAchievements"}, {"uid", m_loadedUser},
                           {"version", 1}};
    return local::WriteDocument(UserFilePath(), document, kAchievementsSave);
}

// A change counts only once it is on disk.
bool LocalStubAchievementsService::Commit(std::unordered_map<std::string, AchievementState> before) {
    // The copy has to be taken before operator[] touches the map, so that restoring it also
    // removes an entry the failed change had just created.
    if (SaveToDisk()) return true;
    m_states = std::move(before);
    return false;
}

bool LocalStubAchievementsService::Unlock(std::string_view id) {
    EnsureLoaded();
    if (m_loadedUser.empty()) return false;
    const auto definition = m_definitions.find(id);
    if (definition == m_definitions.end()) return false;
    auto before = m_states;
    AchievementState& state = m_states[std::string(id)];
    state.id = std::string(id);
    state.progress = definition->second.maxProgress;
    state.unlocked = true;
    // A repeated unlock keeps the time of the first one.
    if (state.unlockedAt == 0) state.unlockedAt = local::NowSeconds();
    return Commit(std::move(before));
}

bool LocalStubAchievementsService::SetProgress(std::string_view id, std::uint32_t progress) {
    EnsureLoaded();
    if (m_loadedUser.empty()) return false;
    const auto definition = m_definitions.find(id);
    if (definition == m_definitions.end()) return false;
    // A maximum of 0 counts as 1 here; otherwise a progress of 0 would already reach the target
    // and unlock.
    const std::uint32_t target = definition->second.maxProgress == 0 ? 1 : definition->second.maxProgress;
    auto before = m_states;
    AchievementState& state = m_states[std::string(id)];
    state.id = std::string(id);
    // With a maximum of 10, a progress of 15 is stored as 10 and unlocks. A later call with 3
    // lowers the progress to 3, but the unlock and its time remain.
    state.progress = std::min(progress, target);
    if (state.progress >= target && !state.unlocked) {
        state.unlocked = true;
        state.unlockedAt = local::NowSeconds();
    }
    return Commit(std::move(before));
}

bool LocalStubAchievementsService::IsUnlocked(std::string_view id) {
    EnsureLoaded();
    const auto it = m_states.find(std::string(id));
    return !m_loadedUser.empty() && it != m_states.end() && it->second.unlocked;
}

std::uint32_t LocalStubAchievementsService::GetProgress(std::string_view id) {
    EnsureLoaded();
    const auto it = m_states.find(std::string(id));
    return !m_loadedUser.empty() && it != m_states.end() ? it->second.progress : 0;
}

// Gives one state per definition, in id order, with zero progress where nothing is saved. Saved
// states whose id is not defined in this run are left out of the result but stay in memory and are
// written back by the next save.
std::vector<AchievementState> LocalStubAchievementsService::GetStates() {
    EnsureLoaded();
    std::vector<AchievementState> out;
    for (const auto& [id, definition] : m_definitions) {
        AchievementState state{id, 0, false, 0};
        if (const auto it = m_states.find(id); !m_loadedUser.empty() && it != m_states.end()) {
            state.progress = it->second.progress;
            state.unlocked = it->second.unlocked;
            state.unlockedAt = it->second.unlockedAt;
        }
        out.push_back(std::move(state));
    }
    return out;
}

}  // namespace zorv::online
