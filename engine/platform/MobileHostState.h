#pragma once
// Process-wide state a mobile host feeds the engine: activity, back presses,
// safe-area insets and two hooks. Setters may run on any host thread; readers
// run on the main thread. On the desktop nothing sets them, so readers see
// the defaults: active, no back press, no insets, microphone permitted.

#include <cstdint>

#include "platform/IMobilePlatform.h"

namespace zorv::platform {

// 2 (background) and 3 (interrupted) make the application inactive, 5 makes
// it active again; every other code changes nothing.
using AppLifecycleEvent = std::uint8_t;

struct SafeAreaInsets {
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
};

using MicrophonePermissionHook = bool (*)();
using BackHook = void (*)();

// Host side.
void OnAppLifecycleEvent(AppLifecycleEvent code);
void PostBackButtonPress();
void SetSafeAreaInsets(const MobileDeviceInfo& info);
void SetMicrophonePermissionHook(MicrophonePermissionHook hook);
void SetBackHook(BackHook hook);

// Engine side.
bool IsAppActive();
// Takes one pending press; false when none is pending.
bool ConsumeBackButtonPress();
SafeAreaInsets GetSafeAreaInsets();
// The hook's answer; true when no hook is set.
bool IsMicrophonePermitted();
void InvokeBackHook();

}  // namespace zorv::platform
