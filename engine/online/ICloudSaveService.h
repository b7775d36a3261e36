#pragma once
// Named save slots of opaque bytes for the signed-in user. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

struct CloudSaveInfo {
    std::string name;
    std::uint64_t timestamp = 0;  // seconds since 1970
    std::uint64_t sizeBytes = 0;
    std::string contentHash;  // SHA-256, 64 lower-case hex digits
};

class ICloudSaveService {
public:
    virtual ~ICloudSaveService() = default;
    virtual bool Upload(std::string_view slot, const std::vector<std::uint8_t>& data) = 0;
    virtual std::optional<std::vector<std::uint8_t>> Download(std::string_view slot) = 0;
    virtual std::vector<CloudSaveInfo> List() = 0;
    virtual std::optional<CloudSaveInfo> GetInfo(std::string_view slot) = 0;
    virtual bool Delete(std::string_view slot) = 0;
};

}  // namespace zorv::online
