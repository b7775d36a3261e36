// The update feed document and the addresses the update service may fetch.

#include <gtest/gtest.h>

#include <string>

#include "editor/project/UpdateFeed.h"
#include "editor/project/UpdateFeedAddress.h"
#include "tests/core/JsonBoundTexts.h"

namespace zorv::editor::update {
namespace {

// Version is the one key given here, so the other fields show their defaults. Page is checked on
// its own because its default is a real address rather than an empty string.
TEST(UpdateFeed, AVersionAloneIsAFeedWithDefaults) {
    ReleaseInfo release;
    ASSERT_TRUE(ParseUpdateFeed(R"({"version": "1.8.0"})", release));
    EXPECT_EQ(release.version, "1.8.0");
    EXPECT_TRUE(release.date.empty() && release.url.empty() && release.notes.empty() && release.sha256.empty());
    EXPECT_EQ(release.page, "https://www.zorvengine.com/download");
    EXPECT_EQ(release.size, 0u);
    EXPECT_FALSE(release.mandatory);
}

// A wrong type is not an error for an optional key: the number 5 for date, the negative size and
// the string "yes" for mandatory all leave the defaults, and parsing still succeeds. The unknown
// key "extra" is ignored too.
TEST(UpdateFeed, KeysOfTheWrongTypeCountAsAbsentAndTheDigestIsLowerCased) {
    ReleaseInfo release;
    const std::string digest(64, 'A');
    ASSERT_TRUE(ParseUpdateFeed(R"({"version": "2.0.0-rc.1", "date": 5, "size": -3, "mandatory": "yes", "page": "",
                                   "url": "https://x.test/setup.exe", "sha256": ")" + digest + R"(", "extra": 1})",
                                release));
    EXPECT_EQ(release.date, "");
    EXPECT_EQ(release.size, 0u);
    EXPECT_FALSE(release.mandatory);
    EXPECT_EQ(release.sha256, std::string(64, 'a'));
    EXPECT_EQ(release.url, "https://x.test/setup.exe");
    // The same record is parsed into again, now with usable values, so size goes from 0 to 1234
    // and mandatory from false to true.
    ASSERT_TRUE(ParseUpdateFeed(R"({"version": "2.0", "size": 1234, "mandatory": true})", release));
    EXPECT_EQ(release.size, 1234u);
    EXPECT_TRUE(release.mandatory);
}

TEST(UpdateFeed, BadFeedsFailWithTheirReasonAndLeaveTheRecord) {
    // A valid feed but for a flood of values or a deep nest no feed holds.
    const std::string wide = R"({"version": "1.8.0", "pad": )" + test::JsonArrayOfValues(4096) + "}";
    // An unknown key alone is accepted, as the test above shows, so a refusal of these two texts
    // comes from the bulk or depth of "pad".
    const std::string deep = R"({"version": "1.8.0", "pad": )" + test::JsonNestedArrays(16) + "}";
    // The rows also fix the order of the checks: readable JSON with an object at the root, then
    // the version, then the digest. Version is required, so the number 1.8 fails here where a
    // mistyped optional key would pass. A sha256 that is a string of the wrong length fails as
    // well.
    const std::pair<std::string, const char*> table[] = {
        {"not json", "The update feed couldn't be read."},
        {"[1, 2]", "The update feed couldn't be read."},
        {wide, "The update feed couldn't be read."},
        {deep, "The update feed couldn't be read."},
        {R"({})", "The update feed has no valid version."},
        {R"({"version": "v1.8.0"})", "The update feed has no valid version."},
        {R"({"version": 1.8})", "The update feed has no valid version."},
        {R"({"version": "1.8.0", "sha256": "abc"})", "The update feed's SHA-256 is malformed."},
        // Both wrong: the version is reported.
        {R"({"version": "x", "sha256": "abc"})", "The update feed has no valid version."},
    };
    for (const auto& [text, reason] : table) {
        ReleaseInfo release;
        // The marker shows that a failed parse writes nothing back. The row with version "1.8.0"
        // and digest "abc" matters most: storing the version before checking the digest would
        // replace "kept".
        release.version = "kept";
        std::string error;
        // The text is cut to 60 characters so that a failure on the wide row doesn't print
        // thousands of values.
        EXPECT_FALSE(ParseUpdateFeed(text, release, &error)) << text.substr(0, 60);
        EXPECT_EQ(error, reason) << text.substr(0, 60);
        EXPECT_EQ(release.version, "kept");
    }
}

TEST(UpdateAddressPolicy, OnlyHttpsOrAnAllowedLoopbackHttpPasses) {
    struct Case {
        const char* address;
        bool allowLoopback;
        const char* reason;  // a prefix of the message; "" passes
    };
    const Case cases[] = {
        {"https://updates.test/latest.json", false, ""},
        {"HTTPS://updates.test", false, ""},
        {"http://localhost:8080/feed", true, ""},
        {"http://127.0.0.5/feed", true, ""},
        {"http://[::1]:9/feed", true, ""},
        {"http://localhost:8080/feed", false, "Refusing an insecure (http://) update address: http://localhost:8080/feed."},
        {"http://127.0.0.1@evil.test/feed", true, "Refusing an insecure (http://) update address: "},
        {"ftp://updates.test/feed", false, "Unsupported update address (only https:// is allowed): ftp://updates.test/feed"},
        {"updates.test/feed", false, "The update address is not a valid URL: updates.test/feed"},
        {"://x", false, "The update address is not a valid URL: "},
        {"ab", false, "The update address is not a valid URL: "},
        {"https://", false, "The update address is not a valid URL: "},
        {"https:///path", false, "The update address is not a valid URL: "},
        {"https://[::1/feed", false, "The update address is not a valid URL: "},
    };
    for (const Case& c : cases) {
        const std::string reason = ValidateUpdateAddress(c.address, c.allowLoopback);
        // Passing cases need an exact comparison, because every string starts with "" and a prefix
        // check would accept any refusal.
        if (std::string(c.reason).empty()) EXPECT_EQ(reason, "") << c.address;
        else EXPECT_TRUE(reason.starts_with(c.reason)) << c.address << ": " << reason;
    }
    // The table compares prefixes, so the full wording, including its closing sentence, is pinned
    // once here.
    EXPECT_EQ(ValidateUpdateAddress("http://localhost/x", false),
              "Refusing an insecure (http://) update address: http://localhost/x. Updates are only fetched over HTTPS.");
}

TEST(UpdateFeedAddress, ChannelNameSitsBetweenTheBaseAndLatestJson) {
    // The channels are cast from numbers, which ties 0, 1 and 2 to stable, beta and dev.
    // Reordering the enumerators without the names would fail here.
    const std::string stable = MakeUpdateFeedAddress(static_cast<UpdateChannel>(0));
    EXPECT_EQ(stable.rfind("https://", 0), 0u);
    EXPECT_NE(stable.find("/updates/editor/stable/latest.json"), std::string::npos);
    EXPECT_TRUE(MakeUpdateFeedAddress(static_cast<UpdateChannel>(1)).ends_with("/updates/editor/beta/latest.json"));
    EXPECT_TRUE(MakeUpdateFeedAddress(static_cast<UpdateChannel>(2)).ends_with("/updates/editor/dev/latest.json"));
    // Values past the last channel, such as 3 and 255, fall back to the stable address instead of
    // producing a broken path.
    EXPECT_EQ(MakeUpdateFeedAddress(static_cast<UpdateChannel>(3)), stable);
    EXPECT_EQ(MakeUpdateFeedAddress(static_cast<UpdateChannel>(255)), stable);
}

}  // namespace
}  // namespace zorv::editor::update
