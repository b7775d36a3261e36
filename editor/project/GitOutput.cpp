/*
 * Turns text printed by git into the editor's records and shapes some text that goes back to git.
 * ParseGitStatus walks a status listing line by line, sends the "## " header to ParseBranchHeader
 * and other lines to ParseEntry, while ParseGitLog splits on control bytes instead of lines.
 * Malformed lines and records are skipped without an error. The functions share no mutable state,
 * so they can be called in any order.
 */
#include "editor/project/GitOutput.h"

namespace zorv::editor {

// Folds 'T' into Modified and 'C' into Added, so GitStatusLetter is not an exact inverse: 'T'
// comes back as "M". A space or '!' gives None.
GitFileStatus GitStatusFromCode(char letter) {
    switch (letter) {
        case 'M':
        case 'T': return GitFileStatus::Modified;
        case 'A':
        case 'C': return GitFileStatus::Added;
        case 'D': return GitFileStatus::Deleted;
        case 'R': return GitFileStatus::Renamed;
        case '?': return GitFileStatus::Untracked;
        case 'U': return GitFileStatus::Conflicted;
        default: return GitFileStatus::None;
    }
}

const char* GitStatusLetter(GitFileStatus status) {
    switch (status) {
        case GitFileStatus::Modified: return "M";
        case GitFileStatus::Added: return "A";
        case GitFileStatus::Deleted: return "D";
        case GitFileStatus::Renamed: return "R";
        case GitFileStatus::Untracked: return "?";
        case GitFileStatus::Conflicted: return "U";
        case GitFileStatus::None: break;
    }
    return " ";
}

// Accepts the space that porcelain status prints for an unchanged column, and '!', although
// ParseEntry turns down lines that begin with '!'.
bool IsGitStatusCode(char letter) { return letter != '\0' && std::string_view(" MTADRCU?!").find(letter) != std::string_view::npos; }

// Line breaks are cut only at the end, blanks and tabs at both ends. "  ab \n" has size 6, end
// stops at 4 and begin at 2, which leaves "ab". Text of nothing but blanks brings end to 0 and
// yields an empty string.
std::string TrimGitOutput(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
    size_t begin = 0;
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    return std::string(text.substr(begin, end - begin));
}

std::string UnquoteGitPath(std::string_view text) {
    // The size test keeps a lone quote from counting as both the opening and the closing one. Text
    // without the pair of quotes is returned as it is.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
    const std::string_view inner = text.substr(1, text.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '\\' || i + 1 >= inner.size()) {
            out.push_back(c);  // a backslash right before the closing quote stays
            continue;
        }
        // Stepping past the backslash here keeps the escaped character from being read again, so
        // an escaped backslash does not start another escape.
        const char next = inner[++i];
        out.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next);
    }
    return out;
}

// Keeps the order of the input, one spec per path. "a[1].txt" becomes ":(top,literal)a[1].txt", so
// git matches the brackets as plain characters.
std::vector<std::string> MakeLiteralPathspecs(const std::vector<std::string>& paths) {
    std::vector<std::string> specs;
    specs.reserve(paths.size());
    for (const std::string& path : paths) specs.push_back(":(top,literal)" + path);
    return specs;
}

namespace {

// Gets the header without its "## ". The two fixed phrases are tested first because their text
// would otherwise be cut up as a branch name. "main...origin/main [ahead 1]" is cut at the dots to
// "main"; without an upstream the name ends at the first space or at the end of the text.
void ParseBranchHeader(std::string_view rest, GitRepoStatus& status) {
    if (rest.size() >= 16 && rest.starts_with("HEAD (no branch)")) {
        status.detached = true;
        status.branch = "HEAD";
    } else if (rest.size() >= 18 && rest.starts_with("No commits yet on ")) {
        status.branch = TrimGitOutput(rest.substr(18));
    } else if (size_t dots = rest.find("..."); dots != std::string_view::npos) {
        status.branch = TrimGitOutput(rest.substr(0, dots));
    } else {
        status.branch = TrimGitOutput(rest.substr(0, rest.find(' ')));
    }
}

bool ParseEntry(std::string_view line, GitStatusEntry& entry) {
    // A usable line has two status columns, a space and at least one character of path, hence more
    // than 3 characters. "M  a.txt" gives Modified for the index and None for the work tree.
    if (line.size() <= 3 || line[2] != ' ' || !IsGitStatusCode(line[0]) || !IsGitStatusCode(line[1]) || line[0] == '!') return false;
    entry.index = GitStatusFromCode(line[0]);
    entry.workTree = GitStatusFromCode(line[1]);
    // Unmerged paths show a 'U' in either column, or "AA" or "DD". Both fields are overwritten, so
    // callers can test either one for a conflict.
    if (line[0] == 'U' || line[1] == 'U' || (line[0] == 'A' && line[1] == 'A') || (line[0] == 'D' && line[1] == 'D')) {
        entry.index = entry.workTree = GitFileStatus::Conflicted;
    }
    const std::string_view rest = line.substr(3);
    const size_t arrow = rest.find(" -> ");
    // The arrow is a separator only for a rename or copy in the index column; in other entries it
    // belongs to the file name. For "R  old.txt -> new.txt" the arrow is at 7, so previousPath is
    // "old.txt" and path starts at 11.
    if (rest.size() > 3 && arrow != std::string_view::npos && (line[0] == 'R' || line[0] == 'C')) {
        entry.previousPath = UnquoteGitPath(rest.substr(0, arrow));
        entry.path = UnquoteGitPath(rest.substr(arrow + 4));
    } else {
        entry.path = UnquoteGitPath(rest);
    }
    return !entry.path.empty();
}

}  // namespace

void ParseGitStatus(std::string_view output, GitRepoStatus& status, bool* truncated) {
    status.entries.clear();
    if (truncated) *truncated = false;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view line = output.substr(start, end - start);
        start = end + 1;
        // Lines may end in "\r\n"; a '\r' left here would become part of the path.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > 2 && line.starts_with("## ")) {
            ParseBranchHeader(line.substr(3), status);
            continue;
        }
        GitStatusEntry entry;
        if (!ParseEntry(line, entry)) continue;
        // Tested after parsing, so `truncated` is set only when a valid entry really is left out:
        // exactly kMaxGitStatusEntries entries do not count as cut.
        if (status.entries.size() >= kMaxGitStatusEntries) {
            if (truncated) *truncated = true;
            continue;
        }
        status.entries.push_back(std::move(entry));
    }
    status.hasChanges = !status.entries.empty();
}

// Skipped records do not count towards maxCommits, and a limit of 0 returns an empty list. A last
// record without its closing '\x02' is still read up to the end of the text.
std::vector<GitCommitInfo> ParseGitLog(std::string_view output, std::size_t maxCommits) {
    std::vector<GitCommitInfo> commits;
    size_t start = 0;
    while (start < output.size() && commits.size() < maxCommits) {
        size_t end = output.find('\x02', start);
        if (end == std::string_view::npos) end = output.size();
        std::string_view record = output.substr(start, end - start);
        start = end + 1;
        while (!record.empty() && (record.front() == '\n' || record.front() == '\r')) record.remove_prefix(1);
        if (record.empty()) continue;
        // Four separators delimit five fields. The search stops at the fourth, so a further '\x01'
        // would stay in the subject, and a record with fewer than four is dropped.
        size_t separators[4];
        size_t at = 0, found = 0;
        for (; found < 4; ++found) {
            const size_t s = record.find('\x01', at);
            if (s == std::string_view::npos) break;
            separators[found] = s;
            at = s + 1;
        }
        if (found < 4) continue;
        // Field i runs from just after separator i-1 up to separator i. With separators at 40 and
        // 48, field(1) is the 7 characters from 41.
        auto field = [&](size_t i) {
            const size_t from = i == 0 ? 0 : separators[i - 1] + 1;
            return std::string(record.substr(from, separators[i] - from));
        };
        GitCommitInfo info;
        info.hash = TrimGitOutput(field(0));
        info.shortHash = field(1);
        info.author = field(2);
        info.date = field(3);
        info.subject = TrimGitOutput(record.substr(separators[3] + 1));
        commits.push_back(std::move(info));
    }
    return commits;
}

namespace {
// Shared by DescribeGitFailure, which starts its message with it, and IsForeignRepositoryRefusal,
// which recognises the message by it.
constexpr std::string_view kForeignRefusal = "git refuses the repository";
}  // namespace

// Compares prefixes only, because the repository path or the cause that follows varies.
bool IsForeignRepositoryRefusal(std::string_view shown) {
    return shown.starts_with(kForeignRefusal) || shown.starts_with(kGitNotRunPrefix);
}

std::string DescribeGitFailure(std::string_view trimmedOutput) {
    constexpr std::string_view kDubious = "detected dubious ownership in repository at '";
    const size_t at = trimmedOutput.find(kDubious);
    if (at == std::string_view::npos) return std::string(trimmedOutput);
    const size_t from = at + kDubious.size();
    const size_t to = trimmedOutput.find('\'', from);
    // Without a closing quote the place is unknown, and the message below leaves out its " at
    // '...'" part.
    const std::string where = to == std::string_view::npos ? std::string() : std::string(trimmedOutput.substr(from, to - from));
    return std::string(kForeignRefusal) + (where.empty() ? std::string() : " at '" + where + "'") +
           ": it belongs to another user. If you trust it, add it to git's safe.directory list.";
}

}  // namespace zorv::editor
