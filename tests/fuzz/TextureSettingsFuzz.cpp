// The texture import settings side document: parsed, written back and read again.
#include <string>

#include "rhi/assets/TextureSettings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv::rhi;
    const std::string text(reinterpret_cast<const char*>(data), size);
    TextureSettings settings;
    if (!ParseTextureSettings(text, settings)) return 0;
    TextureSettings again;
    if (!ParseTextureSettings(TextureSettingsToJson(settings), again) || !(again == settings))
        zorv::fuzz::Broken("written texture settings read back the same");
    return 0;
}
