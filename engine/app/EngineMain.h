#pragma once
// The one engine main every program runs: parse the command line, resolve the
// workspace, then run exactly one commandlet or one engine life.

#include <cstdint>

namespace zorv::app {

// The process exit code.
int RunEngineMain(int argc, char** argv);

// Cook settings read from "--cook-textures" and "--cook-mobile-tier".
enum CookTextureFormat : uint32_t {
    CookTexture_BC7 = 1u << 0,
    CookTexture_ASTC = 1u << 1,
    CookTexture_ETC2 = 1u << 2,
};

struct CookOptions {
    uint32_t textureFormats = CookTexture_BC7 | CookTexture_ASTC;
    int32_t mobileTier = 1;  // 0 low, 1 medium, 2 high
};

CookOptions& GetCookOptions();

// Reads both options when present and stores them; false (one ERR line) on a bad value.
bool ParseCookOptions();

}  // namespace zorv::app
