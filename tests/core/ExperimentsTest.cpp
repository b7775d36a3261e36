// Weighted variant assignment, registration rules, exposures and the install id.
#include "core/Experiments.h"
#include "core/InstallId.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CapturedLog.h"
#include "TempFolder.h"

namespace zorv::core {
namespace {

Experiment Make(std::string name, std::vector<ExperimentVariant> variants) {
    return Experiment{std::move(name), std::move(variants)};
}

TEST(Experiments, AssignmentIsTheWeightedBucketOfTheUserHash) {
    // Pins the hash itself: another result for the same user and experiment would move users to
    // different variants.
    EXPECT_EQ(ExperimentBucketHash("abc", "ui.menu_layout"), 0x8dd960151cbb3695ull);
    struct Case {
        const char* what;
        std::vector<ExperimentVariant> variants;
        std::optional<std::string> expected;  // user "abc": hash % 2 = 1, % 5 = 3, % 7 = 4
    };
    // The bucket is the hash modulo the total weight, and variants claim buckets in list order.
    // With weights 2 and 3 the bucket is 3: "a" owns 0 and 1, "b" owns 2 to 4, so "b" is chosen.
    // With 4, 1 and 2 the bucket is 4, just past a's 0 to 3, which again gives "b". Order matters,
    // as the swapped row shows, and a total of zero gives no variant at all.
    const std::vector<Case> cases = {
        {"even split", {{"classic", 1}, {"compact", 1}}, "compact"},
        {"swapped order", {{"compact", 1}, {"classic", 1}}, "classic"},
        {"weights 2 and 3", {{"a", 2}, {"b", 3}}, "b"},
        {"weights 3 and 2", {{"a", 3}, {"b", 2}}, "b"},
        {"weights 4 and 1", {{"a", 4}, {"b", 1}}, "a"},
        {"bucket 4 of 7", {{"a", 4}, {"b", 1}, {"c", 2}}, "b"},
        {"zero weights skip", {{"a", 0}, {"b", 0}, {"c", 5}}, "c"},
        {"all zero", {{"a", 0}, {"b", 0}}, std::nullopt},
    };
    for (const Case& c : cases) {
        Experiments ex;
        ex.Register(Make("ui.menu_layout", c.variants));
        EXPECT_EQ(ex.AssignVariant("ui.menu_layout", "abc"), c.expected) << c.what;
    }
}

TEST(Experiments, RegistrationQueriesAndFailures) {
    Experiments ex;
    ex.Register(Make("b.exp", {{"x", 1}, {"y", 1}}));
    // Names are case-sensitive, so this is a second experiment; in the list it comes first because
    // capitals sort before small letters.
    ex.Register(Make("B.exp", {{"x", 1}}));
    // An empty name is ignored and does not appear in the list below.
    ex.Register(Make("", {{"x", 1}}));
    ex.Register(Make("b.exp", {}));  // no variants: the earlier one stays
    EXPECT_EQ(ex.ListExperiments(), (std::vector<std::string>{"B.exp", "b.exp"}));
    ASSERT_TRUE(ex.Get("b.exp"));
    EXPECT_EQ(ex.Get("b.exp")->variants.size(), 2u);
    // Registering a name again with variants replaces the earlier experiment, and with a single
    // variant any user lands on it.
    ex.Register(Make("b.exp", {{"only", 1}}));
    EXPECT_EQ(ex.AssignVariant("b.exp", "anyone"), "only");

    // An empty user id gets no variant instead of being hashed like any other text.
    EXPECT_EQ(ex.AssignVariant("b.exp", ""), std::nullopt);
    EXPECT_EQ(ex.AssignVariant("missing", "abc"), std::nullopt);
    EXPECT_EQ(ex.VariantFor("b.exp"), std::nullopt);  // no user id yet
    ex.SetUserId("u1");
    EXPECT_EQ(ex.VariantFor("b.exp"), "only");
    EXPECT_FALSE(ex.Get("B.EXP"));
}

TEST(Experiments, StartUpAssignsRecordsAndLogs) {
    test::CapturedLog log;
    Experiments ex;
    // With no sink set, recording reports false and does not fail in any other way.
    EXPECT_FALSE(ex.RecordExposure("e", "v"));  // no telemetry
    std::vector<nlohmann::json> events;
    // The properties arrive as JSON text, so they are parsed before the fields are compared.
    ex.SetExposureSink([&](std::string_view name, std::string_view category, const std::string& props) {
        EXPECT_EQ(name, "experiment.exposure");
        EXPECT_EQ(category, "engine");
        events.push_back(nlohmann::json::parse(props));
        return true;
    });
    // The experiment list is empty up to here, so ui.menu_layout is registered by this call, which
    // returns the number of assignments made. Each assignment must reach both the sink and the
    // log.
    EXPECT_EQ(StartExperiments(ex, "abc"), 1u);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["experiment"], "ui.menu_layout");
    EXPECT_EQ(events[0]["variant"], "compact");
    EXPECT_TRUE(log.Has("Experiment 'ui.menu_layout' -> 'compact'"));
    EXPECT_TRUE(log.Has("Experiments live: 1 assigned for uid abc"));
}

TEST(InstallId, KeptInTheSavedFolderOnceMade) {
    test::TempFolder dir("installid");
    // This folder is not created here, unlike in the tests below, so the first call has to make it
    // before it can keep the id.
    const std::string saved = dir / "Saved";
    const std::string id = LoadOrCreateInstallId(saved);
    ASSERT_TRUE(IsInstallIdText(id)) << id;
    EXPECT_EQ(LoadOrCreateInstallId(saved), id);
    { std::ofstream(saved + "/install_id.txt", std::ios::binary | std::ios::trunc); }
    const std::string fresh = LoadOrCreateInstallId(saved);  // empty file: a new id, kept from now on
    EXPECT_TRUE(IsInstallIdText(fresh));
    EXPECT_EQ(LoadOrCreateInstallId(saved), fresh);
}

TEST(InstallId, TextThatIsNotAnIdIsReplacedWithoutBeingLogged) {
    test::TempFolder dir("installid_bad");
    const std::string saved = dir / "Saved";
    std::filesystem::create_directories(saved);
    // Each text breaks one rule of an id: 16 lower-case hex digits followed by a line break,
    // capitals, one digit too few, far too long. The last has the right length but a zero byte
    // inside; the explicit 16 is needed because a plain C string would end at that byte.
    const std::vector<std::string> bad = {" mine\n", "0123456789abcdef\n", "0123456789ABCDEF", "0123456789abcde",
                                          std::string(4096, 'a'), std::string("0123456789abcd\0f", 16)};
    for (const std::string& text : bad) {
        SCOPED_TRACE(text.size());
        { std::ofstream(saved + "/install_id.txt", std::ios::binary | std::ios::trunc) << text; }
        // Created anew for each text, and before the first load, so the count below covers just
        // this row.
        test::CapturedLog log;
        const std::string id = LoadOrCreateInstallId(saved);
        EXPECT_TRUE(IsInstallIdText(id)) << id;
        EXPECT_EQ(LoadOrCreateInstallId(saved), id) << "the new id is written";
        // One line for both calls: the first warns about the bad text, the second finds a valid id
        // and stays silent.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, static_cast<uint8_t>(LogLevel::Warning));
        // Looks for the start of the bad text, since the file could hold anything and its content
        // must not end up in the log.
        EXPECT_EQ(log.Lines()[0].message.find(text.substr(0, 8)), std::string::npos) << log.Lines()[0].message;
    }
}

TEST(InstallId, ALinkToADeviceIsRefusedAndReplacedByAFile) {
    test::TempFolder dir("installid_dev");
    const std::string saved = dir / "Saved";
    std::filesystem::create_directories(saved);
    // Reading /dev/zero never reaches an end, so the file type has to be checked before any
    // attempt to read it whole.
    std::filesystem::create_symlink("/dev/zero", saved + "/install_id.txt");
    test::CapturedLog log;
    const std::string id = LoadOrCreateInstallId(saved);
    EXPECT_TRUE(IsInstallIdText(id));
    EXPECT_TRUE(log.Has("refused (not a regular file)"));
    // The link itself must be replaced. An id written through it would be swallowed by the device
    // and the next start would make another one.
    EXPECT_FALSE(std::filesystem::is_symlink(saved + "/install_id.txt"));
    EXPECT_EQ(LoadOrCreateInstallId(saved), id);
}

}  // namespace
}  // namespace zorv::core
