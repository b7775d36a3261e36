// Help > Check for Updates and the Software Update dialog in the running
// editor, against an HTTPS update server in the test (its certificate
// authority made here and trusted through SSL_CERT_FILE): a release is
// offered, but only the key built into the program vouches for its installer,
// so one signed with a key the preferences name is refused; a tampered one and
// an insecure feed address are refused too. (A release signed with a key the
// test hands the update service is taken through to its folder in the editor
// project tests: no program can be given another key.)

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BuildInfo.h"
#include "tests/cli/CliSupport.h"
#include "tests/editor/project/LocalUpdateServer.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

const std::string& Installer() {
    static const std::string bytes = [] {
        std::string b(200 * 1024 + 3, '\0');
        uint32_t x = 99;
        for (char& c : b) {
            x = x * 1664525u + 1013904223u;
            c = static_cast<char>(x >> 24);
        }
        return b;
    }();
    return bytes;
}

std::string SignatureText(const std::string& version, const std::string& sha) {
    return "ZorvEngine update\n" + version + "\n" + sha;
}

// A press and its release, a frame apart, where the cursor already stands.
std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2;";
}

class CliSoftwareUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<LocalHttpsServer>(m_authority);
        m_server->Server().Get("/setup.bin", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Installer(), "application/octet-stream");
        });
        m_server->Server().Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            res.set_redirect(left <= 0 ? std::string("/setup.bin") : "/hop/" + std::to_string(left - 1), 302);
        });
        m_server->Server().Get("/feed.json", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(m_feed, "application/json");
        });
        ASSERT_TRUE(m_server->Start());
    }

    // A windowed editor of an installed build (the install marker an installer
    // leaves beside it) that trusts the test's authority. An installed build
    // keeps its workspace where ZORV_WORKSPACE says and its logs in the user folder.
    fs::path Prepare(Workspace& ws, const std::string& feedUrl) {
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        std::ofstream(ws.root / "bin" / "ZorvEngine.installed") << "installedBy=ZorvEngine installer\n";
        EXPECT_TRUE(m_authority.WriteCaPem((ws.root / "ca.pem").string()));
        WriteArgumentRecorder(ws.root / "stubs" / "xdg-open", ws.root / "opened.txt");
        ws.extraEnv["SSL_CERT_FILE"] = (ws.root / "ca.pem").string();
        ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
        ws.extraEnv["ZORVENGINE_UPDATE_FEED"] = feedUrl;
        ws.extraEnv["ZORV_WORKSPACE"] = ws.root.string();
        return program;
    }

    std::vector<std::string> Run(Workspace& ws, const fs::path& program, const std::string& exec,
                                 const std::string& window = "--window=0,0,800,450") {
        const RunResult r = RunProgram(program, {window, "--frames=40", "--exec=" + exec}, ws, ws.root, std::chrono::seconds(240));
        EXPECT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return ws.LogMessages(ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log");
    }

    TestAuthority m_authority;
    ReleaseSigner m_signer;
    std::unique_ptr<LocalHttpsServer> m_server;
    std::string m_feed;
};

// Whoever can write editor_prefs.json names their own key there and signs
// their own program with it: the release is offered, its installer refused.
TEST_F(CliSoftwareUpdate, AKeyThePreferencesNameVouchesForNoInstaller) {
    const std::string sha = Sha256Hex(Installer());
    m_feed = json{{"version", "99.0.0"},
                  {"url", m_server->Url("/hop/2")},
                  {"sha256", sha},
                  {"notes", "Faster builds."},
                  {"signature", m_signer.Sign(SignatureText("99.0.0", sha))}}
                 .dump();
    Workspace ws;
    const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
    const fs::path prefsPath = ws.root / "userdata" / "Quarnel" / "editor_prefs.json";
    json doc = json::parse(ReadWholeFile(prefsPath), nullptr, false);
    doc["updates"] = {{"signingKey", m_signer.PublicKeyHex()}};
    std::ofstream(prefsPath, std::ios::binary) << doc.dump();
    const std::vector<std::string> log =
        Run(ws, program,
            "wait 3;editor.updates;editor.update wait 60;wait 2;editor.update state;editor.update press Download && Install;"
            "editor.update wait 60;wait 2;editor.update state;editor.update press Open Folder");
    ASSERT_FALSE(log.empty());
    const std::string refusal = "The update's signature is not valid, so it won't be installed.";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.updates -> checking", "[Editor] Update check: feed offers 99.0.0 (this is ",
         "[App] --exec: editor.update state -> UpdateAvailable, dialog shown: ZorvEngine 99.0.0 is available. You have ",
         "[App] --exec: editor.update press Download && Install -> pressed Download && Install -> Downloading",
         "[Editor] Update 99.0.0: download refused: " + refusal,
         "[App] --exec: editor.update state -> DownloadFailed, dialog shown: The update couldn't be downloaded. | " + refusal +
             " | buttons: [Retry] [Close]",
         "[App] --exec: editor.update press Open Folder -> no button Open Folder"},
        &missing))
        << missing << "\n"
        << ExecTrail(log, {"Update"});
    EXPECT_TRUE(ContainsInOrder(log, {". | Faster builds. | buttons: [Skip This Version] [Later] [Download && Install] status bar: "
                                      "[Update available: ZorvEngine 99.0.0]"},
                                &missing))
        << "the offer's notes, buttons and status bar";
    const fs::path folder = ws.root / "home" / ".cache" / "ZorvEngine" / "updates";
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << "nothing refused stays behind";
    EXPECT_FALSE(fs::exists(ws.root / "opened.txt")) << "nothing is shown or run";
    const json prefs = json::parse(ReadWholeFile(prefsPath), nullptr, false);
    EXPECT_TRUE(prefs["updates"]["lastCheck"].is_number_integer()) << prefs.dump();
    EXPECT_FALSE(prefs.value("showLauncherOnStartup", true)) << "the check keeps the editor's other keys";
}

// The check's own save (Help > Check for Updates does the one the timer does a
// minute after start) meets preferences with a trailing comma: they are kept
// aside byte for byte, never rewritten from an empty record.
TEST_F(CliSoftwareUpdate, TheCheckKeepsDamagedPreferencesAside) {
    const std::string sha = Sha256Hex(Installer());
    m_feed = json{{"version", "99.0.0"}, {"url", m_server->Url("/setup.bin")}, {"sha256", sha},
                  {"signature", m_signer.Sign(SignatureText("99.0.0", sha))}}
                 .dump();
    Workspace ws;
    const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
    const fs::path folder = ws.root / "userdata" / "Quarnel";
    const std::string damaged =
        R"({"showLauncherOnStartup": false, "externalEditor": "code", "dlcKeyPath": "/keys/dlc.key",})";
    std::ofstream(folder / "editor_prefs.json", std::ios::binary) << damaged;
    // On the project, as a person who chose not to see the launcher would be.
    const RunResult r = RunProgram(program,
                                   {"--project=" + (ws.root / "Workspace.zorvproj").string(), "--window=0,0,800,450",
                                    "--frames=40", "--exec=wait 3;editor.updates;editor.update wait 60;wait 2"},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log");
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[App] --exec: editor.updates -> checking", "[Editor] Update check: feed offers 99.0.0"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Update", "preferences"});
    EXPECT_TRUE(ContainsAny(log, "Editor preferences " + (folder / "editor_prefs.json").string() + " were not read ("))
        << ExecTrail(log, {"preferences"});
    EXPECT_EQ(ReadWholeFile(folder / "editor_prefs.damaged.json"), damaged);
    const json prefs = json::parse(ReadWholeFile(folder / "editor_prefs.json"), nullptr, false);
    EXPECT_TRUE(prefs["updates"]["lastCheck"].is_number_integer()) << prefs.dump();
}

TEST_F(CliSoftwareUpdate, ATamperedReleaseAndAnInsecureFeedAddressAreRefused) {
    const std::string sha = Sha256Hex(Installer());
    // Signed for another version: a valid signature that does not vouch for this release.
    m_feed = json{{"version", "99.0.0"},
                  {"url", m_server->Url("/setup.bin")},
                  {"sha256", sha},
                  {"signature", m_signer.Sign(SignatureText("98.0.0", sha))}}
                 .dump();
    struct Case {
        std::string feedUrl;
        std::vector<std::string> lines;
    };
    const std::string insecure = "http://127.0.0.1:1/feed.json";
    const Case cases[] = {
        {m_server->Url("/feed.json"),
         {"[Editor] Update 99.0.0: download refused: The update's signature is not valid, so it won't be installed.",
          "[App] --exec: editor.update state -> DownloadFailed, dialog shown: The update couldn't be downloaded. | The update's signature is "
          "not valid, so it won't be installed. | buttons: [Retry] [Close]",
          "[App] --exec: editor.update press Open Folder -> no button Open Folder"}},
        {insecure,
         {"[App] --exec: editor.update state -> CheckFailed, dialog shown: Couldn't check for updates. | Refusing an insecure (http://) update "
          "address: " + insecure + ". Updates are only fetched over HTTPS. | buttons: [Retry] [Close]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feedUrl);
        Workspace ws;
        const fs::path program = Prepare(ws, c.feedUrl);
        const std::vector<std::string> log =
            Run(ws, program,
                "wait 3;editor.updates;editor.update wait 60;editor.update press Download && Install;editor.update wait 60;"
                "wait 2;editor.update state;editor.update press Open Folder");
        ASSERT_FALSE(log.empty());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, c.lines, &missing)) << missing << "\n" << ExecTrail(log, {"Update"});
        for (const std::string& line : log) EXPECT_EQ(line.find("status bar: ["), std::string::npos) << "nothing on offer: " << line;
        const fs::path folder = ws.root / "home" / ".cache" / "ZorvEngine" / "updates";
        EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << "nothing refused stays behind";
        EXPECT_FALSE(fs::exists(ws.root / "opened.txt"));
    }
}

// Who installed the program decides what the offer asks of the user: an
// installer's marker beside the program downloads the release, the launcher's
// marker names Zorvdeck, and an unpacked tarball (or the build folder run.sh
// starts the editor from) sends the user to the download page.
TEST_F(CliSoftwareUpdate, TheProgramFolderDecidesHowAReleaseIsOffered) {
    m_feed = json{{"version", "99.0.0"}, {"url", m_server->Url("/setup.bin")}, {"sha256", Sha256Hex(Installer())}}.dump();
    struct Case {
        const char* name;
        std::function<void(const fs::path& bin)> mark;
        bool installed;
        std::string buttons;
    };
    const Case cases[] = {
        {"installer", [](const fs::path& bin) { std::ofstream(bin / "ZorvEngine.installed") << "installedBy=SomeInstaller\n"; },
         true, "buttons: [Skip This Version] [Later] [Download && Install]"},
        {"launcher", [](const fs::path& bin) { std::ofstream(bin / "ZorvEngine.installed") << R"({"installedBy": "Zorvdeck"})"; },
         true, "buttons: [Skip This Version] [Later] [Open Zorvdeck]"},
        {"tarball", [](const fs::path&) {}, false, "buttons: [Skip This Version] [Later] [Open Download Page]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
        fs::remove(ws.root / "bin" / "ZorvEngine.installed");
        c.mark(ws.root / "bin");
        const RunResult r = RunProgram(program, {"--window=0,0,800,450", "--frames=20", "--exec=wait 3;editor.updates;editor.update wait 60;wait 2;editor.update state"},
                                       ws, ws.root, std::chrono::seconds(240));
        EXPECT_FALSE(r.timedOut) << r.out;
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        // An installed program logs in the user's folder, an unpacked one beside itself.
        const std::vector<std::string> log =
            ws.LogMessages(c.installed ? ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log" : ws.EngineLog());
        ASSERT_FALSE(log.empty());
        const std::string state = ExecReply(log, "editor.update state");
        EXPECT_EQ(state.rfind("UpdateAvailable, dialog shown: ZorvEngine 99.0.0 is available.", 0), 0u) << ExecTrail(log, {"Update"});
        EXPECT_NE(state.find(c.buttons), std::string::npos) << state;
    }
}

// The feed's version is weighed against the running one with its pre-release
// suffix: a release candidate of this very version is older than it, an alpha
// of the next patch newer.
TEST_F(CliSoftwareUpdate, APreReleaseIsOfferedOnlyWhenItIsNewerThanThisVersion) {
    const std::string current = zorv::core::BuildInfo::GetVersion();
    const std::string next = current.substr(0, current.rfind('.') + 1) + std::to_string(std::stoi(current.substr(current.rfind('.') + 1)) + 1);
    struct Case {
        std::string version;
        bool offered;
    };
    const Case cases[] = {
        {current + "-rc.1", false},
        {current, false},
        {next + "-alpha", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        m_feed = json{{"version", c.version}, {"url", m_server->Url("/setup.bin")}, {"sha256", Sha256Hex(Installer())}}.dump();
        Workspace ws;
        const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
        const std::vector<std::string> log =
            Run(ws, program, "wait 3;editor.updates;editor.update wait 60;wait 2;editor.update state");
        ASSERT_FALSE(log.empty());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, {"[Editor] Update check: feed offers " + c.version + " (this is " + current + ")"}, &missing))
            << missing << "\n" << ExecTrail(log, {"Update"});
        const std::string state = ExecReply(log, "editor.update state");
        if (c.offered) {
            EXPECT_EQ(state.rfind("UpdateAvailable, dialog shown: ZorvEngine " + c.version + " is available.", 0), 0u) << state;
        } else {
            EXPECT_EQ(state.rfind("UpToDate, dialog shown: ZorvEngine " + current + " is up to date.", 0), 0u) << state;
        }
    }
}

// The offer's buttons clicked as a person clicks them, in a 1280 x 720 editor
// with the 560-wide dialog in its middle: Skip This Version (442, 392) keeps the
// release from being offered by the next check; a required release has no skip,
// Later (687, 403, a line lower under "This update is required.") only closes
// the dialog, and the status bar's notice (924, 703) opens it again.
constexpr const char* kWideWindow = "--window=0,0,1280,720";

TEST_F(CliSoftwareUpdate, ASkippedReleaseIsNotOfferedAgainWhileARequiredOneIsAndLaterOnlyClosesTheDialog) {
    const std::string sha = Sha256Hex(Installer());
    const json release = {{"version", "99.0.0"}, {"url", m_server->Url("/setup.bin")}, {"sha256", sha},
                          {"signature", m_signer.Sign(SignatureText("99.0.0", sha))}};
    m_feed = release.dump();
    Workspace ws;
    const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
    const std::string check = "editor.updates;editor.update wait 60;wait 2;editor.update state;";
    const std::vector<std::string> skipped =
        Run(ws, program, "wait 3;" + check + Click(442, 392) + "editor.update state;" + check, kWideWindow);
    ASSERT_FALSE(skipped.empty());
    const std::vector<std::string> states = ExecReplies(skipped, "editor.update state");
    ASSERT_EQ(states.size(), 3u) << ExecTrail(skipped, {"Update"});
    EXPECT_NE(states[0].find("buttons: [Skip This Version] [Later] [Download && Install]"), std::string::npos) << states[0];
    EXPECT_EQ(states[1].rfind("UpToDate, dialog hidden:", 0), 0u) << states[1];
    EXPECT_EQ(states[2].rfind("UpToDate, dialog shown: ZorvEngine ", 0), 0u) << states[2];
    EXPECT_NE(states[2].find(" is up to date. | Version 99.0.0 is available but you chose to skip it. | buttons: [OK]"),
              std::string::npos)
        << states[2];
    EXPECT_EQ(states[2].find("status bar: ["), std::string::npos) << "a skipped release is not announced";
    const fs::path prefsPath = ws.root / "userdata" / "Quarnel" / "editor_prefs.json";
    const json prefs = json::parse(ReadWholeFile(prefsPath), nullptr, false);
    EXPECT_EQ(prefs["updates"]["skippedVersion"], "99.0.0") << prefs.dump();

    // The same version, now required: offered in spite of the skip.
    json required = release;
    required["mandatory"] = true;
    m_feed = required.dump();
    fs::remove(ws.root / "userdata" / "ZorvEngine" / "Saved" / "Logs" / "Engine.log");
    const std::vector<std::string> offered =
        Run(ws, program, "wait 3;" + check + Click(687, 403) + "editor.update state;" + Click(924, 703) + "editor.update state",
            kWideWindow);
    ASSERT_FALSE(offered.empty());
    const std::vector<std::string> again = ExecReplies(offered, "editor.update state");
    ASSERT_EQ(again.size(), 3u) << ExecTrail(offered, {"Update"});
    EXPECT_EQ(again[0].rfind("UpdateAvailable, dialog shown: ZorvEngine 99.0.0 is available. You have ", 0), 0u) << again[0];
    EXPECT_NE(again[0].find(" | This update is required. | buttons: [Later] [Download && Install]"), std::string::npos) << again[0];
    EXPECT_EQ(again[1].rfind("UpdateAvailable, dialog hidden:", 0), 0u) << "Later leaves the offer as it was: " << again[1];
    EXPECT_NE(again[1].find("status bar: [Update available: ZorvEngine 99.0.0]"), std::string::npos) << again[1];
    EXPECT_EQ(again[2].rfind("UpdateAvailable, dialog shown:", 0), 0u) << "the notice opens the dialog: " << again[2];
}

}  // namespace

// The status bar's notice of an offered release, as drawn at 800 and 1280 wide: the other
// items (the project's name, the status text's end) make room for it, and no text of the bar
// runs over another.
TEST_F(CliSoftwareUpdate, TheStatusBarDrawsTheUpdateNoticeAt800And1280Wide) {
    const std::string sha = Sha256Hex(Installer());
    m_feed = json{{"version", "99.0.0"}, {"url", m_server->Url("/setup.bin")}, {"sha256", sha},
                  {"signature", m_signer.Sign(SignatureText("99.0.0", sha))}}
                 .dump();
    for (const char* window : {"--window=0,0,800,450", "--window=0,0,1280,720"}) {
        SCOPED_TRACE(window);
        Workspace ws;
        const fs::path program = Prepare(ws, m_server->Url("/feed.json"));
        const std::vector<std::string> log =
            Run(ws, program, "wait 3;editor.updates;editor.update wait 60;wait 2;editor.update press Later;wait 3;"
                             "editor.drawn Update available;editor.textclash", window);
        ASSERT_FALSE(log.empty());
        EXPECT_TRUE(DrewText(ExecReply(log, "editor.drawn Update available"), "Update available: ZorvEngine 99.0.0"))
            << ExecTrail(log, {"Update"});
        EXPECT_EQ(ExecReply(log, "editor.textclash"), "no text clashes");
    }
}
