// Physical material files: a material that reads writes back to one that reads
// with the same values (no infinity turned into null).
#include <nlohmann/json.hpp>

#include "physics/PhysicalMaterial.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::physics::PhysicalMaterial;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded()) return 0;
    (void)PhysicalMaterial::FromJson(document);
    std::string why;
    const auto material = PhysicalMaterial::TryFromJson(document, why);
    if (!material) return 0;
    const nlohmann::json again = nlohmann::json::parse(PhysicalMaterial::ToJson(*material).dump(), nullptr, false);
    const auto back = PhysicalMaterial::TryFromJson(again, why);
    if (!back) zorv::fuzz::Broken("a material that read does not read back after writing");
    if (back->friction != material->friction || back->restitution != material->restitution ||
        back->density != material->density)
        zorv::fuzz::Broken("a material changed on the way through its file");
    return 0;
}
