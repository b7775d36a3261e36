/*
 * Holds all boards in one map, which the constructor loads once and SubmitScore writes back whole
 * after an accepted score. The entries of a board are kept sorted with the best first, so a rank
 * is an index plus one and the score queries are slices of the vector. Whatever adds entries or
 * sets the direction must therefore call SortEntries afterwards. The boards are shared by all
 * users, so a sign-in swaps nothing; the identity service is asked at the time of each call that
 * needs the player.
 */
#include "online/LocalStubLeaderboardsService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kLeaderboardsLoad = "LocalStubLeaderboardsService::LoadFromDisk";
constexpr const char* kLeaderboardsSave = "LocalStubLeaderboardsService::SaveToDisk";
}  // namespace

LocalStubLeaderboardsService::LocalStubLeaderboardsService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {
    (void)LoadFromDisk();
}

void LocalStubLeaderboardsService::SortEntries(Leaderboard& board) {
    const bool descending = board.descending;
    std::sort(board.entries.begin(), board.entries.end(), [descending](const LeaderboardEntry& a, const LeaderboardEntry& b) {
        // On equal scores the earlier submission ranks higher. For a descending board, 50 at time
        // 10, 80 at time 20 and 50 at time 5 become 80, then the 50 from time 5, then the 50 from
        // time 10.
        if (a.score != b.score) return descending ? a.score > b.score : a.score < b.score;
        return a.submittedAt < b.submittedAt;
    });
}

void LocalStubLeaderboardsService::DefineLeaderboard(std::string_view id, std::string_view displayName, bool descending) {
    if (id.empty()) return;
    // The lookup by [] finds a board already loaded from disk or makes a new one, so scores
    // survive a new definition. The new name and direction reach the file with the next accepted
    // score, as nothing is written here.
    Leaderboard& board = m_boards[std::string(id)];
    board.id = std::string(id);
    board.displayName = std::string(displayName);
    board.descending = descending;
    SortEntries(board);
}

std::vector<LeaderboardInfo> LocalStubLeaderboardsService::ListLeaderboards() const {
    std::vector<LeaderboardInfo> out;
    for (const auto& [id, board] : m_boards) out.push_back({board.id, board.displayName, board.descending});
    return out;
}

const LocalStubLeaderboardsService::Leaderboard* LocalStubLeaderboardsService::Find(std::string_view id) const {
    const auto it = m_boards.find(id);
    return it == m_boards.end() ? nullptr : &it->second;
}

long LocalStubLeaderboardsService::PlayerPosition(const Leaderboard& board) const {
    if (!m_identity || !m_identity->IsSignedIn()) return -1;
    const std::string uid = m_identity->GetLocalUser().uid;
    for (std::size_t i = 0; i < board.entries.size(); ++i) {
        // The entries are in ranking order, so the first match is the player's best place.
        if (board.entries[i].uid == uid) return static_cast<long>(i);
    }
    return -1;
}

bool LocalStubLeaderboardsService::SubmitScore(std::string_view leaderboardId, std::int64_t score) {
    if (!m_identity || !m_identity->IsSignedIn()) return false;
    const OnlineUser user = m_identity->GetLocalUser();
    const auto it = m_boards.find(leaderboardId);
    // DefineLeaderboard turns away an empty id, but a board loaded from the file under an empty
    // key would have one; no score is taken for it.
    if (it == m_boards.end() || it->second.id.empty()) return false;
    Leaderboard& board = it->second;
    // The whole list is kept because sorting moves entries, after which the index found below no
    // longer names the player's entry.
    const std::vector<LeaderboardEntry> before = board.entries;
    const long at = PlayerPosition(board);
    if (at >= 0) {
        LeaderboardEntry& entry = board.entries[static_cast<std::size_t>(at)];
        const bool better = board.descending ? score > entry.score : score < entry.score;
        // A score that does not beat the old one counts as success with nothing written. On a
        // descending board with a best of 100, both 90 and 100 return true, and the old submission
        // time keeps its place among ties.
        if (!better) return true;
        entry.score = score;
        entry.displayName = user.displayName;
        entry.submittedAt = local::NowSeconds();
    } else {
        board.entries.push_back({user.uid, user.displayName, score, local::NowSeconds()});
    }
    SortEntries(board);
    if (SaveToDisk()) return true;
    board.entries = before;  // a score counts only once it is on disk
    return false;
}

std::vector<LeaderboardEntry> LocalStubLeaderboardsService::GetTopScores(std::string_view leaderboardId,
                                                                         std::uint32_t count) const {
    const Leaderboard* board = Find(leaderboardId);
    if (!board) return {};
    // A count of 0 asks for the whole board; the size check also keeps begin() + count within the
    // vector.
    if (count == 0 || count >= board->entries.size()) return board->entries;
    return {board->entries.begin(), board->entries.begin() + count};
}

std::vector<LeaderboardEntry> LocalStubLeaderboardsService::GetScoresAroundPlayer(std::string_view leaderboardId,
                                                                                  std::uint32_t count) const {
    const Leaderboard* board = Find(leaderboardId);
    const long at = board ? PlayerPosition(*board) : -1;
    if (at < 0) return {};
    const std::size_t r = static_cast<std::size_t>(at);
    // The window is count entries on each side, cut at the ends and not shifted to fill up. With
    // 10 entries and count 2, index 5 gives 3 to 7, five entries, while index 1 gives 0 to 3, four
    // entries. The comparison keeps the unsigned subtraction from going below 0.
    const std::size_t first = r > count ? r - count : 0;
    // A found position means the board has at least one entry, so size() - 1 does not wrap.
    const std::size_t last = std::min<std::size_t>(board->entries.size() - 1, r + count);
    // last is the index of an entry to include, hence the + 1 for the end iterator.
    return {board->entries.begin() + static_cast<long>(first), board->entries.begin() + static_cast<long>(last) + 1};
}

std::uint32_t LocalStubLeaderboardsService::GetPlayerRank(std::string_view leaderboardId) const {
    const Leaderboard* board = Find(leaderboardId);
    const long at = board ? PlayerPosition(*board) : -1;
    // Ranks start at 1, which leaves 0 to say that the board is unknown, nobody is signed in or
    // the player has no entry.
    return at < 0 ? 0 : static_cast<std::uint32_t>(at + 1);
}

bool LocalStubLeaderboardsService::LoadFromDisk() {
    const std::string path = FilePath();
    json document;
    if (local::ReadDocumentOf(path, kLeaderboardsLoad, "onlineLeaderboards", document) != local::DocumentRead::Read) return false;
    const json* boards = nullptr;
    try {
        boards = local::MemberOfType(document, "leaderboards", json::value_t::object);
    } catch (const std::exception& e) {
        local::ReportDamaged(path, kLeaderboardsLoad, e.what());
        return false;
    }
    if (!boards) return false;
    for (const auto& [id, value] : boards->items()) {
        try {
            if (!value.is_object()) throw std::invalid_argument("a leaderboard is not an object");
            // Each board is built in a local and moved into the map only when complete. A damaged
            // board therefore leaves no partial entry, and it ends the load with the boards before
            // it kept.
            Leaderboard board;
            board.id = id;
            board.displayName = value.value("displayName", std::string());
            // A board stored without a direction is read as descending, the same default as in the
            // struct.
            board.descending = value.value("descending", true);
            if (const json* entries = local::MemberOfType(value, "entries", json::value_t::array)) {
                for (const json& e : *entries) {
                    if (!e.is_object()) throw std::invalid_argument("an entry is not an object");
                    LeaderboardEntry entry{e.value("uid", std::string()), e.value("displayName", std::string()),
                                           e.value("score", std::int64_t{0}), e.value("submittedAt", std::uint64_t{0})};
                    if (!entry.uid.empty()) board.entries.push_back(std::move(entry));
                }
            }
            // Sorting on load makes the ranking independent of the order in the file.
            SortEntries(board);
            m_boards[id] = std::move(board);
        } catch (const std::exception& e) {
            local::ReportDamaged(path, kLeaderboardsLoad, e.what());
            return false;
        }
    }
    return true;
}

bool LocalStubLeaderboardsService::SaveToDisk() const {
    json boards = json::object();
    for (const auto& [id, board] : m_boards) {
        json entries = json::array();
        for (const LeaderboardEntry& e : board.entries)
            entries.push_back({{"displayName", e.displayName}, {"score", e.score}, {"submittedAt", e.submittedAt}, {"uid", e.uid}});
        boards[id] = {{"descending", board.descending}, {"displayName", board.displayName}, {"entries", std::move(entries)}};
    }
    // Unlike the files kept per user, this document carries no uid, since it holds the entries of
    // all players.
    const json document = {{"leaderboards", std::move(boards)}, {"type", "onlineLeaderboards"}, {"version", 1}};
    return local::WriteDocument(FilePath(), document, kLeaderboardsSave, false);
}

}  // namespace zorv::online
