/*
 * Keeps parties, invites and messages in one state object that is read at construction and written
 * back whole on each change. A changing method checks its preconditions, copies the state, edits
 * the live one and hands the copy to Commit, which puts it back if the save fails. The user comes
 * from the identity service on every call, so another sign-in changes what the same object
 * returns. A user cannot create or join a party while FindLocalUserParty still finds one for them.
 */
#include "online/LocalStubPartyService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kPartyLoad = "LocalStubPartyService::LoadFromDisk";
constexpr const char* kPartySave = "LocalStubPartyService::SaveToDisk";
}  // namespace

// A failed read does not stop construction: the service then starts with no parties and a counter
// of 1.
LocalStubPartyService::LocalStubPartyService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {
    (void)LoadFromDisk();
}

bool LocalStubPartyService::SignedIn() const { return m_identity && m_identity->IsSignedIn(); }

// Membership is searched for, not stored per user: parties are walked in ascending id order and
// the first one that lists the uid wins. Null means either signed out or in no party. The pointer
// leads into m_state, so it is invalid once that party is erased or the state is replaced.
const Party* LocalStubPartyService::FindLocalUserParty() const {
    if (!SignedIn()) return nullptr;
    const std::string uid = m_identity->GetLocalUser().uid;
    for (const auto& [id, party] : m_state.parties) {
        for (const PartyMember& m : party.members) {
            if (m.uid == uid) return &party;
        }
    }
    return nullptr;
}

Party* LocalStubPartyService::FindLocalUserParty() {
    // The cast only takes off the const added here, as this overload runs on a non-const object.
    return const_cast<Party*>(static_cast<const LocalStubPartyService*>(this)->FindLocalUserParty());
}

// Comes last in a change, with a copy taken before the first edit. On failure the whole state is
// replaced, so pointers and iterators into it must not be used afterwards.
bool LocalStubPartyService::Commit(State before) {
    if (SaveToDisk()) return true;
    m_state = std::move(before);
    return false;
}

std::uint64_t LocalStubPartyService::CreateParty() {
    if (!SignedIn() || FindLocalUserParty()) return 0;
    State before = m_state;
    const OnlineUser user = m_identity->GetLocalUser();
    // The counter is part of the state, so a failed save also takes back the id and the next
    // attempt gets the same one.
    const std::uint64_t id = m_state.nextId++;
    m_state.parties.emplace(id, Party{id, local::NowSeconds(), {{user.uid, user.displayName, true}}});
    return Commit(std::move(before)) ? id : 0;
}

std::optional<Party> LocalStubPartyService::GetCurrentParty() const {
    const Party* party = FindLocalUserParty();
    return party ? std::optional<Party>(*party) : std::nullopt;
}

bool LocalStubPartyService::LeaveParty() {
    Party* party = FindLocalUserParty();
    if (!party) return false;
    State before = m_state;
    party = FindLocalUserParty();
    const std::string uid = m_identity->GetLocalUser().uid;
    const auto first = std::find_if(party->members.begin(), party->members.end(), [&](const PartyMember& m) { return m.uid == uid; });
    // Read before the erase below, which removes the entry holding the flag. The search finds an
    // entry because the party was chosen by this same uid.
    const bool wasLeader = first->isLeader;
    party->members.erase(std::remove_if(party->members.begin(), party->members.end(),
                                        [&](const PartyMember& m) { return m.uid == uid; }),
                         party->members.end());
    // The last member takes the party along with its open invites, which would otherwise name a
    // party that no longer exists.
    if (party->members.empty()) {
        const std::uint64_t id = party->id;
        m_state.parties.erase(id);
        m_state.invites.erase(std::remove_if(m_state.invites.begin(), m_state.invites.end(),
                                             [id](const PartyInvite& i) { return i.partyId == id; }),
                              m_state.invites.end());
    } else if (wasLeader) {
        // New members are appended, so the front is the one who has been in longest: when A leaves
        // A, B, C, the leader becomes B.
        party->members.front().isLeader = true;
    }
    return Commit(std::move(before));
}

// Any member may invite, not just the leader. The invite is addressed by uid, and the invitee's
// display name is not stored.
bool LocalStubPartyService::InviteToParty(std::string_view inviteeUid, std::string_view) {
    if (inviteeUid.empty()) return false;
    const Party* party = FindLocalUserParty();
    if (!party) return false;
    if (std::any_of(party->members.begin(), party->members.end(), [&](const PartyMember& m) { return m.uid == inviteeUid; }))
        return false;
    State before = m_state;
    const std::uint64_t id = party->id;
    const OnlineUser user = m_identity->GetLocalUser();
    auto& invites = m_state.invites;
    // A repeated invite replaces the earlier one from the same party, whoever sent it, and so gets
    // a new time. Invites from other parties stay.
    invites.erase(std::remove_if(invites.begin(), invites.end(),
                                 [&](const PartyInvite& i) { return i.partyId == id && i.inviteeUid == inviteeUid; }),
                  invites.end());
    invites.push_back({id, user.uid, user.displayName, std::string(inviteeUid), local::NowSeconds()});
    return Commit(std::move(before));
}

std::vector<PartyInvite> LocalStubPartyService::GetPendingInvites() const {
    std::vector<PartyInvite> out;
    if (!SignedIn()) return out;
    const std::string uid = m_identity->GetLocalUser().uid;
    for (const PartyInvite& i : m_state.invites) {
        if (i.inviteeUid == uid) out.push_back(i);
    }
    // Newest first; the stable sort leaves invites with equal times in stored order.
    std::stable_sort(out.begin(), out.end(), [](const PartyInvite& a, const PartyInvite& b) { return a.sentAt > b.sentAt; });
    return out;
}

bool LocalStubPartyService::AcceptInvite(std::uint64_t partyId) {
    if (!SignedIn() || FindLocalUserParty()) return false;
    const OnlineUser user = m_identity->GetLocalUser();
    auto& invites = m_state.invites;
    const auto invite = std::find_if(invites.begin(), invites.end(),
                                     [&](const PartyInvite& i) { return i.partyId == partyId && i.inviteeUid == user.uid; });
    if (invite == invites.end()) return false;
    State before = m_state;
    const auto party = m_state.parties.find(partyId);
    const std::size_t at = static_cast<std::size_t>(invite - invites.begin());
    m_state.invites.erase(m_state.invites.begin() + static_cast<long>(at));
    // The invite has outlived its party. Its removal is still saved, yet the call fails because
    // there is nothing to join.
    if (party == m_state.parties.end()) {
        (void)Commit(std::move(before));
        return false;
    }
    party->second.members.push_back({user.uid, user.displayName, false});
    return Commit(std::move(before));
}

bool LocalStubPartyService::SendPartyMessage(std::string_view text) {
    const Party* party = FindLocalUserParty();
    if (!party) return false;
    State before = m_state;
    const OnlineUser user = m_identity->GetLocalUser();
    m_state.messages.push_back({party->id, user.uid, user.displayName, std::string(text), local::NowSeconds()});
    return Commit(std::move(before));
}

std::vector<PartyMessage> LocalStubPartyService::GetPartyMessages(std::uint32_t limit) const {
    std::vector<PartyMessage> out;
    const Party* party = FindLocalUserParty();
    if (!party) return out;
    for (const PartyMessage& m : m_state.messages) {
        if (m.partyId == party->id) out.push_back(m);
    }
    // Messages are appended as they are sent, so trimming the front keeps the latest. Limit 0
    // means no limit; with 5 messages and a limit of 2 the first 3 are dropped.
    if (limit != 0 && limit < out.size()) out.erase(out.begin(), out.end() - limit);
    return out;
}

// Returns false when no usable document was read. Damage met while walking the document is
// reported but still returns true: entries read before it are kept and the rest is skipped.
bool LocalStubPartyService::LoadFromDisk() {
    const std::string path = FilePath();
    json document;
    if (local::ReadDocumentOf(path, kPartyLoad, "onlineParties", document) != local::DocumentRead::Read) return false;
    try {
        // value() gives the default for a missing key but throws on a wrong type, which the catch
        // below turns into a damage report.
        m_state.nextId = document.value("nextId", std::uint64_t{1});
        if (const json* parties = local::MemberOfType(document, "parties", json::value_t::array)) {
            for (const json& p : *parties) {
                if (!p.is_object()) throw std::invalid_argument("a party is not an object");
                Party party{p.value("id", std::uint64_t{0}), p.value("createdAt", std::uint64_t{0}), {}};
                if (const json* members = local::MemberOfType(p, "members", json::value_t::array)) {
                    for (const json& m : *members) {
                        if (!m.is_object()) throw std::invalid_argument("a member is not an object");
                        party.members.push_back({m.value("uid", std::string()), m.value("displayName", std::string()),
                                                 m.value("isLeader", false)});
                    }
                }
                // Id 0 is what CreateParty returns on failure, so such an entry is dropped. Of two
                // parties with the same id emplace keeps the first.
                if (party.id != 0) m_state.parties.emplace(party.id, std::move(party));
            }
        }
        if (const json* invites = local::MemberOfType(document, "invites", json::value_t::array)) {
            for (const json& i : *invites) {
                if (!i.is_object()) throw std::invalid_argument("an invite is not an object");
                PartyInvite invite{i.value("partyId", std::uint64_t{0}), i.value("inviterUid", std::string()),
                                   i.value("inviterDisplayName", std::string()), i.value("inviteeUid", std::string()),
                                   i.value("sentAt", std::uint64_t{0})};
                if (invite.partyId != 0 && !invite.inviteeUid.empty()) m_state.invites.push_back(std::move(invite));
            }
        }
        if (const json* messages = local::MemberOfType(document, "messages", json::value_t::array)) {
            for (const json& m : *messages) {
                if (!m.is_object()) throw std::invalid_argument("a message is not an object");
                PartyMessage message{m.value("partyId", std::uint64_t{0}), m.value("fromUid", std::string()),
                                     m.value("fromDisplayName", std::string()), m.value("text", std::string()),
                                     m.value("sentAt", std::uint64_t{0})};
                if (message.partyId != 0) m_state.messages.push_back(std::move(message));
            }
        }
    } catch (const std::exception& e) {
        local::ReportDamaged(path, kPartyLoad, e.what());
    }
    // A stored counter never hands out an id in use, nor 0.
    const std::uint64_t highest = m_state.parties.empty() ? 0 : m_state.parties.rbegin()->first;
    // The map is ordered, so its last key is the highest id. With parties 3 and 7 and a stored
    // counter of 5 the result is 8; with no parties and a stored 0 it is 1.
    m_state.nextId = std::max({m_state.nextId, highest + 1, std::uint64_t{1}});
    return true;
}

// The arrays keep their order in memory, which has a meaning after the next load: the first member
// is next in line as leader, and messages are trimmed from the front.
bool LocalStubPartyService::SaveToDisk() const {
    json parties = json::array();
    for (const auto& [id, party] : m_state.parties) {
        json members = json::array();
        for (const PartyMember& m : party.members)
            members.push_back({{"displayName", m.displayName}, {"isLeader", m.isLeader}, {"uid", m.uid}});
        parties.push_back({{"createdAt", party.createdAt}, {"id", party.id}, {"members", std::move(members)}});
    }
    json invites = json::array();
    for (const PartyInvite& i : m_state.invites)
        invites.push_back({{"inviteeUid", i.inviteeUid}, {"inviterDisplayName", i.inviterDisplayName},
                           {"inviterUid", i.inviterUid}, {"partyId", i.partyId}, {"sentAt", i.sentAt}});
    json messages = json::array();
    for (const PartyMessage& m : m_state.messages)
        messages.push_back({{"fromDisplayName", m.fromDisplayName}, {"fromUid", m.fromUid}, {"partyId", m.partyId},
                            {"sentAt", m.sentAt}, {"text", m.text}});
    const json document = {{"invites", std::move(invites)}, {"messages", std::move(messages)}, {"nextId", m_state.nextId},
                           {"parties", std::move(parties)}, {"type", "onlineParties"}, {"version", 1}};
    return local::WriteDocument(FilePath(), document, kPartySave, false);
}

}  // namespace zorv::online
