// Pictures made off the frame: asking for one returns at once while it is
// being made, and the pictures come back in the order they were asked for.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "editor/graphs/thumbnail/ThumbnailQueue.h"

namespace zorv::editor {
namespace {

// A maker that holds each picture until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    std::vector<std::string> made;

    std::vector<uint8_t> Make(const std::string& path) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
        made.push_back(path);
        return path == "none.obj" ? std::vector<uint8_t>{} : std::vector<uint8_t>(4, static_cast<uint8_t>(path.size()));
    }
    void Open() {
        {
            const std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

TEST(ThumbnailQueueTest, AskingReturnsAtOnceAndThePicturesComeBackInOrder) {
    Gate gate;
    ThumbnailQueue queue([&gate](const std::string& path) { return gate.Make(path); });
    for (const char* path : {"a.glb", "none.obj", "ccc.png"}) queue.Request(path);
    // Held by the maker: nothing is made, and the asking did not wait for it.
    EXPECT_TRUE(queue.TakeMade().empty());
    gate.Open();
    queue.WaitUntilMade();
    const auto made = queue.TakeMade();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].first, "a.glb");
    EXPECT_EQ(made[0].second, std::vector<uint8_t>(4, 5));
    EXPECT_EQ(made[1].first, "none.obj");
    EXPECT_TRUE(made[1].second.empty()) << "a file with no picture is said so";
    EXPECT_EQ(made[2].first, "ccc.png");
    EXPECT_TRUE(queue.TakeMade().empty()) << "each picture is handed over once";
}

// A queue never asked for anything starts no thread and waits for nothing.
TEST(ThumbnailQueueTest, AQueueNeverAskedWaitsForNothing) {
    ThumbnailQueue queue([](const std::string&) { return std::vector<uint8_t>(4); });
    queue.WaitUntilMade();
    EXPECT_TRUE(queue.TakeMade().empty());
}

}  // namespace
}  // namespace zorv::editor
