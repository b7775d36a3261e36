// A crash of the real engine: the report files it leaves, the next start's
// notice, LLDB on the minidump, and the upload to a local collection server.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <thread>

#include "tests/cli/CliSupport.h"
#include "tests/cli/CrashReportFields.h"

namespace {

using namespace zorv::test;

// Crashes the real engine once and follows that crash through three runs in one Workspace. The
// first run dies and leaves a log, a json and a dump; the second must announce them without using
// them up; the third uploads them to a CollectionServer inside the test process, after which dump
// and json must be gone. The order matters, since each step relies on the files the one before
// left on disk. The child's pid ties the file names, the report text and the debugger's output to
// the same crash.
struct CrashFiles {
    fs::path log, json, dump;
};

// Picks the files by extension, and a later match replaces an earlier one, so the result describes
// one crash only while the folder holds one. With the error code passed in, a missing folder gives
// no entries instead of an exception, and all three paths stay empty.
CrashFiles FindCrash(const fs::path& folder) {
    CrashFiles files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".log") files.log = entry.path();
        if (ext == ".json") files.json = entry.path();
        if (ext == ".dmp") files.dump = entry.path();
    }
    return files;
}

// A local HTTP server that keeps the parts of a multipart upload by field name; a part of the same
// name replaces the earlier one. The handler runs on the server's own threads, so parts may be
// read only with mutex held.
class CollectionServer {
public:
    CollectionServer() {
        m_server.Post("/crash", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            for (const auto& [name, file] : req.files) parts[name] = file;
            res.status = 200;
        });
        // Binding comes before the thread starts, so port is already known when the constructor
        // returns, and a system-chosen port can't collide with one in use.
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server accepts requests, for ten seconds at most, so that a server that
        // fails to start doesn't hang the constructor.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~CollectionServer() {
        // The thread sits in listen_after_bind until stop ends it, so joining first would wait
        // forever.
        m_server.stop();
        m_thread.join();
    }
    int port = 0;
    std::mutex mutex;
    std::map<std::string, httplib::MultipartFormData> parts;

private:
    httplib::Server m_server;
    std::thread m_thread;
};

TEST(CliCrash, CrashLeavesReportsThatTheNextStartAnnouncesAndDrainUploads) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path crashes = ws.root / "bin" / "Saved" / "Crashes";

    // Filled by the callback given to RunProgram, because the checks below need the pid after the
    // process has gone.
    pid_t child = -1;
    const RunResult crashed = RunProgram(program, {"--headless", "--frames=1000", "--exec=crash.now yes"}, ws, ws.root,
                                         std::chrono::seconds(120), [&child](pid_t pid) { child = pid; });
    ASSERT_FALSE(crashed.timedOut);
    // A death by signal is reported the way a shell does it: 128 + 11 = 139 for SIGSEGV on Linux.
    EXPECT_EQ(crashed.exitCode, 128 + SIGSEGV) << crashed.out << crashed.err;
    // Shows that the run was cut off in the middle and did not reach its normal end.
    EXPECT_FALSE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Main loop exited"));

    const CrashFiles files = FindCrash(crashes);
    ASSERT_FALSE(files.log.empty());
    ASSERT_FALSE(files.json.empty());
    ASSERT_FALSE(files.dump.empty());
    const std::string stem = files.log.stem().string();
    // Date, time and pid form the name. The two checks that follow hold json and dump to the same
    // stem, so the three files belong to one crash.
    EXPECT_TRUE(std::regex_match(stem, std::regex("crash_[0-9]{8}_[0-9]{6}_" + std::to_string(child)))) << stem;
    EXPECT_EQ(files.json.stem().string(), stem);
    EXPECT_EQ(files.dump.stem().string(), stem);

    const std::vector<std::string> report = SplitLines(ReadWholeFile(files.log));
    // The fixed indexes 0 to 5 below are valid only with exactly six lines, so any other count
    // ends the test here.
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0], "=== ZORVENGINE CRASH REPORT ===");
    EXPECT_EQ(report[1], "Signal:    SIGSEGV (address not mapped)");
    EXPECT_TRUE(std::regex_match(report[2], std::regex("Address:   0x[0-9a-f]+")));
    EXPECT_EQ(report[3], "Thread:    " + std::to_string(child));  // the main thread's id is the pid
    EXPECT_TRUE(std::regex_match(report[4], std::regex("RAM:       [0-9]+ MB available / [0-9]+ MB total")));
    EXPECT_EQ(report[5], std::string(35, '='));
    // Read now because the upload further down removes the file, and the uploaded copy is compared
    // with this text.
    const std::string json = ReadWholeFile(files.json);
    ExpectCrashReportFilled(json, {"ZorvEngine", "none in use (no renderer)",
                                   {"[info] [App] Entering main loop (headless)\n"}});
    EXPECT_EQ(ReadWholeFile(files.dump).substr(0, 4), "MDMP");

    // Where LLDB is not installed this part is skipped and the rest of the test still runs.
    if (fs::exists("/usr/bin/lldb")) {
        const RunResult lldb = RunProgram("/usr/bin/lldb",
                                          {"--core", files.dump.string(), "--batch", "-o", "thread list", "-o",
                                           "register read rip rsp", "-o", "bt", "-o", "image list"},
                                          ws, ws.root, std::chrono::seconds(120));
        EXPECT_EQ(lldb.exitCode, 0) << lldb.err;
        EXPECT_NE(lldb.out.find("tid = " + std::to_string(child)), std::string::npos) << lldb.out;
        EXPECT_NE(lldb.out.find("stop reason = signal SIGSEGV"), std::string::npos) << lldb.out;
        EXPECT_NE(lldb.out.find("rip = 0x"), std::string::npos) << lldb.out;
        // The crash was set off by a console command, so this frame appears in the backtrace only
        // if the dump holds enough stack and module data to walk up from the fault.
        EXPECT_NE(lldb.out.find("ZorvEngine`zorv::core::ConsoleSystem::Dispatch"), std::string::npos)
            << "the stack unwinds into the console" << lldb.out;
        EXPECT_NE(lldb.out.find((ws.root / "bin" / "ZorvEngine").string()), std::string::npos) << lldb.out;
        EXPECT_NE(lldb.out.find("libc.so.6"), std::string::npos) << lldb.out;
    }

    // A plain start in the same workspace finds the crash and only reports it; the drain below
    // still has to find one report to post.
    const RunResult next = RunProgram(program, {"--headless", "--frames=1"}, ws, ws.root);
    EXPECT_EQ(next.exitCode, 0);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[Core] Crash reporter installed (signal handlers)",
                                 "[Core] 1 pending crash report(s) in " + crashes.string() +
                                     " — run crash.drain to upload",
                                 "[Core] Last crash (" + files.log.string() + "): Signal:    SIGSEGV (address not mapped)"},
                                &missing))
        << missing;

    CollectionServer server;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/crash";
    // The url follows the command after a space, within the one "--exec" argument.
    const RunResult drained = RunProgram(program, {"--headless", "--frames=5", "--exec=crash.drain " + url}, ws, ws.root);
    EXPECT_EQ(drained.exitCode, 0);
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    EXPECT_TRUE(ContainsInOrder(log, {"[Core] Drained 1 crash report(s)",
                                      "--exec: crash.drain " + url + " -> crash.drain: posted 1 report(s) to " + url},
                                &missing))
        << missing;
    {
        // The block ends the lock before the server is destroyed at the end of the test; a handler
        // still waiting for the mutex would otherwise hold up the shutdown.
        std::lock_guard lock(server.mutex);
        // Exactly two parts, dump and metadata: the text log stays on the machine. Stopping here
        // on another count also guards the at() calls, which throw for a missing name.
        ASSERT_EQ(server.parts.size(), 2u);
        const auto& dump = server.parts.at("dump");
        EXPECT_EQ(dump.filename, stem + ".dmp");
        EXPECT_EQ(dump.content_type, "application/octet-stream");
        EXPECT_EQ(dump.content.substr(0, 4), "MDMP");
        const auto& metadata = server.parts.at("metadata");
        EXPECT_EQ(metadata.filename, stem + ".json");
        EXPECT_EQ(metadata.content_type, "application/json");
        // The metadata has to arrive byte for byte as it lay on disk before the upload.
        EXPECT_EQ(metadata.content, json);
        EXPECT_EQ(server.parts.count("log"), 0u);
    }
    // Posted files are removed, so the same crash is not announced or sent again.
    EXPECT_TRUE(FindCrash(crashes).dump.empty());
    EXPECT_TRUE(FindCrash(crashes).json.empty());
}

}  // namespace
