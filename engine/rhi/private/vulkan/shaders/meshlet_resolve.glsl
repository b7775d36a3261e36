// The meshlet resolve's inputs: instead of the vertex stage's interpolants, the
// scene shading reads the visibility buffer at the pixel, rebuilds the triangle
// from the meshlet tables and interpolates its attributes perspective-correctly.

#define MESHLET_GEOMETRY_SET 4
#include "meshlet_common.glsl"

layout(std430, set = 4, binding = 4) readonly buffer Normals { vec4 normals[]; };
layout(std430, set = 4, binding = 5) readonly buffer UVs { vec2 uvs[]; };
layout(std430, set = 4, binding = 6) readonly buffer VColors { vec4 vcolors[]; };
layout(std430, set = 4, binding = 7) readonly buffer SlotMeshlets { uint slotMeshletBase[]; };

struct MeshletInstance {
    mat4 model;
    uint meshID;
    float metallic;
    float roughness;
    uint textureSlot;
    vec4 baseColor;
    vec4 extra;
    vec4 emissive;
    vec4 detail;
    vec4 uvTransform;
    vec4 uvTransform2;
    vec4 detail2;
};

layout(set = 5, binding = 0) uniform usampler2D visibilityID;
layout(std430, set = 5, binding = 1) readonly buffer Instances { MeshletInstance data[]; } instances;

layout(location = 0) in vec2 fragUV;

// x > 0.5: each meshlet painted with its hash colour (r.meshlet.colorize).
layout(push_constant) uniform ResolvePush { vec4 colorize; } resolvePush;

uint resolvedMeshlet;

vec3 MeshletHashColor(uint index) {
    uint h = index * 747796405u + 2891336453u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return vec3(float(h & 255u), float((h >> 8) & 255u), float((h >> 16) & 255u)) / 255.0;
}

vec3 fragWorldPos;
vec3 fragWorldNormal;
vec2 fragTexCoord;
vec4 fragColor;
uint fragTextureSlot;
float fragMetallic;
float fragRoughness;
vec2 fragLightmapUV;
uint fragLightmapSlot;
vec4 fragEmissive;

float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// False for a pixel no meshlet covers (or a degenerate triangle): nothing is written there.
bool ResolveVisibility() {
    ivec2 size = textureSize(visibilityID, 0);
    uint id = texelFetch(visibilityID, ivec2(gl_FragCoord.xy), 0).r;
    if (id == 0u) return false;
    id -= 1u;
    MeshletInstance inst = instances.data[(id >> 8) & 0xFFu];
    resolvedMeshlet = id >> 16;
    MeshletDesc m = meshlets[slotMeshletBase[inst.meshID] + (id >> 16)];
    uint packed = primPacked[m.triangleOffset + (id & 0xFFu)];
    uint v[3] = uint[3](vertIndices[m.vertexOffset + (packed & 0xFFu)],
                        vertIndices[m.vertexOffset + ((packed >> 8) & 0xFFu)],
                        vertIndices[m.vertexOffset + ((packed >> 16) & 0xFFu)]);
    vec3 world[3];
    vec4 clip[3];
    vec2 s[3];
    for (int k = 0; k < 3; ++k) {
        world[k] = (inst.model * vec4(positions[v[k]].xyz, 1.0)).xyz;
        clip[k] = scene.viewProjection * vec4(world[k], 1.0);
        s[k] = clip[k].xy / clip[k].w;
    }
    // The pixel centre in the same normalised device space.
    vec2 p = gl_FragCoord.xy / vec2(size) * 2.0 - 1.0;
    float area = Cross2(s[1] - s[0], s[2] - s[0]);
    if (abs(area) < 1e-14) return false;
    vec3 b;
    b.y = Cross2(p - s[0], s[2] - s[0]) / area;
    b.z = Cross2(s[1] - s[0], p - s[0]) / area;
    b.x = 1.0 - b.y - b.z;
    b = max(b, vec3(0.0));
    b /= max(b.x + b.y + b.z, 1e-20);
    vec3 w = b / vec3(clip[0].w, clip[1].w, clip[2].w);
    w /= (w.x + w.y + w.z);
    gl_FragDepth = b.x * clip[0].z / clip[0].w + b.y * clip[1].z / clip[1].w + b.z * clip[2].z / clip[2].w;

    fragWorldPos = world[0] * w.x + world[1] * w.y + world[2] * w.z;
    vec3 n = normals[v[0]].xyz * w.x + normals[v[1]].xyz * w.y + normals[v[2]].xyz * w.z;
    // As the vertex path: the model's upper 3 x 3, normalised by the shading.
    fragWorldNormal = mat3(inst.model) * n;
    fragTexCoord = (uvs[v[0]] * w.x + uvs[v[1]] * w.y + uvs[v[2]] * w.z) * inst.uvTransform.xy + inst.uvTransform.zw;
    fragColor = inst.baseColor * (vcolors[v[0]] * w.x + vcolors[v[1]] * w.y + vcolors[v[2]] * w.z);
    fragTextureSlot = inst.textureSlot;
    fragMetallic = inst.metallic;
    fragRoughness = inst.roughness;
    fragLightmapUV = vec2(0.0);
    fragLightmapSlot = 0xFFFFFFFFu;  // lightmapped instances stay on the vertex path
    fragEmissive = vec4(inst.emissive.rgb, 0.0);
    return true;
}
