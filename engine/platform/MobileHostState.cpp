/*
 * Holds process-wide state that the mobile host writes and the engine reads, so the two sides may
 * run on different threads. Flags, counters and hooks are single atomics, while the four insets
 * share a mutex so that a reader never gets a mix of old and new values.
 */
#include "platform/MobileHostState.h"

#include <atomic>
#include <mutex>

namespace zorv::platform {
namespace {

// Active until a lifecycle event says otherwise.
std::atomic<bool> g_appActive{true};
std::atomic<std::int32_t> g_backPresses{0};
std::atomic<MicrophonePermissionHook> g_microphoneHook{nullptr};
std::atomic<BackHook> g_backHook{nullptr};

struct SafeArea {
    std::mutex mutex;
    SafeAreaInsets insets;
};
SafeArea& TheSafeArea() {
    static SafeArea area;
    return area;
}

}  // namespace

void OnAppLifecycleEvent(AppLifecycleEvent code) {
    // Codes 2 and 3 clear the flag and 5 sets it; others leave it as it was.
    if (code == 2 || code == 3) g_appActive.store(false);
    else if (code == 5) g_appActive.store(true);
}

void PostBackButtonPress() { g_backPresses.fetch_add(1); }

void SetSafeAreaInsets(const MobileDeviceInfo& info) {
    SafeArea& area = TheSafeArea();
    std::lock_guard lock(area.mutex);
    area.insets = SafeAreaInsets{info.insetTop, info.insetBottom, info.insetLeft, info.insetRight};
}

void SetMicrophonePermissionHook(MicrophonePermissionHook hook) { g_microphoneHook.exchange(hook); }
void SetBackHook(BackHook hook) { g_backHook.exchange(hook); }

bool IsAppActive() { return g_appActive.load(); }

bool ConsumeBackButtonPress() {
    std::int32_t count = g_backPresses.load();
    while (count > 0) {
        // A failed exchange reloads count, so the loop retries with the current value and the
        // counter never drops below zero. Two posted presses satisfy exactly two calls.
        if (g_backPresses.compare_exchange_weak(count, count - 1)) return true;
    }
    return false;
}

SafeAreaInsets GetSafeAreaInsets() {
    SafeArea& area = TheSafeArea();
    std::lock_guard lock(area.mutex);
    return area.insets;
}

bool IsMicrophonePermitted() {
    const MicrophonePermissionHook hook = g_microphoneHook.load();
    // Without a hook the answer is yes. The hook is loaded once, so the pointer tested is the one
    // called.
    return hook ? hook() : true;
}

void InvokeBackHook() {
    if (const BackHook hook = g_backHook.load()) hook();
}

}  // namespace zorv::platform
