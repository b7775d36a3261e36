/*
 * Keeps event codes in a first-in, first-out queue and leaves sandbox paths to the shared
 * BuildSandboxPath.
 */
#include "platform/DesktopMobilePlatform.h"

namespace zorv::platform {

std::string DesktopMobilePlatform::GetSandboxPath(SandboxFolder folder, std::string_view relative) const {
    return BuildSandboxPath(folder, relative);
}

void DesktopMobilePlatform::PushEventCode(std::uint8_t code) {
    // Zero is what PollEventCode returns for an empty queue, so a queued zero would look like the
    // end.
    if (code != 0) m_codes.push_back(code);
}

std::uint8_t DesktopMobilePlatform::PollEventCode() {
    if (m_codes.empty()) return 0;
    const std::uint8_t code = m_codes.front();
    m_codes.pop_front();
    return code;
}

std::unique_ptr<IMobilePlatform> CreateDesktopMobilePlatform() { return std::make_unique<DesktopMobilePlatform>(); }

}  // namespace zorv::platform
