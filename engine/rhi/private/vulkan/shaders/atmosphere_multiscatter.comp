#version 450
// Multiple-scattering table: x = cosine of the sun zenith angle, y = altitude.
#include "atmosphere_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rgba16f) uniform writeonly image2D outLUT;
layout(set = 0, binding = 1) uniform sampler2D uTransmittanceLUT;

vec3 SampleTransmittance(float h, float cosZ) {
    return textureLod(uTransmittanceLUT, vec2(clamp(cosZ * 0.5 + 0.5, 0.0, 1.0), clamp(h / 100000.0, 0.0, 1.0)), 0.0).rgb;
}

vec3 SphereSample(int i, int n) {
    float phi = float(i) * 2.399963;
    float z = 1.0 - 2.0 * (float(i) + 0.5) / float(n);
    float r = sqrt(max(0.0, 1.0 - z * z));
    return vec3(r * cos(phi), z, r * sin(phi));
}

void main() {
    ivec2 size = imageSize(outLUT);
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= size.x || p.y >= size.y) return;
    float u = float(p.x) / float(max(size.x - 1, 1));
    float v = float(p.y) / float(max(size.y - 1, 1));
    float cosSunZ = 2.0 * u - 1.0;
    float h = v * 100000.0;
    vec3 P = vec3(0.0, kPlanetRadius + h, 0.0);
    vec3 sunDir = vec3(sqrt(max(0.0, 1.0 - cosSunZ * cosSunZ)), cosSunZ, 0.0);
    vec3 L = vec3(0.0);
    vec3 F = vec3(0.0);
    for (int i = 0; i < 32; ++i) {
        vec3 dir = SphereSample(i, 32);
        float tExit = RaySphereExit(P, dir, kAtmosphereRadius);
        float tEarth = RaySphereEnter(P, dir, kPlanetRadius);
        if (tEarth > 0.0 && tEarth < tExit) tExit = tEarth;
        if (tExit <= 0.0) continue;
        float dx = tExit / 16.0;
        vec3 T = vec3(1.0);
        for (int j = 0; j < 16; ++j) {
            vec3 s = P + dir * ((float(j) + 0.5) * dx);
            float sh = length(s) - kPlanetRadius;
            if (sh < 0.0) continue;
            float dR = exp(-sh / kRayleighHeight);
            float dM = exp(-sh / kMieHeight);
            vec3 sigma = kBetaR * dR + kBetaM * dM;
            vec3 Ts = SampleTransmittance(sh, dot(normalize(s), sunDir));
            L += T * sigma * kIsotropicPhase * Ts * dx;
            F += T * sigma * dx;
            T *= exp(-sigma * dx);
        }
    }
    L /= 32.0;
    F /= 32.0;
    imageStore(outLUT, p, vec4(L / max(vec3(1.0) - F, vec3(1e-4)), 1.0));
}
