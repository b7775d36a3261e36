/*
 * Exercises the file system layer on real files: atomic writes and copies, moves that never
 * replace, link containment, bounded reads, and lookup of paths and user folders. Most tests work
 * inside a TempFolder and run a table of cases, preparing files with Put and reading results back
 * with Slurp, so the code under test is checked by independent means. Leftovers finds temporary
 * files that stayed behind, while CreatedNames sees even those that were already renamed away.
 * Tests that change process-wide state, such as the umask, a resource limit, the environment or
 * the current folder, must restore it before later tests run.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <pwd.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformTestSupport.h"

namespace fs = std::filesystem;
using namespace zorv::platform;
using zorv::test::ScopedCurrentFolder;
using zorv::test::ScopedEnv;
using zorv::test::TempFolder;

namespace {

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string, so a
// test that must tell missing from empty has to check existence as well.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces earlier contents, and the stream closes on return, so the text is visible to the next
// call. Missing parent folders are not created; the write would then silently do nothing.
void Put(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Matches by prefix because a temporary name ends in a process id and a counter the caller does
// not know. The folder must exist, or the iterator throws.
std::vector<std::string> Leftovers(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// Records the names of files created in one folder; the kernel queues the
// events before the creating call returns, so reading afterwards is exact.
class CreatedNames {
public:
    explicit CreatedNames(const fs::path& folder) {
        // IN_NONBLOCK is what lets Take finish: once the queue is empty, read returns -1 instead
        // of waiting for another event.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0) inotify_add_watch(m_fd, folder.c_str(), IN_CREATE);
    }
    ~CreatedNames() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }
    // Reading consumes the events, so a second call returns only names created since the first.
    // Names come in order of creation, and a file that arrives by rename is not among them.
    std::vector<std::string> Take() {
        std::vector<std::string> names;
        // The buffer is read as inotify_event records, so it needs their alignment and not that of
        // a plain char array.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (char* p = buffer; p < buffer + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->len) names.emplace_back(e->name);
                // The length counts the padding zeros after the name, so it is used to reach the
                // next record, while the name itself is taken as a C string that ends at the first
                // zero.
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

private:
    int m_fd = -1;
};

}  // namespace

// Write protection is read from the permission bits, so it holds for a
// privileged process too: the file's own, else the folder a new file goes in.
TEST(IsWriteProtected, ReadsTheFileOrItsFolderPermissionBits) {
    TempFolder tmp;
    ScopedCurrentFolder cwd(tmp.Path());
    fs::create_directories("open");
    fs::create_directories("sealed");
    std::ofstream("open/free.txt") << "x";
    std::ofstream("open/locked.txt") << "x";
    std::ofstream("sealed/inside.txt") << "x";
    ::chmod("open/locked.txt", 0444);
    ::chmod("sealed", 0555);
    struct Case {
        std::string path;
        bool protectedPath;
    };
    // The file sealed/inside.txt gets no read-only mode of its own, yet counts as protected
    // because its folder is 0555, and replacing a file by rename needs a writable folder. A
    // missing folder and an empty path count as not protected.
    const Case cases[] = {
        {"open/free.txt", false},     {"open/locked.txt", true},     {"open/new.txt", false},
        {"sealed/inside.txt", true},  {"sealed/new.txt", true},      {"missing/new.txt", false},
        {"free-in-cwd.txt", false},   {"", false},                   {tmp / "open/locked.txt", true},
    };
    // EXPECT, unlike ASSERT, does not leave the test on a mismatch, so the folder is opened again
    // below and its contents can be removed.
    for (const Case& c : cases) EXPECT_EQ(IsWriteProtected(c.path), c.protectedPath) << c.path;
    ::chmod("sealed", 0755);
}

TEST(WriteFileAtomic, WritesExactContentsAndCreatesParents) {
    TempFolder tmp;
    ScopedCurrentFolder cwd(tmp.Path());
    struct Case {
        std::string path;
        std::string contents;
    };
    // The binary case passes its length of 9 explicitly; built from the bare literal, the string
    // would stop at the zero byte after "bin". The bare name covers a path that has no parent
    // part.
    const std::vector<Case> cases = {
        {"bare.txt", "bare name in the current folder"},
        {"x/y/z.bin", std::string("bin\0ary\r\n", 9)},
        {"empty.dat", ""},
        {tmp / "abs/deep/file.json", "{\"a\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_TRUE(WriteFileAtomic(c.path, c.contents));
        EXPECT_TRUE(fs::is_regular_file(c.path));
        EXPECT_EQ(Slurp(c.path), c.contents);
        std::string name = fs::path(c.path).filename().string();
        // The path is made absolute first because "bare.txt" has an empty parent path, which
        // cannot be listed.
        EXPECT_TRUE(Leftovers(fs::absolute(c.path).parent_path(), name + ".tmp").empty());
    }
}

TEST(WriteFileAtomic, ReplacesExistingFile) {
    TempFolder tmp;
    const std::string target = tmp / "settings.ini";
    // The old text is longer on purpose: overwriting in place without truncating would leave its
    // tail behind "new".
    Put(target, "old contents that are longer than the new ones");
    ASSERT_TRUE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(Slurp(target), "new");
}

TEST(WriteFileAtomic, KeepsPermissionsOfTheReplacedFile) {
    TempFolder tmp;
    const std::string target = tmp / "private.key";
    Put(target, "old");
    // Mode 0600 differs from what a newly made file gets under a common umask, so finding it
    // afterwards shows that it was carried over from the old file.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(WriteFileAtomic, PrivateFilesAreOwnerOnlyWhateverTheUmaskOrOldMode) {
    TempFolder tmp;
    const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    const mode_t oldMask = ::umask(0);  // the widest umask must not widen a private file
    const std::string fresh = tmp / "Net/fresh.key";
    // The result is stored and asserted only after the umask is put back; a failing ASSERT here
    // would return and leave the mask at 0 for the later tests.
    const bool wroteFresh = WritePrivateFileAtomic(fresh, "secret");
    ::umask(oldMask);
    ASSERT_TRUE(wroteFresh);
    EXPECT_EQ(fs::status(fresh).permissions(), ownerOnly);
    EXPECT_EQ(Slurp(fresh), "secret");

    const std::string shared = tmp / "shared.key";
    Put(shared, "old");
    // The old file is 0744. The ordinary atomic write would carry that mode over; the private one
    // must narrow it to 0600.
    fs::permissions(shared, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(WritePrivateFileAtomic(shared, "new"));
    EXPECT_EQ(fs::status(shared).permissions(), ownerOnly);
    EXPECT_EQ(Slurp(shared), "new");
}

TEST(WriteFileAtomic, NeverWritesThroughAPlantedTempLink) {
    // Temp names are predictable; whatever sits at the next one must be
    // replaced, not followed. Plant a link at every name the next writes can use.
    TempFolder tmp;
    const std::string victim = tmp / "victim.txt";
    Put(victim, "untouched");
    const std::string prefix = tmp / ("t.txt.tmp" + std::to_string(::getpid()) + "_");
    // The counter in the name carries on from earlier writes in this process, so the links cover
    // numbers 0 to 511 instead of one known name.
    for (int i = 0; i < 512; ++i) fs::create_symlink(victim, prefix + std::to_string(i));
    ASSERT_TRUE(WriteFileAtomic(tmp / "t.txt", "written"));
    EXPECT_EQ(Slurp(tmp / "t.txt"), "written");
    EXPECT_EQ(Slurp(victim), "untouched");
}

TEST(CreateFileAtomic, WritesANewFileButNeverReplacesWhatIsThere) {
    TempFolder tmp;
    Put(tmp / "taken.txt", "old");
    fs::create_directory(tmp / "folder");
    // This link points at nothing, so an existence check that follows links would call the name
    // free. The create must still refuse it.
    fs::create_symlink(tmp / "nowhere", tmp / "dangling");
    struct Case {
        const char* name;
        bool created;
    };
    const std::vector<Case> cases = {
        {"new/deep/fresh.json", true}, {"taken.txt", false}, {"folder", false}, {"dangling", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers matter: the first case also needs its parent folders made, and the other
        // three must report false instead of replacing a file, a folder or a link.
        EXPECT_EQ(CreateFileAtomic(tmp / c.name, "written"), c.created);
        if (c.created) EXPECT_EQ(Slurp(tmp / c.name), "written");
    }
    // The return value alone would not show damage, so each refused target is checked to be what
    // it was before.
    EXPECT_EQ(Slurp(tmp / "taken.txt"), "old");
    EXPECT_TRUE(fs::is_directory(tmp / "folder"));
    EXPECT_TRUE(fs::is_symlink(tmp / "dangling"));
    EXPECT_FALSE(fs::exists(tmp / "nowhere")) << "a link is not written through";
    EXPECT_TRUE(Leftovers(tmp.Path(), "taken.txt.tmp").empty());
    EXPECT_TRUE(Leftovers(tmp / "new/deep", "fresh.json.tmp").empty());
}

TEST(WriteFileAtomic, ParentThatIsAFileFailsAndCreatesNothing) {
    TempFolder tmp;
    Put(tmp / "x", "i am a file");
    EXPECT_FALSE(WriteFileAtomic(tmp / "x/y/z.bin", "data"));
    EXPECT_EQ(Slurp(tmp / "x"), "i am a file");
    // Counts the entries of the folder: only the file "x" may be there, so neither a folder nor a
    // temporary file was made on the way to the failure.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomic, FailedRenameKeepsOldTargetAndRemovesTemp) {
    // A non-empty folder at the target path cannot be renamed over. The old
    // contents must survive: no in-place fallback write.
    TempFolder tmp;
    const std::string target = tmp / "save.json";
    fs::create_directories(target);
    // The file inside makes the folder non-empty and shows afterwards that the folder was not
    // cleared to make room.
    Put(fs::path(target) / "keep.txt", "precious");
    EXPECT_FALSE(WriteFileAtomic(target, "new"));
    EXPECT_EQ(Slurp(fs::path(target) / "keep.txt"), "precious");
    EXPECT_TRUE(Leftovers(tmp.Path(), "save.json.tmp").empty());
}

TEST(WriteFileAtomic, FailedWriteKeepsOldTargetAndRemovesTemp) {
    TempFolder tmp;
    const std::string target = tmp / "big.bin";
    Put(target, "old");
    // A file-size limit makes the write fail part-way (EFBIG).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write that
    // crosses the limit returns an error that the function can handle.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // One MiB against a limit of 4096 bytes: the temporary file gets its first part and then
    // fails. The result is kept for later because the limit covers every file the process writes,
    // and it must be lifted before anything is reported.
    bool result = WriteFileAtomic(target, std::string(1 << 20, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_TRUE(Leftovers(tmp.Path(), "big.bin.tmp").empty());
}

TEST(WriteFileAtomic, TempNamesCarryPidAndCounterAndNeverRepeat) {
    TempFolder tmp;
    CreatedNames created(tmp.Path());
    ASSERT_TRUE(created.Ok());
    const std::string prefix = "b.json.tmp" + std::to_string(::getpid()) + "_";

    // Two writes to the same target: the second replaces the first, yet each needs a temporary
    // file of its own.
    ASSERT_TRUE(WriteFileAtomic(tmp / "b.json", "1"));
    ASSERT_TRUE(WriteFileAtomic(tmp / "b.json", "2"));
    std::vector<std::string> names = created.Take();  // a rename is not a create
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) ASSERT_EQ(n.rfind(prefix, 0), 0u) << n;
    // What follows the prefix is the counter: a name ending in "_7" gives 7, and the next write
    // must give 8. This holds only while no other thread writes through the same function.
    unsigned long first = std::stoul(names[0].substr(prefix.size()));
    unsigned long second = std::stoul(names[1].substr(prefix.size()));
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(Slurp(tmp / "b.json"), "2");
}

TEST(WriteFileAtomic, ConcurrentWritersToOneTargetAllSucceed) {
    TempFolder tmp;
    CreatedNames created(tmp.Path());
    ASSERT_TRUE(created.Ok());
    const std::string target = tmp / "shared.txt";
    constexpr int kThreads = 8, kWrites = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, as the loop goes on changing t while the threads
        // run; the rest can be captured by reference because all threads are joined before those
        // locals end.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i)
                if (!WriteFileAtomic(target, "writer " + std::to_string(t))) ++failures;
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<std::string> names = created.Take();
    std::set<std::string> unique(names.begin(), names.end());
    // 8 threads with 25 writes each must create exactly 200 different names. A shared name would
    // lower the number, and creating the target directly instead of renaming onto it would raise
    // it.
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kWrites));
    // Any thread may have finished last, so only the common start of the text can be checked.
    EXPECT_EQ(Slurp(target).rfind("writer ", 0), 0u);
    EXPECT_TRUE(Leftovers(tmp.Path(), "shared.txt.tmp").empty());
}

TEST(CopyFileAtomic, CopiesWholeWithTheSourceModeOrLeavesTheTarget) {
    TempFolder dir;
    const fs::path program = dir.Path() / "program", copy = dir.Path() / "out" / "Game.exe";
    // Three MiB plus a short tail: a copy that works in blocks has to repeat them and must not
    // lose the partial last one.
    Put(program, std::string(3 << 20, 'x') + "end");
    ::chmod(program.c_str(), 0750);
    fs::create_directories(copy.parent_path());
    Put(copy, "old");
    ::chmod(copy.c_str(), 0600);
    // The source is 0750 and the old copy 0600, so the mode found afterwards tells which of the
    // two was used.
    ASSERT_TRUE(CopyFileAtomic(program.string(), copy.string()));
    EXPECT_EQ(Slurp(copy), Slurp(program));
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u) << "the source's bits, not the replaced file's";

    ::chmod(program.c_str(), 0555);
    // The source is now read-only for everyone. The copy gets the owner's write bit added: 0555
    // with 0200 gives 0755.
    ASSERT_TRUE(CopyFileAtomic(program.string(), copy.string()));
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u) << "the owner can still patch the copy";

    // A missing source and a folder as source both fail, and the good copy from before must
    // survive both attempts.
    EXPECT_FALSE(CopyFileAtomic((dir.Path() / "missing").string(), copy.string()));
    EXPECT_FALSE(CopyFileAtomic(dir.Path().string(), copy.string()));
    EXPECT_EQ(Slurp(copy), Slurp(program));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(copy.parent_path())) names.push_back(e.path().filename().string());
    // Comparing the whole listing catches a leftover temporary file under any name, so the test
    // needs no knowledge of how such files are named.
    EXPECT_EQ(names, std::vector<std::string>{"Game.exe"}) << "no temporary file stays";
}

TEST(ReplaceFile, MovesAPreparedFileOverTheTarget) {
    TempFolder dir;
    Put(dir.Path() / "staged", "new");
    Put(dir.Path() / "target", "old");
    EXPECT_TRUE(ReplaceFile((dir.Path() / "staged").string(), (dir.Path() / "target").string()));
    EXPECT_EQ(Slurp(dir.Path() / "target"), "new");
    EXPECT_FALSE(fs::exists(dir.Path() / "staged"));
    // The first call moved the staged file away, so the same call now has no source. It must fail
    // without removing the target.
    EXPECT_FALSE(ReplaceFile((dir.Path() / "staged").string(), (dir.Path() / "target").string()));
    EXPECT_EQ(Slurp(dir.Path() / "target"), "new");
}

TEST(CreatePrivateFolder, MakesANewOwnerOnlyFolderEachCall) {
    TempFolder tmp;
    std::set<std::string> made;
    // The same parent and prefix each time: only the part the function adds can keep the four
    // folders apart, and the set below counts them.
    for (int i = 0; i < 4; ++i) {
        const std::string folder = CreatePrivateFolder(tmp.Path().string(), ".stage-");
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(fs::path(folder).parent_path(), tmp.Path());
        EXPECT_EQ(fs::path(folder).filename().string().rfind(".stage-", 0), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // The mask keeps the nine permission bits: full access for the owner and none for the
        // group or others.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        made.insert(folder);
    }
    EXPECT_EQ(made.size(), 4u);
    std::string why;
    // The parent is not created on demand; the call returns an empty path and puts the cause in
    // the last argument.
    EXPECT_EQ(CreatePrivateFolder((tmp.Path() / "missing").string(), "x-", &why), "");
    EXPECT_FALSE(why.empty());
}

// A plain rename would put a prepared folder over an empty one; this one never replaces anything.
TEST(RenameNoReplace, MovesOnlyWhenNothingIsAtTheTarget) {
    TempFolder tmp;
    struct Case {
        const char* name;
        // Puts the obstacle in place at the target path just before the move; the first case
        // leaves the path free.
        std::function<void(const fs::path&)> makeTarget;
        bool moved;
    };
    const std::vector<Case> cases = {
        {"nothing there", [](const fs::path&) {}, true},
        {"an empty folder", [](const fs::path& t) { fs::create_directory(t); }, false},
        {"a file", [](const fs::path& t) { std::ofstream(t) << "x"; }, false},
        {"a dangling link", [](const fs::path& t) { fs::create_symlink("/nonexistent", t); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path from = tmp.Path() / ("from" + std::to_string(n));
        // The number is advanced only here, so "from" and "to" of one case share it and no case
        // meets the remains of another.
        const fs::path to = tmp.Path() / ("to" + std::to_string(n++));
        fs::create_directory(from);
        std::ofstream(from / "a.txt") << "a";
        c.makeTarget(to);
        std::string why;
        EXPECT_EQ(RenameNoReplace(from.string(), to.string(), &why), c.moved) << why;
        // The file inside stands for the whole folder: it must be found on exactly one side, at
        // the source after a refusal and at the target after a move.
        EXPECT_EQ(fs::exists(from / "a.txt"), !c.moved);
        EXPECT_EQ(fs::exists(to / "a.txt"), c.moved);
        if (!c.moved) EXPECT_FALSE(why.empty());
    }
}

// A damaged file goes beside itself under the first free name; a name taken by
// anything, a dangling link too, is passed over, and a dot file has no extension.
TEST(KeepDamagedFile, MovesAsideUnderTheFirstFreeNameBesideIt) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::vector<const char*> taken;
        const char* keptAs;
    };
    // The mark goes before the last extension only, so a.b.json becomes a.b.damaged.json.
    // Numbering starts at 2, as the first name has no number: with two names taken the third is
    // a.b.damaged-3.json. The leading dot of ".settings" does not start an extension.
    const std::vector<Case> cases = {
        {"prefs.json", {}, "prefs.damaged.json"},
        {"prefs.json", {"prefs.damaged.json"}, "prefs.damaged-2.json"},
        {"records", {}, "records.damaged"},
        {".settings", {}, ".settings.damaged"},
        {"a.b.json", {"a.b.damaged.json", "a.b.damaged-2.json"}, "a.b.damaged-3.json"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
        const fs::path folder = tmp.Path() / std::to_string(n++);
        fs::create_directory(folder);
        Put(folder / c.name, "held");
        // The taken names are links to nothing, so a search that follows links would think them
        // free and use the first one.
        for (const char* name : c.taken) fs::create_symlink("/nonexistent", folder / name);
        std::string why;
        // The limit of 4 counts the name without a number too, so the last candidate would end in
        // "-4"; no case here gets that far.
        EXPECT_EQ(KeepDamagedFile((folder / c.name).string(), 4, &why), (folder / c.keptAs).string()) << why;
        EXPECT_FALSE(fs::exists(folder / c.name));
        EXPECT_EQ(Slurp(folder / c.keptAs), "held");
    }
    const fs::path full = tmp.Path() / "full";
    fs::create_directory(full);
    Put(full / "p.json", "held");
    for (const char* name : {"p.damaged.json", "p.damaged-2.json"}) Put(full / name, "older");
    std::string why;
    // With a limit of 2 both candidates are taken. The call gives up, and the damaged file stays
    // where it was instead of replacing an older backup.
    EXPECT_FALSE(KeepDamagedFile((full / "p.json").string(), 2, &why));
    EXPECT_EQ(why, "every backup name is taken");
    EXPECT_EQ(Slurp(full / "p.json"), "held");
    EXPECT_FALSE(KeepDamagedFile((full / "missing.json").string(), 2, &why));
    // The text is the system's own message for a missing file, unlike the fixed sentence for a
    // full set of names.
    EXPECT_EQ(why, "No such file or directory");
}

TEST(ContainedPaths, LinksOutOfTheFolderAreCaught) {
    TempFolder dir;
    fs::create_directories(dir.Path() / "root" / "sub");
    Put(dir.Path() / "outside.txt", "x");
    Put(dir.Path() / "root" / "sub" / "in.txt", "x");
    fs::create_symlink(dir.Path() / "outside.txt", dir.Path() / "root" / "out.txt");
    // A relative link is resolved from the folder that holds it, so this one leads to
    // root/sub/in.txt and stays inside.
    fs::create_symlink("sub/in.txt", dir.Path() / "root" / "in.txt");
    // Leads to the parent of root. A path through "up" contains no ".." in its text, so comparing
    // text alone would accept it.
    fs::create_symlink("..", dir.Path() / "root" / "up");
    const std::string root = (dir.Path() / "root").string();
    std::string why;
    EXPECT_TRUE(StaysInsideFolder(root, root + "/in.txt", &why)) << why;
    EXPECT_TRUE(StaysInsideFolder(root, root + "/sub/in.txt", &why)) << why;
    // A path that does not exist is no failure: it is judged by where it would be created.
    EXPECT_TRUE(StaysInsideFolder(root, root + "/not-there.txt", &why)) << why;
    EXPECT_FALSE(StaysInsideFolder(root, root + "/out.txt", &why));
    // The cause has to name the place the link leads to, not just the link.
    EXPECT_NE(why.find("outside.txt"), std::string::npos) << why;
    EXPECT_FALSE(StaysInsideFolder(root, root + "/up/outside.txt", &why));
    EXPECT_FALSE(StaysInsideFolder(root, root + "/up", &why));
}

TEST(ContainedPaths, AFileNotYetMadeLiesWhereItsFoldersLead) {
    TempFolder dir;
    fs::create_directories(dir.Path() / "root" / "sub");
    fs::create_directories(dir.Path() / "elsewhere");
    fs::create_symlink(dir.Path() / "elsewhere", dir.Path() / "root" / "away");
    fs::create_symlink("sub", dir.Path() / "root" / "near");
    fs::create_symlink(dir.Path() / "gone", dir.Path() / "root" / "dangling");
    const std::string root = (dir.Path() / "root").string();
    struct Case {
        std::string path;
        bool inside;
        // A part of the expected message; it is compared only for paths that lead outside.
        std::string cause;
    };
    const Case cases[] = {
        {"/sub/new.txt", true, ""},
        {"/near/new/deeper.txt", true, ""},
        {"/missing/folders/new.txt", true, ""},
        // Written there, the file would land beside "elsewhere".
        {"/away/new.txt", false, "(to '" + (dir.Path() / "elsewhere" / "new.txt").generic_string() + "')"},
        {"/away/new/deeper.txt", false, "leads outside"},
        // Writing through it would create its target outside.
        {"/dangling", false, "a link to nothing"},
        {"/dangling/new.txt", false, "a link to nothing"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(StaysInsideFolder(root, root + c.path, &why), c.inside) << c.path << ": " << why;
        if (!c.inside) EXPECT_NE(why.find(c.cause), std::string::npos) << c.path << ": " << why;
    }
    // Relative paths are the current folder's.
    ScopedCurrentFolder here(root);
    std::string why;
    // Folder and path are both relative here, so they must be resolved against the same current
    // folder before they are compared.
    EXPECT_TRUE(StaysInsideFolder(".", "sub/new.txt", &why)) << why;
    EXPECT_FALSE(StaysInsideFolder(".", "away/new.txt", &why));
}

TEST(ContainedPaths, LinksWhereTheEngineKeepsItsFilesAreReplaced) {
    TempFolder dir;
    const fs::path saved = dir.Path() / "Saved";
    const fs::path away = dir.Path() / "away";
    fs::create_directories(saved / "Logs");
    fs::create_directories(away);
    Put(away / "victim.txt", "untouched");
    Put(saved / "Config.ini", "mine");
    fs::create_symlink(away / "victim.txt", saved / "Logs" / "Engine.log");
    fs::create_directory_symlink(away, saved / "Crashes");
    fs::create_symlink(dir.Path() / "nothing", saved / "dangling");
    std::string why;
    // With false as the second argument the folder itself is not looked at as a link; only what
    // lies below it is, at any depth the test builds.
    std::vector<ReplacedLink> replaced = ReplaceLinksAt(saved.string(), false, 1000, &why);
    EXPECT_TRUE(why.empty()) << why;
    std::vector<std::string> names;
    for (const ReplacedLink& link : replaced) names.push_back(fs::path(link.path).filename().string() + " -> " + link.target);
    // Folder listings have no fixed order, so the names are sorted. Capital letters come before
    // small ones, which puts "dangling" last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Crashes -> " + away.string(), "Engine.log -> " + (away / "victim.txt").string(),
                                               "dangling -> " + (dir.Path() / "nothing").string()}));
    // symlink_status looks at the entry itself. A plain existence check would follow a link and
    // say false for a dangling one that is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(saved / "Logs" / "Engine.log")));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(saved / "Crashes"))) << "a folder link becomes a folder";
    EXPECT_FALSE(fs::exists(fs::symlink_status(saved / "dangling")));
    // The link has to be removed, not emptied or written through, so the file it pointed to keeps
    // its text.
    EXPECT_EQ(Slurp(away / "victim.txt"), "untouched");
    EXPECT_EQ(Slurp(saved / "Config.ini"), "mine") << "files are left alone";
    EXPECT_TRUE(ReplaceLinksAt(saved.string(), false, 1000, &why).empty()) << "nothing left to replace";

    // The folder itself only when asked: a user may keep Saved/ elsewhere, never Saved/Logs.
    const fs::path logs = dir.Path() / "Logs";
    fs::create_directory_symlink(away, logs);
    // The same folder is tried twice: with false the link at its own path stays and nothing is
    // reported, with true it becomes a real folder.
    EXPECT_TRUE(ReplaceLinksAt(logs.string(), false, 1000, &why).empty());
    EXPECT_TRUE(fs::is_symlink(logs));
    EXPECT_EQ(ReplaceLinksAt(logs.string(), true, 1000, &why).size(), 1u);
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(logs)));
    EXPECT_EQ(Slurp(away / "victim.txt"), "untouched");
}

TEST(ReadFileToString, ReadsBytesOrReportsAbsence) {
    TempFolder tmp;
    // Seven bytes with a CR LF and a zero among them: text conversion or C string handling would
    // change or shorten them.
    const std::string bytes("a\r\nb\0c\n", 7);
    Put(tmp / "bytes.bin", bytes);
    Put(tmp / "empty.txt", "");
    fs::create_directories(tmp / "folder");
    struct Case {
        std::string path;
        std::optional<std::string> expected;
    };
    // An empty file gives an empty string, while a missing file, a folder and an empty path give
    // no value, so callers can tell the two apart.
    const std::vector<Case> cases = {
        {tmp / "bytes.bin", bytes},
        {tmp / "empty.txt", std::string()},
        {tmp / "missing.txt", std::nullopt},
        {tmp / "folder", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadFileToString(c.path), c.expected) << c.path;
    // Files whose size the kernel reports as 0 still read in full.
    std::optional<std::string> statm = ReadFileToString("/proc/self/statm");
    // A reader that trusts the reported size would return an empty string here instead of reading
    // until the end.
    ASSERT_TRUE(statm.has_value());
    EXPECT_FALSE(statm->empty());
}

TEST(FileKinds, AnswerWithoutThrowing) {
    TempFolder tmp;
    Put(tmp / "file", "x");
    fs::create_directories(tmp / "dir");
    fs::create_symlink(tmp / "dir", tmp / "link-to-dir");
    struct Case {
        std::string path;
        bool directory;
        bool regular;
    };
    // Links are followed, so a link to a folder counts as a folder. A device exists but is neither
    // kind, and a path below a plain file is simply absent.
    const std::vector<Case> cases = {
        {tmp / "file", false, true},
        {tmp / "dir", true, false},
        {tmp / "link-to-dir", true, false},
        {tmp / "missing", false, false},
        {tmp / "file/below-a-file", false, false},  // ENOTDIR
        {"", false, false},
        {"/dev/null", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsDirectory(c.path), c.directory);
        EXPECT_EQ(IsRegularFile(c.path), c.regular);
    }
}

TEST(CreateDirectories, ExistingEmptyAndBlockedPaths) {
    TempFolder tmp;
    Put(tmp / "file", "x");
    EXPECT_TRUE(CreateDirectories(tmp / "a/b/c"));
    EXPECT_TRUE(fs::is_directory(tmp / "a/b/c"));
    // std::filesystem::create_directories returns false when it had nothing to create, so its
    // result cannot be passed on as it is: an existing folder has to count as success.
    EXPECT_TRUE(CreateDirectories(tmp / "a/b/c"));  // already there
    EXPECT_FALSE(CreateDirectories(""));
    EXPECT_FALSE(CreateDirectories(tmp / "file/sub"));
}

TEST(NormalizePath, SeparatorsAndTrailingSlashes) {
    // Backslashes become slashes first and trailing ones are then dropped, so "C:\Games\" ends as
    // "C:/Games". A path made only of slashes keeps one, since an empty result would lose the
    // root; "C:/" has no such exception.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Games\\", "C:/Games"}, {"C:/dir/", "C:/dir"}, {"/", "/"},         {"C:/", "C:"},
        {"", ""},                    {"a\\b/c", "a/b/c"},  {"///", "/"},         {"dir//", "dir"},
        {"\\", "/"},                 {"plain", "plain"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(NormalizePath(in), out) << in;
}

TEST(RelativeToCurrentDirectory, InsideGivesRelativeOtherwiseUnchanged) {
    TempFolder tmp;
    fs::create_directories(tmp / "project/sub");
    fs::create_directories(tmp / ".hidden");
    ScopedCurrentFolder cwd(tmp.Path());
    // Read back from the system instead of taken from tmp, because the two spellings differ when
    // the temporary path itself goes through a link.
    const std::string here = fs::current_path().string();
    struct Case {
        std::string path;
        std::string expected;
    };
    // The unchanged cases have something in common: their relative form would begin with a dot,
    // "." for the folder itself, ".." for anything outside, and ".hidden" for a hidden folder,
    // which is therefore left absolute as well.
    const std::vector<Case> cases = {
        {here + "/project/sub", "project/sub"},
        {"project/sub/", "project/sub"},
        {here + "/project/not-yet/file.txt", "project/not-yet/file.txt"},  // weakly canonical
        {here, here},
        {".", "."},
        {"/", "/"},
        {"../elsewhere", "../elsewhere"},
        {here + "/.hidden", here + "/.hidden"},
    };
    for (const Case& c : cases) EXPECT_EQ(RelativeToCurrentDirectory(c.path), c.expected) << c.path;
}

TEST(ExecutablePath, PointsAtThisProgram) {
    std::string exe = GetExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(fs::canonical(exe), fs::canonical("/proc/self/exe"));
    // Ties the test to the name of its program; renaming the test binary means changing this line
    // too.
    EXPECT_EQ(fs::path(exe).filename(), "zorv_platform_tests");
    EXPECT_EQ(GetExecutableDirectory(), fs::path(exe).parent_path().string());
}

TEST(UserDataRoot, EnvironmentThenXdgDataHome) {
    TempFolder tmp;
    // Set for the whole test, since the last block falls back to it. The other variables live in
    // blocks of their own, so each ends before the next case begins.
    ScopedEnv home("HOME", tmp.Path().string());
    {
        ScopedEnv root("ZORV_USER_DATA_ROOT", tmp / "root");
        // The base from the environment wins, and the folder is created by the call itself, as the
        // next check shows.
        EXPECT_EQ(GetUserDataRoot("ZorvEngine"), tmp / "root/ZorvEngine");
        EXPECT_TRUE(fs::is_directory(tmp / "root/ZorvEngine"));
        // An absolute folder name replaces the base.
        EXPECT_EQ(GetUserDataRoot((tmp / "abs").c_str()), tmp / "abs");
    }
    {
        ScopedEnv root("ZORV_USER_DATA_ROOT", "");  // empty counts as unset
        ScopedEnv data("XDG_DATA_HOME", tmp / "xdg");
        EXPECT_EQ(GetUserDataRoot("Quarnel"), tmp / "xdg/Quarnel");
        EXPECT_TRUE(fs::is_directory(tmp / "xdg/Quarnel"));
    }
    {
        ScopedEnv root("ZORV_USER_DATA_ROOT", std::nullopt);
        // A relative XDG_DATA_HOME is ignored, so the result falls back to .local/share below
        // HOME.
        ScopedEnv data("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(GetUserDataRoot("ZorvEngine"), tmp / ".local/share/ZorvEngine");
    }
}

TEST(FileSystem, HomeDirectoryComesFromHomeThenThePasswordDatabase) {
    {
        ScopedEnv home("HOME", "/srv/someone");
        EXPECT_EQ(GetHomeDirectory(), "/srv/someone");
    }
    const struct passwd* entry = ::getpwuid(::getuid());
    // Copied into a string at once, because getpwuid returns storage that a later call, possibly
    // one made by the tested function, may overwrite.
    const std::string expected = entry && entry->pw_dir ? entry->pw_dir : "";
    // An empty HOME and an unset one must both lead to the password database.
    for (const std::optional<std::string>& value : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ScopedEnv home("HOME", value);
        EXPECT_EQ(GetHomeDirectory(), expected) << (value ? "empty HOME" : "no HOME");
    }
}

TEST(DocumentsDirectory, FollowsUserDirsElseHomeDocuments) {
    TempFolder tmp;
    ScopedEnv home("HOME", tmp.Path().string());
    ScopedEnv config("XDG_CONFIG_HOME", tmp / "config");
    // The config folder does not exist yet, so this is the answer without any user-dirs.dirs file.
    EXPECT_EQ(GetDocumentsDirectory(), tmp / "Documents");

    fs::create_directories(tmp / "config");
    struct Case {
        std::string line;
        std::string expected;
    };
    // A leading $HOME is replaced by the HOME set above and an absolute path is taken as written.
    // A relative value and a commented line both count as no entry and give the default.
    const std::vector<Case> cases = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"", tmp / "Papers"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"relative\"", tmp / "Documents"},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"", tmp / "Documents"},
    };
    for (const Case& c : cases) {
        // The line for another folder comes first, so the reader has to search by key. The file is
        // rewritten for every case, so an answer remembered from the last one would fail.
        Put(tmp / "config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n" + c.line + "\n");
        EXPECT_EQ(GetDocumentsDirectory(), c.expected) << c.line;
    }
}

// Whole-file reads of outside data: only regular files within the limit, and a
// device, pipe or folder is refused at once (a pipe with no writer never blocks).
TEST(ReadRegularFile, ReadsRegularFilesAndRefusesEverythingElse) {
    TempFolder tmp;
    Put(tmp / "doc.json", "{\"a\": 1}");
    Put(tmp / "big.bin", std::string(100, 'x'));
    const std::string fifo = tmp / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint64_t limit;
        bool reads;
        std::string refusal;
    };
    // The limit is inclusive: 100 bytes pass at 100 and are refused at 99. A missing file and an
    // empty path also give no bytes, but with an empty refusal, which sets them apart from files
    // that exist and are turned down.
    const std::vector<Case> cases = {
        {tmp / "doc.json", 1024, true, ""},
        {tmp / "big.bin", 100, true, ""},
        {tmp / "big.bin", 99, false, "larger than 99 bytes"},
        {"/dev/zero", kMaxWholeFileBytes, false, "not a regular file"},
        {"/dev/null", kMaxWholeFileBytes, false, "not a regular file"},
        {fifo, kMaxWholeFileBytes, false, "not a regular file"},
        {tmp.Path().string(), kMaxWholeFileBytes, false, "not a regular file"},
        {tmp / "missing.json", kMaxWholeFileBytes, false, ""},
        {"", kMaxWholeFileBytes, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " limit " + std::to_string(c.limit));
        // A value no case expects, so the call must overwrite the text even when it succeeds or
        // finds no file.
        std::string refusal = "stale";
        const std::optional<std::string> bytes = ReadRegularFile(c.path, c.limit, &refusal);
        EXPECT_EQ(bytes.has_value(), c.reads);
        if (bytes) EXPECT_EQ(*bytes, Slurp(c.path));
        EXPECT_EQ(refusal, c.refusal);
        // The same rule when the bytes go straight into the caller's buffer.
        std::string into;
        refusal = "stale";
        const std::optional<std::uint64_t> read = ReadRegularFileInto(
            c.path, c.limit,
            [&](std::uint64_t n) {
                // The callback is told how much room is needed and returns where the bytes go; the
                // string must not be resized again until the read is over.
                into.resize(n);
                return reinterpret_cast<std::uint8_t*>(into.data());
            },
            &refusal);
        EXPECT_EQ(read.has_value(), c.reads);
        // The room asked for may exceed what was read, so only the first part, of the returned
        // length, is compared.
        if (read) EXPECT_EQ(into.substr(0, *read), Slurp(c.path));
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A reader that judges a file by its header reads its head alone, however
// large the file says it is, and learns the whole size; the bound still holds
// for the whole file.
TEST(ReadRegularFile, IntoTheCallersBufferReadsOnlyTheHeadAsked) {
    TempFolder tmp;
    const std::string sparse = tmp / "sparse.bin";
    Put(sparse, "HEADER");
    // Growing the file adds a hole that reads as zeros, so one GiB costs hardly any disk space.
    fs::resize_file(sparse, 1ull << 30);
    std::vector<std::uint64_t> asked;
    std::string head;
    std::uint64_t fileBytes = 0;
    auto room = [&](std::uint64_t n) {
        asked.push_back(n);
        head.resize(n);
        return reinterpret_cast<std::uint8_t*>(head.data());
    };
    // The bound of 2 GiB admits the whole file, while 512 limits what is read from it. The last
    // argument receives the full size.
    const std::optional<std::uint64_t> read = ReadRegularFileInto(sparse, 2ull << 30, room, nullptr, 512, &fileBytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 512u);
    // Exactly one request for 512 bytes: asking for the file's full size would make the caller
    // reserve a GiB to look at a header.
    EXPECT_EQ(asked, std::vector<std::uint64_t>{512});
    EXPECT_EQ(fileBytes, 1ull << 30);
    EXPECT_EQ(head.substr(0, 6), "HEADER");
    std::string refusal;
    // The 512 bytes asked for would fit into 1000, but the bound is held against the whole file,
    // so the read is refused.
    EXPECT_FALSE(ReadRegularFileInto(sparse, 1000, room, &refusal, 512));
    EXPECT_EQ(refusal, "larger than 1000 bytes");
}

TEST(WriteScratchFile, PrivateUniqueFilesInTheTemporaryFolder) {
    TempFolder temp;
    ScopedEnv tmpdir("TMPDIR", temp.Path().string());
    std::set<std::string> paths;
    // The contents include an empty text and one with a zero byte, given with its length of 3 so
    // that it is not cut after "a".
    for (const std::string& contents : std::vector<std::string>{"first\n", "", std::string("a\0b", 3)}) {
        std::string why;
        const std::optional<std::string> path = WriteScratchFile("zorv_note_", ".txt", contents, &why);
        ASSERT_TRUE(path) << why;
        EXPECT_EQ(fs::path(*path).parent_path(), temp.Path());
        const std::string name = fs::path(*path).filename().string();
        // The length fixes the unique part at six characters: 10 for the prefix, 6 in between and
        // 4 for ".txt" make 20.
        EXPECT_TRUE(name.starts_with("zorv_note_") && name.ends_with(".txt") && name.size() == 20u) << name;
        EXPECT_EQ(ReadFileToString(*path), contents);
        struct stat st {};
        // lstat describes the entry itself, so a link to some other file would not pass with that
        // file's mode.
        ASSERT_EQ(::lstat(path->c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        paths.insert(*path);
    }
    EXPECT_EQ(paths.size(), 3u);

    // A temporary folder that cannot be written: no file, a cause.
    ScopedEnv missing("TMPDIR", (temp.Path() / "absent").string());
    std::string why;
    EXPECT_FALSE(WriteScratchFile("zorv_note_", ".txt", "x", &why));
    // The message has to say that the temporary folder is the problem, as the caller never named
    // that folder.
    EXPECT_NE(why.find("temporary folder"), std::string::npos) << why;
}
