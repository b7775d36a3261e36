#pragma once
// The program's production cookers: installed as the asset system's cooker
// hooks by the engine main, registered by the cook, the packager and start-up.

#include <cstdint>
#include <string>

namespace zorv::app {

// The texture formats this build can encode: all three (BC7 and ETC2 are
// the engine's own encoders, ASTC is astcenc's).
uint32_t GetAvailableCookFormats();

// "BC7 DDS", "ASTC KTX2", "ETC2 KTX2" for the set bits, comma-joined; "verbatim copy only" for none.
std::string CookFormatListText(uint32_t formats);

// Hands the registration to the asset system; it runs once per process and
// reads the cook options current then.
void InstallProductionCookerHooks();

}  // namespace zorv::app
