#pragma once
// What git prints, read into records: the porcelain status with its branch
// header, quoted paths, and the log format the source control service asks for.
// Pure text functions; nothing here starts a process.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::editor {

enum class GitFileStatus : std::uint8_t { None = 0, Modified = 1, Added = 2, Deleted = 3, Renamed = 4, Untracked = 5, Conflicted = 6 };

struct GitStatusEntry {
    GitFileStatus index = GitFileStatus::None;
    GitFileStatus workTree = GitFileStatus::None;
    std::string path;          // relative to the repository's top directory
    std::string previousPath;  // source of a staged rename or copy
};

struct GitRepoStatus {
    std::string branch;
    std::string headHash;
    std::string shortHeadHash;
    std::string topDirectory;
    bool isRepository = false;
    bool detached = false;
    bool hasChanges = false;
    std::vector<GitStatusEntry> entries;
};

struct GitCommitInfo {
    std::string shortHash;
    std::string hash;
    std::string author;
    std::string subject;
    std::string date;  // committer date, strict ISO 8601
};

// A status listing with more entries than this is cut here (and says so in `truncated`).
inline constexpr std::size_t kMaxGitStatusEntries = 20000;

GitFileStatus GitStatusFromCode(char letter);
const char* GitStatusLetter(GitFileStatus status);
bool IsGitStatusCode(char letter);

// Fills the branch fields, detached, entries and hasChanges from "status --porcelain=v1 -b".
void ParseGitStatus(std::string_view output, GitRepoStatus& status, bool* truncated = nullptr);
// Records of the log format "%H%x01%h%x01%an%x01%cI%x01%s%x02", at most `maxCommits`.
std::vector<GitCommitInfo> ParseGitLog(std::string_view output, std::size_t maxCommits);
std::string TrimGitOutput(std::string_view text);
std::string UnquoteGitPath(std::string_view text);
// ":(top,literal)" pathspecs: relative to the top directory, no wildcards.
std::vector<std::string> MakeLiteralPathspecs(const std::vector<std::string>& paths);
// The text shown for a failed git step: git's own text, or a plain account of
// a refusal git words for the command line (a repository of another user).
std::string DescribeGitFailure(std::string_view trimmedOutput);
// The text DescribeGitFailure gives for a repository git refuses as another
// user's, or the editor's own refusal to run git for the repository.
bool IsForeignRepositoryRefusal(std::string_view shown);
// What a git call the editor refused to start answers, before the cause.
inline constexpr std::string_view kGitNotRunPrefix = "git was not run: ";

}  // namespace zorv::editor
