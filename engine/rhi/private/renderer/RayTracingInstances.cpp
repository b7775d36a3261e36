#include "rhi/private/renderer/RayTracingInstances.h"

namespace zorv::rhi {

namespace {

RTInstanceMaterial MaterialRecord(const MaterialParamsComponent* material, const RendererSettings& settings,
                                  const RayTracingGatherInputs& inputs) {
    RTInstanceMaterial m;
    if (material) {
        const MaterialParamsComponent& p = *material;
        const auto slot = [&](uint32_t id) { return id != 0 && inputs.textureSlot ? inputs.textureSlot(id) : 0u; };
        m.baseColor = glm::vec4(glm::vec3(p.baseColor), p.clearcoat);
        m.metallic = p.metallic;
        m.roughness = p.roughness;
        m.textureSlot = slot(p.baseColorTexture);
        m.transmission = p.transmission;
        m.emissive = glm::vec4(p.emissive, p.ior);
        m.extra = glm::vec4(p.thinFilmThickness, p.anisotropy, p.subsurface, p.hair);
        m.extra2 = glm::vec4(p.cloth, p.eye, p.dispersion, static_cast<float>(slot(p.emissiveTexture)));
        m.extra3 = glm::vec4(static_cast<float>(slot(p.normalTexture)),
                             static_cast<float>(slot(p.occlusionRoughnessMetallicTexture)), 0.0f, 0.0f);
    }
    // The same global overrides the raster draws apply.
    if (settings.materialMetallic >= 0.0f) m.metallic = settings.materialMetallic;
    if (settings.materialRoughness >= 0.0f) m.roughness = settings.materialRoughness;
    if (settings.materialTransmission >= 0.0f) m.transmission = settings.materialTransmission;
    if (settings.materialEmissiveOverrideEnabled) {
        m.emissive = glm::vec4(settings.materialEmissiveOverride, m.emissive.w);
    }
    if (settings.materialIor > 0.0f) m.emissive.w = settings.materialIor;
    return m;
}

}  // namespace

uint32_t GatherRayTracingInstances(const FrameView& view, const RendererSettings& settings,
                                   const RayTracingGatherInputs& inputs, RayTracingFrameInstances& out) {
    out.count = 0;
    for (const FrameInstance& instance : view.instances) {
        if (out.count >= kMaxRayTracingInstances) break;
        const uint32_t layer = instance.layer;
        if (layer < 32 && (settings.visibleLayerMask & (1u << layer)) == 0) continue;
        const uint32_t slot = inputs.resolveSlot ? inputs.resolveSlot(instance) : instance.meshID;
        if (slot >= inputs.blasAddress.size() || inputs.blasAddress[slot] == 0) continue;

        VkAccelerationStructureInstanceKHR& record = out.instances[out.count];
        record = VkAccelerationStructureInstanceKHR{};
        // Rows 0 to 2 of the column-major model matrix.
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) record.transform.matrix[row][col] = instance.world[col][row];
        }
        record.instanceCustomIndex = slot & 0xFFFFFFu;
        record.mask = 0xFF;
        record.instanceShaderBindingTableRecordOffset = 0;
        record.flags = VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR;
        record.accelerationStructureReference = inputs.blasAddress[slot];
        out.materials[out.count] = MaterialRecord(view.MaterialOf(instance), settings, inputs);
        ++out.count;
    }
    return out.count;
}

}  // namespace zorv::rhi
