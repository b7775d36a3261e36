#version 450
// Interpolates the eight probes around each pixel's surface point into the GI
// image: trilinear weights, a wrap-around facing term and a Chebyshev test
// against the probe's distance moments; in glossy mode also the probes'
// radiance along the reflected view ray into the reflection image.
#extension GL_GOOGLE_include_directive : require
#include "ddgi_common.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform sampler2D irrAtlas;
layout(set = 0, binding = 1, rgba16f) uniform writeonly image2D giImage;
layout(set = 0, binding = 2) uniform sampler2D sceneDepth;
layout(set = 0, binding = 3) uniform sampler2D sceneNormal;
layout(set = 0, binding = 4) uniform sampler2D depthAtlas;
layout(set = 0, binding = 5, rgba16f) uniform readonly image2D probeOffsets;
layout(set = 0, binding = 6) uniform sampler2D radAtlas;
layout(set = 0, binding = 7, rgba16f) uniform writeonly image2D glossyImage;

layout(push_constant) uniform PushData {
    mat4 invViewProj;
    vec4 gridOrigin;
    vec4 gridSpacing;
    vec4 cameraPos;  // w: 1 when writing glossy reflections
    ivec2 renderSize;
    ivec2 _pad;
} pc;

void main() {
    ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
    if (pixel.x >= pc.renderSize.x || pixel.y >= pc.renderSize.y) return;
    bool glossy = pc.cameraPos.w > 0.5;
    float depth = texelFetch(sceneDepth, pixel, 0).r;
    vec4 normalTexel = texelFetch(sceneNormal, pixel, 0);
    if (depth >= 1.0 || normalTexel.a < 0.04) {
        imageStore(giImage, pixel, vec4(0.0));
        if (glossy) imageStore(glossyImage, pixel, vec4(0.0));
        return;
    }
    vec3 N = normalize(normalTexel.rgb * 2.0 - 1.0);
    vec2 uv = (vec2(pixel) + 0.5) / vec2(pc.renderSize);
    vec4 wp = pc.invViewProj * vec4(uv * 2.0 - 1.0, depth, 1.0);
    vec3 P = wp.xyz / max(wp.w, 1e-6);
    vec3 g = (P - pc.gridOrigin.xyz) / pc.gridSpacing.xyz;
    vec3 f = g - floor(g);
    ivec3 base = clamp(ivec3(floor(g)), ivec3(0), ivec3(6, 2, 6));
    vec3 R = N;
    if (glossy) R = reflect(-normalize(pc.cameraPos.xyz - P), N);
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    vec3 glossySum = vec3(0.0);
    float glossyWeights = 0.0;
    for (int i = 0; i < 8; ++i) {
        ivec3 off = ivec3(i & 1, (i >> 1) & 1, (i >> 2) & 1);
        ivec3 c = base + off;
        vec3 tri = mix(1.0 - f, f, vec3(off));
        float t = tri.x * tri.y * tri.z;
        int index = c.x + 8 * c.y + 32 * c.z;
        vec3 probePos = pc.gridOrigin.xyz + vec3(c) * pc.gridSpacing.xyz + imageLoad(probeOffsets, ivec2(index, 0)).xyz;
        vec3 toProbe = probePos - P;
        float dist = length(toProbe);
        vec3 dirToProbe = dist > 1e-5 ? toProbe / dist : N;
        float facing = dot(dirToProbe, N) * 0.5 + 0.5;
        vec2 m = textureLod(depthAtlas, ProbeUV(c, -dirToProbe, 16.0, 18.0, vec2(576.0, 144.0)), 0.0).rg;
        float variance = abs(m.x * m.x - m.y);
        float cheb = 1.0;
        if (dist > m.x) {
            float d = dist - m.x;
            cheb = variance / (variance + d * d);
            cheb = cheb * cheb * cheb;
        }
        float w = t * facing * facing * max(cheb, 0.05) + 1e-6;
        sum += w * textureLod(irrAtlas, ProbeUV(c, N, 8.0, 10.0, vec2(320.0, 80.0)), 0.0).rgb;
        weights += w;
        if (glossy) {
            glossySum += t * textureLod(radAtlas, ProbeUV(c, R, 8.0, 10.0, vec2(320.0, 80.0)), 0.0).rgb;
            glossyWeights += t;
        }
    }
    imageStore(giImage, pixel, weights > 0.0 ? vec4(sum / weights, 1.0) : vec4(0.0));
    if (glossy) imageStore(glossyImage, pixel, glossyWeights > 0.0 ? vec4(glossySum / glossyWeights, 1.0) : vec4(0.0));
}
