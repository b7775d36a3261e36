#version 450
// Radiant screen probes: one probe per 16 x 16 tile, on the surface the
// tile's centre pixel sees. It traces the frame's eight cosine-weighted rays,
// turned about its normal by its own random angle, through the global
// distance volume. A hit is the entity's albedo times its mesh's surface-cache
// card, or, where no card applies, times the unshadowed sun and the sky at its
// normal (with the surface lighting off, the sky at the normal alone); a miss
// is the sky. The probe keeps the mean radiance, i.e.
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
// Six cards per mesh slot (layer mesh x 6 + face) of the light on a white surface, in the mesh's frame.
layout(set = 0, binding = 6) uniform sampler2DArray surfaceCache;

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

// The cards are lit in the mesh's frame, which is the world's only while the
// entity is not rotated (axis scales keep the faces' normals on their axes).
bool AxisAligned(mat3 m) {
    const float e = 1e-4;
    return abs(m[0].y) < e && abs(m[0].z) < e && abs(m[1].x) < e && abs(m[1].z) < e && abs(m[2].x) < e &&
           abs(m[2].y) < e && m[0].x > 0.0 && m[1].y > 0.0 && m[2].z > 0.0;
}

// The card texels of the entity's surface at the world point h with world
// normal n: rgb over the covered share (alpha), or alpha 0 off the card's shape.
vec4 CardRadiance(RadiantEntity e, vec3 h, vec3 n) {
    vec3 q = clamp((e.invModel * vec4(h, 1.0)).xyz, vec3(-1.5), vec3(1.5));
    vec3 ln = transpose(inverse(mat3(e.invModel))) * n;
    vec3 a = abs(ln);
    uint face;
    vec2 c;
    if (a.x >= a.y && a.x >= a.z) {
        face = ln.x >= 0.0 ? 0u : 1u;
        c = q.zy;
    } else if (a.y >= a.z) {
        face = ln.y >= 0.0 ? 2u : 3u;
        c = q.xz;
    } else {
        face = ln.z >= 0.0 ? 4u : 5u;
        c = q.xy;
    }
    vec2 uv = (c / 1.5 + 1.0) * 0.5;
    vec4 texel = textureLod(surfaceCache, vec3(uv, float(e.meshID.x * 6u + face)), 0.0);
    return texel.a > 0.01 ? vec4(texel.rgb / texel.a, 1.0) : vec4(0.0);
}

vec3 HitRadiance(vec3 h) {
    vec3 n = SDFGradient(h);
    if (pc.params.y < 0.5) return SkySample(n);
    uint count = uint(pc.sunDirection.w);
    if (count == 0u) return SkySample(n);
    ivec3 voxel = clamp(ivec3((h + kExtent) / (2.0 * kExtent) * 64.0), ivec3(0), ivec3(63));
    uint index = min(uint(texelFetch(radiantGlobalSDF, voxel, 0).g + 0.5), count - 1u);
    RadiantEntity e = entities[index];
    vec3 albedo = e.albedo.rgb;
    // Slots with cards (cube, plane, sphere, cylinder) read them when the entity's frame is the world's;
    // a rotated entity, another mesh or a point off the card's shape is lit here instead.
    if (e.meshID.x < 4u && AxisAligned(mat3(e.invModel))) {
        vec4 card = CardRadiance(e, h, n);
        if (card.a > 0.5) return albedo * card.rgb;
    }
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
