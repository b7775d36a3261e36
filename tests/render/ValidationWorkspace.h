#pragma once
// Render program tests: the child sees the display and the test command's
// Vulkan device, and loads the validation layer reporting errors, warnings
// and performance warnings on standard output.

#include <cstdlib>
#include <fstream>

#include "tests/cli/CliSupport.h"

namespace zorv::test {

inline void PassDisplayAndValidation(Workspace& ws) {
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_DRIVER_FILES", "VK_ICD_FILENAMES", "ZORV_TEST_VK_DEVICE"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path settings = ws.root / "vk_layer_settings.txt";
    std::ofstream(settings) << "khronos_validation.report_flags = error,warn,perf\n"
                               "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n";
    ws.extraEnv["VK_INSTANCE_LAYERS"] = "VK_LAYER_KHRONOS_validation";
    ws.extraEnv["VK_LAYER_SETTINGS_PATH"] = settings.string();
    // The loader then says on standard error that it inserted the layer.
    ws.extraEnv["VK_LOADER_DEBUG"] = "layer";
}

}  // namespace zorv::test
