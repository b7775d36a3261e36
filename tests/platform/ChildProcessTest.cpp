/*
 * Runs real sh and sleep children through ChildProcess and checks the lines, exit codes,
 * environment, failed starts and kills that come back. Table cases go through RunToEnd, which
 * creates a child, starts it, reads until ReadLine returns false, and only then waits and
 * destroys. Sh turns a script and its arguments into the argv these runs use. Tests that need
 * another order, such as a kill before the start or a second wait, call the child directly.
 */
#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using zorv::platform::ChildProcess;

namespace {

// The defaults describe a run that never began: if Create gives nothing, started stays false and
// the caller's EXPECT_TRUE reports it.
struct Outcome {
    bool started = false;
    std::vector<std::string> lines;
    std::uint32_t exitCode = 0;
};

Outcome RunToEnd(const std::vector<std::string>& argv) {
    Outcome run;
    auto child = ChildProcess::Create();
    if (!child) return run;
    run.started = child->Start(argv);
    std::string line;
    while (child->ReadLine(line)) run.lines.push_back(line);
    // Waiting comes after the output is drained; a child that fills its pipe while nobody reads
    // would block and never exit.
    run.exitCode = child->Wait();
    ChildProcess::Destroy(std::move(child));
    return run;
}

// The trailing "sh" becomes $0 of the script, so args begin at $1 and "$@" expands to exactly
// args.
std::vector<std::string> Sh(const std::string& script, std::vector<std::string> args = {}) {
    std::vector<std::string> argv = {"sh", "-c", script, "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace

TEST(ChildProcess, OutputLinesAndExitCodes) {
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        std::vector<std::string> lines;
        std::uint32_t exitCode;
    };
    // Backslashes are doubled so that the shell's printf, not the C++ compiler, makes the control
    // characters: x, CR, LF, y must come back as "x" and "y".
    const std::vector<Case> cases = {
        {"crlf then unterminated last line", Sh("printf 'x\\r\\ny'"), {"x", "y"}, 0},
        {"stderr joins stdout", Sh("echo out; echo err 1>&2"), {"out", "err"}, 0},
        {"exit code", Sh("echo bye; exit 7"), {"bye"}, 7},
        {"no output", Sh("exit 0"), {}, 0},
        {"empty lines kept", Sh("printf 'a\\n\\nb\\n'"), {"a", "", "b"}, 0},
        {"stdin is /dev/null", Sh("cat; echo done"), {"done"}, 0},
        {"lines longer than one read", Sh("head -c 3000 /dev/zero | tr '\\0' a; echo; echo z"),
         {std::string(3000, 'a'), "z"}, 0},
        // Arguments arrive verbatim: no shell ever sees them.
        {"argv verbatim", Sh("printf '%s\\n' \"$@\"", {"a b", "\"q\"", "$(touch pwned)", ";|&", ""}),
         {"a b", "\"q\"", "$(touch pwned)", ";|&", ""}, 0},
        {"signal exit", Sh("kill -TERM $$"), {}, 128 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = RunToEnd(c.argv);
        EXPECT_TRUE(run.started);
        EXPECT_EQ(run.lines, c.lines);
        EXPECT_EQ(run.exitCode, c.exitCode);
    }
}

TEST(ChildProcess, EnvironmentEntriesReplaceOrAddInheritedVariables) {
    // The script finds its PATH only by inheritance, so without one in the parent the "set" field
    // would fail for an unrelated reason.
    ASSERT_NE(std::getenv("PATH"), nullptr);
    auto child = ChildProcess::Create();
    ASSERT_TRUE(child);
    // HOME replaced, a new variable added, PATH still inherited (sh is found through it).
    ASSERT_TRUE(child->Start(Sh("printf '%s|%s|%s\\n' \"$HOME\" \"$ZORV_CHILD_ONLY\" \"${PATH:+set}\"; env | grep -c '^HOME='"),
                             {"HOME=/nowhere", "ZORV_CHILD_ONLY=a=b"}));
    std::vector<std::string> lines;
    for (std::string line; child->ReadLine(line);) lines.push_back(line);
    EXPECT_EQ(child->Wait(), 0u);
    // The value a=b shows that an entry splits at its first equals sign; the final "1" counts HOME
    // entries, so the old one was replaced and not joined by a second.
    EXPECT_EQ(lines, (std::vector<std::string>{"/nowhere|a=b|set", "1"}));
    EXPECT_EQ(std::getenv("ZORV_CHILD_ONLY"), nullptr) << "the parent's own environment is untouched";
}

TEST(ChildProcess, LimitedLinesComeInPiecesOfTheLimit) {
    auto child = ChildProcess::Create();
    ASSERT_TRUE(child);
    child->LimitLineLength(1000);
    ASSERT_TRUE(child->Start(Sh("head -c 2500 /dev/zero | tr '\\0' a; echo; echo z")));
    std::vector<size_t> sizes;
    for (std::string line; child->ReadLine(line);) sizes.push_back(line.size());
    EXPECT_EQ(child->Wait(), 0u);
    // 2500 letters under a limit of 1000 give 1000, 1000 and 500; the newline ends the last piece,
    // and "z" follows as its own line of size 1.
    EXPECT_EQ(sizes, (std::vector<size_t>{1000, 1000, 500, 1}));
}

TEST(ChildProcess, StartFailures) {
    auto empty = ChildProcess::Create();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->Start({}));
    EXPECT_EQ(empty->Wait(), 0xFFFFFFFFu);  // never started
    std::string line;
    EXPECT_FALSE(empty->ReadLine(line));

    auto missing = ChildProcess::Create();
    // A program that cannot be found must fail in Start itself, not show up later as a child with
    // an error code.
    EXPECT_FALSE(missing->Start({"zorv-no-such-program-anywhere"}));
    EXPECT_FALSE(missing->ReadLine(line));
    EXPECT_EQ(missing->Wait(), 0xFFFFFFFFu);
    ChildProcess::Destroy(std::move(missing));

    auto twice = ChildProcess::Create();
    ASSERT_TRUE(twice->Start(Sh("echo one")));
    // The refused second start must leave the first child alone: its line and its exit code are
    // still read below.
    EXPECT_FALSE(twice->Start(Sh("echo two")));
    std::vector<std::string> lines;
    while (twice->ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"one"});
    EXPECT_EQ(twice->Wait(), 0u);
    EXPECT_EQ(twice->Wait(), 0u);  // a second wait repeats the code
}

TEST(ChildProcess, KillFromAnotherThreadEndsTheWholeGroup) {
    // The grandchild keeps the pipe open; only killing the group ends output.
    auto child = ChildProcess::Create();
    ASSERT_TRUE(child->Start(Sh("sleep 1000 & echo ready; wait")));
    std::string line;
    // Reading "ready" first proves that the background sleep was already launched, so the kill has
    // a grandchild to reach.
    ASSERT_TRUE(child->ReadLine(line));
    EXPECT_EQ(line, "ready");
    std::thread killer([&] { child->Kill(); });
    EXPECT_FALSE(child->ReadLine(line));  // blocks until every holder is gone
    killer.join();
    // A child ended by Kill reports 1, unlike one that dies of its own signal, which reports 128
    // plus the number (143 for SIGTERM above).
    EXPECT_EQ(child->Wait(), 1u);
}

TEST(ChildProcess, KillBeforeStartEndsTheNewChildAtOnce) {
    auto child = ChildProcess::Create();
    // The request has to be remembered: Start still succeeds, but the child ends at once instead
    // of sleeping for 1000 seconds.
    child->Kill();
    ASSERT_TRUE(child->Start({"sleep", "1000"}));
    std::string line;
    EXPECT_FALSE(child->ReadLine(line));
    EXPECT_EQ(child->Wait(), 1u);
}

TEST(ChildProcess, KillAfterWaitIsHarmless) {
    auto child = ChildProcess::Create();
    ASSERT_TRUE(child->Start(Sh("exit 3")));
    EXPECT_EQ(child->Wait(), 3u);
    // The child has already been waited for, so this must neither fail nor change the stored code
    // 3 to the 1 of a killed child.
    child->Kill();
    EXPECT_EQ(child->Wait(), 3u);
}
