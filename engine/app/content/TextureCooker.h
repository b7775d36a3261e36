#pragma once
// The texture cooker: the source is copied as it is, then its BC7 DDS, ASTC
// KTX2 and ETC2 KTX2 siblings are written beside the copy for the formats the
// cook options ask for. Only a failed copy fails the cook.

#include <string_view>

namespace zorv::app {

bool CookTexture(std::string_view source, std::string_view destination);

// The texture extensions the cooker handles, in registration order.
inline constexpr const char* kTextureCookExtensions[] = {".png", ".jpg", ".tga", ".bmp"};

}  // namespace zorv::app
