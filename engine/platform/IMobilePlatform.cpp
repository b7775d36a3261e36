/*
 * Gives each device family a fixed name; the switch has no default, so stray values reach the
 * final return.
 */
#include "platform/IMobilePlatform.h"

namespace zorv::platform {

const char* MobileDeviceFamilyName(MobileDeviceFamily family) {
    switch (family) {
        case MobileDeviceFamily::GenericMobile: return "Generic Mobile";
        case MobileDeviceFamily::IOS: return "iOS";
        case MobileDeviceFamily::Android: return "Android";
    }
    return "?";
}

}  // namespace zorv::platform
