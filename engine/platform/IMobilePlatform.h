#pragma once
// The platform interface a mobile host implements: device facts, the sandbox
// folders and a small event and state channel. The desktop only stores them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/MobileSandbox.h"

namespace zorv::platform {

enum class MobileDeviceFamily : std::uint8_t { GenericMobile = 0, IOS = 1, Android = 2 };
// "Generic Mobile", "iOS", "Android"; "?" for any other value.
const char* MobileDeviceFamilyName(MobileDeviceFamily family);

struct MobileDeviceInfo {
    std::int32_t first = 0;   // kept for the host; nothing reads it
    std::int32_t second = 0;  // kept for the host; nothing reads it
    float scale = 1.0f;
    std::uint32_t insetTop = 0;
    std::uint32_t insetBottom = 0;
    std::uint32_t insetLeft = 0;
    std::uint32_t insetRight = 0;
};

class IMobilePlatform {
public:
    virtual ~IMobilePlatform() = default;
    virtual bool IsNativeDevice() const = 0;
    virtual MobileDeviceInfo GetDeviceInfo() const = 0;
    virtual void SetDeviceInfo(const MobileDeviceInfo& info) = 0;
    // Relative path with "/" separators; empty when the name is refused.
    virtual std::string GetSandboxPath(SandboxFolder folder, std::string_view relative) const = 0;
    virtual void PushEventCode(std::uint8_t code) = 0;
    // The oldest code, or 0 when none is queued.
    virtual std::uint8_t PollEventCode() = 0;
    virtual bool GetStateFlag() const = 0;
    virtual void SetStateFlag(bool value) = 0;
};

}  // namespace zorv::platform
