/*
 * Checks that targets, argument lists and folders reach a launched program intact. A generated
 * shell script plays the opener or the program: WriteRecorder writes it, the call under test
 * starts it, and AwaitRecord polls for the file in which it stored its arguments. PATH is narrowed
 * to a temporary folder, so the script is the xdg-open that gets found. An old record has to be
 * removed before the next launch, because its mere existence ends the wait.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "PlatformTestSupport.h"

namespace fs = std::filesystem;
using namespace zorv::platform;
using zorv::test::ScopedEnv;
using zorv::test::TempFolder;

namespace {

// A stand-in program that records its arguments, one per line, and renames
// the record into place so a reader never sees half of it.
void WriteRecorder(const fs::path& program, const fs::path& record) {
    std::ofstream out(program);
    // The quoted "$@" keeps an argument with spaces as one line of the record. mv is named by its
    // full path because the tests replace PATH with a folder that does not hold it.
    out << "#!/bin/sh\n"
        << "printf '%s\\n' \"$@\" > '" << record.string() << ".part'\n"
        << "/bin/mv '" << record.string() << ".part' '" << record.string() << "'\n";
    // Closed before anything runs it: the text must be flushed, and Linux refuses to execute a
    // file that is still open for writing.
    out.close();
    fs::permissions(program, fs::perms::owner_all);
}

// The handed-over program runs detached, so its record is polled for.
std::optional<std::vector<std::string>> AwaitRecord(const fs::path& record) {
    // The 30 seconds are only an upper bound for a slow machine; the loop returns as soon as the
    // record exists.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (fs::exists(record)) {
            std::ifstream in(record);
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        }
        std::this_thread::yield();
    }
    return std::nullopt;
}

}  // namespace

TEST(ShellOpen, HandsTheTargetToXdgOpenAsOneArgument) {
    TempFolder tmp;
    fs::create_directories(tmp / "bin");
    WriteRecorder(tmp / "bin/xdg-open", tmp / "record");
    ScopedEnv path("PATH", tmp / "bin");
    struct Case {
        std::string target;
        std::string received;
    };
    const std::vector<Case> cases = {
        {"https://example.org/?a=1&b=$(touch pwned);x", "https://example.org/?a=1&b=$(touch pwned);x"},
        {"/some folder/with spaces", "/some folder/with spaces"},
        {"--help", "./--help"},  // never taken for an option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Without this the second case would read the record of the first and compare the wrong
        // argument.
        fs::remove(tmp / "record");
        ASSERT_TRUE(ShellOpen(c.target));
        auto record = AwaitRecord(tmp / "record");
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(*record, std::vector<std::string>{c.received});
    }
    EXPECT_FALSE(fs::exists(tmp / "bin/pwned"));
    EXPECT_FALSE(ShellOpen(""));
}

TEST(ShellOpen, FailsWhenNoHandlerCanStart) {
    TempFolder tmp;
    ScopedEnv path("PATH", tmp.Path().string());  // no xdg-open here
    EXPECT_FALSE(ShellOpen("https://example.org"));
}

TEST(ShellOpenWithArguments, StartsAnExecutableWithArgv) {
    TempFolder tmp;
    WriteRecorder(tmp / "installer", tmp / "record");
    // The empty last argument must survive too: the script prints it as an empty line, which
    // getline returns as "", so five arguments give five entries.
    const std::vector<std::string> args = {"--silent", "two words", "a\"quote", "; rm -rf /", ""};
    ASSERT_TRUE(ShellOpenWithArguments(tmp / "installer", args));
    auto record = AwaitRecord(tmp / "record");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, args);
}

TEST(ShellOpenWithArguments, RefusesWhatCannotTakeArguments) {
    TempFolder tmp;
    std::ofstream(tmp / "notes.txt") << "not a program";
    ScopedEnv path("PATH", tmp.Path().string());
    EXPECT_FALSE(ShellOpenWithArguments("", {}));
    // The text file exists but is neither executable nor a program, while the next path does not
    // exist at all; both must give false instead of a start without the flag.
    EXPECT_FALSE(ShellOpenWithArguments(tmp / "notes.txt", {"--flag"}));
    EXPECT_FALSE(ShellOpenWithArguments(tmp / "missing", {"--flag"}));
}

// The folder itself is opened (not its parent with it selected), also when
// given relatively or with a trailing '/'; without a session bus through xdg-open.
TEST(OpenFolderInFileManager, HandsTheAbsoluteFolderToTheOpener) {
    TempFolder tmp;
    fs::create_directories(tmp / "bin");
    fs::create_directories(tmp / "Saved/Crashes");
    WriteRecorder(tmp / "bin/xdg-open", tmp / "record");
    ScopedEnv path("PATH", tmp / "bin");
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // The relative forms resolve against the working directory, which the whole process shares, so
    // it is changed for the loop and put back afterwards.
    const fs::path previous = fs::current_path();
    fs::current_path(tmp.Path());
    const std::vector<std::string> forms = {tmp / "Saved/Crashes", "Saved/Crashes/", "./Saved/../Saved/Crashes"};
    for (const std::string& given : forms) {
        SCOPED_TRACE(given);
        fs::remove(tmp / "record");
        ASSERT_TRUE(OpenFolderInFileManager(given));
        const auto record = AwaitRecord(tmp / "record");
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(*record, std::vector<std::string>{(tmp.Path() / "Saved/Crashes").string()});
    }
    fs::current_path(previous);
    EXPECT_FALSE(OpenFolderInFileManager(""));
    // This folder exists but holds no xdg-open, so a valid target still fails for want of an
    // opener.
    ScopedEnv noOpener("PATH", tmp / "Saved");
    EXPECT_FALSE(OpenFolderInFileManager(tmp / "Saved/Crashes"));
}
