#pragma once
// The offline cloud-save service: each slot of the signed-in user is a data
// file and a description beside it, under the root folder; nothing in memory.

#include <string>

#include "online/ICloudSaveService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubCloudSaveService final : public ICloudSaveService {
public:
    LocalStubCloudSaveService(std::string rootFolder, IIdentityService* identity);

    // The bytes first, the description last: a slot is listed only once its
    // data is complete.
    bool Upload(std::string_view slot, const std::vector<std::uint8_t>& data) override;
    // Empty unless the bytes match the description's size and hash.
    std::optional<std::vector<std::uint8_t>> Download(std::string_view slot) override;
    std::vector<CloudSaveInfo> List() override;
    std::optional<CloudSaveInfo> GetInfo(std::string_view slot) override;
    bool Delete(std::string_view slot) override;

    std::string UserDirectory() const;
    std::string SlotDataPath(std::string_view slot) const;
    std::string SlotMetaPath(std::string_view slot) const;

private:
    std::string m_root;
    IIdentityService* m_identity;
};

}  // namespace zorv::online
