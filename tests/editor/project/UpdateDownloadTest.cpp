// The update service against a local HTTPS server whose certificate
// authority the test makes: checks, downloads into the private folder and
// the checks an installer must pass (digest, signature, redirects, size),
// cancelling, and the Software Update dialog's lines and buttons.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../../platform/PlatformTestSupport.h"
#include "LocalUpdateServer.h"
#include "editor/project/CheckSchedule.h"
#include "editor/project/UpdateChecker.h"
#include "editor/project/UpdateDialog.h"
#include "editor/project/UpdatePreferences.h"
#include "editor/project/UpdateService.h"
#include "project/ZorvdeckLauncher.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "tests/core/CapturedLog.h"
#include "tests/ui/GuiTestFixture.h"
#include "ui/Gui.h"

namespace zorv::editor::update {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TempFolder;

// Fills the bytes from a 32-bit multiply-and-add sequence, so the same size and seed give the same
// content on each run and no binary fixture is needed. Unsigned overflow wraps by definition in
// C++, which the sequence relies on. The top eight bits are taken because the low bits of such a
// sequence repeat after short cycles.
std::string Payload(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Opens in binary so the bytes can be compared exactly with what was served. A missing file gives
// an empty string instead of an error, so a comparison with real content still fails.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The authority, signer and HTTPS server are made once and shared by the suite, while the work
// folder, preferences and list of opened targets are new for each test. The feed text is shared
// too, so a test calls ServeFeed before it checks.
class UpdateDownloadTest : public ::testing::Test {
protected:
    // The order matters: the authority exists before the server that takes it, its certificate
    // file is written before SetUp points clients at it, and the routes are registered before the
    // server starts answering requests.
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        s_authority = new test::TestAuthority();
        ASSERT_TRUE(s_authority->WriteCaPem(*s_folder / "ca.pem"));
        s_signer = new test::ReleaseSigner();
        s_server = new test::LocalHttpsServer(*s_authority);
        Routes(s_server->Server());
        ASSERT_TRUE(s_server->Start());
    }
    // Deletes in the reverse order of creation. The server goes first because its handlers and its
    // certificate depend on state made before it.
    static void TearDownTestSuite() {
        delete s_server;
        delete s_signer;
        delete s_authority;
        delete s_folder;
    }

    // The installer, the copy served in its place, and the ways to reach them.
    static void Routes(httplib::Server& server) {
        server.Get("/setup.bin", [](const httplib::Request&, httplib::Response& res) {
            // Counts requests on the server's side, so a test can tell an installer that was never
            // asked for from one fetched and then thrown away.
            ++s_installerHits;
            res.set_content(Installer(), "application/octet-stream");
        });
        server.Get("/tampered.bin", [](const httplib::Request&, httplib::Response& res) {
            std::string bytes = Installer();
            // Flips bits in one byte and keeps the length, so a size check can't tell this copy
            // from the real one; the digest has to.
            bytes[100] ^= 0x5a;
            res.set_content(bytes, "application/octet-stream");
        });
        // Each step redirects to the next lower number until 0 leads to the installer. "/hop/3"
        // therefore takes four redirects: to 2, to 1, to 0, then to "/setup.bin". A larger number
        // makes a chain as long as a test wants.
        server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            res.set_redirect(left <= 0 ? std::string("/setup.bin") : "/hop/" + std::to_string(left - 1), 302);
        });
        server.Get("/to-http", [](const httplib::Request&, httplib::Response& res) {
            // The target is never meant to be reached: the client has to refuse the plain http
            // scheme when it sees the redirect.
            res.set_redirect("http://127.0.0.1:1/setup.bin", 302);
        });
        server.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // Sends chunks without a declared length and never marks the body as finished, so the
            // transfer ends when the client hangs up and the write fails. This gives the size cap
            // and cancelling something that can't complete by itself.
            res.set_chunked_content_provider("application/octet-stream", [](size_t, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'z');
                return sink.write(block.data(), block.size());
            });
        });
        server.Get("/feed.json", [](const httplib::Request&, httplib::Response& res) {
            // Handlers run on the server's threads while tests replace the text through ServeFeed,
            // so both sides take this lock.
            std::lock_guard lock(s_feedMutex);
            res.set_content(s_feed, "application/json");
        });
    }

    static const std::string& Installer() {
        // Built once, on first use, and then shared by reference. The size is 307205 bytes, not a
        // whole number of KiB, so the transfer ends with a partial block.
        static const std::string bytes = Payload(300 * 1024 + 5, 7);
        return bytes;
    }
    // Signs the message SignatureMessage builds from version and digest together, so a signature
    // made for one pair doesn't fit another. Tests use this to make valid signatures as well as
    // valid ones for the wrong version.
    static std::string Signature(const std::string& version, const std::string& sha) {
        return s_signer->Sign(SignatureMessage(version, sha));
    }
    static void ServeFeed(std::string text) {
        std::lock_guard lock(s_feedMutex);
        s_feed = std::move(text);
    }

    void SetUp() override {
        // OpenSSL reads this variable to find its trusted authorities, which is how clients in
        // this process come to accept the local server's certificate. It is held as a member so
        // that it lasts for the whole test.
        m_caFile = std::make_unique<ScopedEnv>("SSL_CERT_FILE", *s_folder / "ca.pem");
        m_work = std::make_unique<TempFolder>();
        m_prefs = *m_work / "editor_prefs.json";
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a service reads it. The autoCheck key is there for tests to confirm that later
        // writes keep it.
        std::ofstream(m_prefs) << nlohmann::json{{"updates", {{"autoCheck", false}}}}.dump();
        // Just a path: the folder isn't created here, so the service has to make it. That is why
        // tests accept either a missing folder or an empty one after a refused download.
        m_downloads = *m_work / "cache/ZorvEngine/updates";
    }

    // A service that trusts the test key, downloads into the test folder and
    // records what it would hand to the desktop.
    std::unique_ptr<UpdateService> MakeService() {
        // Passes the signer's public key to the constructor, the one thing Configure doesn't set.
        // A service built without that argument uses the built-in key instead.
        auto service = std::make_unique<UpdateService>(s_signer->PublicKeyHex());
        Configure(*service);
        return service;
    }
    // Reads m_downloads at the time of the call, so a test that wants another folder must change
    // the member first or call SetDownloadDir afterwards. The callbacks capture the fixture, so
    // the service must not outlive it.
    void Configure(UpdateService& service) {
        service.SetFeedUrl(s_server->Url("/feed.json"));
        service.SetPrefsPath(m_prefs);
        service.SetDownloadDir(m_downloads);
        service.SetCurrentVersion("1.7.0");
        service.SetInstalledBuild(true);
        service.SetInstalledByLauncher(false);
        // A folder is shown by the file manager's call; the desktop's opener is for web pages.
        service.SetOpenFolder([this](const std::string& folder) {
            m_opened.push_back(folder);
            return true;
        });
        service.SetShellOpen([this](const std::string& target) {
            // Both openers write to the same list. The prefix makes a folder sent through the
            // wrong one show up as a different string when a test compares the list with the bare
            // path.
            m_opened.push_back("desktop opener: " + target);
            return true;
        });
    }

    // Runs a check of the served feed to its end.
    static UpdateStatus Check(UpdateService& service) {
        service.CheckNow();
        // The check runs on a worker, so the status is read after the worker has ended. EXPECT is
        // used because gtest's ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(service.WaitForWorkers(60));
        return service.GetStatus();
    }
    static UpdateStatus Download(UpdateService& service) {
        // Needs a check that found a release first, since the address, digest and signature come
        // from the feed. It waits like Check does and returns the status the worker left.
        service.StartDownload();
        EXPECT_TRUE(service.WaitForWorkers(60));
        return service.GetStatus();
    }

    // The version is fixed at 1.8.0, so a signature passes if it was made for that version and
    // this digest. An empty signature leaves the key out of the feed altogether, which is the
    // unsigned case.
    static nlohmann::json Release(const std::string& url, const std::string& sha, const std::string& signature) {
        nlohmann::json feed{{"version", "1.8.0"}, {"url", url}, {"sha256", sha}, {"notes", "Faster."}};
        if (!signature.empty()) feed["signature"] = signature;
        return feed;
    }

    static inline TempFolder* s_folder = nullptr;
    static inline test::TestAuthority* s_authority = nullptr;
    static inline test::ReleaseSigner* s_signer = nullptr;
    static inline test::LocalHttpsServer* s_server = nullptr;
    static inline std::mutex s_feedMutex;
    static inline std::string s_feed;
    // Atomic because the server's threads raise it while the test's thread reads it. It runs on
    // across tests, so a test compares it with a value taken earlier, not with zero.
    static inline std::atomic<int> s_installerHits{0};

    std::unique_ptr<ScopedEnv> m_caFile;
    std::unique_ptr<TempFolder> m_work;
    std::string m_prefs;
    std::string m_downloads;
    std::vector<std::string> m_opened;
};

TEST_F(UpdateDownloadTest, ChecksAgainstTheHttpsFeed) {
    struct Case {
        const char* name;
        std::string feed;
        std::string feedUrl;  // empty: the served feed
        UpdateStatus status;
        // A prefix of the expected text, since the connection failure ends with details that
        // depend on the transport. An empty string means that no error text may be set.
        std::string error;
        std::string latest;
    };
    // "1.6" against 1.7.0 shows that a version with fewer parts still compares, and that the
    // latest version is reported as the feed wrote it. The nested arrays and the 200000-digit
    // version are hostile sizes that must end as ordinary check failures, not as a crash.
    const Case cases[] = {
        {"newer", R"({"version": "1.8.0", "notes": "Faster."})", "", UpdateStatus::UpdateAvailable, "", "1.8.0"},
        {"same", R"({"version": "1.7.0"})", "", UpdateStatus::UpToDate, "", "1.7.0"},
        {"older", R"({"version": "1.6"})", "", UpdateStatus::UpToDate, "", "1.6"},
        {"malformed", R"({"version": "1.8.0", )", "", UpdateStatus::CheckFailed, "The update feed couldn't be read.", ""},
        {"too deep", std::string(100000, '[') + std::string(100000, ']'), "", UpdateStatus::CheckFailed,
         "The update feed couldn't be read.", ""},
        {"huge version", R"({"version": ")" + std::string(200000, '1') + R"(.0"})", "", UpdateStatus::CheckFailed,
         "The update feed has no valid version.", ""},
        {"unreachable", "", "https://127.0.0.1:1/feed.json", UpdateStatus::CheckFailed, "Couldn't contact the update server (", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeFeed(c.feed);
        // Read again for each case because a successful check rewrites the file, and the same file
        // serves the whole table.
        const std::string before = ReadAll(m_prefs);
        auto service = MakeService();
        if (!c.feedUrl.empty()) service->SetFeedUrl(c.feedUrl);
        EXPECT_EQ(Check(*service), c.status);
        EXPECT_TRUE(service->GetErrorText().starts_with(c.error)) << service->GetErrorText();
        if (c.error.empty()) {
            // Every string starts with the empty string, so the prefix comparison above proves
            // nothing for the successful cases and the text is tested for emptiness here.
            EXPECT_TRUE(service->GetErrorText().empty());
        }
        EXPECT_EQ(service->GetLatestVersion(), c.latest);
        const nlohmann::json prefs = ReadJsonObjectFile(m_prefs);
        if (c.status == UpdateStatus::CheckFailed) {
            // Compares the raw bytes, so even a rewrite with equal values but different layout
            // would fail.
            EXPECT_EQ(ReadAll(m_prefs), before) << "a failed check leaves the preferences alone";
        } else {
            EXPECT_TRUE(prefs["updates"]["lastCheck"].is_number_integer()) << prefs.dump();
            EXPECT_EQ(prefs["updates"]["autoCheck"], false) << "other keys are kept";
        }
    }
}

TEST_F(UpdateDownloadTest, ASkippedVersionIsOfferedOnlyWhenMandatory) {
    ServeFeed(R"({"version": "1.8.0"})");
    auto service = MakeService();
    ASSERT_EQ(Check(*service), UpdateStatus::UpdateAvailable);
    // Skipping takes effect at once: the offer is withdrawn without another check. The later check
    // gives the same answer because the choice is remembered.
    service->SkipVersion("1.8.0");
    EXPECT_EQ(service->GetStatus(), UpdateStatus::UpToDate);
    EXPECT_TRUE(service->IsVersionSkipped("1.8.0"));
    EXPECT_EQ(Check(*service), UpdateStatus::UpToDate);
    ServeFeed(R"({"version": "1.8.0", "mandatory": true})");
    // The skip is still recorded here, but a mandatory release overrides it. The next feed shows
    // the other limit: a skip covers one exact version, so 1.8.1 is offered although 1.8.0 was
    // refused.
    EXPECT_EQ(Check(*service), UpdateStatus::UpdateAvailable);
    ServeFeed(R"({"version": "1.8.1"})");
    EXPECT_EQ(Check(*service), UpdateStatus::UpdateAvailable) << "a newer version than the skipped one is offered again";
}

TEST_F(UpdateDownloadTest, OnlyASignedInstallerWithTheFeedsDigestIsKept) {
    const std::string sha = test::Sha256Hex(Installer());
    const std::string good = Signature("1.8.0", sha);
    // The query and fragment are there to show that neither ends up in the file name: the
    // installer is expected at "setup.bin".
    const std::string url = s_server->Url("/setup.bin?token=1#part");
    struct Case {
        const char* name;
        nlohmann::json feed;
        uint64_t maxBytes;
        UpdateStatus status;
        std::string error;
    };
    const std::string notDownloaded = "The update could not be downloaded: ";
    // Each failing row breaks one thing and leaves the rest valid, so the message shows which
    // check caught it. The wrong digest is properly signed, for example, so it fails on the body
    // and not on the signature. For the endless body, sixteen 64 KiB blocks fill the 1 MiB cap, so
    // the next one goes over it.
    const Case cases[] = {
        {"signed", Release(url, sha, good), kMaxInstallerBytes, UpdateStatus::ReadyToInstall, ""},
        {"redirect chain", Release(s_server->Url("/hop/3"), sha, good), kMaxInstallerBytes, UpdateStatus::ReadyToInstall, ""},
        {"tampered body", Release(s_server->Url("/tampered.bin"), sha, good), kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         "The downloaded update failed its integrity check and will not be installed."},
        {"wrong digest in the feed", Release(url, test::Sha256Hex("other"), Signature("1.8.0", test::Sha256Hex("other"))),
         kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         "The downloaded update failed its integrity check and will not be installed."},
        {"signature of another version", Release(url, sha, Signature("1.7.9", sha)), kMaxInstallerBytes,
         UpdateStatus::DownloadFailed, "The update's signature is not valid, so it won't be installed."},
        {"signature that is not hex", Release(url, sha, std::string(128, 'x')), kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         "The update's signature is not valid, so it won't be installed."},
        {"unsigned", Release(url, sha, ""), kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         "The update is not signed, so it won't be installed."},
        {"endless redirects", Release(s_server->Url("/hop/50"), sha, good), kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         notDownloaded + "Contacting the server: the server redirected too many times"},
        {"redirect to http", Release(s_server->Url("/to-http"), sha, good), kMaxInstallerBytes, UpdateStatus::DownloadFailed,
         notDownloaded + "Refusing an insecure (http://) update address: http://127.0.0.1:1/setup.bin. Updates are only "
                         "fetched over HTTPS."},
        {"over the size cap", Release(url, sha, good), 4096, UpdateStatus::DownloadFailed,
         notDownloaded + "The download is larger than allowed"},
        {"endless body", Release(s_server->Url("/endless"), sha, good), 1 << 20, UpdateStatus::DownloadFailed,
         notDownloaded + "The download is larger than allowed"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeFeed(c.feed.dump());
        // Each case gets its own folder, so an installer kept by an earlier row can't upset the
        // later check that the folder is empty. It is set before MakeService because Configure
        // copies the member into the service.
        m_downloads = *m_work / ("cache" + std::to_string(index++) + "/ZorvEngine/updates");
        auto service = MakeService();
        service->SetMaxDownloadBytes(c.maxBytes);
        // A check succeeds even for a release whose signature is missing or bad: the offer is made
        // first, and the refusal comes from the download.
        ASSERT_EQ(Check(*service), UpdateStatus::UpdateAvailable) << service->GetErrorText();
        ASSERT_EQ(service->GetInstallKind(), InstallKind::Installer);
        const int hitsBefore = s_installerHits;
        EXPECT_EQ(Download(*service), c.status);
        EXPECT_EQ(service->GetErrorText(), c.error);
        // The name comes from the address in the feed, not from where the redirects end, so
        // "/hop/3" is saved as "3" although its bytes come from "/setup.bin".
        const std::string path = m_downloads + (std::string(c.name) == "redirect chain" ? "/3" : "/setup.bin");
        struct stat folder {};
        // lstat doesn't follow links, so the mode is that of the entry itself. The test is
        // conditional because a refused download may not have created the folder at all.
        if (::lstat(m_downloads.c_str(), &folder) == 0) {
            EXPECT_EQ(folder.st_mode & 0777, 0700u);
        }
        if (c.status == UpdateStatus::ReadyToInstall) {
            EXPECT_EQ(service->GetInstallerPath(), path);
            EXPECT_EQ(ReadAll(path), Installer());
            struct stat file {};
            ASSERT_EQ(::lstat(path.c_str(), &file), 0);
            // The file may be read and written by its owner and nobody else, which keeps other
            // users from replacing the bytes between the check and the install.
            EXPECT_EQ(file.st_mode & 0777, 0600u);
            std::string error;
            // The list belongs to the fixture and collects over the whole table, so it is cleared
            // to leave just what this install opens.
            m_opened.clear();
            EXPECT_TRUE(service->InstallDownloaded(error)) << error;
            EXPECT_EQ(m_opened, std::vector<std::string>{m_downloads}) << "the folder is shown, nothing is run";
        } else {
            EXPECT_TRUE(service->GetInstallerPath().empty());
            EXPECT_TRUE(!fs::exists(m_downloads) || fs::is_empty(m_downloads)) << "nothing that failed its checks stays";
            std::string error;
            // A refused download must also leave nothing to install: the call fails with its own
            // message instead of repeating the download's error.
            EXPECT_FALSE(service->InstallDownloaded(error));
            EXPECT_EQ(error, "No verified update has been downloaded.");
        }
        if (std::string(c.name) == "unsigned") {
            EXPECT_EQ(s_installerHits, hitsBefore) << "an unsigned installer is not fetched";
        }
    }
}

TEST_F(UpdateDownloadTest, AnInstallerChangedAfterItsCheckIsRefused) {
    const std::string sha = test::Sha256Hex(Installer());
    ServeFeed(Release(s_server->Url("/setup.bin"), sha, Signature("1.8.0", sha)).dump());
    auto service = MakeService();
    ASSERT_EQ(Check(*service), UpdateStatus::UpdateAvailable);
    ASSERT_EQ(Download(*service), UpdateStatus::ReadyToInstall) << service->GetErrorText();
    {
        // Opening for both reading and writing changes the byte in place without truncating, so
        // the file keeps its length. The inner block closes the stream, which puts the change on
        // disk before the service reads the file again.
        std::fstream file(service->GetInstallerPath(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(10);
        file.put('!');
    }
    std::string error;
    // The file passed its checks when it was downloaded, so this refusal shows that the digest is
    // worked out again at install time and the earlier result isn't relied on.
    EXPECT_FALSE(service->InstallDownloaded(error));
    EXPECT_EQ(error,
              "The update's hash doesn't match, so it won't be installed (the file may be damaged or tampered with). "
              "Download it again and retry.");
    // The service leaves ReadyToInstall after the mismatch, so the changed file is no longer
    // offered and a new download can start.
    EXPECT_EQ(service->GetStatus(), UpdateStatus::DownloadFailed);
    EXPECT_TRUE(m_opened.empty());
    // Retrying downloads afresh over the changed file.
    EXPECT_EQ(Download(*service), UpdateStatus::ReadyToInstall);
    EXPECT_TRUE(service->InstallDownloaded(error)) << error;
}

// The program's own key is the only one that vouches for an installer: one the
// preferences name, as anyone who can write that file could, is not trusted.
TEST_F(UpdateDownloadTest, OnlyTheBuiltInKeyVouchesForAnInstaller) {
    const std::string sha = test::Sha256Hex(Installer());
    ServeFeed(Release(s_server->Url("/setup.bin"), sha, Signature("1.8.0", sha)).dump());
    // Replaces the preferences with a file that names the very key the release was signed with. If
    // the service took keys from there, the download below would succeed.
    std::ofstream(m_prefs) << nlohmann::json{{"updates", {{"signingKey", s_signer->PublicKeyHex()}}}}.dump();
    // Built without a key argument, so it checks against the built-in key. Configure leaves the
    // key alone.
    UpdateService service;  // as the editor makes it
    Configure(service);
    ASSERT_EQ(Check(service), UpdateStatus::UpdateAvailable) << service.GetErrorText();
    EXPECT_EQ(Download(service), UpdateStatus::DownloadFailed);
    EXPECT_EQ(service.GetErrorText(), "The update's signature is not valid, so it won't be installed.");
    EXPECT_TRUE(!fs::exists(m_downloads) || fs::is_empty(m_downloads)) << "nothing refused stays";
    std::string error;
    EXPECT_FALSE(service.InstallDownloaded(error));
    EXPECT_TRUE(m_opened.empty());

    // Given that key by the test, a service takes the same release: the refusal was the key's.
    auto trusting = MakeService();
    ASSERT_EQ(Check(*trusting), UpdateStatus::UpdateAvailable);
    EXPECT_EQ(Download(*trusting), UpdateStatus::ReadyToInstall) << trusting->GetErrorText();
}

// The editor's Software Update window, its status bar item and its console
// command, through a signed release's download to the folder it is shown in.
TEST_F(UpdateDownloadTest, TheSoftwareUpdateWindowTakesASignedReleaseToItsFolder) {
    const std::string sha = test::Sha256Hex(Installer());
    ServeFeed(Release(s_server->Url("/hop/2"), sha, Signature("1.8.0", sha)).dump());
    test::CapturedLog log;
    EditorApp editor;
    UpdateChecker checker(s_signer->PublicKeyHex());
    // Set up before the first command runs, so the check goes to the local server and the openers
    // record targets instead of reaching the desktop.
    Configure(checker.Service());
    ui::Gui gui;
    gui.font = &ui::test::TestFont();
    // Nothing draws by itself here, so the test steps the frames. Each one draws the status bar
    // item and then the window, as both belong to the same checker.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            gui.NewFrame(ui::GuiInput{}, 800.0f, 450.0f);
            checker.DrawStatusBarItem(editor.Context(), gui);
            checker.Draw(editor.Context(), gui);
            gui.EndFrame();
        }
    };
    std::vector<EditorConsoleCommand> commands = checker.ConsoleCommands();
    const auto console = [&](const std::string& name, const std::vector<std::string>& args) {
        for (EditorConsoleCommand& c : commands)
            if (c.name == name) return c.run(editor.Context(), args);
        // An unknown name comes back as text, so a renamed command fails the comparison with a
        // readable message.
        return std::string("no command ") + name;
    };
    // Waits for the worker, draws two frames so the window has caught up with the new status, then
    // asks for a description of what is shown.
    const auto waitAndState = [&] {
        EXPECT_TRUE(console("editor.update", {"wait", "60"}).find("still running") == std::string::npos);
        frames(2);
        return console("editor.update", {"state"});
    };

    EXPECT_EQ(console("editor.updates", {}), "checking");
    std::string state = waitAndState();
    // The state text is tested at its start and its end, which leaves the middle free to hold
    // lines this test doesn't depend on.
    EXPECT_TRUE(state.starts_with("UpdateAvailable, dialog shown: ZorvEngine 1.8.0 is available. You have 1.7.0. |")) << state;
    EXPECT_TRUE(state.ends_with("| Faster. | buttons: [Skip This Version] [Later] [Download && Install] status bar: "
                                "[Update available: ZorvEngine 1.8.0]"))
        << state;
    // The label reaches the command as three arguments and is matched as one, "Download &&
    // Install". The reply already says Downloading, so the press starts the worker before it
    // returns.
    EXPECT_TRUE(console("editor.update", {"press", "Download", "&&", "Install"}).starts_with("pressed Download && Install -> Downloading"));
    state = waitAndState();
    EXPECT_TRUE(state.starts_with("ReadyToInstall, dialog shown: ZorvEngine 1.8.0 has been downloaded and verified.")) << state;
    EXPECT_TRUE(state.ends_with("status bar: [Update available: ZorvEngine 1.8.0]")) << state;
    EXPECT_TRUE(m_opened.empty()) << "nothing is shown before it is asked for";

    EXPECT_TRUE(console("editor.update", {"press", "Open", "Folder"}).starts_with("pressed Open Folder"));
    frames(2);
    // Shown, the folder closes the dialog; the download stays ready.
    state = console("editor.update", {"state"});
    // The ready status outlives the dialog, so hiding the window doesn't throw away the verified
    // file.
    EXPECT_TRUE(state.starts_with("ReadyToInstall, dialog hidden: ")) << state;
    EXPECT_EQ(m_opened, std::vector<std::string>{m_downloads}) << "the folder is shown; nothing is run";
    // The file is named "2" after the last part of "/hop/2", and both log lines give its full
    // path.
    EXPECT_TRUE(log.Contains("Update 1.8.0: downloaded and verified (" + m_downloads + "/2)")) << log.Dump();
    EXPECT_TRUE(log.Contains("Update 1.8.0: installer verified, its folder opened (" + m_downloads + "/2)")) << log.Dump();
    EXPECT_EQ(ReadAll(m_downloads + "/2"), Installer());
    struct stat folder {};
    ASSERT_EQ(::stat(m_downloads.c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    const nlohmann::json prefs = ReadJsonObjectFile(m_prefs);
    EXPECT_TRUE(prefs["updates"]["lastCheck"].is_number_integer()) << prefs.dump();
    EXPECT_EQ(prefs["updates"]["autoCheck"], false) << "the check keeps the other keys";
}

TEST_F(UpdateDownloadTest, TheDownloadFolderMustBeThisUsersOwn) {
    const std::string sha = test::Sha256Hex(Installer());
    ServeFeed(Release(s_server->Url("/setup.bin"), sha, Signature("1.8.0", sha)).dump());
    // A link where the folder should be, as another user could plant in a shared place.
    fs::create_directories(*m_work / "elsewhere");
    // Both folders can be written to; what differs is that one path is a link. It has to be
    // refused even though its target is a real folder of this user.
    fs::create_directory_symlink(*m_work / "elsewhere", *m_work / "linked");
    fs::create_directories(*m_work / "open");
    fs::permissions(*m_work / "open", fs::perms::all);
    struct Case {
        std::string folder;
        UpdateStatus status;
    };
    // The link is refused outright, while a real folder with wide permissions is accepted and then
    // narrowed, as the checks after the loop confirm.
    for (const Case& c : {Case{*m_work / "linked", UpdateStatus::DownloadFailed}, Case{*m_work / "open", UpdateStatus::ReadyToInstall}}) {
        SCOPED_TRACE(c.folder);
        auto service = MakeService();
        // Overrides the folder that MakeService set; the rest of the setup stays the same.
        service->SetDownloadDir(c.folder);
        ASSERT_EQ(Check(*service), UpdateStatus::UpdateAvailable);
        EXPECT_EQ(Download(*service), c.status) << service->GetErrorText();
    }
    // The download has to stop before it writes, not clean up after, or files would pass through
    // the link into its target.
    EXPECT_TRUE(fs::is_empty(*m_work / "elsewhere"));
    EXPECT_EQ(fs::status(*m_work / "open").permissions() & fs::perms::all, fs::perms::owner_all) << "an open folder is made private";
}

TEST_F(UpdateDownloadTest, CancellingOrShuttingDownStopsTheDownload) {
    const std::string sha = test::Sha256Hex(Installer());
    ServeFeed(Release(s_server->Url("/endless"), sha, Signature("1.8.0", sha)).dump());
    auto service = MakeService();
    ASSERT_EQ(Check(*service), UpdateStatus::UpdateAvailable);
    service->StartDownload();
    EXPECT_EQ(service->GetStatus(), UpdateStatus::Downloading);
    EXPECT_EQ(service->GetDownloadProgress(), -1.0f) << "neither the feed nor the server gives a size";
    service->StartDownload();  // ignored while one runs
    service->CheckNow();       // so is a check
    EXPECT_EQ(service->GetStatus(), UpdateStatus::Downloading);
    service->CancelDownload();
    // Cancelling just asks: the worker notices at its next progress call, so the status and the
    // folder are tested after it has ended.
    ASSERT_TRUE(service->WaitForWorkers(60));
    // A cancelled download goes back to UpdateAvailable, not to DownloadFailed, which is what lets
    // it be started again below without another check.
    EXPECT_EQ(service->GetStatus(), UpdateStatus::UpdateAvailable);
    EXPECT_EQ(service->GetErrorText(), "Download cancelled.");
    // is_empty throws when the path doesn't exist, so this also shows that the folder was created
    // and that the partial file is gone.
    EXPECT_TRUE(fs::is_empty(m_downloads));

    // Destroying the service mid-download cancels and waits for the worker.
    service->StartDownload();
    EXPECT_EQ(service->GetStatus(), UpdateStatus::Downloading);
    // The body never ends, so this would hang if the destructor waited without cancelling first.
    service.reset();
    EXPECT_TRUE(fs::is_empty(m_downloads));
}

// The progress callable alone, as the download thread calls it: each call
// publishes what arrived, a total of 0 keeps the last one, a cancel answers false.
TEST(UpdateProgressRelay, PublishesTheCountsAndCarriesTheCancelBack) {
    UpdateState state;
    state.bytesTotal = 999;  // what the feed announced
    // The callable keeps working on this state after it is made: a cancel set later is seen by it.
    // The state must therefore outlive the callable.
    const platform::HttpProgressCallback progress = MakeDownloadProgress(state);
    const struct {
        uint64_t received, total;
        bool cancelBefore;
        uint64_t shownReceived, shownTotal;
        bool goOn;
    } calls[] = {
        {0, 0, false, 0, 999, true},        // before the transfer: the feed's size stays
        {100, 5000, false, 100, 5000, true},  // the server's size replaces it
        {2000, 0, false, 2000, 5000, true},   // no total: the last one stays
        {4000, 0, true, 4000, 5000, false},   // cancelled: the count still lands
        {4500, 6000, true, 4500, 6000, false},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.received);
        // The flag is set but never cleared, so rows that cancel must come last. The fifth row
        // shows that a call after the cancel still publishes 4500 of 6000 and again answers false.
        if (c.cancelBefore) state.cancelRequested = true;
        EXPECT_EQ(progress(c.received, c.total), c.goOn);
        EXPECT_EQ(state.bytesReceived.load(), c.shownReceived);
        EXPECT_EQ(state.bytesTotal.load(), c.shownTotal);
    }
}

// A cancel asked for before the transfer starts stops it at the first call:
// nothing is written and the download fails as cancelled.
TEST_F(UpdateDownloadTest, ACancelBeforeTheTransferStopsItAtTheFirstCall) {
    UpdateState state;
    state.cancelRequested = true;
    std::vector<uint64_t> seen;
    const platform::HttpProgressCallback relay = MakeDownloadProgress(state);
    const std::string path = *m_work / "early.bin";
    // Calls the transfer function directly, without a service, but still relies on the fixture's
    // certificate setting to reach the local server.
    const platform::HttpResult result = platform::HttpDownloadToFile(
        s_server->Url("/setup.bin"), path,
        [&](uint64_t received, uint64_t total) {
            // Records each call before passing it on, so the test can tell a transfer stopped at
            // the first call from one stopped a little later.
            seen.push_back(received);
            return relay(received, total);
        });
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Cancelled"), std::string::npos) << result.error;
    ASSERT_EQ(seen.size(), 1u);
    // Zero bytes at the first call means the callback is asked once before any of the body
    // arrives, which is the chance to stop without creating the file.
    EXPECT_EQ(seen[0], 0u);
    EXPECT_EQ(state.bytesReceived.load(), 0u);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(UpdateDownloadTest, PreferenceWritersNeverLoseEachOthersKeys) {
    // The update worker and the main thread rewrite the same file at once.
    constexpr int kRounds = 40;
    std::thread worker([this] {
        // Each edit reads the file, changes it and writes it back. If two edits overlapped, the
        // later write would drop the other's key, so EditPrefsFile has to make the whole sequence
        // exclusive.
        for (int i = 0; i < kRounds; ++i) (void)EditPrefsFile(m_prefs, [i](nlohmann::json& p) { p["worker" + std::to_string(i)] = i; });
    });
    for (int i = 0; i < kRounds; ++i) (void)EditPrefsFile(m_prefs, [i](nlohmann::json& p) { p["main" + std::to_string(i)] = i; });
    // The file is read after both writers are done. It should then hold 80 new keys, 40 from each
    // thread, beside the "updates" object SetUp wrote.
    worker.join();
    const nlohmann::json prefs = ReadJsonObjectFile(m_prefs);
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_TRUE(prefs.contains("worker" + std::to_string(i))) << i;
        EXPECT_TRUE(prefs.contains("main" + std::to_string(i))) << i;
    }
    EXPECT_TRUE(prefs["updates"].is_object());
    // Looks for leftover temporary files, which would mean that a write was begun and not finished
    // or tidied up.
    for (const auto& entry : fs::directory_iterator(m_work->Path()))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

// Shutting down waits for a running check: its worker never outlives the service.
TEST(UpdateShutdown, TheServiceWaitsForItsCheckWorker) {
    TempFolder folder;
    auto service = std::make_unique<UpdateService>();
    service->SetFeedUrl("https://updates.test/feed.json");
    service->SetPrefsPath(folder / "prefs.json");
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    // Replaces the network with a fetch that blocks until the test lets it go, so the worker is
    // certain to be busy when the service is destroyed. The flags are atomic because the worker
    // and the test's threads share them.
    service->SetFeedFetch([&](const std::string&, const platform::HttpRequestOptions&) {
        while (!release) std::this_thread::yield();
        ended = true;
        platform::HttpResult result;
        result.error = "offline";
        return result;
    });
    service->CheckNow();
    ASSERT_EQ(service->GetStatus(), UpdateStatus::Checking);
    // Another thread has to set the flag, because the reset below blocks this one until the worker
    // ends. Setting it after the reset on this thread would never be reached.
    std::thread releaser([&] { release = true; });
    service.reset();
    // Set just before the fetch returns. Had the destructor not waited, this could still be false,
    // and the worker would go on using a destroyed service.
    EXPECT_TRUE(ended) << "the destructor returned before its worker ended";
    releaser.join();
}

TEST(UpdateSignature, OnlyTheKeysSignatureOfThisVersionAndDigestPasses) {
    test::ReleaseSigner signer;
    test::ReleaseSigner other;
    const std::string sha = test::Sha256Hex("installer");
    const std::string good = signer.Sign(SignatureMessage("1.8.0", sha));
    struct Case {
        std::string version, sha, signature, key;
        bool ok;
    };
    // After the valid row, each row changes one input: the version, the digest, the key, a
    // signature cut to 126 characters, a key whose first two characters aren't hex, and the
    // built-in key. The malformed ones must give an error like the others.
    const Case cases[] = {
        {"1.8.0", sha, good, signer.PublicKeyHex(), true},
        {"1.8.1", sha, good, signer.PublicKeyHex(), false},
        {"1.8.0", test::Sha256Hex("other"), good, signer.PublicKeyHex(), false},
        {"1.8.0", sha, good, other.PublicKeyHex(), false},
        {"1.8.0", sha, good.substr(0, 126), signer.PublicKeyHex(), false},
        {"1.8.0", sha, good, "zz" + signer.PublicKeyHex().substr(2), false},
        {"1.8.0", sha, good, BuiltInSigningKey(), false},
    };
    // The function returns the reason for a refusal, so an empty string is the passing answer.
    for (const Case& c : cases) EXPECT_EQ(CheckReleaseSignature(c.version, c.sha, c.signature, c.key).empty(), c.ok) << c.version << " " << c.key;
}

TEST(UpdateInstallerName, TheAddressNamesTheFileUnlessItIsUnsafe) {
    // The name is the last part of the path once the query and fragment are cut off. It gives way
    // to one built from the version when it is empty, a lone dot, holds "..", a backslash or a
    // colon, starts with a dash that a command could take for an option, or is 300 characters
    // long, beyond the 255 bytes common file systems allow.
    const std::pair<std::string, std::string> cases[] = {
        {"https://h/dl/ZorvSetup.exe?sig=1#x", "ZorvSetup.exe"},
        {"https://h/dl/", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/a..b.exe", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/a\\b.exe", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/c:b.exe", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/-rf", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/.", "ZorvEngine-1.8.0-Setup.exe"},
        {"https://h/dl/" + std::string(300, 'a'), "ZorvEngine-1.8.0-Setup.exe"},
    };
    for (const auto& [url, name] : cases) EXPECT_EQ(DownloadFileName(url, "1.8.0"), name) << url;
}

TEST(UpdateSchedule, AutomaticChecksComeAMinuteAfterStartThenDaily) {
    TempFolder folder;
    // SetAutoCheck below is given no path, so the user-data root is moved into the temporary
    // folder for the length of the test.
    ScopedEnv root("ZORV_USER_DATA_ROOT", folder.Path().string());
    struct Case {
        bool preference;
        bool launcher;
        std::vector<std::pair<double, int>> ticks;  // (now, checks so far)
    };
    // The first row checks at 60 seconds and again a day later, at 86460. The fetch fails each
    // time, yet 3600 still shows one check, so a failure isn't retried early. The other rows never
    // check: one has the preference off, the other was installed by the launcher.
    const Case cases[] = {
        {true, false, {{0.0, 0}, {59.0, 0}, {60.0, 1}, {3600.0, 1}, {60.0 + 86400.0, 2}}},
        {false, false, {{0.0, 0}, {60.0, 0}, {120.0, 0}, {100000.0, 0}}},
        {true, true, {{0.0, 0}, {60.0, 0}, {100000.0, 0}}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetAutoCheck(c.preference));
        UpdateService service;
        service.SetFeedUrl("https://updates.test/feed.json");
        service.SetPrefsPath(folder / "prefs.json");
        service.SetInstalledByLauncher(c.launcher);
        std::atomic<int> fetches{0};
        service.SetFeedFetch([&](const std::string&, const platform::HttpRequestOptions&) {
            ++fetches;
            platform::HttpResult result;
            result.error = "offline";
            return result;
        });
        // This is the program's own switch, separate from the user's preference set by
        // SetAutoCheck. Both must be on, so the second row shows the preference alone holding
        // checks back.
        service.SetAutoCheckEnabled(true);
        for (const auto& [now, checks] : c.ticks) {
            // The time is handed in, so a day passes without waiting. The worker is awaited after
            // each tick, which keeps the count settled and leaves no check running into the next
            // tick.
            service.Tick(now);
            ASSERT_TRUE(service.WaitForWorkers(30));
            EXPECT_EQ(fetches, checks) << "at " << now << " preference " << c.preference << " launcher " << c.launcher;
        }
    }
}

TEST(UpdateSchedule, OnlyBothFlagsMakeAnActiveScheduleOfAMinuteThenADay) {
    const struct {
        bool enabled, autoCheck, active;
        double initialDelay, interval;
    } cases[] = {
        {true, true, true, 60.0, 86400.0},
        {true, false, false, 0.0, 0.0},
        {false, true, false, 0.0, 0.0},
        {false, false, false, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const CheckSchedule schedule = MakeCheckSchedule(c.enabled, c.autoCheck);
        EXPECT_EQ(schedule.active, c.active) << c.enabled << c.autoCheck;
        EXPECT_EQ(schedule.initialDelay, c.initialDelay);
        EXPECT_EQ(schedule.interval, c.interval);
    }
}

TEST(ZorvdeckLookup, TheVariableThenTheUsersDataFolder) {
    TempFolder folder;
    fs::create_directories(folder.Path() / "data/Zorvdeck");
    // Written as a plain file without execute permission, so the lookup is satisfied by a regular
    // file at this path.
    std::ofstream(folder / "data/Zorvdeck/Zorvdeck") << "#!/bin/sh\n";
    std::ofstream(folder / "custom") << "#!/bin/sh\n";
    struct Case {
        // Tells a variable that isn't set (nullopt) from one set to an empty string. Both are
        // expected to fall through to the data folder.
        std::optional<std::string> variable;
        bool installed;
        std::string found;
    };
    // A variable that names an existing file wins over the data folder. One that names a folder or
    // a missing file is passed over and the installed copy is found instead. With neither
    // available, the result is an empty string.
    const Case cases[] = {
        {folder / "custom", true, folder / "custom"},
        {folder.Path().string(), true, folder / "data/Zorvdeck/Zorvdeck"},  // a folder is ignored
        {folder / "missing", true, folder / "data/Zorvdeck/Zorvdeck"},
        {std::string(), false, ""},
        {std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        // Both variables are held for one round of the loop, so a case can't see the settings of
        // the one before it.
        ScopedEnv exe("ZORVDECK_EXE", c.variable);
        ScopedEnv data("XDG_DATA_HOME", c.installed ? folder / "data" : folder / "nothing");
        EXPECT_EQ(FindZorvdeckExecutable(), c.found) << c.variable.value_or("(unset)");
    }
    // Without the launcher its web page is opened.
    ScopedEnv exe("ZORVDECK_EXE", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", folder / "nothing");
    UpdateService service;
    std::vector<std::string> opened;
    service.SetShellOpen([&](const std::string& target) {
        opened.push_back(target);
        // Answers false on purpose, so the test can see that OpenLauncher passes the opener's
        // result on to its caller.
        return false;
    });
    EXPECT_FALSE(service.OpenLauncher()) << "the shell's answer";
    EXPECT_EQ(opened, std::vector<std::string>{kZorvdeckWebPage});
}

// The dialog's lines and buttons for what a check found.
TEST(UpdateDialogContent, WhatACheckFoundDecidesTheLinesAndButtons) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::string feed;
        bool launcher;
        bool installed;
        std::string skipped;
        std::vector<std::string> lines;
        std::vector<std::string> buttons;
    };
    const std::string fromSource =
        "This editor was built from source: get the new release from the download page (sign in with your Quarnel account), "
        "then rebuild.";
    // A mandatory release loses its skip button, and its timestamp is cut to the day. The download
    // button needs an address, a digest and an installed build: the same feed on a source build
    // gives the download page instead. Notes of 1 MiB are cut to 16384 characters plus "...",
    // which bounds the text the window has to lay out.
    const Case cases[] = {
        {"same", R"({"version": "1.7.0"})", false, false, "", {"ZorvEngine 1.7.0 is up to date."}, {"OK"}},
        {"older", R"({"version": "1.6.0"})", false, false, "", {"ZorvEngine 1.7.0 is up to date.", "The newest release is 1.6.0."}, {"OK"}},
        {"skipped", R"({"version": "1.8.0"})", false, false, "1.8.0",
         {"ZorvEngine 1.7.0 is up to date.", "Version 1.8.0 is available but you chose to skip it."}, {"OK"}},
        {"mandatory", R"({"version": "1.8.0", "mandatory": true, "date": "2026-12-01T10:00:00Z"})", false, false, "",
         {"ZorvEngine 1.8.0 is available. You have 1.7.0.", "This update is required.", "Released 2026-12-01", fromSource},
         {"Later", "Open Download Page"}},
        {"launcher", R"({"version": "1.8.0"})", true, false, "",
         {"ZorvEngine 1.8.0 is available. You have 1.7.0.",
          "This editor was installed by Zorvdeck, which installs its patches for you. A new version installs beside this one "
          "from Zorvdeck's ZorvEngine section, so projects made with this version keep opening in it."},
         {"Skip This Version", "Later", "Open Zorvdeck"}},
        {"installer", R"({"version": "1.8.0", "url": "https://h/s.exe", "sha256": ")" + std::string(64, 'a') + R"(", "notes": "n"})",
         false, true, "", {"ZorvEngine 1.8.0 is available. You have 1.7.0.", "n"}, {"Skip This Version", "Later", "Download && Install"}},
        {"source build with an installer", R"({"version": "1.8.0", "url": "https://h/s.exe", "sha256": ")" + std::string(64, 'a') + R"("})",
         false, false, "", {"ZorvEngine 1.8.0 is available. You have 1.7.0.", fromSource}, {"Skip This Version", "Later", "Open Download Page"}},
        {"failed", "{", false, false, "", {"Couldn't check for updates.", "The update feed couldn't be read."}, {"Retry", "Close"}},
        {"huge notes", R"({"version": "1.8.0", "notes": ")" + std::string(1 << 20, 'x') + R"("})", false, false, "",
         {"ZorvEngine 1.8.0 is available. You have 1.7.0.", std::string(16 * 1024, 'x') + "...", fromSource},
         {"Skip This Version", "Later", "Open Download Page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own preferences file, so a version skipped in one doesn't hide the
        // release in another.
        const std::string prefs = folder / (std::string(c.name) + ".json");
        if (!c.skipped.empty()) {
            // The skip is on disk before the check starts, as it would be from an earlier session,
            // so the check has to read it from there.
            ASSERT_TRUE(WriteSkippedVersion(prefs, c.skipped));
        }
        UpdateService service;
        service.SetFeedUrl("https://updates.test/feed.json");
        service.SetPrefsPath(prefs);
        service.SetCurrentVersion("1.7.0");
        service.SetInstalledByLauncher(c.launcher);
        service.SetInstalledBuild(c.installed);
        // A copy captured by value, so the fetch owns the text it returns from the worker's
        // thread.
        const std::string feed = c.feed;
        service.SetFeedFetch([feed](const std::string&, const platform::HttpRequestOptions&) {
            platform::HttpResult result;
            result.ok = true;
            result.body = feed;
            return result;
        });
        // Taken before the first check, this shows that Content gives at least one line even when
        // no result exists yet.
        EXPECT_EQ(UpdateDialog::Content(service)[0].text, "Checking for updates...");
        service.CheckNow();
        ASSERT_TRUE(service.WaitForWorkers(30));
        std::vector<std::string> lines;
        for (const UpdateDialogLine& line : UpdateDialog::Content(service)) lines.push_back(line.text);
        // Compares the whole list, so an extra, missing or reordered line fails as well as a wrong
        // one.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(UpdateDialog::Buttons(service), c.buttons);
    }
}

TEST(UpdateDialogContent, ButtonsRunTheirActions) {
    TempFolder folder;
    EditorApp editor;
    UpdateService service;
    service.SetFeedUrl("https://updates.test/feed.json");
    service.SetPrefsPath(folder / "prefs.json");
    service.SetCurrentVersion("1.7.0");
    service.SetInstalledBuild(false);
    service.SetInstalledByLauncher(false);
    std::vector<std::string> opened;
    service.SetShellOpen([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    std::string feed;
    // Captures the text by reference so that one callback serves each later feed. The worker reads
    // it, so it may be changed only while no check is running; the helper below waits before it
    // returns.
    service.SetFeedFetch([&feed](const std::string&, const platform::HttpRequestOptions&) {
        platform::HttpResult result;
        result.ok = true;
        result.body = feed;
        return result;
    });
    UpdateDialog dialog;
    const auto check = [&](std::string text) {
        feed = std::move(text);
        service.CheckNow();
        ASSERT_TRUE(service.WaitForWorkers(30));
        // Asks for the dialog again after each check, so the presses that follow act on the new
        // result.
        dialog.RequestOpen();
    };
    check(R"({"version": "1.8.0", "page": "http://insecure.test/download"})");
    // Press answers false for a button the current status doesn't offer, so a label alone can't
    // start a download.
    EXPECT_FALSE(dialog.Press(editor.Context(), service, "Download && Install")) << "not offered to a source build";
    // True means that the button was offered and its action ran, not that the action worked: here
    // the page is refused and the reason goes to the status bar.
    EXPECT_TRUE(dialog.Press(editor.Context(), service, "Open Download Page"));
    EXPECT_TRUE(opened.empty()) << "a page the policy refuses is never opened";
    EXPECT_EQ(editor.StatusText(), "Could not open http://insecure.test/download");

    check(R"({"version": "1.8.0", "page": "https://www.zorvengine.com/r/1.8.0"})");
    EXPECT_TRUE(dialog.Press(editor.Context(), service, "Open Download Page"));
    // Exactly one entry, so the https page got through and the refused http address never reached
    // the opener.
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.zorvengine.com/r/1.8.0"});

    EXPECT_TRUE(dialog.Press(editor.Context(), service, "Skip This Version"));
    EXPECT_EQ(service.GetStatus(), UpdateStatus::UpToDate);
    // Read straight from the file, which shows that the skip was saved and isn't just held by the
    // running service.
    EXPECT_EQ(ReadSkippedVersion(folder / "prefs.json"), "1.8.0");

    check("not a feed");
    // Retry starts a new check on a worker, hence the wait. The feed is still unreadable, so the
    // service ends in CheckFailed again instead of staying in Checking.
    EXPECT_TRUE(dialog.Press(editor.Context(), service, "Retry"));
    ASSERT_TRUE(service.WaitForWorkers(30));
    EXPECT_EQ(service.GetStatus(), UpdateStatus::CheckFailed);
}

}  // namespace
}  // namespace zorv::editor::update
