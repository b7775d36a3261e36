#pragma once
// Save slots on the server, uploaded with their SHA-256; a download whose
// answer names a hash is checked against it.

#include "online/ICloudSaveService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpCloudSaveService final : public ICloudSaveService {
public:
    explicit HttpCloudSaveService(HttpOnlineClient& client) : m_client(client) {}
    bool Upload(std::string_view slot, const std::vector<std::uint8_t>& data) override;
    std::optional<std::vector<std::uint8_t>> Download(std::string_view slot) override;
    std::vector<CloudSaveInfo> List() override;
    std::optional<CloudSaveInfo> GetInfo(std::string_view slot) override;
    // An empty slot name is refused: it would name the whole collection.
    bool Delete(std::string_view slot) override;

private:
    HttpOnlineClient& m_client;
};

}  // namespace zorv::online
