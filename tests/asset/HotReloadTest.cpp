/*
 * Checks FileWatcher, which turns inotify events below a folder into created, modified and deleted
 * reports, and HotReloadSystem, which filters such changes by extension, holds them for a debounce
 * time and then calls a reload callback. Changes are delivered when Poll is called, so the tests
 * change real files in a scratch folder and poll until the expected result shows up. Where
 * something must not happen, a later change that is expected marks the moment by which the
 * unwanted one would have arrived. The hot-reload tests share one system object, so each watches
 * folders of its own.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/FileWatcher.h"
#include "asset/HotReloadSystem.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;
namespace fs = std::filesystem;

// Polls until `done` holds or a generous deadline passes; never a fixed sleep.
template <typename Step, typename Done>
bool PollUntil(Step step, Done done, double seconds = 10.0) {
    // The steady clock keeps the deadline right if the system time is changed. The step runs
    // before each test of the condition, so a condition that already holds still gets one poll.
    // The limit must stay well above the 0.5 second debounce, or reloads would time out.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        step();
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}

// Saw ignores order and repetition on purpose, as one write may be reported as more than one
// event.
struct Recorded {
    std::vector<FileChangeEvent> events;
    bool Saw(const std::string& path, FileChangeKind kind) const {
        for (const FileChangeEvent& e : events)
            if (e.path == path && e.kind == kind) return true;
        return false;
    }
};

// Watches are told apart by the spelling of their path, so the root with a trailing slash is a
// second watch. It has no callback, adds nothing to the record and stays in place when the first
// watch is removed at the end.
TEST(FileWatcherTest, ReportsCreateModifyRenameDeleteBelowTheFolder) {
    ScratchDir dir;
    std::string root = dir / "watched";
    fs::create_directories(root + "/sub");
    FileWatcher watcher;
    Recorded rec;
    ASSERT_TRUE(watcher.AddWatch(root, [&](const FileChangeEvent& e) { rec.events.push_back(e); }));
    EXPECT_FALSE(watcher.AddWatch(root, [](const FileChangeEvent&) {})) << "a folder is watched once";
    EXPECT_TRUE(watcher.AddWatch(root + "/", nullptr)) << "another spelling is another watch";
    std::string why;
    EXPECT_FALSE(watcher.AddWatch(dir / "missing", [](const FileChangeEvent&) {}, true, &why));
    EXPECT_EQ(why, "No such file or directory");

    test::WriteBytes(root + "/a.txt", "one");
    test::WriteBytes(root + "/sub/b.txt", "two");
    auto poll = [&] { watcher.Poll(); };
    // The change to b.txt is the last one made, so once it is reported the earlier events are
    // already recorded and can be checked without more polling.
    ASSERT_TRUE(PollUntil(poll, [&] { return rec.Saw(root + "/sub/b.txt", FileChangeKind::Modified); }));
    EXPECT_TRUE(rec.Saw(root + "/a.txt", FileChangeKind::Created));
    EXPECT_TRUE(rec.Saw(root + "/sub/b.txt", FileChangeKind::Created));

    // A folder made after the watch started gets its own watch.
    fs::create_directories(root + "/new/deeper");
    ASSERT_TRUE(PollUntil(poll, [&] { return rec.Saw(root + "/new/deeper", FileChangeKind::Created); }));
    // Written only after the new folder was reported, so that its watch exists and the write
    // itself is seen as Modified.
    test::WriteBytes(root + "/new/deeper/c.glsl", "void main(){}");
    ASSERT_TRUE(PollUntil(poll, [&] { return rec.Saw(root + "/new/deeper/c.glsl", FileChangeKind::Modified); }));

    // Emptied so that the matches below come from the rename and the removal. A rename is reported
    // as a deletion of the old name and a creation of the new one.
    rec.events.clear();
    fs::rename(root + "/a.txt", root + "/renamed.txt");
    fs::remove(root + "/sub/b.txt");
    ASSERT_TRUE(PollUntil(poll, [&] { return rec.Saw(root + "/sub/b.txt", FileChangeKind::Deleted); }));
    EXPECT_TRUE(rec.Saw(root + "/a.txt", FileChangeKind::Deleted));
    EXPECT_TRUE(rec.Saw(root + "/renamed.txt", FileChangeKind::Created));

    EXPECT_TRUE(watcher.RemoveWatch(root));
    EXPECT_FALSE(watcher.RemoveWatch(root));
    rec.events.clear();
    test::WriteBytes(root + "/after.txt", "x");
    // One poll is enough: inotify queues an event while the file is being changed, so anything
    // still watched would be ready to read by now.
    watcher.Poll();
    EXPECT_TRUE(rec.events.empty());
}

TEST(FileWatcherTest, NonRecursiveWatchSeesOnlyItsOwnEntries) {
    ScratchDir dir;
    std::string root = dir / "flat";
    fs::create_directories(root + "/sub");
    FileWatcher watcher;
    Recorded rec;
    ASSERT_TRUE(watcher.AddWatch(root, [&](const FileChangeEvent& e) { rec.events.push_back(e); }, false));
    // The inner file is written first. When top.txt is reported, an event for the inner one would
    // already have come.
    test::WriteBytes(root + "/sub/inner.txt", "x");
    test::WriteBytes(root + "/top.txt", "y");
    ASSERT_TRUE(PollUntil([&] { watcher.Poll(); }, [&] { return rec.Saw(root + "/top.txt", FileChangeKind::Created); }));
    for (const FileChangeEvent& e : rec.events) EXPECT_EQ(e.path.find("inner"), std::string::npos) << e.path;
}

TEST(FileWatcherTest, LostChangesDeliverNothingThenWatchingGoesOn) {
    // If the limit cannot be read the value stays 0 and the test is skipped, as it is for a limit
    // that would need too many files.
    long limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit <= 0 || limit > 100000) GTEST_SKIP() << "inotify queue limit " << limit << " too large to overflow";
    ScratchDir dir;
    std::string root = dir / "busy";
    fs::create_directories(root);
    FileWatcher watcher;
    Recorded rec;
    ASSERT_TRUE(watcher.AddWatch(root, [&](const FileChangeEvent& e) { rec.events.push_back(e); }));
    // No poll may happen inside this loop, or the queue would be emptied before it fills. Each
    // file has a new name because inotify merges identical events in a row. With a limit of 16384,
    // for example, 16448 files are created, each giving at least one event.
    for (long i = 0; i < limit + 64; ++i) {
        int fd = ::open((root + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    watcher.Poll();
    EXPECT_TRUE(rec.events.empty()) << "an overflowed read delivers nothing";
    // The file is written before its folder's watch can exist: the folder's
    // creation reports what it already holds.
    fs::create_directories(root + "/later");
    test::WriteBytes(root + "/later/x.frag", "x");
    ASSERT_TRUE(PollUntil([&] { watcher.Poll(); },
                          [&] { return rec.Saw(root + "/later/x.frag", FileChangeKind::Created); }));
}

class HotReloadTest : public ::testing::Test {
protected:
    HotReloadSystem& hot = HotReloadSystem::Get();
    CapturedLog log;
    ScratchDir dir;
    std::vector<std::string> reloaded;
    void Watch(const std::string& folder, std::vector<std::string> extensions) {
        fs::create_directories(folder);
        // The folder is created first because a watch on a missing folder does not start. Paths
        // are recorded in the order of the callbacks.
        hot.WatchDirectory(folder, extensions, [this](const std::string& path) { reloaded.push_back(path); });
    }
    // Returns as soon as the count is reached, so further reloads may still be waiting. Tests that
    // need an exact list call Drain before comparing.
    bool PollUntilReloads(std::size_t count) {
        return PollUntil([&] { hot.Poll(); }, [&] { return reloaded.size() >= count; });
    }
    // Drives polls until nothing is pending any more.
    void Drain() {
        // The poll comes before the first look at the count, so changes still queued in the kernel
        // are taken in before the system is judged idle.
        PollUntil([&] { hot.Poll(); }, [&] { return hot.PendingCount() == 0; });
    }
};

TEST_F(HotReloadTest, SavesAreDebouncedIntoOneReload) {
    std::string root = dir / "shaders";
    Watch(root, {".vert", ".frag", ".glsl", ".comp"});
    EXPECT_TRUE(log.Has("Hot-reload: watching '" + root + "' for 4 extensions"));
    EXPECT_EQ(hot.DebounceSeconds(), 0.5f);

    // Three writes to one path within the debounce time must end as one pending entry and one
    // reload.
    for (int i = 0; i < 3; ++i) test::WriteBytes(root + "/lit.frag", "v" + std::to_string(i));
    ASSERT_TRUE(PollUntil([&] { hot.Poll(); }, [&] { return hot.PendingCount() == 1; }));
    ASSERT_TRUE(PollUntilReloads(1));
    Drain();
    EXPECT_EQ(reloaded, std::vector<std::string>{root + "/lit.frag"});
    EXPECT_TRUE(log.Has("Hot-reload: reloading '" + root + "/lit.frag'"));

    // Two files: two reloads in the order of their first change.
    reloaded.clear();
    // The sub folder is not created beforehand, so the second file also depends on a folder that
    // appears after the watch started.
    test::WriteBytes(root + "/b.vert", "b");
    test::WriteBytes(root + "/sub/a.glsl", "a");
    ASSERT_TRUE(PollUntilReloads(2));
    EXPECT_EQ(reloaded, (std::vector<std::string>{root + "/b.vert", root + "/sub/a.glsl"}));
}

TEST_F(HotReloadTest, OnlyListedExtensionsReload) {
    std::string root = dir / "filtered";
    Watch(root, {".vert", ".frag", ".glsl", ".comp"});
    // The filter looks at the last extension of the final name: ".glsl" alone counts as a name
    // without one, and "lighting.glsl.bak" ends in .bak. The renamed file passes under its new
    // name, as when an editor saves through a temporary file. The folder old.comp passes too,
    // since the name decides and not the kind of entry.
    test::WriteBytes(root + "/shader.VERT", "x");
    test::WriteBytes(root + "/.glsl", "x");
    test::WriteBytes(root + "/lighting.glsl.bak", "x");
    test::WriteBytes(root + "/a.tmp", "x");
    fs::rename(root + "/a.tmp", root + "/a.frag");
    fs::create_directories(root + "/old.comp");
    // An extension in capitals is the one listed.
    ASSERT_TRUE(PollUntilReloads(3));
    Drain();
    // Sorted because this test is about which names pass, not about their order.
    std::sort(reloaded.begin(), reloaded.end());
    EXPECT_EQ(reloaded, (std::vector<std::string>{root + "/a.frag", root + "/old.comp", root + "/shader.VERT"}));
}

TEST_F(HotReloadTest, ReRegisteringReplacesExtensionsAndCallback) {
    std::string root = dir / "again";
    Watch(root, {});
    EXPECT_TRUE(log.Has("Hot-reload: watching '" + root + "' for 0 extensions"));
    int second = 0;
    // Unlike FileWatcher::AddWatch, which refuses a folder it already watches, registering again
    // succeeds here and takes over: the new extension matches and the first callback is no longer
    // called.
    hot.WatchDirectory(root, {".comp"}, [&](const std::string&) { ++second; });
    test::WriteBytes(root + "/x.comp", "x");
    ASSERT_TRUE(PollUntil([&] { hot.Poll(); }, [&] { return second == 1; }));
    EXPECT_TRUE(reloaded.empty());
    EXPECT_EQ(log.Count("Hot-reload: watching '" + root + "'"), 2u);
}

TEST_F(HotReloadTest, UnwatchEndsTheWatchAndDropsItsQueuedChanges) {
    std::string project = dir / "project";
    std::string sibling = dir / "project2";
    Watch(project, {".zorvmat"});
    Watch(sibling, {".zorvmat"});
    test::WriteBytes(project + "/queued.zorvmat", "x");
    test::WriteBytes(sibling + "/kept.zorvmat", "x");
    // Both changes must be seen while they are still held back by the debounce, so that the
    // unwatch below has a queued entry to drop.
    ASSERT_TRUE(PollUntil([&] { hot.Poll(); }, [&] { return hot.PendingCount() == 2; }));

    EXPECT_TRUE(hot.UnwatchDirectory(project));
    EXPECT_TRUE(log.Has("Hot-reload: no longer watching '" + project + "'"));
    EXPECT_EQ(hot.PendingCount(), 1u);  // the sibling, whose name only starts like the folder, stays
    EXPECT_FALSE(hot.UnwatchDirectory(project));
    test::WriteBytes(project + "/late.zorvmat", "x");
    // The sibling's later change marks the point by which the late one would have come.
    test::WriteBytes(sibling + "/marker.zorvmat", "x");
    ASSERT_TRUE(PollUntilReloads(2));
    Drain();
    EXPECT_EQ(reloaded, (std::vector<std::string>{sibling + "/kept.zorvmat", sibling + "/marker.zorvmat"}));

    // The folder can be watched again.
    reloaded.clear();
    Watch(project, {".zorvmat"});
    test::WriteBytes(project + "/again.zorvmat", "x");
    ASSERT_TRUE(PollUntilReloads(1));
    EXPECT_EQ(reloaded, std::vector<std::string>{project + "/again.zorvmat"});
    // The system outlives the test, so both watches are ended here.
    EXPECT_TRUE(hot.UnwatchDirectory(project));
    EXPECT_TRUE(hot.UnwatchDirectory(sibling));
}

TEST_F(HotReloadTest, ShaderWatchCallsTheReloadHook) {
    const std::string shaders = dir.Path().string() + "/engine/rhi/private/vulkan/shaders";
    fs::create_directories(shaders);
    int reloads = 0;
    std::string changed;
    // The hook gets the path of the changed file. UnwatchShaderSources takes no argument, so the
    // folder given here is remembered until then.
    WatchShaderSources(shaders, [&](const std::string& path) {
        ++reloads;
        changed = path;
    });
    EXPECT_TRUE(log.Has("Hot-reload system initialized"));
    test::WriteBytes(shaders + "/mesh.vert", "void main(){}");
    ASSERT_TRUE(PollUntil([&] { hot.Poll(); }, [&] { return reloads == 1; }));
    EXPECT_EQ(changed, shaders + "/mesh.vert");
    EXPECT_TRUE(log.Has("Shaders reloaded via hot-reload"));
    UnwatchShaderSources();
    EXPECT_TRUE(log.Has("Hot-reload: no longer watching '" + shaders + "'"));
}

// The folder below the working folder is tried; where it is absent the watch says it cannot start.
TEST_F(HotReloadTest, WithoutShaderSourcesTheWatchFallsBackToTheWorkingFolder) {
    // Passes only when the working folder has no engine/rhi/private/vulkan/shaders below it; run
    // from a source tree that has one, the watch would start and the expected line would be
    // missing. The failed watch does not stop the system from reporting itself initialized.
    WatchShaderSources({}, [](const std::string&) {});
    EXPECT_TRUE(log.Has("Hot-reload: cannot watch 'engine/rhi/private/vulkan/shaders' (No such file or directory); "
                        "nothing there is reloaded"));
    EXPECT_FALSE(log.Has("Hot-reload: watching 'engine/rhi/private/vulkan/shaders'"));
    EXPECT_TRUE(log.Has("Hot-reload system initialized"));
    UnwatchShaderSources();
}

}  // namespace
}  // namespace zorv::asset
