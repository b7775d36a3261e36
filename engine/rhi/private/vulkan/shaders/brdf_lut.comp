#version 450
// Split-sum specular table: x = N.V, y = roughness, at texel centres. R is the
// scale and G the bias applied to F0, integrated over 1024 GGX samples.
// The half vectors depend on the roughness alone, so one invocation integrates
// a run of kRun texels of a row and computes each sample's half vector once
// for all of them: the same sums for an eighth of the sampling.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rg16f) uniform writeonly image2D outLUT;

const float PI = 3.14159265359;
const uint kSamples = 1024u;
// Texels along x per invocation; the renderer's dispatch divides the width by it.
const int kRun = 8;

float RadicalInverse_VdC(uint bits) {
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    return float(bits) * 2.3283064365386963e-10;
}

vec2 Hammersley(uint i, uint n) { return vec2(float(i) / float(n), RadicalInverse_VdC(i)); }

vec3 ImportanceSampleGGX(vec2 Xi, vec3 N, float roughness) {
    float a = roughness * roughness;
    float phi = 2.0 * PI * Xi.x;
    float cosTheta = sqrt((1.0 - Xi.y) / (1.0 + (a * a - 1.0) * Xi.y));
    float sinTheta = sqrt(max(0.0, 1.0 - cosTheta * cosTheta));
    vec3 H = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
    vec3 up = abs(N.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(up, N));
    vec3 bitangent = cross(N, tangent);
    return normalize(tangent * H.x + bitangent * H.y + N * H.z);
}

float GeometrySchlickGGX(float x, float k) { return x / (x * (1.0 - k) + k); }

float GeometrySmith(float NoV, float NoL, float roughness) {
    float k = roughness * roughness / 2.0;
    return GeometrySchlickGGX(NoV, k) * GeometrySchlickGGX(NoL, k);
}

void main() {
    ivec2 size = imageSize(outLUT);
    int y = int(gl_GlobalInvocationID.y);
    int x0 = int(gl_GlobalInvocationID.x) * kRun;
    if (y >= size.y || x0 >= size.x) return;
    float roughness = (float(y) + 0.5) / float(size.y);
    vec3 N = vec3(0.0, 0.0, 1.0);
    float NoV[kRun];
    vec3 V[kRun];
    float A[kRun], B[kRun];
    for (int j = 0; j < kRun; ++j) {
        NoV[j] = (float(x0 + j) + 0.5) / float(size.x);
        V[j] = vec3(sqrt(1.0 - NoV[j] * NoV[j]), 0.0, NoV[j]);
        A[j] = 0.0;
        B[j] = 0.0;
    }
    for (uint i = 0u; i < kSamples; ++i) {
        vec3 H = ImportanceSampleGGX(Hammersley(i, kSamples), N, roughness);
        float NoH = max(H.z, 0.0);
        for (int j = 0; j < kRun; ++j) {
            vec3 L = normalize(2.0 * dot(V[j], H) * H - V[j]);
            float NoL = max(L.z, 0.0);
            float VoH = max(dot(V[j], H), 0.0);
            if (NoL > 0.0) {
                float G = GeometrySmith(NoV[j], NoL, roughness);
                float G_Vis = G * VoH / max(NoH * NoV[j], 1e-4);
                // (1 - VoH)^5 as products: the driver's pow goes through exp2 and log2.
                float c = 1.0 - VoH;
                float c2 = c * c;
                float Fc = c2 * c2 * c;
                A[j] += (1.0 - Fc) * G_Vis;
                B[j] += Fc * G_Vis;
            }
        }
    }
    for (int j = 0; j < kRun && x0 + j < size.x; ++j) {
        imageStore(outLUT, ivec2(x0 + j, y), vec4(vec2(A[j], B[j]) / float(kSamples), 0.0, 1.0));
    }
}
