// Reading git's text: the porcelain status with its branch header, quoted
// paths, the log records, trimming, pathspecs and refusals worded for the user.

#include "editor/project/GitOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::editor {
namespace {

using S = GitFileStatus;

// A branch name ends at "..." or at the first space, so "feature/x y" gives "feature/x", and the
// words git puts before an unborn branch's name are dropped. A detached head still reports a
// branch text, "HEAD", so the flag is what tells it from a branch of that name. Headers alone are
// not changes, hence no entries in any case.
TEST(GitStatusParse, BranchHeaders) {
    const struct {
        const char* output;
        const char* branch;
        bool detached;
    } cases[] = {
        {"## main...origin/main [ahead 1]\n", "main", false},
        {"## main\n", "main", false},
        {"## feature/x y\n", "feature/x", false},
        {"## No commits yet on trunk\n", "trunk", false},
        {"## HEAD (no branch)\n", "HEAD", true},
        {"## main\r\n", "main", false},
        {"##\n", "", false},  // too short to be a header
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // Made anew for each case, so that a branch left by the case before cannot satisfy the
        // check.
        GitRepoStatus status;
        ParseGitStatus(c.output, status);
        EXPECT_EQ(status.branch, c.branch);
        EXPECT_EQ(status.detached, c.detached);
        EXPECT_TRUE(status.entries.empty());
        EXPECT_FALSE(status.hasChanges);
    }
}

// A line is the index letter, the work tree letter, a space and the path. "MMx file" is dropped
// for lacking the space, "XY file" for its letters and "M  " for its empty path. An arrow splits
// the path for R and C, while an added file named "x -> y" keeps it. Pairs such as AA, DD and AU
// mark both sides as conflicted, although A or D alone means added or deleted.
TEST(GitStatusParse, EntryLines) {
    const struct {
        const char* line;
        bool kept;
        S index, workTree;
        const char* path;
        const char* previous;
    } cases[] = {
        {"R  old.txt -> new.txt", true, S::Renamed, S::None, "new.txt", "old.txt"},
        {"C  a.txt -> b.txt", true, S::Added, S::None, "b.txt", "a.txt"},
        {"?? docs/a b.txt", true, S::Untracked, S::Untracked, "docs/a b.txt", ""},
        {" M src/x.cpp", true, S::None, S::Modified, "src/x.cpp", ""},
        {"MT t.bin", true, S::Modified, S::Modified, "t.bin", ""},
        {"AD gone.txt", true, S::Added, S::Deleted, "gone.txt", ""},
        // Not a rename: the arrow belongs to the name.
        {"A  x -> y", true, S::Added, S::None, "x -> y", ""},
        {"?? \"q\\\"uote\\tand\\\\slash.txt\"", true, S::Untracked, S::Untracked, "q\"uote\tand\\slash.txt", ""},
        {"R  \"a\\\"b\" -> \"c d\"", true, S::Renamed, S::None, "c d", "a\"b"},
        {"UU both.txt", true, S::Conflicted, S::Conflicted, "both.txt", ""},
        {"AA added.txt", true, S::Conflicted, S::Conflicted, "added.txt", ""},
        {"DD deleted.txt", true, S::Conflicted, S::Conflicted, "deleted.txt", ""},
        {"AU au.txt", true, S::Conflicted, S::Conflicted, "au.txt", ""},
        {"M  crlf.txt\r", true, S::Modified, S::None, "crlf.txt", ""},
        {"!! ignored.txt", false, S::None, S::None, "", ""},
        {"M", false, S::None, S::None, "", ""},
        {"M  ", false, S::None, S::None, "", ""},
        {"MMx file", false, S::None, S::None, "", ""},
        {"XY file", false, S::None, S::None, "", ""},
        {"?? \"\"", false, S::None, S::None, "", ""},  // quotes around nothing: no path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        GitRepoStatus status;
        // The header comes first so that a dropped line is also shown to leave the branch as it
        // was.
        ParseGitStatus(std::string("## main\n") + c.line + "\n", status);
        EXPECT_EQ(status.branch, "main");
        // Fatal on a mismatch, because the checks below read the first entry and an empty list has
        // none.
        ASSERT_EQ(status.entries.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(status.hasChanges, c.kept);
        // A dropped line has no entry to compare; the remaining columns of its case are filler.
        if (!c.kept) continue;
        const GitStatusEntry& e = status.entries[0];
        EXPECT_EQ(e.index, c.index);
        EXPECT_EQ(e.workTree, c.workTree);
        EXPECT_EQ(e.path, c.path);
        EXPECT_EQ(e.previousPath, c.previous);
    }
}

// Parsing into a used status replaces its list: stale.txt is gone, which makes three entries and
// not four. They stay in git's order, b before a, without sorting.
TEST(GitStatusParse, KeepsOrderReplacesOldEntriesAndCapsTheCount) {
    GitRepoStatus status;
    ParseGitStatus("?? stale.txt\n", status);
    ParseGitStatus("## main\n M b\n?? a\nA  c", status);  // the last line has no line feed
    ASSERT_EQ(status.entries.size(), 3u);
    EXPECT_EQ(status.entries[0].path, "b");
    EXPECT_EQ(status.entries[1].path, "a");
    EXPECT_EQ(status.entries[2].path, "c");

    std::string huge;
    // Five lines more than the cap. The first ones are kept and the surplus at the end is dropped,
    // so the last name kept carries the cap minus one.
    for (size_t i = 0; i < kMaxGitStatusEntries + 5; ++i) huge += "?? f" + std::to_string(i) + "\n";
    bool truncated = false;
    // The flag is an optional argument, left out by the calls above; a caller that wants to tell
    // the user about a shortened list has to pass it.
    ParseGitStatus(huge, status, &truncated);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(status.entries.size(), kMaxGitStatusEntries);
    EXPECT_EQ(status.entries.back().path, "f" + std::to_string(kMaxGitStatusEntries - 1));
}

// The way back loses detail: T comes back as M and C as A, since each pair shares one status. An
// ignored or unknown letter ends up as a blank.
TEST(GitStatusCodes, LettersMapBothWays) {
    const struct {
        char letter;
        S status;
        const char* shown;
    } cases[] = {{' ', S::None, " "},      {'M', S::Modified, "M"},  {'T', S::Modified, "M"}, {'A', S::Added, "A"},
                 {'C', S::Added, "A"},     {'D', S::Deleted, "D"},   {'R', S::Renamed, "R"},  {'?', S::Untracked, "?"},
                 {'U', S::Conflicted, "U"}, {'!', S::None, " "},     {'x', S::None, " "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        EXPECT_EQ(GitStatusFromCode(c.letter), c.status);
        EXPECT_STREQ(GitStatusLetter(GitStatusFromCode(c.letter)), c.shown);
    }
    // '!' counts as a code although it maps to None, so this check and not the mapped status tells
    // a known letter from an unknown one.
    for (char c : std::string(" MTADRCU?!")) EXPECT_TRUE(IsGitStatusCode(c)) << c;
    // The explicit length keeps the NUL in the string; without it the text would end at '#' and
    // NUL would go untested. Failures print the number because NUL has no visible form.
    for (char c : std::string("xZ#\0", 4)) EXPECT_FALSE(IsGitStatusCode(c)) << int(c);
}

TEST(GitText, TrimUnquoteAndPathspecs) {
    // Line breaks go from the end but not from the front: a leading line feed stops the trimming
    // there, so the spaces after it survive too.
    const std::pair<const char*, const char*> trims[] = {
        {"  abc \t\r\n\n", "abc"}, {"\n  x", "\n  x"}, {"\t\t", ""}, {"a b", "a b"}};
    for (const auto& [in, out] : trims) EXPECT_EQ(TrimGitOutput(in), out) << in;

    // Text is unquoted when it both starts and ends with a quote and is longer than one character;
    // a lone or unclosed quote stays. An unknown escape loses its backslash, and a backslash with
    // nothing after it is kept.
    const std::pair<const char*, const char*> quotes[] = {
        {"plain.txt", "plain.txt"},  {"\"a b\"", "a b"},     {"\"t\\tn\\n\"", "t\tn\n"}, {"\"back\\\\\"", "back\\"},
        {"\"end\\\"", "end\\"},      {"\"", "\""},          {"\"open", "\"open"},       {"\"\\x\"", "x"}};
    for (const auto& [in, out] : quotes) EXPECT_EQ(UnquoteGitPath(in), out) << in;

    // The prefix makes git take each path as a plain name from the top of the work tree: the star
    // matches no other file, "-rf" cannot be read as an option, and a path that looks like
    // pathspec magic stays a name.
    EXPECT_EQ(MakeLiteralPathspecs({"a/*.txt", "-rf", ":(glob)x"}),
              (std::vector<std::string>{":(top,literal)a/*.txt", ":(top,literal)-rf", ":(top,literal):(glob)x"}));
}

TEST(GitLogParse, RecordsFieldsAndMalformedOnes) {
    // \x01 separates fields and \x02 ends a record. The literals are split after some escapes
    // because a hex escape takes in every hex digit that follows: the A of "Ann" or the 2 of a
    // date would become part of it. Four records go in, one of them short of fields and one blank.
    const std::string output = std::string("h1full \x01h1\x01" "Ann\x01" "2026-01-02T03:04:05+00:00\x01 First subject \x02\n") +
                               "broken\x01only\x01three\x02\n" + "\r\n\x02" +
                               "h3\x01s3\x01" "Bob\x01" "2026-02-03T04:05:06+01:00\x01" "a\x01" "b\x02";
    const std::vector<GitCommitInfo> commits = ParseGitLog(output, 16);
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].hash, "h1full");
    EXPECT_EQ(commits[0].shortHash, "h1");
    EXPECT_EQ(commits[0].author, "Ann");
    EXPECT_EQ(commits[0].date, "2026-01-02T03:04:05+00:00");
    EXPECT_EQ(commits[0].subject, "First subject");
    EXPECT_EQ(commits[1].hash, "h3");
    EXPECT_EQ(commits[1].subject, "a\x01" "b") << "everything after the fourth separator is the subject";
    EXPECT_EQ(ParseGitLog(output, 1).size(), 1u);
    EXPECT_TRUE(ParseGitLog("", 16).empty());
}

TEST(GitFailure, DubiousOwnershipGetsItsOwnMessage) {
    // As git 2.39 words it for a repository of another user.
    const std::string refusal =
        "fatal: detected dubious ownership in repository at '/home/other/Game'\n"
        "To add an exception for this directory, call:\n\n\tgit config --global --add safe.directory /home/other/Game";
    const std::string shown = DescribeGitFailure(refusal);
    EXPECT_NE(shown.find("at '/home/other/Game'"), std::string::npos) << shown;
    EXPECT_NE(shown.find("belongs to another user"), std::string::npos) << shown;
    EXPECT_NE(shown.find("safe.directory"), std::string::npos) << shown;
    // Recognition works on the reworded message and not on git's own, so a caller must describe
    // the failure before asking.
    EXPECT_TRUE(IsForeignRepositoryRefusal(shown));
    EXPECT_FALSE(IsForeignRepositoryRefusal(refusal));
    // Any other failure here passes through unchanged, so git's own words reach the user.
    EXPECT_EQ(DescribeGitFailure("fatal: not a git repository (or any of the parent directories): .git"),
              "fatal: not a git repository (or any of the parent directories): .git");
}

}  // namespace
}  // namespace zorv::editor
