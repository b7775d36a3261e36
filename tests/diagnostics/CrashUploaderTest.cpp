// Crash uploads against a local collection server, and the crash commands' replies.

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/ConsoleSystem.h"
#include "diagnostics/CrashUploader.h"
#include "tests/core/CapturedLog.h"
#include "tests/diagnostics/CrashReportFolder.h"

namespace {

using namespace zorv::core;
using zorv::test::CrashReportFolder;

// The four lists run in parallel: index i in each describes the same part of the multipart form.
struct Received {
    std::string target;  // path and query as the request line sent them
    std::vector<std::string> names, fileNames, types, contents;
};

// Answers POST /crash with the statuses queued, then 200.
class CollectionServer {
public:
    explicit CollectionServer(std::vector<int> statuses) : m_statuses(std::move(statuses)) {
        // Runs on the server's side, not on the test's thread. The lock keeps requests apart while
        // they replace the record and take the next status; posts is atomic because tests read it
        // without the lock.
        m_server.Post("/crash", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            ++posts;
            // Starting afresh leaves the parts of the newest request only, so a retry does not add
            // to those of the attempt before.
            last = Received{};
            last.target = req.target;
            for (const auto& [name, file] : req.files) {
                last.names.push_back(name);
                last.fileNames.push_back(file.filename);
                last.types.push_back(file.content_type);
                last.contents.push_back(file.content);
            }
            // With {503, 503} queued, the first two posts get 503 and the third gets 200.
            res.status = m_next < m_statuses.size() ? m_statuses[m_next++] : 200;
        });
        // The system picks a free port, so servers of different tests do not collide. Binding
        // before the thread starts means the port is known by the time Url() is called.
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Holds the test back until the server is listening. The limit keeps a server that fails
        // to start from hanging the constructor.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~CollectionServer() {
        // Stopping makes the listening call return so that the join can end. The join has to come
        // before the members are destroyed, since the handler uses the mutex and the statuses.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/crash"; }

    int port = 0;
    std::atomic<int> posts{0};
    Received last;

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<int> m_statuses;
    size_t m_next = 0;
};

// Builds the entry by hand instead of listing the folder; a file that does not exist leaves its
// path empty. This also allows an entry with a log alone, which the store would not list.
CrashReportEntry Report(const CrashReportFolder& folder, const std::string& id) {
    CrashReportEntry e{id, "", "", ""};
    if (folder.Exists(id + ".dmp")) e.dumpPath = folder.Path(id + ".dmp");
    if (folder.Exists(id + ".json")) e.jsonPath = folder.Path(id + ".json");
    if (folder.Exists(id + ".log")) e.logPath = folder.Path(id + ".log");
    return e;
}

TEST(CrashUploader, ReportWithDumpSendsDumpAndMetadataOnly) {
    CollectionServer server({});
    CrashReportFolder folder;
    // The explicit length of 6 is needed because the content has a zero byte, which would
    // otherwise end the string after "MDMP".
    folder.Put("crash_A.dmp", std::string("MDMP\0\x01", 6));
    folder.Put("crash_A.json", "{\"a\":1}");
    folder.Put("crash_A.log", "text");
    ASSERT_TRUE(CrashUploader::UploadReport(server.Url(), Report(folder, "crash_A"), CrashUploadOptions{}));
    EXPECT_EQ(server.posts.load(), 1);
    // Three files exist but two parts arrive: with a dump present, the log is not sent.
    ASSERT_EQ(server.last.names.size(), 2u);
    std::map<std::string, size_t> at;
    // Parts are looked up by name, so the test does not depend on the order they arrive in.
    for (size_t i = 0; i < server.last.names.size(); ++i) at[server.last.names[i]] = i;
    ASSERT_TRUE(at.count("dump") && at.count("metadata"));
    EXPECT_EQ(server.last.fileNames[at["dump"]], "crash_A.dmp");
    EXPECT_EQ(server.last.types[at["dump"]], "application/octet-stream");
    EXPECT_EQ(server.last.contents[at["dump"]], std::string("MDMP\0\x01", 6));
    EXPECT_EQ(server.last.fileNames[at["metadata"]], "crash_A.json");
    EXPECT_EQ(server.last.types[at["metadata"]], "application/json");
}

TEST(CrashUploader, ReportWithoutDumpSendsItsLog) {
    CollectionServer server({});
    CrashReportFolder folder;
    folder.Put("crash_B.json", "{}");
    folder.Put("crash_B.log", "report");
    ASSERT_TRUE(CrashUploader::UploadReport(server.Url(), Report(folder, "crash_B"), CrashUploadOptions{}));
    ASSERT_EQ(server.last.names.size(), 2u);
    // Whichever of the two parts is text/plain must be the one named "log"; if the first is not,
    // the second is checked.
    EXPECT_EQ(server.last.types[0] == "text/plain" ? server.last.names[0] : server.last.names[1], "log");
}

TEST(CrashUploader, StatusesDecideRetriesAndSuccess) {
    struct Case {
        std::vector<int> statuses;
        bool accepted;
        int posts;
    };
    // The posts are the first attempt plus the retries used. Two 503 answers need two of the three
    // retries, which makes three posts; a 400 uses none; a 302 with a single retry allowed makes
    // two posts and still fails.
    const Case cases[] = {
        {{503, 503}, true, 3},  // waits 1 s and 2 s, then 200
        {{400}, false, 1},      // refused for good
        {{302, 302}, false, 2},  // not 2xx: retried, never success; one retry asked
        {{201}, true, 1},
    };
    for (const Case& c : cases) {
        CollectionServer server(c.statuses);
        CrashReportFolder folder;
        folder.Put("crash_C.json", "{}");
        CrashUploadOptions options;
        options.retries = c.statuses[0] == 302 ? 1 : 3;
        EXPECT_EQ(CrashUploader::UploadReport(server.Url(), Report(folder, "crash_C"), options), c.accepted)
            << c.statuses[0];
        EXPECT_EQ(server.posts.load(), c.posts) << c.statuses[0];
    }
}

TEST(CrashUploader, RefusesBeforeSending) {
    zorv::test::CapturedLog log;
    CrashReportFolder folder;
    folder.Put("crash_D.json", "{}");
    folder.Put("crash_E.log", "only a log");
    const CrashReportEntry d = Report(folder, "crash_D");
    // The scheme is checked first. The next URL is well formed but names a host outside the
    // machine, which plain http may not reach.
    EXPECT_FALSE(CrashUploader::UploadReport("ftp://x", d, {}));
    EXPECT_TRUE(log.Has("CrashUploader: invalid endpoint URL: 'ftp://x'"));
    EXPECT_FALSE(CrashUploader::UploadReport("http://192.0.2.1/crash", d, {}));
    EXPECT_TRUE(log.Has("refusing plain http to non-loopback host '192.0.2.1'"));
    // This URL passes the endpoint checks, so the refusal comes from the report itself: a log
    // without a dump or metadata is not worth a post.
    EXPECT_FALSE(CrashUploader::UploadReport("http://127.0.0.1:1/crash", Report(folder, "crash_E"), {}));
    EXPECT_TRUE(log.Has("CrashUploader: nothing to upload for crash_E (no dump, no metadata)"));
}

TEST(CrashUploader, HttpsChecksTheServerAndLogsNoQuery) {
    zorv::test::CapturedLog log;
    CollectionServer server({});  // plain http: the TLS handshake fails
    CrashReportFolder folder;
    folder.Put("crash_F.json", "{}");
    CrashUploadOptions options;
    // No retries, so the expected failure comes without the waits between attempts.
    options.retries = 0;
    const std::string url = "https://127.0.0.1:" + std::to_string(server.port) + "/crash?key=hunter2";
    EXPECT_FALSE(CrashUploader::UploadReport(url, Report(folder, "crash_F"), options));
    // The failure line must still name the endpoint for whoever reads the log, but without the
    // query, which may carry a key.
    EXPECT_TRUE(log.Has("CrashUploader: POST to https://127.0.0.1:"));
    EXPECT_FALSE(log.Has("hunter2"));
}

TEST(CrashCommands, DrainSendsTheQueryButLogsNeitherItNorTheFragment) {
    // Both command tests register the commands, so each can run alone and a repeated registration
    // must do no harm.
    CrashUploader::RegisterConsoleCommands();
    CrashReportFolder folder;
    folder.Put("crash_G.json", "{}");
    CollectionServer server({});
    zorv::test::CapturedLog log;
    // The reply, like the log, shows the URL cut before the query.
    EXPECT_EQ(ConsoleSystem::Instance().Execute("crash.drain " + server.Url() + "?token=s3cret#frag"),
              "crash.drain: posted 1 report(s) to " + server.Url());
    // The server must get the query, as it may need the token, but not the fragment.
    EXPECT_EQ(server.last.target, "/crash?token=s3cret");
    EXPECT_TRUE(log.Has("CrashUploader: posted crash_G"));
    EXPECT_FALSE(log.Has("s3cret"));
    EXPECT_FALSE(log.Has("frag"));
}

TEST(CrashCommands, RepliesAndDrain) {
    CrashUploader::RegisterConsoleCommands();
    ConsoleSystem& console = ConsoleSystem::Instance();
    CrashReportFolder folder;
    // Anything but "yes" gets the usage line back; acting on it would end the test process itself.
    EXPECT_EQ(console.Execute("crash.now"), "crash.now yes - this terminates the process");
    EXPECT_EQ(console.Execute("crash.now no"), "crash.now yes - this terminates the process");
    EXPECT_EQ(console.Execute("crash.list"), "crash.list: no pending reports");
    EXPECT_EQ(console.Execute("crash.drain"), "usage: crash.drain <http-url>");
    folder.Put("crash_1.dmp", "MDMP");
    folder.Put("crash_1.json", "{}");
    folder.Put("crash_1.log", "l");
    folder.Put("crash_2.json", "{}");
    folder.Put("dump_3.dmp", "MDMP");
    // The tags name the metadata and the log only. A dump gets none, so dump_3 stands bare, and
    // crash_2 shows no sign that its dump is absent.
    EXPECT_EQ(console.Execute("crash.list"), "crash_1 [+json] [+log]\ncrash_2 [+json]\ndump_3\n(3 total)");
    // The refused endpoint takes nothing, so all three reports must stay in the folder for the
    // next drain, which posts 3 and leaves the list empty.
    EXPECT_EQ(console.Execute("crash.drain http://192.0.2.1/x"), "crash.drain: posted 0 report(s) to http://192.0.2.1/x");
    CollectionServer server({});
    EXPECT_EQ(console.Execute("crash.drain " + server.Url()), "crash.drain: posted 3 report(s) to " + server.Url());
    EXPECT_EQ(console.Execute("crash.list"), "crash.list: no pending reports");
}

}  // namespace
