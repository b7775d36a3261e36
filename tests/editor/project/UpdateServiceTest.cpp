// The update check on its worker: the feed's answer decides between an
// offered release, up to date and a failure with its reason; a feed address
// the policy refuses fails before anything is fetched.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "editor/project/UpdateService.h"

namespace zorv::editor::update {
namespace {

// The feed address comes from the process environment, so tests here set the variable first and
// create their service afterwards.
class UpdateServiceTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so one test's address can't reach the next test in the
    // same process.
    void TearDown() override { ::unsetenv("ZORVENGINE_UPDATE_FEED"); }

    // Polls until the check has ended, with a generous deadline.
    static UpdateStatus Settle(const UpdateService& service) {
        // A steady clock, so a change of the system time can't shorten or stretch the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (service.GetStatus() == UpdateStatus::Checking && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        // Past the deadline this is still Checking, which no case expects, so a stuck check fails
        // the comparison instead of hanging the run.
        return service.GetStatus();
    }
    // Builds a canned fetch. The lambda keeps its own copies of the arguments, so it stays usable
    // after this call returns. A failed answer carries status 0 and the error text.
    static UpdateService::FeedFetch Answer(bool ok, std::string body, std::string error = {}) {
        return [ok, body, error](const std::string&, const platform::HttpRequestOptions&) {
            platform::HttpResult result;
            result.ok = ok;
            result.status = ok ? 200 : 0;
            result.body = body;
            result.error = error;
            return result;
        };
    }
};

TEST_F(UpdateServiceTest, TheFeedsAnswerDecidesWhatIsOffered) {
    ::setenv("ZORVENGINE_UPDATE_FEED", "https://updates.test/stable/latest.json", 1);
    struct Case {
        bool ok;
        const char* body;
        const char* error;
        UpdateStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {true, R"({"version": "99.0.0", "notes": "new"})", "", UpdateStatus::UpdateAvailable, ""},
        {true, R"({"version": "1.0"})", "", UpdateStatus::UpToDate, ""},
        {false, "", "connection refused", UpdateStatus::CheckFailed, "Couldn't contact the update server (connection refused)."},
        {true, "<html>", "", UpdateStatus::CheckFailed, "The update feed couldn't be read."},
        {true, R"({"version": "99.0.0", "url": "http://evil.test/setup.exe"})", "", UpdateStatus::CheckFailed,
         "Refusing an insecure (http://) update address: http://evil.test/setup.exe. Updates are only fetched over HTTPS."},
    };
    for (const Case& c : cases) {
        UpdateService service;
        EXPECT_EQ(service.FeedUrl(), "https://updates.test/stable/latest.json");
        std::string askedUrl, agent;
        const UpdateService::FeedFetch answer = Answer(c.ok, c.body, c.error);
        // Wraps the canned answer to record what the service asked for. The strings are read only
        // after Settle returns, as the fetch belongs to the check's worker.
        service.SetFeedFetch([&](const std::string& url, const platform::HttpRequestOptions& options) {
            askedUrl = url;
            agent = options.userAgent;
            return answer(url, options);
        });
        service.CheckNow();
        EXPECT_EQ(Settle(service), c.status) << c.body;
        EXPECT_EQ(service.GetErrorText(), c.reason) << c.body;
        EXPECT_EQ(askedUrl, "https://updates.test/stable/latest.json");
        // The agent names the running version, not the feed's: without an override that is
        // ZorvEngineEditor/1.7.0.
        EXPECT_EQ(agent, "ZorvEngineEditor/" + service.CurrentVersion());
        if (c.status == UpdateStatus::UpdateAvailable) {
            EXPECT_EQ(service.GetRelease().version, "99.0.0");
            EXPECT_EQ(service.GetRelease().notes, "new");
        }
        // The feed's version is kept even when it isn't newer, while the release stays empty.
        if (c.status == UpdateStatus::UpToDate) {
            EXPECT_EQ(service.GetLatestVersion(), "1.0");
            EXPECT_EQ(service.GetRelease().version, "");  // nothing on offer
        }
    }
}

// There is no Settle here: the refusal is decided inside CheckNow, so status and reason are final
// once it returns.
TEST_F(UpdateServiceTest, ARefusedFeedAddressFailsWithoutAFetch) {
    ::setenv("ZORVENGINE_UPDATE_FEED", "http://updates.test/latest.json", 1);
    UpdateService service;
    bool fetched = false;
    service.SetFeedFetch([&](const std::string&, const platform::HttpRequestOptions&) {
        fetched = true;
        return platform::HttpResult{};
    });
    service.CheckNow();
    EXPECT_EQ(service.GetStatus(), UpdateStatus::CheckFailed);
    EXPECT_EQ(service.GetErrorText(),
              "Refusing an insecure (http://) update address: http://updates.test/latest.json. Updates are only fetched over HTTPS.");
    EXPECT_FALSE(fetched);
}

// Only the scheme and the path are pinned; the host is left open.
TEST_F(UpdateServiceTest, WithoutTheEnvironmentTheStableFeedIsAsked) {
    ::unsetenv("ZORVENGINE_UPDATE_FEED");
    UpdateService service;
    EXPECT_TRUE(service.FeedUrl().starts_with("https://"));
    EXPECT_TRUE(service.FeedUrl().ends_with("/updates/editor/stable/latest.json"));
    ::setenv("ZORVENGINE_UPDATE_FEED", "", 1);
    // An empty variable must give the same address as a service created while it was unset.
    EXPECT_EQ(UpdateService().FeedUrl(), service.FeedUrl());
}

}  // namespace
}  // namespace zorv::editor::update
