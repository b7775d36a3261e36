// engine.ini text: parsed and applied to the console variables.
#include "core/ConfigFile.h"
#include "core/ConsoleVariables.h"

namespace {
// Parses the input as ini text and applies it to float, int, bool and string console variables.
// They are globals that nothing here resets, so a value set by one input can still be there for
// the next.
zorv::core::ConsoleVariableFloat g_volume("audio.Master", 1.0f, "", zorv::core::CVarFlag_Saved, 0.0f, 1.0f);
zorv::core::ConsoleVariableFloat g_scale("r.scale", 1.0f, "");
zorv::core::ConsoleVariableInt g_count("r.count", 3, "");
zorv::core::ConsoleVariableBool g_flag("r.flag", false, "");
zorv::core::ConsoleVariableString g_name("r.name", "", "");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::core::ConfigFile file;
    file.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    file.ApplyToConsoleVariables();
    (void)file.Get("audio", "Master");
    return 0;
}
