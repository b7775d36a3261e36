#include "online/private/HttpIapService.h"

#include "online/private/HttpJsonFields.h"
#include "online/private/HttpOnlineClient.h"

namespace zorv::online {

void HttpIapService::RegisterProduct(const IapProduct& product) {
    if (product.productId.empty()) return;
    m_catalog[product.productId] = product;
}

std::vector<IapProduct> HttpIapService::GetCatalog() const {
    std::vector<IapProduct> out;
    out.reserve(m_catalog.size());
    for (const auto& [id, product] : m_catalog) out.push_back(product);
    return out;
}

std::optional<IapTransaction> HttpIapService::Purchase(std::string_view productId) {
    const auto it = m_catalog.find(productId);
    if (it == m_catalog.end() || !m_client.IsSignedIn()) return std::nullopt;
    const char* type = it->second.type == IapProductType::Consumable ? "consumable" : "durable";
    const std::optional<nlohmann::json> answer =
        m_client.PostJson("/iap/purchase", {{"productId", it->first}, {"type", type}});
    if (!answer) return std::nullopt;
    JsonFields fields(*answer);
    IapTransaction receipt{fields.Text("transactionId"), it->first, fields.U64("purchasedAt")};
    if (!fields.Ok()) return std::nullopt;
    return receipt;
}

std::vector<IapEntitlement> HttpIapService::GetEntitlements() {
    if (!m_client.IsSignedIn()) return {};
    const std::optional<nlohmann::json> answer = m_client.GetJson("/iap/entitlements");
    if (!answer) return {};
    return ReadList<IapEntitlement>(*answer, "entitlements", [](JsonFields& f) {
               return IapEntitlement{f.Text("productId"), f.U32("quantity"), f.U64("lastPurchasedAt")};
           }).value_or(std::vector<IapEntitlement>{});
}

bool HttpIapService::HasEntitlement(std::string_view productId) {
    for (const IapEntitlement& entitlement : GetEntitlements()) {
        if (entitlement.productId == productId && entitlement.quantity != 0) return true;
    }
    return false;
}

bool HttpIapService::Consume(std::string_view productId, std::uint32_t quantity) {
    const auto it = m_catalog.find(productId);
    if (it == m_catalog.end() || it->second.type != IapProductType::Consumable || !m_client.IsSignedIn()) return false;
    return m_client.PostJson("/iap/consume", {{"productId", it->first}, {"quantity", quantity}}).has_value();
}

}  // namespace zorv::online
