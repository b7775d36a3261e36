// Shared by the two visibility-mask ray-generation shaders (AO and sun shadows).
layout(set = 0, binding = 0) uniform accelerationStructureEXT topLevelAS;
layout(set = 0, binding = 1, r8) uniform image2D outputMask;
layout(set = 0, binding = 2) uniform sampler2D sceneDepth;
layout(set = 0, binding = 3) uniform sampler2D sceneNormal;

layout(location = 0) rayPayloadEXT float vis;

// Opaque, first hit ends the search, no closest-hit shading.
const uint kVisibilityRayFlags = 0x0Du;

vec3 ReconstructWorld(mat4 invViewProj, vec2 uv, float depth) {
    vec4 p = invViewProj * vec4(uv * 2.0 - 1.0, depth, 1.0);
    return p.xyz / max(p.w, 1e-6);
}

float TraceVisibility(vec3 origin, vec3 direction, float tMax) {
    vis = 0.0;  // a hit leaves 0, only the miss shader raises it
    traceRayEXT(topLevelAS, kVisibilityRayFlags, 0xFF, 0, 0, 0, origin, 0.0, direction, tMax, 0);
    return vis;
}

void BlendMask(ivec2 pixel, float value, float blend) {
    float previous = imageLoad(outputMask, pixel).r;
    imageStore(outputMask, pixel, vec4(mix(previous, value, blend)));
}
