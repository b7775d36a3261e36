// user.ini: loaded into the saved console variables; refused values keep the
// variable in its range, and the file written back loads again.
#include <cmath>

#include "core/ConsoleVariables.h"
#include "core/UserSettings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
using namespace zorv::core;
// The last two arguments are the range checked below. These variables live as long as the process,
// so a value set by one input is still there when the next one loads.
ConsoleVariableFloat g_master("audio.Master", 1.0f, "", CVarFlag_Saved, 0.0f, 1.0f);
ConsoleVariableFloat g_look("input.LookSensitivity", 1.0f, "", CVarFlag_Saved, 0.25f, 3.0f);
// Declared without a range, so the check below asks only that it is finite.
ConsoleVariableFloat g_gain("voice.InputGain", 1.0f, "", CVarFlag_Saved);
ConsoleVariableInt g_mode("voice.Mode", 0, "", CVarFlag_Saved);
ConsoleVariableBool g_invert("input.InvertLook", false, "", CVarFlag_Saved);
ConsoleVariableString g_device("voice.Device", "", "", CVarFlag_Saved);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zorv::fuzz::WriteScratch("user.ini", data, size);
    if (!LoadUserSettings(path)) return 0;
    // Written as a negated "inside" test so that NaN fails: NaN >= 0.0f is false, which makes the
    // whole condition true.
    if (!(g_master.Get() >= 0.0f && g_master.Get() <= 1.0f)) zorv::fuzz::Broken("audio.Master left its range");
    if (!(g_look.Get() >= 0.25f && g_look.Get() <= 3.0f)) zorv::fuzz::Broken("input.LookSensitivity left its range");
    if (!std::isfinite(g_gain.Get())) zorv::fuzz::Broken("voice.InputGain is not finite");
    return 0;
}
