#pragma once
// The editor's update check: asks the update feed, on a worker thread of its
// own, whether a release newer than the running editor exists. The outcome
// lands in a state record shared with the worker, which outlives the service
// while a check still runs.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "editor/project/UpdateFeed.h"
#include "platform/HttpClient.h"

namespace zorv::editor::update {

enum class UpdateStatus : uint8_t { Idle = 0, Checking = 1, UpToDate = 2, UpdateAvailable = 3, CheckFailed = 4 };

struct UpdateState {
    std::mutex mutex;
    std::condition_variable workerDone;
    int32_t workersInFlight = 0;
    UpdateStatus status = UpdateStatus::Idle;
    ReleaseInfo release;
    std::string latestVersion;
    std::string errorText;
    bool shuttingDown = false;
};

class UpdateService {
public:
    using FeedFetch = std::function<platform::HttpResult(const std::string& url, const platform::HttpRequestOptions& options)>;

    // The feed address from GetUpdateFeedUrl; feeds are fetched with platform::HttpGet.
    UpdateService();
    // Waits at most two seconds for a running check; one still running then
    // finishes on its own reference to the state, without logging.
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Starts a check unless one is running; a feed address the policy refuses fails at once.
    void CheckNow();

    UpdateStatus GetStatus() const;
    ReleaseInfo GetRelease() const;
    std::string GetLatestVersion() const;
    std::string GetErrorText() const;
    std::string GetCurrentVersion() const;
    const std::string& FeedUrl() const { return m_feedUrl; }
    // How the feed is fetched (tests answer without a server).
    void SetFeedFetch(FeedFetch fetch) { m_fetch = std::move(fetch); }

private:
    std::shared_ptr<UpdateState> m_state;
    std::string m_feedUrl;
    FeedFetch m_fetch;
};

}  // namespace zorv::editor::update
