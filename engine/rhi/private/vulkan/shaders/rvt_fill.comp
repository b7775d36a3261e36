#version 450
// Fills one atlas slot of the runtime virtual texture with a page of the
// landscape's albedo: the splat layers blended over the page's share of the
// terrain's texture space, one invocation per page texel. Texels without
// splat weight stay transparent, so the terrain shades them by its height
// and slope rules instead.

#include "terrain_layers.glsl"

layout(local_size_x = 16, local_size_y = 16, local_size_z = 1) in;

layout(set = 0, binding = 0, rgba8) uniform writeonly image2D uAtlas;
layout(set = 0, binding = 1) uniform sampler2D splatMap;

layout(push_constant) uniform PC {
    uint pageX;
    uint pageY;
    uint atlasSlotX;
    uint atlasSlotY;
    uint pageSize;
    uint mipLevel;
    uint pageTableDim;
    uint _pad1;
} pc;

void main() {
    uvec2 texel = gl_GlobalInvocationID.xy;
    if (texel.x >= pc.pageSize || texel.y >= pc.pageSize) return;
    // Texel centres match the terrain's lookup: within-page (t + 0.5) / pageSize.
    vec2 uv = (vec2(pc.pageX, pc.pageY) + (vec2(texel) + 0.5) / float(pc.pageSize)) / float(pc.pageTableDim);
    vec3 albedo;
    vec4 colour = vec4(0.0);
    if (SplatAlbedo(textureLod(splatMap, uv, 0.0), albedo)) colour = vec4(albedo, 1.0);
    ivec2 atlasXY = ivec2(uvec2(pc.atlasSlotX, pc.atlasSlotY) * pc.pageSize + texel);
    imageStore(uAtlas, atlasXY, colour);
}
