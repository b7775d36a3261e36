#include "online/private/HttpCloudSaveService.h"

#include "core/Log.h"
#include "core/Sha256.h"
#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {
namespace {

std::string SlotPath(std::string_view slot) { return "/cloud/" + HttpOnlineClient::EncodePathSegment(slot); }

CloudSaveInfo ReadSlot(JsonFields& f) {
    return CloudSaveInfo{f.Text("name"), f.U64("timestamp"), f.U64("sizeBytes"), f.Text("contentHash")};
}

}  // namespace

bool HttpCloudSaveService::Upload(std::string_view slot, const std::vector<std::uint8_t>& data) {
    if (slot.empty() || !m_client.IsSignedIn()) return false;
    const std::string bytes(data.begin(), data.end());
    const std::string hash = core::Sha256::ToHex(core::Sha256::Hash(bytes));
    return m_client.PutBytes(SlotPath(slot), bytes, hash).has_value();
}

std::optional<std::vector<std::uint8_t>> HttpCloudSaveService::Download(std::string_view slot) {
    if (slot.empty() || !m_client.IsSignedIn()) return std::nullopt;
    const std::optional<HttpCallResult> answer = m_client.GetText(SlotPath(slot));
    if (!answer) return std::nullopt;
    // A hash named by the answer must match the bytes: a cut or damaged transfer is not a save.
    if (!answer->contentHash.empty() &&
        core::Sha256::ToHex(core::Sha256::Hash(answer->body)) != answer->contentHash) {
        core::Log<"Core">(core::LogLevel::Warning,
                          "HttpCloudSaveService::Download: slot '{}' refused: {} bytes do not match the content hash",
                          slot, answer->body.size());
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(answer->body.begin(), answer->body.end());
}

std::vector<CloudSaveInfo> HttpCloudSaveService::List() {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/cloud");
    if (!answer) return {};
    return ReadList<CloudSaveInfo>(*answer, "slots", ReadSlot).value_or(std::vector<CloudSaveInfo>{});
}

std::optional<CloudSaveInfo> HttpCloudSaveService::GetInfo(std::string_view slot) {
    if (slot.empty() || !m_client.IsSignedIn()) return std::nullopt;
    const std::optional<nlohmann::json> answer = m_client.GetJson(SlotPath(slot) + "/info");
    if (!answer) return std::nullopt;
    JsonFields fields(*answer);
    CloudSaveInfo info = ReadSlot(fields);
    if (!fields.Ok()) return std::nullopt;
    return info;
}

bool HttpCloudSaveService::Delete(std::string_view slot) {
    if (slot.empty() || !m_client.IsSignedIn()) return false;
    return m_client.DeleteResource(SlotPath(slot));
}

}  // namespace zorv::online
