/*
 * Walks the frame's instances and fills two parallel arrays, so that entry i of the
 * acceleration-structure records and entry i of the material records describe the same instance.
 * Each material record is layered: component values first, then the global settings, then the path
 * tracer's overrides, with a later source replacing an earlier one. The finished record, not the
 * component, decides whether the instance's triangles go to the emitter list and how far the
 * maximum dispersion rises. Both of those outputs are optional and are reset before the loop, so
 * an empty view leaves no values from the previous frame.
 */
#include "rhi/private/renderer/RayTracingInstances.h"

#include <algorithm>

#include "rhi/private/vulkan/vulkan_acceleration_structure.h"

namespace zorv::rhi {

namespace {

// A null material keeps the defaults of RTInstanceMaterial, and the overrides below still apply to
// it. With a component metallic of 0.2, a setting of 0.7 gives 0.7 and a setting of -1 leaves 0.2.
RTInstanceMaterial MaterialRecord(const MaterialParamsComponent* material, const RendererSettings& settings,
                                  const RayTracingGatherInputs& inputs) {
    RTInstanceMaterial m;
    if (material) {
        const MaterialParamsComponent& p = *material;
        // Id 0 stands for no texture; an unset callback gives slot 0 as well.
        const auto slot = [&](uint32_t id) { return id != 0 && inputs.textureSlot ? inputs.textureSlot(id) : 0u; };
        m.baseColor = glm::vec4(glm::vec3(p.baseColor), p.clearcoat);
        m.metallic = p.metallic;
        m.roughness = p.roughness;
        m.textureSlot = slot(p.baseColorTexture);
        m.transmission = p.transmission;
        m.emissive = glm::vec4(p.emissive, p.ior);
        m.extra = glm::vec4(p.thinFilmThickness, p.anisotropy, p.subsurface, p.hair);
        // Texture slots share these vectors with real floats, so they are stored as float values;
        // whole numbers stay exact up to 16777216.
        m.extra2 = glm::vec4(p.cloth, p.eye, p.dispersion, static_cast<float>(slot(p.emissiveTexture)));
        m.extra3 = glm::vec4(static_cast<float>(slot(p.normalTexture)),
                             static_cast<float>(slot(p.occlusionRoughnessMetallicTexture)), 0.0f, 0.0f);
    }
    // The same global overrides the raster draws apply.
    if (settings.materialMetallic >= 0.0f) m.metallic = settings.materialMetallic;
    if (settings.materialRoughness >= 0.0f) m.roughness = settings.materialRoughness;
    if (settings.materialTransmission >= 0.0f) m.transmission = settings.materialTransmission;
    if (settings.materialEmissiveOverrideEnabled) {
        // Only the colour is replaced: w holds the index of refraction and has to survive.
        m.emissive = glm::vec4(settings.materialEmissiveOverride, m.emissive.w);
    }
    // Zero means no override here, unlike the settings above, where 0 is a value and only a
    // negative number leaves the record alone.
    if (settings.materialIor > 0.0f) m.emissive.w = settings.materialIor;
    if (const PathTracerSettings* pt = inputs.pathTracer) {
        // A switched-on map gives every instance the built-in texture, whatever the material holds.
        if (pt->albedoTexMode != 0) m.textureSlot = inputs.builtinTextureSlots[0];
        if (pt->emissiveTexMode != 0) m.extra2.w = static_cast<float>(inputs.builtinTextureSlots[1]);
        if (pt->normalTexMode != 0) m.extra3.x = static_cast<float>(inputs.builtinTextureSlots[2]);
        if (pt->ormMapMode != 0) m.extra3.y = static_cast<float>(inputs.builtinTextureSlots[3]);
        // An override of 0 is applied and turns the effect off; a negative one keeps the
        // material's value.
        const auto apply = [](float override, float& word) {
            if (override >= 0.0f) word = override;
        };
        apply(pt->clearcoatOverride, m.baseColor.w);
        apply(pt->thinFilmOverride, m.extra.x);
        apply(pt->anisoOverride, m.extra.y);
        apply(pt->sssOverride, m.extra.z);
        apply(pt->hairOverride, m.extra.w);
        apply(pt->clothOverride, m.extra2.x);
        apply(pt->eyeOverride, m.extra2.y);
        apply(pt->dispersionOverride, m.extra2.z);
    }
    return m;
}

// The instance's triangles in world space, appended while the list has room.
void GatherEmitters(const FrameInstance& instance, uint32_t slot, const RTInstanceMaterial& m,
                    const RayTracingGatherInputs& inputs) {
    std::span<const glm::vec3> positions;
    std::span<const uint32_t> indices;
    std::span<const glm::vec2> uvs;
    if (!inputs.slotTriangles || !inputs.slotTriangles(slot, positions, indices, uvs)) return;
    const glm::vec3 radiance(m.emissive);
    // Testing i + 2 avoids unsigned wrap on an empty list and drops a trailing partial triangle: 8
    // indices give triangles at 0 and 3, and indices 6 and 7 are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // An index past the CPU copy would read out of bounds: the triangle is skipped.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        const auto world = [&](uint32_t v) { return glm::vec3(instance.world * glm::vec4(positions[v], 1.0f)); };
        // A mesh with missing texture coordinates still emits, with (0, 0) for those vertices.
        const auto uv = [&](uint32_t v) { return v < uvs.size() ? uvs[v] : glm::vec2(0.0f); };
        if (!inputs.emitters->Append(world(a), world(b), world(c), uv(a), uv(b), uv(c), radiance)) return;
    }
}

}  // namespace

uint32_t GatherRayTracingInstances(const FrameView& view, const RendererSettings& settings,
                                   const RayTracingGatherInputs& inputs, RayTracingFrameInstances& out) {
    out.count = 0;
    if (inputs.emitters) inputs.emitters->Clear();
    if (inputs.maxDispersion) *inputs.maxDispersion = 0.0f;
    const bool meshLights = inputs.pathTracer && inputs.pathTracer->meshLightEnabled && inputs.emitters;
    for (const FrameInstance& instance : view.instances) {
        // Instances past the cap are dropped in view order; the check also keeps the writes below
        // inside both arrays.
        if (out.count >= kMaxRayTracingInstances) break;
        const uint32_t layer = instance.layer;
        // Shifting a 32-bit value by 32 or more is undefined, so layers from 32 up bypass the mask
        // and are kept. With mask 5 (bits 0 and 2), layer 1 is skipped while layers 2 and 40 pass.
        if (layer < 32 && (settings.visibleLayerMask & (1u << layer)) == 0) continue;
        const uint32_t slot = inputs.resolveSlot ? inputs.resolveSlot(instance) : instance.meshID;
        // The bounds test must come before the lookup. Skipping leaves out.count alone, so the
        // records stay dense.
        if (slot >= inputs.blasAddress.size() || inputs.blasAddress[slot] == 0) continue;

        AccelerationStructureInstance placement;
        // Rows 0 to 2 of the column-major model matrix.
        for (int row = 0; row < 3; ++row) {
            // glm indexes the column first, so the translation in world[3] lands in the last
            // column: world[3][0] goes to transform[0][3].
            for (int col = 0; col < 4; ++col) placement.transform[row][col] = instance.world[col][row];
        }
        // This is the mesh slot, not the record's position, so two instances of one mesh carry the
        // same value.
        placement.customIndex = slot;
        placement.mask = 0xFF;
        out.instances[out.count] = vulkan::ToVkInstance(placement, inputs.blasAddress[slot]);
        const RTInstanceMaterial& m = out.materials[out.count] =
            MaterialRecord(view.MaterialOf(instance), settings, inputs);
        if (inputs.maxDispersion) *inputs.maxDispersion = std::max(*inputs.maxDispersion, m.extra2.z);
        if (meshLights && m.emissive.r + m.emissive.g + m.emissive.b > 0.0001f) GatherEmitters(instance, slot, m, inputs);
        ++out.count;
    }
    return out.count;
}

}  // namespace zorv::rhi
