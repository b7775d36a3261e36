#version 450
// Frustum culling of the static scene: one invocation per candidate instance
// of one mesh slot. A kept candidate is appended to the slot's range of the
// instance buffer and counted into the slot's indexed indirect command.

layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;

struct Candidate {
    mat4 model;
    vec4 color;
    uint textureSlot;
    float metallic;
    float roughness;
    uint lightmapSlot;
    vec4 emissive;
    vec4 uvTransform;
    vec4 aabbMin;
    vec4 aabbMax;
};

struct Instance {
    mat4 model;
    vec4 color;
    uint textureSlot;
    float metallic;
    float roughness;
    uint lightmapSlot;
    vec4 emissive;
    vec4 uvTransform;
};

layout(std430, set = 0, binding = 0) readonly buffer Candidates { Candidate cands[]; };
layout(std430, set = 0, binding = 1) writeonly buffer Visible { Instance visible[]; };
layout(std430, set = 0, binding = 2) buffer Indirect { uint cmds[]; };

layout(push_constant) uniform PC {
    vec4 frustumPlanes[6];
    uint meshIndex;
    uint candidateBase;
    uint candidateCount;
    uint visibleBase;
} pc;

void TransformAABB(mat4 m, vec3 lo, vec3 hi, out vec3 outMin, out vec3 outMax) {
    outMin = vec3(3.0e38);
    outMax = vec3(-3.0e38);
    for (int i = 0; i < 8; ++i) {
        vec3 c = vec3((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y, (i & 4) != 0 ? hi.z : lo.z);
        vec3 w = (m * vec4(c, 1.0)).xyz;
        outMin = min(outMin, w);
        outMax = max(outMax, w);
    }
}

bool TestAABBFrustum(vec3 lo, vec3 hi) {
    for (int i = 0; i < 6; ++i) {
        vec4 p = pc.frustumPlanes[i];
        vec3 v = vec3(p.x >= 0.0 ? hi.x : lo.x, p.y >= 0.0 ? hi.y : lo.y, p.z >= 0.0 ? hi.z : lo.z);
        if (dot(p.xyz, v) + p.w < 0.0) return false;
    }
    return true;
}

void main() {
    uint local = gl_GlobalInvocationID.x;
    if (local >= pc.candidateCount) return;
    Candidate c = cands[pc.candidateBase + local];
    vec3 lo, hi;
    TransformAABB(c.model, c.aabbMin.xyz, c.aabbMax.xyz, lo, hi);
    if (!TestAABBFrustum(lo, hi)) return;
    uint n = atomicAdd(cmds[pc.meshIndex * 5u + 1u], 1u);
    Instance o;
    o.model = c.model;
    o.color = c.color;
    o.textureSlot = c.textureSlot;
    o.metallic = c.metallic;
    o.roughness = c.roughness;
    o.lightmapSlot = c.lightmapSlot;
    o.emissive = c.emissive;
    o.uvTransform = c.uvTransform;
    visible[pc.visibleBase + n] = o;
}
