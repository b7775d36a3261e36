// Material instances (".matinst"): switched overrides over a parent's values.
// Whatever the document holds, every parameter stays finite, and applying the
// overrides again changes nothing.
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "rhi/assets/MaterialLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Applies a document's overrides to default parameters, checks the result with Finite, then
// applies them again to a copy and compares. Finite walks the float key table and reads the four
// base colour and three emissive components by index, so a float outside both goes unchecked.
bool Finite(zorv::MaterialParamsComponent& p) {
    for (const zorv::rhi::MaterialFloatKey& k : zorv::rhi::kMaterialFloatKeys) {
        if (!std::isfinite(k.field(p))) return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(p.baseColor[i])) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(p.emissive[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    const auto overrides = document.find("overrides");
    if (overrides == document.end()) return 0;
    zorv::MaterialParamsComponent params{};
    zorv::rhi::ApplyMaterialOverrides(*overrides, params);
    if (!Finite(params)) zorv::fuzz::Broken("an override made a material parameter infinite");
    zorv::MaterialParamsComponent twice = params;
    zorv::rhi::ApplyMaterialOverrides(*overrides, twice);
    // The comparison is by bytes, stricter than comparing floats: 0.0 and -0.0 count as different.
    if (std::memcmp(&twice, &params, sizeof params) != 0) zorv::fuzz::Broken("overrides applied twice differ");
    return 0;
}
