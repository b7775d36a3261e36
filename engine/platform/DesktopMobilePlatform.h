#pragma once
// The desktop stand-in for a mobile host: not a native device, keeps what it
// is told and builds sandbox paths. Main thread only.

#include <deque>
#include <memory>

#include "platform/IMobilePlatform.h"

namespace zorv::platform {

class DesktopMobilePlatform final : public IMobilePlatform {
public:
    bool IsNativeDevice() const override { return false; }
    MobileDeviceInfo GetDeviceInfo() const override { return m_info; }
    void SetDeviceInfo(const MobileDeviceInfo& info) override { m_info = info; }
    std::string GetSandboxPath(SandboxFolder folder, std::string_view relative) const override;
    void PushEventCode(std::uint8_t code) override;
    std::uint8_t PollEventCode() override;
    bool GetStateFlag() const override { return m_stateFlag; }
    void SetStateFlag(bool value) override { m_stateFlag = value; }

private:
    MobileDeviceInfo m_info;
    std::deque<std::uint8_t> m_codes;
    bool m_stateFlag = true;
};

std::unique_ptr<IMobilePlatform> CreateDesktopMobilePlatform();

}  // namespace zorv::platform
