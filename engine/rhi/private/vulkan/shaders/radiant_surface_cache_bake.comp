#version 450
// Bakes one card (64 x 64 texels) of the Radiant surface cache: each texel
// casts a ray from its card plane into the mesh's distance field and stores
// the radiance of a white surface at the hit, in the mesh's local frame,
// under the unshadowed sun and the sky at the normal. The entity's base
// colour is applied where the gather reads the card, so every entity of a
// mesh shares its cards. Alpha is the texel's coverage: a miss stores (0, 0, 0, 0),
// so the gather's filtered reads at a card's silhouette can normalise by it.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 0, rgba16f) uniform writeonly image2DArray outCache;
// Only the slots with a shape: a whole mesh table of samplers is over the per-stage limits of some devices.
layout(set = 0, binding = 1) uniform sampler3D meshSDFs[4];
layout(set = 0, binding = 2) uniform sampler2D skyViewLUT;

layout(push_constant) uniform PushData {
    vec4 sunDirIntensity;  // xyz towards the sun, w: intensity
    vec4 sunColor;         // rgb, w: sky scale
    vec4 meshTint;         // rgb: 1 for a shape with cards, 0 otherwise
    uvec4 dispatch;        // mesh ID, face, card resolution
} pc;

const float PI = 3.14159265359;
const float kExtent = 1.5;
// Half the fields' sample spacing (3 m / 32): the plane, thinner than a sample, never reads below it.
const float kHitDistance = 0.05;

// The mesh ID comes from the push block, so the index is uniform across the dispatch.
float SampleMeshSDF(vec3 p) {
    return textureLod(meshSDFs[min(pc.dispatch.x, 3u)], (p + kExtent) / (2.0 * kExtent), 0.0).r;
}

vec3 SDFGradient(vec3 p) {
    const float e = 0.05;
    vec3 g = vec3(SampleMeshSDF(p + vec3(e, 0, 0)) - SampleMeshSDF(p - vec3(e, 0, 0)),
                  SampleMeshSDF(p + vec3(0, e, 0)) - SampleMeshSDF(p - vec3(0, e, 0)),
                  SampleMeshSDF(p + vec3(0, 0, e)) - SampleMeshSDF(p - vec3(0, 0, e)));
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

// Faces look from +x, -x, +y, -y, +z, -z; u, v are (z, y), (x, z), (x, y).
void FaceRay(uint face, vec2 uv, out vec3 origin, out vec3 dir) {
    vec2 p = (uv * 2.0 - 1.0) * kExtent;
    float s = (face & 1u) == 0u ? 1.0 : -1.0;
    uint axis = face >> 1;
    if (axis == 0u) {
        origin = vec3(s * kExtent, p.y, p.x);
        dir = vec3(-s, 0.0, 0.0);
    } else if (axis == 1u) {
        origin = vec3(p.x, s * kExtent, p.y);
        dir = vec3(0.0, -s, 0.0);
    } else {
        origin = vec3(p.x, p.y, s * kExtent);
        dir = vec3(0.0, 0.0, -s);
    }
}

float TraceMeshSDF(vec3 origin, vec3 dir) {
    float t = 0.0;
    for (int i = 0; i < 64; ++i) {
        vec3 p = origin + dir * t;
        if (any(lessThan(p, vec3(-kExtent - 1e-4))) || any(greaterThan(p, vec3(kExtent + 1e-4)))) return -1.0;
        float d = SampleMeshSDF(p);
        if (d < kHitDistance) return t;
        t += max(d, 0.02);
        if (t > 3.5) return -1.0;
    }
    return -1.0;
}

void main() {
    uint res = pc.dispatch.z;
    uvec2 px = gl_GlobalInvocationID.xy;
    if (px.x >= res || px.y >= res) return;
    uint face = pc.dispatch.y;
    vec2 uv = (vec2(px) + 0.5) / float(res);
    vec3 origin, dir;
    FaceRay(face, uv, origin, dir);
    // A slot without a shape has no field to trace: nothing covers its cards.
    bool shaped = any(greaterThan(pc.meshTint.rgb, vec3(0.0)));
    float t = shaped ? TraceMeshSDF(origin, dir) : -1.0;
    vec4 colour = vec4(0.0);
    if (t >= 0.0) {
        vec3 n = SDFGradient(origin + dir * t);
        float ndotl = max(dot(n, pc.sunDirIntensity.xyz), 0.0);
        vec3 sun = pc.sunColor.rgb * pc.sunDirIntensity.w * ndotl / PI;
        colour = vec4(pc.meshTint.rgb * (sun + SkySample(n) * pc.sunColor.w), 1.0);
    }
    imageStore(outCache, ivec3(px, pc.dispatch.x * 6u + face), colour);
}
