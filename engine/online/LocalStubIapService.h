#pragma once
// The offline purchases service: every purchase of a registered product
// succeeds at once; entitlements and the transaction counter live in one file
// per user under the root folder.

#include <map>
#include <string>
#include <unordered_map>

#include "online/IIapService.h"

namespace zorv::online {

class IIdentityService;

class LocalStubIapService final : public IIapService {
public:
    LocalStubIapService(std::string rootFolder, IIdentityService* identity);

    void RegisterProduct(const IapProduct& product) override;
    std::vector<IapProduct> GetCatalog() const override;
    // Refused (empty, nothing changed) also when the purchase could not be written.
    std::optional<IapTransaction> Purchase(std::string_view productId) override;
    std::vector<IapEntitlement> GetEntitlements() override;
    bool HasEntitlement(std::string_view productId) override;
    bool Consume(std::string_view productId, std::uint32_t quantity) override;
    void Refresh() override { EnsureLoaded(); }

    std::string UserFilePath() const;

private:
    void EnsureLoaded();
    bool SaveToDisk() const;

    std::string m_root;
    IIdentityService* m_identity;
    std::map<std::string, IapProduct, std::less<>> m_catalog;
    std::string m_loadedUid;
    std::unordered_map<std::string, IapEntitlement> m_entitlements;
    std::uint64_t m_nextTxIndex = 1;
};

}  // namespace zorv::online
