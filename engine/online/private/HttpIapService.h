#pragma once
// Purchases and entitlements on the server, for products of the catalog this
// process registers.

#include <map>

#include "online/IIapService.h"

namespace zorv::online {

class HttpOnlineClient;

class HttpIapService final : public IIapService {
public:
    explicit HttpIapService(HttpOnlineClient& client) : m_client(client) {}
    void RegisterProduct(const IapProduct& product) override;
    std::vector<IapProduct> GetCatalog() const override;
    std::optional<IapTransaction> Purchase(std::string_view productId) override;
    std::vector<IapEntitlement> GetEntitlements() override;
    bool HasEntitlement(std::string_view productId) override;
    bool Consume(std::string_view productId, std::uint32_t quantity) override;
    void Refresh() override {}

private:
    HttpOnlineClient& m_client;
    std::map<std::string, IapProduct, std::less<>> m_catalog;
};

}  // namespace zorv::online
