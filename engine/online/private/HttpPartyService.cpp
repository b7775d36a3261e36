/*
 * Sends party actions through the shared HTTP client and turns the JSON answers into party
 * structs. No request leaves unless the client reports a signed-in user; without one, a method
 * returns its empty value: 0, false, nullopt or an empty list. A failed request or an unreadable
 * answer gives that same value, so callers can't tell these cases apart. Nothing is kept between
 * calls.
 */
#include "online/private/HttpPartyService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {

std::uint64_t HttpPartyService::CreateParty() {
    if (!m_client.IsSignedIn()) return 0;
    const std::optional<nlohmann::json> answer = m_client.PostJson("/parties", nlohmann::json::object());
    if (!answer) return 0;
    JsonFields fields(*answer);
    const std::uint64_t id = fields.U64("id");
    // An unreadable id gives 0 even though the request itself succeeded, so 0 doesn't prove that
    // the server made no party.
    return fields.Ok() ? id : 0;
}

std::optional<Party> HttpPartyService::GetCurrentParty() const {
    if (!m_client.IsSignedIn()) return std::nullopt;
    const std::optional<nlohmann::json> answer = m_client.GetJson("/parties/current");
    if (!answer) return std::nullopt;
    JsonFields fields(*answer);
    Party party;
    party.id = fields.U64("id");
    party.createdAt = fields.U64("createdAt");
    if (!fields.Ok()) return std::nullopt;
    auto members = ReadList<PartyMember>(*answer, "members", [](JsonFields& f) {
        return PartyMember{f.Text("uid"), f.Text("displayName"), f.Bool("isLeader")};
    });
    // A member list that can't be read discards the whole party, id included, so callers never see
    // a party with its members missing.
    if (!members) return std::nullopt;
    party.members = std::move(*members);
    return party;
}

bool HttpPartyService::LeaveParty() {
    if (!m_client.IsSignedIn()) return false;
    // Only the presence of an answer counts. A 2xx with an empty body arrives as an empty object
    // and is therefore a success.
    return m_client.PostJson("/parties/leave", nlohmann::json::object()).has_value();
}

bool HttpPartyService::InviteToParty(std::string_view inviteeUid, std::string_view inviteeDisplayName) {
    if (inviteeUid.empty() || !m_client.IsSignedIn()) return false;
    return m_client
        .PostJson("/parties/invites",
                  {{"inviteeDisplayName", std::string(inviteeDisplayName)}, {"inviteeUid", std::string(inviteeUid)}})
        .has_value();
}

std::vector<PartyInvite> HttpPartyService::GetPendingInvites() const {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/parties/invites");
    if (!answer) return {};
    return ReadList<PartyInvite>(*answer, "invites", [](JsonFields& f) {
               // Values are matched to the struct by position, so this order must follow the
               // member order of PartyInvite.
               return PartyInvite{f.U64("partyId"), f.Text("inviterUid"), f.Text("inviterDisplayName"),
                                  f.Text("inviteeUid"), f.U64("sentAt")};
           }).value_or(std::vector<PartyInvite>{});
}

bool HttpPartyService::AcceptInvite(std::uint64_t partyId) {
    if (!m_client.IsSignedIn()) return false;
    // The id is written as decimal digits and needs no escaping: 42 gives
    // "/parties/invites/42/accept", before the client puts "/v1" in front.
    return m_client.PostJson("/parties/invites/" + std::to_string(partyId) + "/accept", nlohmann::json::object())
        .has_value();
}

bool HttpPartyService::SendPartyMessage(std::string_view text) {
    if (!m_client.IsSignedIn()) return false;
    return m_client.PostJson("/parties/messages", {{"text", std::string(text)}}).has_value();
}

std::vector<PartyMessage> HttpPartyService::GetPartyMessages(std::uint32_t limit) const {
    if (!m_client.IsSignedIn()) return {};
    // The limit goes to the server as given, 0 included; the returned list isn't cut to it here.
    const std::optional<nlohmann::json> answer = m_client.GetJson("/parties/messages?limit=" + std::to_string(limit));
    if (!answer) return {};
    return ReadList<PartyMessage>(*answer, "messages", [](JsonFields& f) {
               return PartyMessage{f.U64("partyId"), f.Text("fromUid"), f.Text("fromDisplayName"), f.Text("text"),
                                   f.U64("sentAt")};
           }).value_or(std::vector<PartyMessage>{});
}

}  // namespace zorv::online
