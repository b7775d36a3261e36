#version 450
// Radiant screen probes: one probe per 16 x 16 tile, on the surface the
// tile's centre pixel sees. It traces the frame's eight cosine-weighted rays,
// turned about its normal by its own random angle, through the global
// distance volume. A hit is the entity's albedo under the unshadowed sun and
// the sky at its normal (or, with the surface lighting off, the sky at the
// normal alone); a miss is the sky. The probe keeps the mean radiance, i.e.
// irradiance / pi, blended with its history.

#include "radiant_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 0, rgba16f) uniform image2D outProbeIrradiance;
layout(set = 0, binding = 1) uniform sampler3D radiantGlobalSDF;
layout(set = 0, binding = 2) uniform sampler2D skyViewLUT;
layout(set = 0, binding = 3) uniform sampler2D depthBuffer;
layout(set = 0, binding = 4) uniform sampler2D normalBuffer;
layout(std430, set = 0, binding = 5) readonly buffer RadiantFrame {
    vec4 rays[8];
    RadiantEntity entities[];
};

layout(push_constant) uniform PushData {
    mat4 invViewProj;
    vec4 sunDirection;  // xyz towards the sun, w: entity count
    vec4 sunRadiance;   // rgb: colour x intensity
    uvec4 probeDims;    // probe width, height, tile size, frames gathered
    vec4 params;        // x: weight of the new estimate, y: 1 = light hits from their surface, z: render width, w: height
} pc;

const float PI = 3.14159265359;
const float kExtent = 16.0;
// The volume's voxels are 0.5 m: a thinner threshold lets rays step through walls thinner than a voxel.
const float kHitDistance = 0.2;
const float kMinStep = 0.1;
const float kMaxDistance = 64.0;
const float kOriginOffset = 0.5;

float SampleGlobalSDF(vec3 p) { return textureLod(radiantGlobalSDF, (p + kExtent) / (2.0 * kExtent), 0.0).r; }

vec3 SDFGradient(vec3 p) {
    const float e = 0.25;
    vec3 g = vec3(SampleGlobalSDF(p + vec3(e, 0, 0)) - SampleGlobalSDF(p - vec3(e, 0, 0)),
                  SampleGlobalSDF(p + vec3(0, e, 0)) - SampleGlobalSDF(p - vec3(0, e, 0)),
                  SampleGlobalSDF(p + vec3(0, 0, e)) - SampleGlobalSDF(p - vec3(0, 0, e)));
    float len = length(g);
    return len > 1e-5 ? g / len : vec3(0.0, 1.0, 0.0);
}

vec3 SkySample(vec3 d) {
    d = normalize(d);
    float lon = atan(d.z, d.x);
    if (lon < 0.0) lon += 2.0 * PI;
    float lat = asin(clamp(d.y, -1.0, 1.0));
    return textureLod(skyViewLUT, vec2(lon / (2.0 * PI), (lat + PI * 0.5) / PI), 0.0).rgb;
}

// Distance along the ray to the first hit, or -1 when it leaves the volume or runs out.
float TraceRadiantSDF(vec3 origin, vec3 dir) {
    float t = 0.0;
    for (int i = 0; i < 64; ++i) {
        vec3 p = origin + dir * t;
        if (any(lessThan(p, vec3(-kExtent))) || any(greaterThan(p, vec3(kExtent)))) return -1.0;
        float d = SampleGlobalSDF(p);
        if (d < kHitDistance) return t;
        t += max(d, kMinStep);
        if (t > kMaxDistance) return -1.0;
    }
    return -1.0;
}

vec3 HitRadiance(vec3 h) {
    vec3 n = SDFGradient(h);
    if (pc.params.y < 0.5) return SkySample(n);
    uint count = uint(pc.sunDirection.w);
    if (count == 0u) return SkySample(n);
    ivec3 voxel = clamp(ivec3((h + kExtent) / (2.0 * kExtent) * 64.0), ivec3(0), ivec3(63));
    uint index = min(uint(texelFetch(radiantGlobalSDF, voxel, 0).g + 0.5), count - 1u);
    vec3 albedo = entities[index].albedo.rgb;
    vec3 sun = pc.sunRadiance.rgb * max(dot(n, normalize(pc.sunDirection.xyz)), 0.0) / PI;
    return albedo * (sun + SkySample(n));
}

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= int(pc.probeDims.x) || p.y >= int(pc.probeDims.y)) return;
    ivec2 size = ivec2(pc.params.zw);
    int tile = int(pc.probeDims.z);
    ivec2 pixel = min(p * tile + tile / 2, size - 1);
    float depth = texelFetch(depthBuffer, pixel, 0).r;
    vec3 encoded = texelFetch(normalBuffer, pixel, 0).xyz;
    vec3 acc;
    if (depth >= 1.0 || dot(encoded, encoded) < 1e-4) {
        // No surface: the sky overhead, which the upsample's depth test keeps off the geometry.
        acc = SkySample(vec3(0.0, 1.0, 0.0));
    } else {
        vec2 ndc = (vec2(pixel) + 0.5) / vec2(size) * 2.0 - 1.0;
        vec4 world = pc.invViewProj * vec4(ndc, depth, 1.0);
        vec3 position = world.xyz / world.w;
        vec3 n = normalize(encoded * 2.0 - 1.0);
        vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
        vec3 t = normalize(cross(up, n));
        vec3 b = cross(n, t);
        // Each probe turns the frame's ray set by its own angle, so neighbours see different directions.
        uint state = (uint(p.x) * 73856093u) ^ (uint(p.y) * 19349663u) ^ (pc.probeDims.w * 83492791u) ^ 2747636419u;
        state ^= state >> 16;
        state *= 0x7FEB352Du;
        state ^= state >> 15;
        state *= 0x846CA68Bu;
        state ^= state >> 16;
        float angle = float(state >> 8) * (2.0 * PI / 16777216.0);
        float c = cos(angle), s = sin(angle);
        vec3 origin = position + n * kOriginOffset;
        vec3 sum = vec3(0.0);
        for (int i = 0; i < 8; ++i) {
            vec3 l = rays[i].xyz;
            vec2 xy = vec2(c * l.x - s * l.y, s * l.x + c * l.y);
            vec3 dir = normalize(t * xy.x + b * xy.y + n * l.z);
            float hit = TraceRadiantSDF(origin, dir);
            sum += hit < 0.0 ? SkySample(dir) : HitRadiance(origin + dir * hit);
        }
        acc = sum / 8.0;
    }
    float alpha = pc.probeDims.w == 0u ? 1.0 : clamp(pc.params.x, 0.0, 1.0);
    vec3 previous = imageLoad(outProbeIrradiance, p).rgb;
    imageStore(outProbeIrradiance, p, vec4(mix(previous, acc, alpha), 1.0));
}
