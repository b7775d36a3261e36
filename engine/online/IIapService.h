#pragma once
// In-app purchases: the catalog a game registers, the signed-in player's
// entitlements, and consumption of consumable counts. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::online {

enum class IapProductType : std::uint8_t { Durable = 0, Consumable = 1 };

struct IapProduct {
    std::string productId;
    std::string text1, text2, text3;  // the caller's, returned unchanged
    IapProductType type = IapProductType::Durable;
};

struct IapEntitlement {
    std::string productId;
    std::uint32_t quantity = 0;
    std::uint64_t lastPurchasedAt = 0;  // seconds since 1970
};

struct IapTransaction {
    std::string transactionId;  // "tx-" and the user's counter
    std::string productId;
    std::uint64_t purchasedAt = 0;
};

class IIapService {
public:
    virtual ~IIapService() = default;
    virtual void RegisterProduct(const IapProduct& product) = 0;
    virtual std::vector<IapProduct> GetCatalog() const = 0;
    virtual std::optional<IapTransaction> Purchase(std::string_view productId) = 0;
    virtual std::vector<IapEntitlement> GetEntitlements() = 0;
    virtual bool HasEntitlement(std::string_view productId) = 0;
    virtual bool Consume(std::string_view productId, std::uint32_t quantity) = 0;
    virtual void Refresh() = 0;
};

}  // namespace zorv::online
