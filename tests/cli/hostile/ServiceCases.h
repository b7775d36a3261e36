/*
 * Builds the rows that plant damaged, oversized or linked files under bin/Saved, run the program
 * on them and compare both its log and the files it leaves. The builders fill in files, arguments
 * and expected log lines. A `prepare` hook makes what plain content cannot express, such as links,
 * sparse files and folder modes, and a `check` hook looks at the workspace after the run. One
 * crash row also keeps a CollectionEndpoint, a live local HTTP server, from its `prepare` to its
 * `check`. ServiceHostileCases joins the lists in a fixed order.
 */
#pragma once
// Hostile-input rows for saves, online services, consent, crash files.

#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace service_cases {

// A collection endpoint on 127.0.0.1 that keeps the request target of each upload.
class CollectionEndpoint {
public:
    CollectionEndpoint() {
        // The handler is registered before the server listens, so no request can arrive without
        // it.
        m_server.Post("/crash", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while Targets is called from the test's, so
            // both take this lock.
            std::lock_guard lock(m_mutex);
            // The target is kept as received, query included, so a token or a fragment sent by the
            // client would show up here.
            m_targets.push_back(req.target);
            res.status = 200;
        });
        // Binding here rather than in the thread makes the port known as soon as the constructor
        // returns.
        port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The wait ends once the server runs, or after 10 seconds so that a failed start cannot
        // hang the test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    }
    ~CollectionEndpoint() {
        // stop has to come before join: the thread sits in listen_after_bind until the server is
        // told to stop. Joining here also ends its use of the members before they are destroyed.
        m_server.stop();
        m_thread.join();
    }
    std::vector<std::string> Targets() {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so the caller can compare it without holding the lock.
        return m_targets;
    }
    int port = 0;

private:
    httplib::Server m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_targets;
};

// Follows links, and gives the full permission set: a comparison with == also fails on a single
// extra bit.
inline fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

// One pending report: a dump and its record.
inline std::vector<std::pair<std::string, std::string>> PendingCrash() {
    // Both names share one stem, which the expected log lines and the checks of the rows below
    // rely on.
    return {{"bin/Saved/Crashes/crash_20260101_000000_7.dmp", "MDMP"},
            {"bin/Saved/Crashes/crash_20260101_000000_7.json", "{}"}};
}

inline std::vector<HostileCase> CrashCases() {
    std::vector<HostileCase> rows;
    {
        // The user's own drain to an address with a token, given once the endpoint has its port.
        auto endpoint = std::make_shared<std::unique_ptr<CollectionEndpoint>>();
        HostileCase c;
        c.name = "CrashDrainSendsNoFragmentAndLogsNoToken";
        c.files = PendingCrash();
        c.args = {"--headless", "--frames=3"};
        // The three hooks share one slot that is still empty when the row is built: `prepare`
        // fills it, `preparedArgs` reads its port and `check` reads the uploads. The outer
        // shared_ptr lets copies of the row refer to the same endpoint.
        c.prepare = [endpoint](Workspace&) { *endpoint = std::make_unique<CollectionEndpoint>(); };
        // Can only run after `prepare`, as it dereferences the endpoint to learn the port.
        c.preparedArgs = [endpoint](Workspace&) {
            return std::vector<std::string>{"--exec=crash.drain http://127.0.0.1:" + std::to_string((*endpoint)->port) +
                                            "/crash?token=s3cret#frag"};
        };
        c.logInOrder = {"[Core] CrashUploader: posted crash_20260101_000000_7", "[Core] Drained 1 crash report(s)",
                        "[App] --exec: crash.drain http://127.0.0.1:",
                        "/crash -> crash.drain: posted 1 report(s) to http://127.0.0.1:"};
        c.logAbsent = {"s3cret", "#frag"};
        c.check = [endpoint](Workspace&, const RunResult&) {
            // Stops the check before a null endpoint is dereferenced.
            ASSERT_TRUE(*endpoint);
            // The token belongs to the query and must reach the endpoint, although the log may not
            // show it. A fragment is never part of an HTTP request, so "#frag" must be gone.
            // Comparing the whole list also fails on a second upload.
            EXPECT_EQ((*endpoint)->Targets(), std::vector<std::string>{"/crash?token=s3cret"});
            // Shuts the server down now; otherwise it would live on for as long as some copy of
            // the row holds the slot.
            endpoint->reset();
        };
        rows.push_back(std::move(c));
    }
    {
        HostileCase c;
        c.name = "CrashDrainToABadAddressLogsNoToken";
        c.files = PendingCrash();
        // Two port parts, ":1:2", make the URL invalid, so the drain must end with 0 posted. The
        // address is still logged, cut before its query.
        c.args = {"--headless", "--frames=3", "--exec=crash.drain http://127.0.0.1:1:2/crash?token=s3cret#frag"};
        c.logInOrder = {"[Core] CrashUploader: invalid endpoint URL: 'http://127.0.0.1:1:2/crash'",
                        "[App] --exec: crash.drain http://127.0.0.1:1:2/crash -> crash.drain: posted 0 report(s) to "
                        "http://127.0.0.1:1:2/crash"};
        c.logAbsent = {"s3cret", "#frag"};
        c.check = [](Workspace& ws, const RunResult&) {
            // Nothing was delivered, so the dump must not have been removed.
            EXPECT_TRUE(fs::exists(ws.root / "bin/Saved/Crashes/crash_20260101_000000_7.dmp")) << "kept for a retry";
        };
        rows.push_back(std::move(c));
    }
    {
        // The next start reads the last report's text bounded: a 2 GB sparse file is not a report.
        HostileCase c;
        c.name = "CrashReportTextThatIsHugeIsNotRead";
        c.files = PendingCrash();
        c.prepare = [](Workspace& ws) {
            const fs::path text = ws.root / "bin/Saved/Crashes/crash_20260101_000000_7.log";
            // resize_file needs an existing file, so an empty one is created and closed first.
            std::ofstream(text).close();
            // 1ull << 31 is 2147483648 bytes, 2048 times the limit of 1048576 in the expected
            // message.
            fs::resize_file(text, 1ull << 31);
        };
        c.args = {"--headless", "--frames=3"};
        c.logInOrder = {"[Core] 1 pending crash report(s) in ",
                        "_7.log' not read: larger than 1048576 bytes", "[App] Engine shutdown complete"};
        c.logAbsent = {"Last crash"};
        rows.push_back(std::move(c));
    }
    {
        // A folder an older build made world-readable is closed too.
        HostileCase c;
        c.name = "CrashFilesAreTheOwnersAlone";
        // The 1000 frames are only an upper bound: crash.now ends the run before them.
        c.args = {"--headless", "--frames=1000", "--exec=crash.now yes"};
        // A process killed by a signal is reported the way a shell does it: SIGSEGV is 11 on
        // Linux, so 139.
        c.exitCode = 128 + SIGSEGV;
        c.prepare = [](Workspace& ws) {
            const fs::path folder = ws.root / "bin/Saved/Crashes";
            fs::create_directories(folder);
            // This is mode 0755; the check wants 0700 after the run, so creating the folder only
            // when it is absent would not be enough.
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        };
        c.logInOrder = {"[Core] Crash reporter installed (signal handlers)"};
        c.check = [](Workspace& ws, const RunResult&) {
            const fs::path folder = ws.root / "bin/Saved/Crashes";
            EXPECT_EQ(Mode(folder), fs::perms::owner_all);
            std::vector<std::string> extensions;
            for (const auto& entry : fs::directory_iterator(folder)) {
                extensions.push_back(entry.path().extension().string());
                EXPECT_EQ(Mode(entry.path()), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
            }
            // Directory order is unspecified, so the extensions are sorted before the comparison.
            // The exact list fails on a missing file as well as on a leftover one.
            std::sort(extensions.begin(), extensions.end());
            EXPECT_EQ(extensions, (std::vector<std::string>{".dmp", ".json", ".log"}));
        };
        rows.push_back(std::move(c));
    }
    return rows;
}

// Slot files the save reader refuses are not offered; the one saved in the run is.
inline std::vector<HostileCase> SaveCases() {
    HostileCase c;
    c.name = "SavesListsOnlyLoadableSlots";
    const std::string folder = "bin/Saved/SaveGames/";
    // The explicit length 6 covers two control bytes and "junk". The four files fail in different
    // ways: binary, empty, plain text, and valid JSON in which "entities" is an object instead of
    // an array.
    c.files = {{folder + "garbage.sav", std::string("\x7f\x01junk", 6)},
               {folder + "empty.sav", ""},
               {folder + "text.sav", "not a save"},
               {folder + "shape.sav", R"({"entities": {"Transform": {}}})"}};
    // The link leads to a readable regular file outside the workspace, so its content, not its
    // file type, is what rules it out as a save.
    c.prepare = [folder](Workspace& ws) { fs::create_symlink("/etc/passwd", ws.root / (folder + "passwd.sav")); };
    // Order matters: the entity exists before the save, hence "(1 entities)", and `saves` runs
    // after the save so that "good" can be listed.
    c.args = {"--headless", "--frames=3", "--exec=create_entity Hero;save good;saves;load garbage"};
    c.logInOrder = {"[App] --exec: save good -> saved 'good' (1 entities)", "[App] --exec: saves -> save slots: good",
                    "[App] --exec: load garbage -> load failed (no such save?): garbage"};
    // Only the loadable slot is listed: nothing follows its name on the reply line.
    c.logAbsent = {"saves -> save slots: good ", "saves -> save slots: garbage", "saves -> save slots: passwd"};
    c.check = [folder](Workspace& ws, const RunResult&) {
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        for (const char* name : {"garbage", "empty", "text", "shape", "passwd"}) {
            // `folder` ends in a slash, so the name can be appended directly to the path.
            EXPECT_TRUE(ContainsAny(log, "[Gameplay] ListSlots: '" + (ws.root / folder).string() + name +
                                             ".sav' is not a loadable save: "))
                << name;
        }
        EXPECT_TRUE(ContainsAny(log, "shape.sav' is not a loadable save: no entities array"));
    };
    return {c};
}

// A game's stored numbers behind a link to a device are not read, nor replaced.
inline std::vector<HostileCase> ScriptValueCases() {
    HostileCase c;
    c.name = "ScriptValuesThatAreADeviceAreNotRead";
    c.files = ProjectFiles("Values", R"({"version": 2, "entities": [{"id": 0, "Name": "Keeper",
        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
        "Script": {"path": "Scripts/Keep.lua"}}]})");
    // Loads before it saves, so the logged number cannot be the 5 it stores itself. A result of -1
    // is the default passed in.
    c.files.push_back({"projects/Values/Scripts/Keep.lua", R"(return {
  OnCreate = function(e)
    zorv.log('best ' .. tostring(zorv.loadNumber('best', -1)))
    zorv.saveNumber('best', 5)
  end,
})"});
    const std::string values = "bin/Saved/Values/script_values.json";
    c.prepare = [values](Workspace& ws) {
        fs::create_directories((ws.root / values).parent_path());
        // /dev/zero never ends, so a reader that waits for the end of the file would not return.
        fs::create_symlink("/dev/zero", ws.root / values);
    };
    c.args = {"--headless", "--frames=3", ProjectOption("Values")};
    c.logInOrder = {"[Scripting] zorv.loadNumber: '", "[Scripting] [Lua] best -1"};
    c.check = [values](Workspace& ws, const RunResult&) {
        EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                                "script_values.json' refused (not a regular file); left unchanged"));
        // is_symlink looks at the link itself: a save that swapped it for a regular file would
        // fail here.
        EXPECT_TRUE(fs::is_symlink(ws.root / values)) << "left as it was";
    };
    return {c};
}

// A stored file of a shape the local services cannot read is kept aside before
// the next change is written, so nothing in it is lost.
inline std::vector<HostileCase> OnlineCases() {
    struct Shape {
        const char* name;
        std::string content;
        std::string why;
    };
    // The first document has the right type but holds "states" as an object; the second is a bare
    // array with no type at all.
    const Shape shapes[] = {
        {"OnlineAchievementsOfAnotherShapeAreKeptAside",
         R"({"type": "onlineAchievements", "uid": "player1", "states": {"first_boot": {"unlocked": true}}})",
         "\"states\" is not an array"},
        {"OnlineAchievementsOfAnotherKindAreKeptAside", R"([{"id": "first_boot", "unlocked": true}])",
         "not a 'onlineAchievements' document"},
    };
    std::vector<HostileCase> rows;
    for (const Shape& shape : shapes) {
        const std::string file = "bin/Saved/Online/achievements/player1.json";
        HostileCase c;
        c.name = shape.name;
        c.files = {{file, shape.content}};
        // The sign-in comes first because the stored file is named after the user, player1.
        c.args = {"--headless", "--frames=3",
                  "--exec=online signin player1 Player;online ach.unlock demolitionist;online ach.list"};
        c.logInOrder = {"[Core] LocalStubAchievementsService::EnsureLoaded: parse '",
                        "[App] --exec: online ach.unlock demolitionist -> unlocked demolitionist"};
        // `shape` is copied, as the array it comes from is gone when the check runs.
        c.check = [file, shape](Workspace& ws, const RunResult&) {
            const std::string path = (ws.root / file).string();
            EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()),
                                    "[Core] LocalStubAchievementsService::EnsureLoaded: parse '" + path +
                                        "' failed: " + shape.why + " (kept as '" + path + ".corrupt')"));
            // The set-aside copy must match the old content byte for byte, while the file under
            // the old name must now hold the new unlock.
            EXPECT_EQ(ReadWholeFile(path + ".corrupt"), shape.content);
            EXPECT_NE(ReadWholeFile(path).find("\"demolitionist\""), std::string::npos);
        };
        rows.push_back(std::move(c));
    }
    return rows;
}

// A damaged consent file may have held a refusal: telemetry stays off, this
// run and the next, until the user answers.
inline std::vector<HostileCase> ConsentCases() {
    const std::string consent = "bin/Saved/telemetry_consent.json";
    struct Damage {
        const char* name;
        std::string content;  // empty: a link to a device instead
        const char* warning;
    };
    const Damage damages[] = {
        {"ConsentCutOffKeepsTelemetryOff", R"({"enabled": fal)", "[Core] LoadTelemetryConsent: parse '"},
        {"ConsentOfAnotherShapeKeepsTelemetryOff", R"({"enabled": "false", "type": "telemetryConsent"})",
         "' holds no consent answer — treating as never-asked (moved aside to '"},
        {"ConsentThatIsADeviceKeepsTelemetryOff", "", "' refused: not a regular file — treating as never-asked"},
    };
    std::vector<HostileCase> rows;
    for (const Damage& d : damages) {
        HostileCase c;
        c.name = d.name;
        // Empty content selects the link to the device, so a row for an empty consent file could
        // not be expressed this way.
        if (d.content.empty()) {
            c.prepare = [consent](Workspace& ws) {
                fs::create_directories((ws.root / consent).parent_path());
                fs::create_symlink("/dev/zero", ws.root / consent);
            };
        } else {
            c.files = {{consent, d.content}};
        }
        c.args = {"--headless", "--frames=3"};
        // Kept as a list of its own because the same two lines are expected of this run and of the
        // next start.
        const std::vector<std::string> off = {
            "[App] Telemetry consent: not yet asked (the stored answer was damaged; telemetry off until asked)",
            "[App] Telemetry live: enabled=false, 0 event(s) in ring"};
        // The warning goes first: the damage has to be reported before the telemetry state that
        // follows from it.
        c.logInOrder = {d.warning};
        c.logInOrder.insert(c.logInOrder.end(), off.begin(), off.end());
        c.check = [off](Workspace& ws, const RunResult&) {
            const fs::path program = ws.root / "bin" / fs::path(ZORV_ENGINE_EXE).filename();
            // A second start in the same workspace, on whatever the first one left there. It would
            // fail if the first run had turned the damage into a stored consent.
            const RunResult next = RunProgram(program, {"--headless", "--frames=3"}, ws, ws.root);
            EXPECT_EQ(next.exitCode, 0) << next.err;
            std::string missing;
            EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), off, &missing)) << "next start: " << missing;
            // Looked at after both runs, so neither may have written an event.
            EXPECT_FALSE(fs::exists(ws.root / "bin/Saved/Telemetry/events.ndjson")) << "nothing was recorded";
        };
        rows.push_back(std::move(c));
    }
    return rows;
}

}  // namespace service_cases

inline std::vector<HostileCase> ServiceHostileCases() {
    std::vector<HostileCase> all;
    // The builders share one signature, which lets `auto` deduce a single function pointer type; a
    // builder taking arguments would not compile here.
    for (auto list : {service_cases::CrashCases, service_cases::SaveCases, service_cases::ScriptValueCases,
                      service_cases::OnlineCases, service_cases::ConsentCases}) {
        std::vector<HostileCase> part = list();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace zorv::test
