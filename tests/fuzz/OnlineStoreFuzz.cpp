// The local online services' store files: each service reads its file, takes
// a change and writes it back. A file that is not a document of the service's
// kind is never overwritten: it is kept aside whole first.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "online/LocalOnlineProvider.h"
#include "online/IAchievementsService.h"
#include "online/IFriendsService.h"
#include "online/IIapService.h"
#include "online/IIdentityService.h"
#include "online/ILeaderboardsService.h"
#include "online/IPartyService.h"
#include "online/ISessionService.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Plants the input as one service's store file, then drives all the services through a provider
// rooted in the same folder. kStores ties each file to the kind it should hold; IsOwnKind decides
// whether the planted text had that kind. If it did not, the bytes must be found unchanged in the
// ".corrupt" file beside it once the provider is gone.
struct Store {
    const char* file;  // below the root
    const char* type;  // the "type" its documents carry
};

// The "u" in the paths matches the user signed in below. The input's first byte indexes this
// table, so reordering or adding rows changes which file a saved input goes to.
const Store kStores[] = {
    {"identity/u.json", "onlineIdentity"},   {"achievements/u.json", "onlineAchievements"},
    {"friends/u.json", "onlineFriends"},     {"iap/u.json", "onlineIap"},
    {"leaderboards.json", "onlineLeaderboards"}, {"parties.json", "onlineParties"},
    {"sessions.json", "onlineSessions"},
};

// A missing file reads as an empty string, which the final check relies on for empty contents.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the services accept as their own: the first JSON value, an object of the kind.
bool IsOwnKind(const std::string& text, const char* type) {
    // The stream operator throws on malformed JSON and stops after one value, so
    // {"type":"onlineIap"} followed by other text still counts as the iap kind.
    nlohmann::json value;
    try {
        std::istringstream in(text);
        in >> value;
    } catch (const std::exception&) {
        return false;
    }
    const auto t = value.is_object() ? value.find("type") : value.end();
    return t != value.end() && t->is_string() && *t == type;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::online;
    // The first byte picks the store, so an empty input has nothing to choose with.
    if (size == 0) return 0;
    namespace fs = std::filesystem;
    const fs::path root = zorv::fuzz::ScratchFolder() / "Online";
    std::error_code ec;
    // Files left by the previous input, ".corrupt" copies included, would otherwise affect this
    // one's result.
    fs::remove_all(root, ec);
    // For example, byte 9 gives 9 % 7 = 2, the friends file.
    const Store& store = kStores[data[0] % std::size(kStores)];
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    fs::create_directories((root / store.file).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the provider exists.
    std::ofstream(root / store.file, std::ios::binary) << content;

    {
        // The block destroys the provider before the files are checked.
        LocalOnlineProvider provider(root.string());
        IIdentityService& identity = *provider.GetIdentityService();
        if (!identity.SignIn("u", "U")) zorv::fuzz::Broken("sign-in refused");
        (void)identity.GetFriends();
        (void)identity.AddFriend("f", "F");
        IAchievementsService& achievements = *provider.GetAchievementsService();
        // The achievement, and further down the product and the leaderboard, is defined before the
        // call that changes it by its id.
        achievements.DefineAchievement({"a", "A", "", 3});
        (void)achievements.GetStates();
        (void)achievements.SetProgress("a", 2);
        IFriendsService& friends = *provider.GetFriendsService();
        (void)friends.GetRecentPlayers(0);
        (void)friends.AddRecentPlayer("r", "R");
        IIapService& iap = *provider.GetIapService();
        IapProduct product;
        product.productId = "p";
        iap.RegisterProduct(product);
        (void)iap.GetEntitlements();
        (void)iap.Purchase("p");
        ILeaderboardsService& boards = *provider.GetLeaderboardsService();
        boards.DefineLeaderboard("b", "B", true);
        (void)boards.GetTopScores("b", 10);
        (void)boards.SubmitScore("b", 7);
        IPartyService& parties = *provider.GetPartyService();
        (void)parties.GetCurrentParty();
        (void)parties.CreateParty();
        (void)parties.SendPartyMessage("hi");
        ISessionService& sessions = *provider.GetSessionService();
        (void)sessions.FindSessions("");
        (void)sessions.CreateSession({});
    }
    // A one-byte input plants an empty file, which is no document; its missing ".corrupt" copy
    // also reads as empty, so the check passes.
    if (!IsOwnKind(content, store.type) && ReadAll(root / (std::string(store.file) + ".corrupt")) != content)
        zorv::fuzz::Broken("a file of another kind was replaced without being kept aside");
    return 0;
}
