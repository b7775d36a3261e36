#pragma once
// The editor's software update service: asks the update feed on a worker
// whether a newer release exists, downloads its installer on another into a
// private folder and checks it (SHA-256 and an Ed25519 signature). Outcomes
// land in a state record shared with the workers; the service joins them.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/project/UpdateFeed.h"
#include "platform/HttpClient.h"

namespace zorv::editor::update {

enum class UpdateStatus : uint8_t {
    Idle = 0,
    Checking = 1,
    UpToDate = 2,
    UpdateAvailable = 3,
    CheckFailed = 4,
    Downloading = 5,
    ReadyToInstall = 6,
    DownloadFailed = 7,
};

enum class InstallKind : uint8_t { Installer = 0, DownloadPage = 1, Launcher = 2 };

struct UpdateState {
    ~UpdateState();

    std::mutex mutex;
    std::condition_variable workerDone;
    int32_t workersInFlight = 0;
    UpdateStatus status = UpdateStatus::Idle;
    ReleaseInfo release;
    std::string latestVersion;
    std::string errorText;
    std::string installerPath;
    // The verified installer, kept open so what is shown later is what was checked.
    int installerFd = -1;
    std::atomic<uint64_t> bytesReceived{0};
    std::atomic<uint64_t> bytesTotal{0};
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> shuttingDown{false};
};

// The largest installer the service downloads.
inline constexpr uint64_t kMaxInstallerBytes = 4ull << 30;
// Redirects one download follows, each target checked by the address policy.
inline constexpr int kMaxDownloadRedirects = 5;
// How long shutting down waits for a worker to stop.
inline constexpr int kWorkerStopSeconds = 5;
// While automatic checks are off, the preference is read again this often.
inline constexpr double kInactiveRecheckSeconds = 60.0;

// The download's progress callable: publishes the byte counts (a total of 0
// keeps the last one) and answers false once a cancel has been asked for.
platform::HttpProgressCallback MakeDownloadProgress(UpdateState& state);

// The public key (64 hexadecimal digits) release installers are signed with.
const char* BuiltInSigningKey();
// The bytes a release's signature covers: its version and installer digest.
std::string SignatureMessage(const std::string& version, const std::string& sha256Hex);
// Empty when `signatureHex` is a valid Ed25519 signature of the release's
// version and digest under `publicKeyHex`; otherwise why not.
std::string CheckReleaseSignature(const std::string& version, const std::string& sha256Hex, const std::string& signatureHex,
                                  const std::string& publicKeyHex);

// "ZorvEngine-" + version + "-Setup.exe".
std::string InstallerFileName(const std::string& version);
// The installer's file name from its address, or InstallerFileName when the
// address's last segment (cut at '?' or '#') is empty or not a plain name.
std::string DownloadFileName(const std::string& url, const std::string& version);
// The private per-user download folder: $XDG_CACHE_HOME/ZorvEngine/updates (or ~/.cache/...).
std::string DefaultDownloadFolder();
// An installed copy, whose installer the editor downloads and checks: a
// folder the platform calls installed (its install marker or an uninstaller,
// and no pak). A build tree or an unpacked folder is neither.
bool IsInstallerInstall(const std::string& directory);
// Installed by the Zorvdeck launcher: the folder's "ZorvEngine.installed"
// marker names "Zorvdeck" anywhere; its format is the launcher's business.
bool IsLauncherInstall(const std::string& folder);

class UpdateService {
public:
    using FeedFetch = std::function<platform::HttpResult(const std::string& url, const platform::HttpRequestOptions& options)>;
    using LaunchProgram = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
    using OpenFolder = std::function<bool(const std::string& folder)>;

    UpdateService();
    // Trusts `signingKeyHex` instead of the built-in key. Only tests pass one:
    // nothing a program reads (a file, the environment, an option) reaches it.
    explicit UpdateService(std::string signingKeyHex);
    // Asks running workers to stop and waits for them, at most kWorkerStopSeconds.
    ~UpdateService();
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Starts a check unless one (or a download) is running; a refused feed address fails at once.
    void CheckNow();
    // The automatic schedule: `now` in seconds of a monotonic clock.
    void Tick(double now);
    void SetAutoCheckEnabled(bool enabled);

    UpdateStatus GetStatus() const;
    ReleaseInfo GetRelease() const;
    std::string GetLatestVersion() const;
    std::string GetErrorText() const;
    std::string GetInstallerPath() const;
    // The version override when set, else the running engine's version.
    std::string CurrentVersion() const;
    std::string GetPrefsPath() const;
    InstallKind GetInstallKind() const;
    bool InstalledBuild() const { return m_installedBuild; }
    const std::string& FeedUrl() const { return m_feedUrl; }

    void SkipVersion(const std::string& version);
    bool IsVersionSkipped(const std::string& version) const;

    // Downloads and checks the offered installer on a worker.
    void StartDownload();
    void CancelDownload();
    // -1 while the size is unknown, else the received fraction (at most 1).
    float GetDownloadProgress() const;
    // Checks the downloaded installer again from the descriptor it was written
    // through and shows its folder (nothing is run: the user starts it).
    bool InstallDownloaded(std::string& error);
    // Starts the launcher, else opens its web page.
    bool OpenLauncher();
    // Opens a folder or web address with the desktop.
    bool ShellOpen(const std::string& target) const { return m_shellOpen && m_shellOpen(target); }

    // Settings the editor leaves empty and tests fill.
    void SetFeedFetch(FeedFetch fetch) { m_fetch = std::move(fetch); }
    void SetCurrentVersion(std::string version) { m_currentVersion = std::move(version); }
    void SetPrefsPath(std::string path) { m_prefsPath = std::move(path); }
    void SetDownloadDir(std::string folder) { m_downloadDir = std::move(folder); }
    void SetInstalledBuild(bool installed) { m_installedBuild = installed; }
    void SetInstalledByLauncher(bool launcher) { m_installedByLauncher = launcher; }
    void SetLaunchProgram(LaunchProgram launch) { m_launchProgram = std::move(launch); }
    // Opens a folder or web address with the desktop (platform::ShellOpen by default).
    void SetShellOpen(OpenFolder open) { m_shellOpen = std::move(open); }
    // Shows the verified installer's folder (platform::OpenFolderInFileManager by default).
    void SetOpenFolder(OpenFolder open) { m_openFolder = std::move(open); }
    void SetMaxDownloadBytes(uint64_t bytes) { m_maxDownloadBytes = bytes; }
    void SetFeedUrl(std::string url) { m_feedUrl = std::move(url); }
    // Blocks until no worker runs or the time is up; true when none runs.
    bool WaitForWorkers(int seconds) const;

private:
    void ReapWorker(std::thread& worker);

    std::shared_ptr<UpdateState> m_state;
    const std::string m_signingKey;
    std::string m_feedUrl;
    std::string m_currentVersion;
    std::string m_prefsPath;
    std::string m_downloadDir;
    bool m_allowLoopbackHttp = false;
    bool m_installedBuild = false;
    bool m_installedByLauncher = false;
    bool m_autoCheckEnabled = false;
    double m_nextCheckTime = -1.0;
    LaunchProgram m_launchProgram;
    OpenFolder m_shellOpen;
    OpenFolder m_openFolder;
    uint64_t m_maxDownloadBytes = kMaxInstallerBytes;
    FeedFetch m_fetch;
    std::thread m_checkWorker;
    std::thread m_downloadWorker;
};

}  // namespace zorv::editor::update
