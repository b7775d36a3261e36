/*
 * Runs the update check and the installer download on worker threads and publishes their results
 * in a shared UpdateState. The window thread sets the status to Checking or Downloading, counts
 * the worker and starts it; the worker works on its own copies, publishes under the mutex and
 * counts itself out. A check leads to UpdateAvailable, which StartDownload needs, and a download
 * that passes digest and signature leads to ReadyToInstall, which InstallDownloaded needs. Strings
 * and the status are guarded by the mutex, while progress and cancellation are atomics. The state
 * is held by shared_ptr, so it outlives the service if a worker does.
 */
#include "editor/project/UpdateService.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "core/BuildInfo.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "editor/project/CheckSchedule.h"
#include "editor/project/UpdatePreferences.h"
#include "editor/project/UpdateVersion.h"
#include "project/ZorvdeckLauncher.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "platform/FileSystem.h"
#include "platform/InstalledCopy.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/Shell.h"

namespace zorv::editor::update {

using core::LogLevel;

namespace {

constexpr const char* kNoInstaller = "This release has no installer to download.";
constexpr const char* kUnsigned = "The update is not signed, so it won't be installed.";
constexpr const char* kBadSignature = "The update's signature is not valid, so it won't be installed.";
constexpr const char* kIntegrity = "The downloaded update failed its integrity check and will not be installed.";
constexpr const char* kCancelled = "Download cancelled.";
constexpr const char* kNotDownloaded = "No verified update has been downloaded.";
constexpr const char* kHashChanged =
    "The update's hash doesn't match, so it won't be installed (the file may be damaged or tampered with). Download it "
    "again and retry.";
constexpr const char* kCouldNotDownload = "The update could not be downloaded: ";
// Public half of the release key, as hexadecimal text. With another key here, releases signed for
// this one are refused with kBadSignature.
constexpr const char* kSigningKey = "2c264975b8abd146549ebc5f614ee582ea53b2efe3d23d1abe81f772f04bf91a";
constexpr size_t kMaxInstallerName = 200;

// Resetting to -1 makes a second call harmless and marks the descriptor as no longer owned.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The digest and the signature of what was written through `fd`; empty when both hold.
std::string VerifyDescriptor(int fd, const ReleaseInfo& release, const std::string& signingKey, bool& digestMatched) {
    digestMatched = false;
    core::Sha256::Digest digest{};
    // The digest comes first because the signature covers the digest's text, not the file: it says
    // something about these bytes only once they hash to that digest. Hashing the descriptor
    // rather than the path checks the very file that was written.
    if (!core::Sha256::HashDescriptor(fd, digest) || core::Sha256::ToHex(digest) != release.sha256) return kIntegrity;
    digestMatched = true;
    if (release.signature.empty()) return kUnsigned;
    if (!CheckReleaseSignature(release.version, release.sha256, release.signature, signingKey).empty()) return kBadSignature;
    return {};
}

// A worker's last step, after its result is published. Once the count is back to 0, joining the
// thread takes no noticeable time, which CheckNow, StartDownload and the destructor rely on.
void FinishWorker(UpdateState& state) {
    {
        std::lock_guard lock(state.mutex);
        --state.workersInFlight;
    }
    state.workerDone.notify_all();
}

// Body of the check thread. Network and file work happen without the lock, so the window can keep
// reading the status; the lock is taken once, to publish.
void RunCheck(std::shared_ptr<UpdateState> state, UpdateService::FeedFetch fetch, std::string feedUrl, std::string currentVersion,
              std::string prefsPath, bool allowLoopbackHttp) {
    platform::HttpRequestOptions options;
    options.userAgent = "ZorvEngineEditor/" + currentVersion;
    options.timeoutMs = 20000;
    options.noCache = true;
    options.maxRedirects = kMaxDownloadRedirects;
    // Redirect targets must meet the same rule as the feed address, or an https feed could lead on
    // to plain http.
    options.checkRedirect = [allowLoopbackHttp](const std::string& address) { return ValidateUpdateAddress(address, allowLoopbackHttp); };
    std::string failure;
    ReleaseInfo release;
    const platform::HttpResult answer = fetch(feedUrl, options);
    if (!answer.ok) {
        failure = "Couldn't contact the update server (" + answer.error + ").";
    } else if (!ParseUpdateFeed(answer.body, release, &failure)) {
        // failure holds the parser's reason
    } else if (!release.url.empty()) {
        failure = ValidateUpdateAddress(release.url, allowLoopbackHttp);
    }
    std::string skipped;
    if (failure.empty()) {
        // Reached only with a usable answer, so a failed check doesn't count as the last check.
        skipped = ReadSkippedVersion(prefsPath);
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
        (void)WriteLastCheck(prefsPath, static_cast<long long>(now.count()));
    }
    {
        std::lock_guard lock(state->mutex);
        if (failure.empty()) {
            state->latestVersion = release.version;
            // A skip covers exactly one version. If 1.3.0 was skipped on 1.2.0, a feed with 1.3.0
            // ends in UpToDate unless it is mandatory, while a later 1.4.0 is offered again.
            if (IsNewerVersion(release.version, currentVersion) && (release.mandatory || skipped != release.version)) {
                state->release = release;
                state->status = UpdateStatus::UpdateAvailable;
            } else {
                // The stored release is left as it was; in this status latestVersion tells what
                // the feed offers.
                state->status = UpdateStatus::UpToDate;
            }
        } else {
            state->status = UpdateStatus::CheckFailed;
            state->errorText = failure;
        }
        // Logged under the lock: the service's destructor takes it to mark the
        // shutdown, so it cannot go between this check and the line.
        if (!state->shuttingDown) {
            if (failure.empty())
                core::Log<"Editor">(LogLevel::Info, "Update check: feed offers {} (this is {})", release.version, currentVersion);
            else core::Log<"Editor">(LogLevel::Warning, "Update check failed: {}", failure);
        }
    }
    FinishWorker(*state);
}

// Everything the download thread needs besides the shared state. The descriptor is owned by
// whoever holds the job: StartDownload creates it, and RunDownload closes it or hands it to the
// state.
struct DownloadJob {
    ReleaseInfo release;
    std::string path;
    int fd = -1;
    std::string currentVersion;
    std::string signingKey;
    bool allowLoopbackHttp = false;
    uint64_t maxBytes = kMaxInstallerBytes;
};

// Body of the download thread: fetches into the job's descriptor, verifies through the same
// descriptor, then publishes either a verified installer or a reason.
void RunDownload(std::shared_ptr<UpdateState> state, DownloadJob job) {
    platform::HttpRequestOptions options;
    options.userAgent = "ZorvEngineEditor/" + job.currentVersion;
    options.timeoutMs = 60000;
    options.requireHttps = !job.allowLoopbackHttp;
    options.maxRedirects = kMaxDownloadRedirects;
    options.maxBodyBytes = job.maxBytes;
    const bool allow = job.allowLoopbackHttp;
    options.checkRedirect = [allow](const std::string& address) { return ValidateUpdateAddress(address, allow); };
    const platform::HttpProgressCallback progress = MakeDownloadProgress(*state);
    const platform::HttpResult result = platform::HttpDownloadToDescriptor(job.release.url, job.fd, progress, options);
    std::string failure;
    if (!result.ok) {
        // A cancelled transfer comes back as a failed one, so the flag decides the text. A cancel
        // that arrives after the transfer has finished doesn't discard a file that verifies.
        failure = state->cancelRequested ? std::string(kCancelled) : kCouldNotDownload + result.error;
    } else {
        bool digestMatched = false;
        failure = VerifyDescriptor(job.fd, job.release, job.signingKey, digestMatched);
    }
    if (!failure.empty()) {
        // Nothing that failed its checks stays behind to be opened by mistake.
        (void)::unlink(job.path.c_str());
        CloseFd(job.fd);
    }
    {
        std::lock_guard lock(state->mutex);
        if (failure.empty()) {
            state->status = UpdateStatus::ReadyToInstall;
            state->installerPath = job.path;
            // Releases the descriptor of an earlier download, which would otherwise leak when
            // overwritten.
            CloseFd(state->installerFd);
            // Ownership passes to the state. The descriptor stays open so that InstallDownloaded
            // can hash this same file again.
            state->installerFd = job.fd;
        } else {
            // A cancel returns to the offer, so the user can start again; other failures lead to
            // Retry.
            state->status = state->cancelRequested ? UpdateStatus::UpdateAvailable : UpdateStatus::DownloadFailed;
            state->errorText = failure;
        }
        if (!state->shuttingDown) {
            if (failure.empty())
                core::Log<"Editor">(LogLevel::Info, "Update {}: downloaded and verified ({})", job.release.version, job.path);
            else core::Log<"Editor">(LogLevel::Warning, "Update {}: download refused: {}", job.release.version, failure);
        }
    }
    FinishWorker(*state);
}

bool IsHexOfLength(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

// `size` counts bytes, so a 32-byte key needs exactly 64 digits. Longer or shorter text is refused
// before decoding, and `out` is complete only when this returns true.
bool HexToBytes(const std::string& hex, unsigned char* out, size_t size) {
    if (!IsHexOfLength(hex, size * 2)) return false;
    size_t written = 0;
    return sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == size;
}

}  // namespace

// Runs when the last holder lets go, which may be a worker that outlived the service.
UpdateState::~UpdateState() {
    if (installerFd >= 0) ::close(installerFd);
}

const char* BuiltInSigningKey() { return kSigningKey; }

// The exact bytes that are signed. Any change to the prefix, the line breaks or the order
// invalidates existing signatures. Including the version ties a signature to one release, so it
// can't be reused to offer the same file under another number.
std::string SignatureMessage(const std::string& version, const std::string& sha256Hex) {
    return "ZorvEngine update\n" + version + "\n" + sha256Hex;
}

std::string CheckReleaseSignature(const std::string& version, const std::string& sha256Hex, const std::string& signatureHex,
                                  const std::string& publicKeyHex) {
    // Repeated calls are fine: sodium_init returns 1 when it is already set up and a negative
    // value only on failure.
    if (sodium_init() < 0) return "the signature library could not start";
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    unsigned char signature[crypto_sign_BYTES];
    if (!HexToBytes(publicKeyHex, key, sizeof(key))) return "the signing key is malformed";
    if (!HexToBytes(signatureHex, signature, sizeof(signature))) return "the signature is malformed";
    const std::string message = SignatureMessage(version, sha256Hex);
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()), message.size(), key) != 0)
        return "the signature does not match";
    return {};
}

// The callback keeps a plain pointer, so the state must outlive the transfer; RunDownload ensures
// that by holding the shared_ptr.
platform::HttpProgressCallback MakeDownloadProgress(UpdateState& state) {
    // The download thread's only link to the window while bytes arrive: atomics, no lock.
    UpdateState* shared = &state;
    return [shared](uint64_t received, uint64_t total) {
        shared->bytesReceived.store(received);
        // A total of 0 means the length isn't known, and the size announced by the feed stays in
        // place.
        if (total != 0) shared->bytesTotal.store(total);
        // Returning false tells the transfer to stop, so a cancel takes effect at the next
        // progress call.
        return !shared->cancelRequested.load();
    };
}

std::string InstallerFileName(const std::string& version) { return "ZorvEngine-" + version + "-Setup.exe"; }

// Takes the last path segment without query or fragment: one ending in "Setup.exe?x=1" gives
// "Setup.exe". An address ending in "/" gives an empty name, and the name built from the version
// is used instead.
std::string DownloadFileName(const std::string& url, const std::string& version) {
    std::string name = url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
    name = name.substr(0, name.find_first_of("?#"));
    // The name is joined to the download folder, so anything that could lead out of it, or be read
    // as a command option, is turned down.
    bool usable = !name.empty() && name != "." && name.size() <= kMaxInstallerName && name.find("..") == std::string::npos &&
                  name.find_first_of("\\:") == std::string::npos && name[0] != '-';
    // The cast keeps UTF-8 names usable: where char is signed, their bytes would be negative and
    // count as control characters.
    for (const char c : name) usable = usable && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
    return usable ? name : InstallerFileName(version);
}

// Without a cache directory the result is a relative path, so it depends on the working directory.
std::string DefaultDownloadFolder() {
    const std::string cache = platform::GetUserCacheDirectory();
    return cache.empty() ? std::string("zorvengine-updates") : cache + "/ZorvEngine/updates";
}

bool IsInstallerInstall(const std::string& directory) { return platform::IsInstalledProgramFolder(directory); }

// Decided by a marker file beside the program; when none can be read, the answer is no.
// GetInstallKind and Tick then treat the copy as not managed by the launcher.
bool IsLauncherInstall(const std::string& folder) {
    constexpr uint64_t kMaxMarkerBytes = 64 * 1024;
    const std::optional<std::string> marker =
        platform::ReadRegularFile((std::filesystem::path(folder) / platform::kInstallMarkerFile).string(), kMaxMarkerBytes);
    return marker && marker->find("Zorvdeck") != std::string::npos;
}

UpdateService::UpdateService() : UpdateService(BuiltInSigningKey()) {}

// The outside effects are held as function members, so they can be replaced without touching the
// logic. RunCheck receives a copy of m_fetch, which therefore has to work on another thread.
UpdateService::UpdateService(std::string signingKeyHex)
    : m_state(std::make_shared<UpdateState>()),
      m_signingKey(std::move(signingKeyHex)),
      m_feedUrl(GetUpdateFeedUrl()),
      m_installedBuild(IsInstallerInstall(platform::GetExecutableDirectory())),
      m_installedByLauncher(IsLauncherInstall(platform::GetExecutableDirectory())),
      m_launchProgram([](const std::string& program, const std::vector<std::string>& arguments) {
          return platform::ShellOpenWithArguments(program, arguments);
      }),
      m_shellOpen([](const std::string& target) { return platform::ShellOpen(target); }),
      m_openFolder([](const std::string& folder) { return platform::OpenFolderInFileManager(folder); }),
      m_fetch([](const std::string& url, const platform::HttpRequestOptions& options) { return platform::HttpGet(url, options); }) {}

UpdateService::~UpdateService() {
    // Stops a download at its next progress call. A check doesn't look at this flag and ends by
    // its answer or its 20-second timeout.
    m_state->cancelRequested = true;
    const bool stopped = WaitForWorkers(kWorkerStopSeconds);
    {
        std::lock_guard lock(m_state->mutex);
        // Set under the mutex the workers log under, so once this block is left no worker starts
        // another log line.
        m_state->shuttingDown = true;
    }
    if (stopped) {
        // Both threads must be joined or detached before their members are destroyed, since
        // destroying a joinable std::thread ends the program.
        if (m_checkWorker.joinable()) m_checkWorker.join();
        if (m_downloadWorker.joinable()) m_downloadWorker.join();
        return;
    }
    // A worker stuck in a network wait past its bound: it holds only the shared
    // state and its own copies, and stays silent now, so it may end on its own.
    core::Log<"Editor">(LogLevel::Warning, "Update service: a worker did not stop within {} s and is left to end on its own",
                        kWorkerStopSeconds);
    if (m_checkWorker.joinable()) m_checkWorker.detach();
    if (m_downloadWorker.joinable()) m_downloadWorker.detach();
}

// True at once when nothing runs, false when the time is up. The wait releases the mutex, which
// the workers need in order to publish.
bool UpdateService::WaitForWorkers(int seconds) const {
    std::unique_lock lock(m_state->mutex);
    return m_state->workerDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_state->workersInFlight == 0; });
}

void UpdateService::ReapWorker(std::thread& worker) {
    // Called only once the worker has published: it is at most finishing its last steps.
    if (worker.joinable()) worker.join();
}

void UpdateService::CheckNow() {
    {
        std::lock_guard lock(m_state->mutex);
        // One worker at a time: either running job would publish into the same status.
        if (m_state->status == UpdateStatus::Checking || m_state->status == UpdateStatus::Downloading) return;
        m_state->errorText.clear();
        if (std::string refused = ValidateUpdateAddress(m_feedUrl, m_allowLoopbackHttp); !refused.empty()) {
            m_state->status = UpdateStatus::CheckFailed;
            m_state->errorText = std::move(refused);
            return;
        }
        m_state->status = UpdateStatus::Checking;
        // Counted under the same lock that sets the status and before the thread exists, so
        // WaitForWorkers can't miss a worker that is about to start.
        ++m_state->workersInFlight;
    }
    // The previous thread object may still be joinable, and assigning over a joinable std::thread
    // ends the program.
    ReapWorker(m_checkWorker);
    // The worker keeps its own copies of everything it uses besides the shared state.
    m_checkWorker = std::thread(RunCheck, m_state, m_fetch, m_feedUrl, CurrentVersion(), GetPrefsPath(), m_allowLoopbackHttp);
}

// Call regularly with a steadily growing time in seconds. A negative m_nextCheckTime means not yet
// scheduled. With an initial delay of 5 and an interval of 3600, say, a first call at 10 sets 15,
// and the call at 15 checks and sets 3615.
void UpdateService::Tick(double now) {
    if (!m_autoCheckEnabled || m_installedByLauncher) return;
    if (m_nextCheckTime >= 0.0 && now < m_nextCheckTime) return;
    // Read each time it is due, so a choice saved in the launcher counts from its next turn.
    const CheckSchedule schedule = MakeCheckSchedule(m_autoCheckEnabled, IsAutoCheckEnabled());
    if (!schedule.active) {
        // Looks at the preference again later. If it is on by then, the check runs at once, as the
        // time is no longer negative.
        m_nextCheckTime = now + kInactiveRecheckSeconds;
        return;
    }
    if (m_nextCheckTime < 0.0) {
        m_nextCheckTime = now + schedule.initialDelay;
        return;
    }
    // Set before the check and whatever its outcome, so a failing feed is asked again after a full
    // interval rather than on every call.
    m_nextCheckTime = now + schedule.interval;
    const UpdateStatus status = GetStatus();
    // ReadyToInstall is left alone because a new check would replace that status and withdraw the
    // verified installer from the dialog.
    if (status != UpdateStatus::Checking && status != UpdateStatus::Downloading && status != UpdateStatus::ReadyToInstall) CheckNow();
}

void UpdateService::SetAutoCheckEnabled(bool enabled) {
    m_autoCheckEnabled = enabled;
    // Starts over as unscheduled, so switching on waits for the initial delay again.
    m_nextCheckTime = -1.0;
}

UpdateStatus UpdateService::GetStatus() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->status;
}

// Returns a copy, since a worker may replace the release as soon as the lock is released. Two
// getters called in a row may therefore see different moments.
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

std::string UpdateService::GetInstallerPath() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->installerPath;
}

std::string UpdateService::CurrentVersion() const {
    return m_currentVersion.empty() ? std::string(core::BuildInfo::GetVersion()) : m_currentVersion;
}

std::string UpdateService::GetPrefsPath() const { return m_prefsPath.empty() ? GetEditorPrefsPath() : m_prefsPath; }

// The launcher takes precedence over everything the release offers. Installer needs both an
// address and a digest, without which StartDownload would refuse.
InstallKind UpdateService::GetInstallKind() const {
    if (m_installedByLauncher) return InstallKind::Launcher;
    const ReleaseInfo release = GetRelease();
    if (m_installedBuild && !release.url.empty() && !release.sha256.empty()) return InstallKind::Installer;
    return InstallKind::DownloadPage;
}

void UpdateService::SkipVersion(const std::string& version) {
    (void)WriteSkippedVersion(GetPrefsPath(), version);
    std::lock_guard lock(m_state->mutex);
    // Withdraws the offer only if it is still this version; another release that has been
    // published meanwhile stays on offer.
    if (m_state->status == UpdateStatus::UpdateAvailable && m_state->release.version == version) m_state->status = UpdateStatus::UpToDate;
}

bool UpdateService::IsVersionSkipped(const std::string& version) const { return ReadSkippedVersion(GetPrefsPath()) == version; }

void UpdateService::StartDownload() {
    DownloadJob job;
    {
        std::lock_guard lock(m_state->mutex);
        // DownloadFailed is accepted so that Retry can reuse the stored release without a new
        // check.
        if (m_state->status != UpdateStatus::UpdateAvailable && m_state->status != UpdateStatus::DownloadFailed) return;
        job.release = m_state->release;
        // Must be called with the mutex held, as it writes the shared status and text directly.
        const auto fail = [this](std::string why) {
            m_state->status = UpdateStatus::DownloadFailed;
            m_state->errorText = std::move(why);
        };
        if (job.release.url.empty() || job.release.sha256.empty()) return fail(kNoInstaller);
        if (std::string refused = ValidateUpdateAddress(job.release.url, m_allowLoopbackHttp); !refused.empty()) return fail(refused);
        // Nothing unsigned is fetched at all: it could never be opened.
        if (job.release.signature.empty()) return fail(kUnsigned);
        // Changed under the same lock as the test above, so a second call returns early. The
        // previous installer is given up here, before its file is replaced below.
        m_state->status = UpdateStatus::Downloading;
        m_state->errorText.clear();
        m_state->installerPath.clear();
        CloseFd(m_state->installerFd);
    }
    // Reset before the worker starts: a cancel flag left from the last download would stop this
    // one at its first progress call. The feed's size serves as the total until the server reports
    // one.
    m_state->bytesReceived = 0;
    m_state->bytesTotal = job.release.size;
    m_state->cancelRequested = false;

    // A private folder and a file made new: nobody else can put or swap a file there.
    const std::string folder = m_downloadDir.empty() ? DefaultDownloadFolder() : m_downloadDir;
    job.path = folder + "/" + DownloadFileName(job.release.url, job.release.version);
    std::string why;
    if (!platform::EnsureOwnerOnlyDirectory(folder, &why)) {
        why = "the folder " + folder + " " + why;
    } else {
        (void)::unlink(job.path.c_str());  // an earlier download's file, in our own folder
        job.fd = platform::CreateOwnerOnlyFile(job.path, &why);
        if (job.fd < 0) why = "Could not create " + job.path + " (" + why + ")";
        else why.clear();
    }
    // No worker was started or counted yet and no descriptor is open, so publishing the reason is
    // all that is left to do.
    if (!why.empty()) {
        std::lock_guard lock(m_state->mutex);
        m_state->status = UpdateStatus::DownloadFailed;
        m_state->errorText = kCouldNotDownload + why;
        core::Log<"Editor">(LogLevel::Warning, "Update {}: download refused: {}", job.release.version, m_state->errorText);
        return;
    }
    job.currentVersion = CurrentVersion();
    job.signingKey = m_signingKey;
    job.allowLoopbackHttp = m_allowLoopbackHttp;
    job.maxBytes = m_maxDownloadBytes;
    {
        std::lock_guard lock(m_state->mutex);
        ++m_state->workersInFlight;
    }
    // The status tested above is published by a finished worker, so this join is brief.
    ReapWorker(m_downloadWorker);
    m_downloadWorker = std::thread(RunDownload, m_state, std::move(job));
}

// Just a request: the status stays Downloading until the worker notices and publishes.
void UpdateService::CancelDownload() { m_state->cancelRequested = true; }

// Gives -1 when the size is unknown, otherwise 0 to 1: 50 of 200 bytes is 0.25. More bytes than
// announced, such as 210 of 200, are held at 1.
float UpdateService::GetDownloadProgress() const {
    const uint64_t total = m_state->bytesTotal;
    if (total == 0) return -1.0f;
    const double fraction = static_cast<double>(m_state->bytesReceived.load()) / static_cast<double>(total);
    return static_cast<float>(fraction > 1.0 ? 1.0 : fraction);
}

bool UpdateService::InstallDownloaded(std::string& error) {
    ReleaseInfo release;
    std::string path;
    int fd = -1;
    {
        std::lock_guard lock(m_state->mutex);
        // All three must hold, since a later check can change the status while the path and
        // descriptor of an earlier download are still stored.
        if (m_state->installerPath.empty() || m_state->status != UpdateStatus::ReadyToInstall || m_state->installerFd < 0) {
            error = kNotDownloaded;
            return false;
        }
        release = m_state->release;
        path = m_state->installerPath;
        fd = m_state->installerFd;  // stays owned by the state; only this thread closes it now
    }
    bool digestMatched = false;
    // Checked again because time has passed since the download and the file may have changed on
    // disk. Hashing runs without the lock, so the status stays readable meanwhile.
    if (!VerifyDescriptor(fd, release, m_signingKey, digestMatched).empty()) {
        error = kHashChanged;
        std::lock_guard lock(m_state->mutex);
        // Withdraws the installer: the dialog now offers Retry, and StartDownload closes the old
        // descriptor.
        m_state->status = UpdateStatus::DownloadFailed;
        m_state->errorText = error;
        return false;
    }
    // This system has no silent installer to hand the file to: the user runs it
    // from its folder, once the editor is closed.
    const std::string folder = path.substr(0, path.find_last_of('/'));
    // A folder that can't be opened leaves the status at ReadyToInstall, so the user can try again
    // without a new download.
    if (!m_openFolder || !m_openFolder(folder)) {
        error = "The installer's folder could not be opened: " + folder;
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Update {}: installer verified, its folder opened ({})", release.version, path);
    return true;
}

bool UpdateService::OpenLauncher() {
    // A launcher that isn't found and one that fails to start both fall through to the web page.
    if (const std::string exe = FindZorvdeckExecutable(); !exe.empty() && m_launchProgram && m_launchProgram(exe, {})) return true;
    return m_shellOpen && m_shellOpen(kZorvdeckWebPage);
}

}  // namespace zorv::editor::update
