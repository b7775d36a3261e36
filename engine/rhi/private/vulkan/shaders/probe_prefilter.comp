#version 450
// Reflection-probe roughness mips: for every texel of one mip of one probe's
// six faces, the GGX-weighted radiance around its direction (N = V = R),
// importance-sampled from mip 0 of the probe.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 0, rgba16f) uniform writeonly image2DArray outFace;
layout(set = 0, binding = 1) uniform samplerCubeArray uSrcCube;

layout(push_constant) uniform PushData {
    float roughness;
    uint faceSize;
    uint sampleCount;
    uint probeIdx;
} pc;

const float PI = 3.14159265358979;

// The cube-map convention of the sampler: face, then u right and v down in [-1, 1].
vec3 DirFromFaceUV(uint face, vec2 uv) {
    float u = uv.x, v = uv.y;
    if (face == 0u) return normalize(vec3(1.0, -v, -u));
    if (face == 1u) return normalize(vec3(-1.0, -v, u));
    if (face == 2u) return normalize(vec3(u, 1.0, v));
    if (face == 3u) return normalize(vec3(u, -1.0, -v));
    if (face == 4u) return normalize(vec3(u, -v, 1.0));
    return normalize(vec3(-u, -v, -1.0));
}

vec2 Hammersley(uint i, uint n) {
    uint bits = i;
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return vec2(float(i) / float(n), float(bits) * 2.3283064365386963e-10);
}

vec3 ImportanceSampleGGX(vec2 xi, vec3 N, float roughness) {
    float a = roughness * roughness;
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(max(1.0 - cosTheta * cosTheta, 0.0));
    vec3 H = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
    vec3 up = abs(N.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangentX = normalize(cross(up, N));
    vec3 tangentY = cross(N, tangentX);
    return normalize(tangentX * H.x + tangentY * H.y + N * H.z);
}

void main() {
    uvec3 id = gl_GlobalInvocationID;
    if (id.x >= pc.faceSize || id.y >= pc.faceSize || id.z >= 6u) return;
    vec2 uv = (vec2(id.xy) + 0.5) / float(pc.faceSize) * 2.0 - 1.0;
    vec3 N = DirFromFaceUV(id.z, uv);
    vec3 V = N;
    float layer = float(pc.probeIdx);
    if (pc.roughness < 0.001) {
        imageStore(outFace, ivec3(id), vec4(textureLod(uSrcCube, vec4(N, layer), 0.0).rgb, 1.0));
        return;
    }
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    for (uint i = 0u; i < pc.sampleCount; ++i) {
        vec3 H = ImportanceSampleGGX(Hammersley(i, pc.sampleCount), N, pc.roughness);
        vec3 L = normalize(2.0 * dot(V, H) * H - V);
        float NoL = max(dot(N, L), 0.0);
        if (NoL > 0.0) {
            sum += textureLod(uSrcCube, vec4(L, layer), 0.0).rgb * NoL;
            weight += NoL;
        }
    }
    imageStore(outFace, ivec3(id), vec4(sum / max(weight, 1e-4), 1.0));
}
