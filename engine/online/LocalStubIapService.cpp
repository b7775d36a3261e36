/*
 * Sells products from a catalogue held in memory and records what the signed-in user owns.
 * RegisterProduct has to come first, since Purchase and Consume refuse an id that is not in the
 * catalogue, and the catalogue itself is not written to disk. Entitlements and the transaction
 * counter belong to one uid, and EnsureLoaded swaps them when the identity service reports
 * another. Purchase and Consume change memory, write the whole file, and undo the change if the
 * write fails.
 */
#include "online/LocalStubIapService.h"

#include <algorithm>

#include "online/IIdentityService.h"
#include "online/private/LocalServiceStorage.h"

namespace zorv::online {

using nlohmann::json;

namespace {
constexpr const char* kIapLoad = "LocalStubIapService::EnsureLoaded";
constexpr const char* kIapSave = "LocalStubIapService::SaveToDisk";
}  // namespace

LocalStubIapService::LocalStubIapService(std::string rootFolder, IIdentityService* identity)
    : m_root(std::move(rootFolder)), m_identity(identity) {}

std::string LocalStubIapService::UserFilePath() const {
    return m_root + "/iap/" + local::SanitizeFileName(m_loadedUid) + ".json";
}

void LocalStubIapService::RegisterProduct(const IapProduct& product) {
    if (product.productId.empty()) return;
    // Registering an id again replaces the product but leaves entitlements already held for it as
    // they are.
    m_catalog[product.productId] = product;
}

std::vector<IapProduct> LocalStubIapService::GetCatalog() const {
    std::vector<IapProduct> out;
    for (const auto& [id, product] : m_catalog) out.push_back(product);
    return out;
}

void LocalStubIapService::EnsureLoaded() {
    const std::string current = m_identity && m_identity->IsSignedIn() ? m_identity->GetLocalUser().uid : std::string();
    if (current == m_loadedUid) return;
    // This must be set before UserFilePath is called, because the path is built from m_loadedUid.
    m_loadedUid = current;
    m_entitlements.clear();
    m_nextTxIndex = 1;
    if (current.empty()) return;
    const std::string path = UserFilePath();
    json document;
    if (local::ReadDocumentOf(path, kIapLoad, "onlineIap", document) != local::DocumentRead::Read) return;
    if (!local::BelongsTo(document, path, kIapLoad, current)) return;
    try {
        // Never below 1: "tx-0" is no transaction a user was ever given.
        m_nextTxIndex = std::max<std::uint64_t>(1, document.value("nextTxIndex", std::uint64_t{1}));
        // The counter is read before the list, so a malformed entitlement does not reset it: with
        // a stored counter of 8 and a bad third entry, numbering still goes on from 8 and the
        // first two entitlements stay.
        const json* entitlements = local::MemberOfType(document, "entitlements", json::value_t::array);
        if (!entitlements) return;
        for (const json& e : *entitlements) {
            if (!e.is_object()) throw std::invalid_argument("an entitlement is not an object");
            IapEntitlement entitlement{e.value("productId", std::string()), e.value("quantity", std::uint32_t{0}),
                                       e.value("lastPurchasedAt", std::uint64_t{0})};
            if (!entitlement.productId.empty()) m_entitlements[entitlement.productId] = std::move(entitlement);
        }
    } catch (const std::exception& ex) {
        local::ReportDamaged(path, kIapLoad, ex.what());
    }
}

bool LocalStubIapService::SaveToDisk() const {
    if (m_loadedUid.empty()) return false;
    std::vector<const IapEntitlement*> ordered;
    for (const auto& [id, e] : m_entitlements) ordered.push_back(&e);
    // An unordered_map has no fixed order, so the entries are sorted by id to write equal contents
    // in the same order each time. The pointers stay valid because the map does not change
    // meanwhile.
    std::sort(ordered.begin(), ordered.end(), [](const auto* a, const auto* b) { return a->productId < b->productId; });
    json entitlements = json::array();
    for (const IapEntitlement* e : ordered)
        entitlements.push_back({{"lastPurchasedAt", e->lastPurchasedAt}, {"productId", e->productId}, {"quantity", e->quantity}});
    const json document = {{"entitlements", std::move(entitlements)}, {"nextTxIndex", m_nextTxIndex},
                           {"type", "onlineIap"}, {"uid", m_loadedUid}, {"version", 1}};
    return local::WriteDocument(UserFilePath(), document, kIapSave);
}

std::optional<IapTransaction> LocalStubIapService::Purchase(std::string_view productId) {
    EnsureLoaded();
    if (m_loadedUid.empty() || productId.empty()) return std::nullopt;
    const auto product = m_catalog.find(productId);
    if (product == m_catalog.end()) return std::nullopt;
    const std::string id(productId);
    const auto owned = m_entitlements.find(id);
    // The quantity is tested as well as the entry, so a durable product recorded with quantity 0
    // can still be bought.
    if (product->second.type == IapProductType::Durable && owned != m_entitlements.end() && owned->second.quantity > 0)
        return std::nullopt;
    // The whole map is copied because the lookup by [] below may add an entry; restoring the copy
    // removes that entry too.
    const auto beforeEntitlements = m_entitlements;
    const std::uint64_t number = m_nextTxIndex++;
    const std::uint64_t now = local::NowSeconds();
    IapEntitlement& entitlement = m_entitlements[id];
    entitlement.productId = id;
    entitlement.lastPurchasedAt = now;
    // A consumable adds one to the count, so 2 becomes 3; a product of another type is set to 1
    // however often it is bought.
    entitlement.quantity = product->second.type == IapProductType::Consumable ? entitlement.quantity + 1 : 1;
    if (!SaveToDisk()) {
        // A purchase that is not on disk would be lost at the next start: refuse it.
        m_entitlements = beforeEntitlements;
        m_nextTxIndex = number;
        return std::nullopt;
    }
    // The id uses the number from before the increment: with the counter at 5 the user gets "tx-5"
    // and the file holds 6 for the next purchase.
    return IapTransaction{"tx-" + std::to_string(number), id, now};
}

std::vector<IapEntitlement> LocalStubIapService::GetEntitlements() {
    EnsureLoaded();
    std::vector<IapEntitlement> out;
    if (m_loadedUid.empty()) return out;
    for (const auto& [id, e] : m_entitlements) out.push_back(e);
    std::sort(out.begin(), out.end(), [](const IapEntitlement& a, const IapEntitlement& b) { return a.productId < b.productId; });
    return out;
}

bool LocalStubIapService::HasEntitlement(std::string_view productId) {
    EnsureLoaded();
    const auto it = m_entitlements.find(std::string(productId));
    // An entry stays in the map after its last unit is consumed, so finding it is not enough; the
    // quantity must be above 0.
    return !m_loadedUid.empty() && it != m_entitlements.end() && it->second.quantity > 0;
}

bool LocalStubIapService::Consume(std::string_view productId, std::uint32_t quantity) {
    EnsureLoaded();
    if (m_loadedUid.empty() || quantity == 0) return false;
    const auto product = m_catalog.find(productId);
    if (product == m_catalog.end() || product->second.type != IapProductType::Consumable) return false;
    const auto it = m_entitlements.find(std::string(productId));
    // This check also protects the unsigned subtraction: taking 3 from 2 would wrap round to
    // 4294967295.
    if (it == m_entitlements.end() || it->second.quantity < quantity) return false;
    it->second.quantity -= quantity;
    if (SaveToDisk()) return true;
    // Adding the amount back is a full undo, since the entry is kept even when its quantity
    // reaches 0.
    it->second.quantity += quantity;
    return false;
}

}  // namespace zorv::online
