#include "editor/project/UpdateService.h"

#include <chrono>
#include <thread>

#include "core/BuildInfo.h"
#include "core/Log.h"
#include "editor/project/UpdateVersion.h"

namespace zorv::editor::update {

using core::LogLevel;

namespace {
void RunCheck(const std::shared_ptr<UpdateState>& state, const UpdateService::FeedFetch& fetch, const std::string& feedUrl,
              const std::string& currentVersion) {
    platform::HttpRequestOptions options;
    options.userAgent = "ZorvEngineEditor/" + currentVersion;
    options.timeoutMs = 20000;
    options.noCache = true;
    std::string failure;
    ReleaseInfo release;
    const platform::HttpResult answer = fetch(feedUrl, options);
    if (!answer.ok) {
        failure = "Couldn't contact the update server (" + answer.error + ").";
    } else if (!ParseUpdateFeed(answer.body, release, &failure)) {
        // failure holds the parser's reason
    } else if (!release.url.empty()) {
        failure = ValidateUpdateAddress(release.url, false);
    }
    {
        std::lock_guard lock(state->mutex);
        if (failure.empty()) {
            state->latestVersion = release.version;
            if (IsNewerVersion(release.version, currentVersion)) {
                state->release = release;
                state->status = UpdateStatus::UpdateAvailable;
            } else {
                state->status = UpdateStatus::UpToDate;
            }
        } else {
            state->status = UpdateStatus::CheckFailed;
            state->errorText = failure;
        }
        // Logged under the lock: the service's destructor takes it before it gives
        // up waiting, so it cannot return between this check and the line.
        if (!state->shuttingDown) {
            if (failure.empty())
                core::Log<"Editor">(LogLevel::Info, "Update check: feed offers {} (this is {})", release.version, currentVersion);
            else core::Log<"Editor">(LogLevel::Warning, "Update check failed: {}", failure);
        }
        --state->workersInFlight;
    }
    state->workerDone.notify_all();
}
}  // namespace

UpdateService::UpdateService()
    : m_state(std::make_shared<UpdateState>()),
      m_feedUrl(GetUpdateFeedUrl()),
      m_fetch([](const std::string& url, const platform::HttpRequestOptions& options) { return platform::HttpGet(url, options); }) {}

UpdateService::~UpdateService() {
    std::unique_lock lock(m_state->mutex);
    // A short grace, so a check about to finish still reports. A slower one is left
    // to end on its own, without a word: the program's logger may be gone by then.
    m_state->workerDone.wait_for(lock, std::chrono::seconds(2), [this] { return m_state->workersInFlight == 0; });
    m_state->shuttingDown = true;
}

void UpdateService::CheckNow() {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->status == UpdateStatus::Checking) return;
        m_state->errorText.clear();
        if (std::string refused = ValidateUpdateAddress(m_feedUrl, false); !refused.empty()) {
            m_state->status = UpdateStatus::CheckFailed;
            m_state->errorText = std::move(refused);
            return;
        }
        m_state->status = UpdateStatus::Checking;
        ++m_state->workersInFlight;
    }
    // The worker keeps its own copies: the service may be gone before it ends.
    std::thread(RunCheck, m_state, m_fetch, m_feedUrl, GetCurrentVersion()).detach();
}

UpdateStatus UpdateService::GetStatus() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->status;
}

ReleaseInfo UpdateService::GetRelease() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->release;
}

std::string UpdateService::GetLatestVersion() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->latestVersion;
}

std::string UpdateService::GetErrorText() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->errorText;
}

std::string UpdateService::GetCurrentVersion() const { return core::BuildInfo::GetVersion(); }

}  // namespace zorv::editor::update
