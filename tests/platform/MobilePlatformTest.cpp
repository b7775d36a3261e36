// Sandbox paths, the desktop mobile platform and the host-fed process state.
#include "platform/DesktopMobilePlatform.h"
#include "platform/MobileHostState.h"
#include "platform/MobileSandbox.h"
#include "platform/NativeTouchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zorv::platform {
namespace {

// Folder values 0, 1 and 2 select Documents, Caches and Temp. The raw byte lets the table also
// pass 7, which names none of them and falls back to the sandbox root.
TEST(MobileSandbox, BuildsPathsUnderEachFolder) {
    struct Case {
        std::uint8_t folder;
        std::string_view name;
        std::string_view expected;
    };
    // An empty name yields the folder with its trailing slash. The last row shows that dots inside
    // a component, as in "x..y" or "..z", are ordinary characters, and that "./" is kept as
    // written.
    const Case cases[] = {
        {0, "save.json", "MobileSandbox/Documents/save.json"},
        {1, "", "MobileSandbox/Caches/"},
        {2, "shots/a.png", "MobileSandbox/Temp/shots/a.png"},
        {7, "a/b.txt", "MobileSandbox/a/b.txt"},
        {0, "./x..y/..z", "MobileSandbox/Documents/./x..y/..z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSandboxPath(static_cast<SandboxFolder>(c.folder), c.name), c.expected) << c.name;
}

// A refused name gives an empty path. Parent components are refused rather than resolved: "a/.."
// would still end inside the folder, yet it is turned down. Backslashes count as separators and a
// drive prefix is refused with or without a slash after it.
TEST(MobileSandbox, RefusesNamesThatLeaveTheSandbox) {
    using namespace std::string_view_literals;
    // The sv suffix on the last entry keeps its embedded NUL, giving a view of three characters;
    // built from a plain C string it would stop after "a" and be an acceptable name.
    const std::string_view names[] = {"/x", "\\x", "..", "../x", "a/../../x", "a/..", "a\\..\\b", "C:/x", "c:x",
                                       "a\0b"sv};
    for (std::string_view name : names) {
        EXPECT_EQ(BuildSandboxPath(SandboxFolder::Temp, name), "") << name;
    }
    // The platform object must apply the same rule as the free function, so one bad and one good
    // name go through the interface as well.
    std::unique_ptr<IMobilePlatform> platform = CreateDesktopMobilePlatform();
    EXPECT_EQ(platform->GetSandboxPath(SandboxFolder::Documents, "../secret"), "");
    EXPECT_EQ(platform->GetSandboxPath(SandboxFolder::Documents, "ok.txt"), "MobileSandbox/Documents/ok.txt");
}

TEST(DesktopMobilePlatform, StoresWhatItIsToldAndQueuesCodes) {
    std::unique_ptr<IMobilePlatform> platform = CreateDesktopMobilePlatform();
    EXPECT_FALSE(platform->IsNativeDevice());
    EXPECT_TRUE(platform->GetStateFlag());
    const MobileDeviceInfo defaults = platform->GetDeviceInfo();
    EXPECT_EQ(defaults.scale, 1.0f);
    EXPECT_EQ(defaults.insetTop + defaults.insetBottom + defaults.insetLeft + defaults.insetRight, 0u);

    // The four insets follow the scale in the order top, bottom, left, right. Their different
    // values mean that reading back 40 for the right one would expose a swapped field.
    MobileDeviceInfo info{3, 4, 2.0f, 10, 20, 30, 40};
    platform->SetDeviceInfo(info);
    EXPECT_EQ(platform->GetDeviceInfo().insetRight, 40u);
    EXPECT_EQ(platform->GetDeviceInfo().first, 3);

    // Zero is the answer for an empty queue, so a pushed 0 cannot be told from "nothing" and is
    // dropped: after pushing 0, 9, 4 the polls give 9, 4 and then 0.
    EXPECT_EQ(platform->PollEventCode(), 0);
    platform->PushEventCode(0);
    platform->PushEventCode(9);
    platform->PushEventCode(4);
    EXPECT_EQ(platform->PollEventCode(), 9);
    EXPECT_EQ(platform->PollEventCode(), 4);
    EXPECT_EQ(platform->PollEventCode(), 0);
    platform->SetStateFlag(false);
    EXPECT_FALSE(platform->GetStateFlag());

    EXPECT_STREQ(MobileDeviceFamilyName(MobileDeviceFamily::Android), "Android");
    // A value outside the enum yields the printable "?" rather than a null pointer.
    EXPECT_STREQ(MobileDeviceFamilyName(static_cast<MobileDeviceFamily>(9)), "?");
}

TEST(MobileHostState, LifecycleCodesMoveTheActivityFlag) {
    struct Step {
        AppLifecycleEvent code;
        bool activeAfter;
    };
    // Codes 2 and 3 clear the flag, 5 sets it, and 0, 1, 4 and 200 leave it as it was. That is why
    // 4 appears once while active and once while inactive, and why 1 after 2 still expects false.
    // The last steps leave the flag true, as the check below needs if the test is repeated in one
    // process.
    const Step steps[] = {{0, true}, {1, true}, {4, true}, {2, false}, {4, false}, {1, false},
                          {5, true}, {3, false}, {3, false}, {5, true}, {200, true}};
    ASSERT_TRUE(IsAppActive());
    for (const Step& s : steps) {
        OnAppLifecycleEvent(s.code);
        EXPECT_EQ(IsAppActive(), s.activeAfter) << int(s.code);
    }
}

TEST(MobileHostState, EachBackPressIsConsumedOnceEvenAcrossThreads) {
    // The presses are process-wide state, so any left by earlier code are drained before counting
    // starts.
    while (ConsumeBackButtonPress()) {}
    // Presses are counted, not merged into one flag: three posts allow exactly three successful
    // consumes.
    for (int i = 0; i < 3; ++i) PostBackButtonPress();
    EXPECT_TRUE(ConsumeBackButtonPress());
    EXPECT_TRUE(ConsumeBackButtonPress());
    EXPECT_TRUE(ConsumeBackButtonPress());
    EXPECT_FALSE(ConsumeBackButtonPress());

    // All posts happen before the first thread starts, so a false result means the count is used
    // up and a thread may stop at it. A decrement that is not atomic could hand one press to two
    // threads, and the total would miss 1000.
    for (int i = 0; i < 1000; ++i) PostBackButtonPress();
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (ConsumeBackButtonPress()) taken.fetch_add(1);
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(taken.load(), 1000);
    EXPECT_FALSE(ConsumeBackButtonPress());
}

// Kept at namespace scope so that the hook lambda can set it without a capture.
bool g_backCalled = false;

TEST(MobileHostState, SafeAreaAndHooksDefaultToTheDesktop) {
    // The defaults have to be read before the setters below run, because the insets and hooks
    // belong to the process and not to this test.
    SafeAreaInsets none = GetSafeAreaInsets();
    EXPECT_EQ(none.top + none.bottom + none.left + none.right, 0u);
    EXPECT_TRUE(IsMicrophonePermitted());
    InvokeBackHook();  // no hook: nothing happens

    SetSafeAreaInsets(MobileDeviceInfo{0, 0, 1.0f, 44, 34, 0, 8});
    const SafeAreaInsets set = GetSafeAreaInsets();
    EXPECT_EQ(set.top, 44u);
    EXPECT_EQ(set.bottom, 34u);
    EXPECT_EQ(set.right, 8u);
    SetMicrophonePermissionHook([] { return false; });
    EXPECT_FALSE(IsMicrophonePermitted());
    SetBackHook([] { g_backCalled = true; });
    InvokeBackHook();
    EXPECT_TRUE(g_backCalled);

    // Puts the shared state back for whatever runs later in the process. A null microphone hook
    // means permitted again, as the last check confirms.
    SetSafeAreaInsets(MobileDeviceInfo{});
    SetMicrophonePermissionHook(nullptr);
    SetBackHook(nullptr);
    EXPECT_TRUE(IsMicrophonePermitted());
}

TEST(NativeTouchQueue, KeepsTheNewestSamplesWhenFull) {
    // The queue is static, so samples from earlier code are cleared first; otherwise the exact
    // counts below would not hold.
    NativeTouchQueue::Clear();
    EXPECT_TRUE(NativeTouchQueue::TakeAll().empty());
    for (int i = 0; i < 4096; ++i) NativeTouchQueue::Push(NativeTouch{i, 0, 0, 1, double(i)});
    // 4096 samples fit. This push finds the queue full and drops the oldest 2048 in one go, ids 0
    // to 2047, leaving 2048 samples plus the new one, which makes 2049.
    NativeTouchQueue::Push(NativeTouch{99999, 0, 0, 2, 0});
    ASSERT_EQ(NativeTouchQueue::Count(), 2049u);
    std::vector<NativeTouch> all = NativeTouchQueue::TakeAll();
    ASSERT_EQ(all.size(), 2049u);
    // The order of arrival survives the drop: index 0 holds id 2048, index 2047 holds 2048 + 2047
    // = 4095, and the late sample comes last.
    EXPECT_EQ(all.front().id, 2048);
    EXPECT_EQ(all[2047].id, 4095);
    EXPECT_EQ(all.back().id, 99999);
    // TakeAll hands over the samples and empties the queue, so a second call finds nothing.
    EXPECT_TRUE(NativeTouchQueue::TakeAll().empty());
    EXPECT_EQ(NativeTouchQueue::Count(), 0u);
}

}  // namespace
}  // namespace zorv::platform
