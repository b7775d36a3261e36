// The offline purchases service: catalog, purchases, consumption and the
// per-user file with its transaction counter.

#include <gtest/gtest.h>

#include "online/LocalStubIapService.h"
#include "online/LocalStubIdentityService.h"
#include "tests/core/CapturedLog.h"
#include "tests/online/LocalServiceFolder.h"

namespace {

using namespace zorv::online;

// Runs the purchases service against a small catalog that SetUp registers before each test.
// Purchases and consumption act for whoever is signed in to the identity service, and each user
// has a separate file under "iap" holding entitlements and the next transaction number. The tests
// follow that number through accepted and refused steps, user changes, stored files and saves that
// can't succeed. A step that is refused must change neither the entitlements nor the number.
class Purchases : public ::testing::Test {
protected:
    void SetUp() override {
        iap.RegisterProduct({"sword", "Sword", "", "", IapProductType::Durable});
        iap.RegisterProduct({"coins", "Coins", "", "", IapProductType::Consumable});
        // A product with an empty id is not registered, which is why the catalog size is expected
        // to be 2 after three calls.
        iap.RegisterProduct({"", "ignored", "", "", IapProductType::Durable});
    }
    zorv::test::LocalServiceFolder folder;
    LocalStubIdentityService identity{folder.Root()};
    LocalStubIapService iap{folder.Root(), &identity};
};

TEST_F(Purchases, PurchaseAndConsumeRules) {
    EXPECT_EQ(iap.GetCatalog().size(), 2u);
    EXPECT_FALSE(iap.Purchase("sword").has_value()) << "signed out";
    ASSERT_TRUE(identity.SignIn("p", "P"));
    struct Step {
        const char* op;  // "buy" or "use"
        const char* product;
        std::uint32_t quantity;
        bool ok;
        const char* tx;
    };
    // A durable product can be bought once, while a consumable adds up. Coins go to 2 with tx-2
    // and tx-3, using 0 or 3 is refused, using 2 leaves 0, and the last purchase brings them to 1.
    // Refused steps take no number, so that purchase is tx-4.
    const Step steps[] = {
        {"buy", "sword", 0, true, "tx-1"}, {"buy", "sword", 0, false, ""},  {"buy", "coins", 0, true, "tx-2"},
        {"buy", "coins", 0, true, "tx-3"}, {"buy", "", 0, false, ""},      {"buy", "unknown", 0, false, ""},
        {"use", "coins", 0, false, ""},    {"use", "coins", 3, false, ""}, {"use", "sword", 1, false, ""},
        {"use", "coins", 2, true, ""},     {"buy", "coins", 0, true, "tx-4"},
    };
    for (const Step& s : steps) {
        if (std::string(s.op) == "buy") {
            const std::optional<IapTransaction> tx = iap.Purchase(s.product);
            EXPECT_EQ(tx.has_value(), s.ok) << s.product;
            // A refused purchase has no transaction to look into, so the empty tx texts in the
            // table are never compared.
            if (tx) {
                EXPECT_EQ(tx->transactionId, s.tx);
                EXPECT_EQ(tx->productId, s.product);
            }
        } else {
            EXPECT_EQ(iap.Consume(s.product, s.quantity), s.ok) << s.product << " " << s.quantity;
        }
    }
    const std::vector<IapEntitlement> owned = iap.GetEntitlements();
    ASSERT_EQ(owned.size(), 2u);
    // Coins are listed ahead of sword although sword was bought first, so the order is not that of
    // purchase.
    EXPECT_EQ(owned[0].productId, "coins");
    EXPECT_EQ(owned[0].quantity, 1u);
    EXPECT_EQ(owned[1].productId, "sword");
    EXPECT_TRUE(iap.HasEntitlement("sword"));
    const std::string file = folder.Read("iap/p.json");
    // Four accepted purchases leave the counter at 5. The searched text spans line breaks and
    // indentation, so it fixes the key order and layout too.
    EXPECT_NE(file.find("\"nextTxIndex\": 5,\n  \"type\": \"onlineIap\",\n  \"uid\": \"p\""), std::string::npos) << file;

    ASSERT_TRUE(identity.SignIn("q", "Q"));
    EXPECT_TRUE(iap.GetEntitlements().empty());
    EXPECT_EQ(iap.Purchase("coins")->transactionId, "tx-1") << "each user has a counter";
    ASSERT_TRUE(identity.SignIn("p", "P"));
    EXPECT_EQ(iap.Purchase("coins")->transactionId, "tx-5");
}

TEST_F(Purchases, StoredFilesAndFailedSaves) {
    zorv::test::CapturedLog log;
    // The counter 0 is raised to 1, coins are kept with quantity 0, the entry without an id is
    // skipped, and the text "lots" where a number belongs ends the load.
    folder.Put("iap/u.json",
               "{\"type\":\"onlineIap\",\"nextTxIndex\":0,\"entitlements\":[{\"productId\":\"coins\",\"quantity\":0},"
               "{\"productId\":\"\",\"quantity\":5},{\"productId\":\"gem\",\"quantity\":\"lots\"}]}");
    ASSERT_TRUE(identity.SignIn("u", "U"));
    const std::vector<IapEntitlement> owned = iap.GetEntitlements();
    ASSERT_EQ(owned.size(), 1u) << "an entitlement at 0 is kept; the bad one stopped the load";
    // An entitlement with quantity 0 is listed but does not count as owned.
    EXPECT_FALSE(iap.HasEntitlement("coins"));
    EXPECT_EQ(log.Count("LocalStubIapService::EnsureLoaded: parse '"), 1u);
    EXPECT_EQ(iap.Purchase("coins")->transactionId, "tx-1") << "the counter never goes below 1";

    // The purchase above saved a regular file here, and a folder can't be created until that file
    // is gone.
    std::filesystem::remove(folder.root / "iap" / "u.json");
    std::filesystem::create_directories(folder.root / "iap" / "u.json");  // nothing can be put there
    EXPECT_FALSE(iap.Purchase("sword").has_value());
    EXPECT_FALSE(iap.HasEntitlement("sword"));
    EXPECT_FALSE(iap.Consume("coins", 1));
    // The failed save must undo the consumption, so the one unit of coins is still there.
    EXPECT_TRUE(iap.HasEntitlement("coins"));
    std::filesystem::remove(folder.root / "iap" / "u.json");
    EXPECT_EQ(iap.Purchase("sword")->transactionId, "tx-2") << "a refused purchase used no number";
}

}  // namespace
