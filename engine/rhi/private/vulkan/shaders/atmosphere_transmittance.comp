#version 450
// Transmittance table: x = cosine of the view zenith angle, y = altitude.
#include "atmosphere_common.glsl"

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rgba16f) uniform writeonly image2D outLUT;

void main() {
    ivec2 size = imageSize(outLUT);
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= size.x || p.y >= size.y) return;
    float u = float(p.x) / float(max(size.x - 1, 1));
    float v = float(p.y) / float(max(size.y - 1, 1));
    float cosZ = 2.0 * u - 1.0;
    float h = v * 100000.0;
    vec3 P = vec3(0.0, kPlanetRadius + h, 0.0);
    vec3 dir = vec3(sqrt(max(0.0, 1.0 - cosZ * cosZ)), cosZ, 0.0);
    float tExit = RaySphereExit(P, dir, kAtmosphereRadius);
    float tEarth = RaySphereEnter(P, dir, kPlanetRadius);
    if (tEarth > 0.0 && tEarth < tExit) {
        imageStore(outLUT, p, vec4(0.0, 0.0, 0.0, 1.0));
        return;
    }
    float dx = tExit / 64.0;
    float dR = 0.0, dM = 0.0;
    for (int i = 0; i < 64; ++i) {
        vec3 s = P + dir * ((float(i) + 0.5) * dx);
        float height = length(s) - kPlanetRadius;
        if (height < 0.0) continue;
        dR += exp(-height / kRayleighHeight) * dx;
        dM += exp(-height / kMieHeight) * dx;
    }
    imageStore(outLUT, p, vec4(exp(-(kBetaR * dR + kBetaM * dM)), 1.0));
}
