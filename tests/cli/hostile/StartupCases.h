/*
 * Builds the rows that replace a start-up file with a device link, a named pipe, an oversized file
 * or wrong content, and expects the run to reach its frame limit all the same. MakeStartupFile
 * returns the hook that plants the replacement before the run, and ExpectFreshInstallId is the
 * check the install id rows share. Each row has a 60 second timeout, because a plain read could
 * wait forever on a pipe without a writer or never reach the end of /dev/zero.
 */
#pragma once
// Hostile-input rows for start-up files: engine.ini, user.ini, the install id, known servers.

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

// What a workspace-relative start-up file is replaced with before the run.
enum class StartupFileKind { DeviceLink, Fifo, Sparse };

inline std::function<void(Workspace&)> MakeStartupFile(std::string relative, StartupFileKind kind) {
    // The hook runs later, when the workspace exists, so it holds copies of both arguments.
    // Nothing may be at the path yet: creating a link or a pipe over an existing file fails.
    return [relative, kind](Workspace& ws) {
        const fs::path path = ws.root / relative;
        fs::create_directories(path.parent_path());
        switch (kind) {
            case StartupFileKind::DeviceLink:
                fs::create_symlink("/dev/zero", path);
                break;
            case StartupFileKind::Fifo:
                // Opening a pipe for reading blocks until someone opens it for writing, and
                // nothing in the row does.
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
                break;
            case StartupFileKind::Sparse:
                std::ofstream(path, std::ios::binary) << "k=v\n";
                // 64ull << 20 is 67108864 bytes, 64 times the limit of 1048576 that the Huge row
                // expects. The line written before it creates the file, which resize_file needs.
                fs::resize_file(path, 64ull << 20);  // no disk used
                break;
        }
    };
}

// The install id the run used is the file it left behind: 16 hexadecimal digits.
inline void ExpectFreshInstallId(Workspace& ws, const RunResult&) {
    const fs::path path = ws.root / "bin/Saved/install_id.txt";
    // symlink_status does not follow links, so a link left in place fails here. It also has to
    // come before the read, which could hang on a pipe or a device.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path))) << "the id is written as a file of its own";
    const std::string id = ReadWholeFile(path);
    ASSERT_EQ(id.size(), 16u) << id;
    // The cast matters because std::isxdigit is undefined for negative char values. Digits and a
    // to f pass; A to F do not.
    for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << id;
    // Ties the file to the run: the id on disk must be the one the experiments were assigned for.
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "Experiments live: 1 assigned for uid " + id));
}

inline std::vector<HostileCase> StartupHostileCases() {
    std::vector<HostileCase> cases;
    const std::string notRegular = "refused (not a regular file)";
    struct FileRow {
        const char* name;
        StartupFileKind kind;
        const char* cause;
    };
    const std::vector<FileRow> kinds = {{"DevZero", StartupFileKind::DeviceLink, "not a regular file"},
                                        {"Fifo", StartupFileKind::Fifo, "not a regular file"}};

    // engine.ini: read as absent, the run goes on with the defaults. A huge one too.
    std::vector<FileRow> iniKinds = kinds;
    // Added to a copy of `kinds`, so the install id and known servers loops do not get this row.
    iniKinds.push_back({"Huge", StartupFileKind::Sparse, "larger than 1048576 bytes"});
    for (const FileRow& k : iniKinds) {
        HostileCase c;
        c.name = std::string("EngineIni") + k.name;
        c.prepare = MakeStartupFile("bin/Config/engine.ini", k.kind);
        c.args = {"--headless", "--frames=3"};
        // The cause is part of the expected text, so a refusal for another reason fails the row.
        c.logInOrder = {std::string("Config/engine.ini' refused (") + k.cause + "); read as absent",
                        "--frames limit reached (3)"};
        c.logAbsent = {"Loaded config from: "};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // The dedicated server reads the same file.
    {
        HostileCase c;
        c.name = "EngineIniFifoServer";
        c.program = ZORV_SERVER_EXE;
        c.prepare = MakeStartupFile("bin/Config/engine.ini", StartupFileKind::Fifo);
        c.args = {"--frames=3"};
        c.serverPort = true;
        c.logInOrder = {"Config/engine.ini' " + notRegular + "; read as absent", "--frames limit reached (3)"};
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // The install id: a device, a pipe or anything that is not an id is replaced by a fresh id.
    for (const FileRow& k : kinds) {
        HostileCase c;
        c.name = std::string("InstallId") + k.name;
        c.prepare = MakeStartupFile("bin/Saved/install_id.txt", k.kind);
        c.args = {"--headless", "--frames=3"};
        c.logInOrder = {"Install id: '", std::string("install_id.txt' refused (") + k.cause + "); a new one replaces it",
                        "Experiments live: 1 assigned for uid ", "--frames limit reached (3)"};
        c.check = ExpectFreshInstallId;
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    {
        // 64 KB of bytes are no user id, and never go into the log.
        std::string noise(65536, '\0');
        // Gives 7, 138, 18 and so on. 251 is prime, so the pattern passes through all values from
        // 0 to 250, zero bytes and line breaks included, before it repeats.
        for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 131 + 7) % 251);
        HostileCase c;
        c.name = "InstallIdNoise";
        c.program = ZORV_SERVER_EXE;
        c.serverPort = true;
        c.files = {{"bin/Saved/install_id.txt", noise}};
        c.args = {"--frames=3"};
        // 65536 bytes are 1024 times the 64 allowed, so this is refused by size, before its
        // content counts.
        c.logInOrder = {"install_id.txt' refused (larger than 64 bytes); a new one replaces it",
                        "Experiments live: 1 assigned for uid ", "--frames limit reached (3)"};
        c.check = ExpectFreshInstallId;
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    {
        HostileCase c;
        c.name = "InstallIdNotAnId";
        // Without its line break this text is 16 characters long, just like a real id, and it is
        // far below 64 bytes. Only a look at the characters can refuse it.
        c.files = {{"bin/Saved/install_id.txt", "../../etc/passwd\n"}};
        c.args = {"--headless", "--frames=3"};
        c.logInOrder = {"install_id.txt' does not hold an id; a new one replaces it",
                        "Experiments live: 1 assigned for uid ", "--frames limit reached (3)"};
        // The refused text must not be quoted in the log either.
        c.logAbsent = {"etc/passwd"};
        c.check = ExpectFreshInstallId;
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }

    // known_servers.txt of a client: no keys from it, never written over, the client goes on unpinned.
    for (const FileRow& k : kinds) {
        HostileCase c;
        c.name = std::string("KnownServers") + k.name;
        // Captures the kind by value, since `k` refers to a loop element that is gone when the
        // hook runs.
        c.prepare = [kind = k.kind](Workspace& ws) {
            MakeStartupFile("userdata/ZorvEngine/Net/known_servers.txt", kind)(ws);
        };
        // The row starts no server: it expects the attempt to connect and the frame limit, not a
        // session.
        c.args = {"--headless", "--frames=3", "--connect=127.0.0.1:9"};
        c.logInOrder = {std::string("known_servers.txt refused (") + k.cause + "); no keys from it this run",
                        "No --server-key: the session will be encrypted but the server is not authenticated",
                        "Connecting to 127.0.0.1:9 ...", "--frames limit reached (3)"};
        c.check = [kind = k.kind](Workspace& ws, const RunResult&) {
            const fs::path path = ws.root / "userdata/ZorvEngine/Net/known_servers.txt";
            const fs::file_status status = fs::symlink_status(path);
            // `kinds` holds only the pipe and the device link, so two outcomes are enough. The
            // type is read without following the link, so a file written in its place would be
            // noticed.
            EXPECT_EQ(status.type(), kind == StartupFileKind::Fifo ? fs::file_type::fifo : fs::file_type::symlink);
        };
        c.timeoutSeconds = 60;
        cases.push_back(std::move(c));
    }
    return cases;
}

}  // namespace zorv::test
