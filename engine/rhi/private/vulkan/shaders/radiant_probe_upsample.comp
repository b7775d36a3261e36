#version 450
// Brings the Radiant probes to full resolution: each pixel blends its four
// nearest probes bilinearly, each weighted down by how far its surface lies
// from the pixel's in linear depth; when all four are far off it takes the
// nearest in depth.

layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;

layout(set = 0, binding = 0, rgba16f) uniform writeonly image2D outUpsampled;
layout(set = 0, binding = 1) uniform sampler2D radiantProbeIrradiance;
layout(set = 0, binding = 2) uniform sampler2D depthBuffer;

layout(push_constant) uniform PushData {
    vec4 invResolution;  // 1 / render width, 1 / render height
    uvec4 probeDims;     // probe width, height, tile size
    vec4 params;         // x: sigma in metres, y: near plane, z: far plane
    vec4 fractions[4];   // the bilinear fraction of each pixel position within its tile
} pc;

float LinearizeDepth(float d) {
    float n = pc.params.y, f = pc.params.z;
    return n * f / (f - d * (f - n));
}

float Fraction(int x) {
    int i = x % 16;
    return pc.fractions[i >> 2][i & 3];
}

void main() {
    ivec2 q = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = ivec2(round(1.0 / pc.invResolution.xy));
    if (q.x >= size.x || q.y >= size.y) return;
    float z = LinearizeDepth(texelFetch(depthBuffer, q, 0).r);
    int tile = int(pc.probeDims.z);
    // Pixels in the first half of a tile lie between the previous probe and their own.
    ivec2 base = q / tile - ivec2(lessThan(q % tile, ivec2(tile / 2)));
    vec2 f = vec2(Fraction(q.x), Fraction(q.y));
    ivec2 last = ivec2(pc.probeDims.xy) - 1;
    const ivec2 offsets[4] = ivec2[4](ivec2(0, 0), ivec2(1, 0), ivec2(0, 1), ivec2(1, 1));
    float bilinear[4] = float[4]((1.0 - f.x) * (1.0 - f.y), f.x * (1.0 - f.y), (1.0 - f.x) * f.y, f.x * f.y);
    float sigma = max(pc.params.x, 0.0001);
    vec3 sum = vec3(0.0);
    float weightSum = 0.0;
    float bestError = 1e30;
    vec3 best = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        ivec2 probe = clamp(base + offsets[i], ivec2(0), last);
        ivec2 centre = min(probe * tile + tile / 2, size - 1);
        float e = abs(z - LinearizeDepth(texelFetch(depthBuffer, centre, 0).r));
        vec3 colour = texelFetch(radiantProbeIrradiance, probe, 0).rgb;
        float w = bilinear[i] * exp(-(e * e) / (sigma * sigma));
        sum += colour * w;
        weightSum += w;
        if (e < bestError) {
            bestError = e;
            best = colour;
        }
    }
    imageStore(outUpsampled, q, vec4(weightSum > 1e-6 ? sum / weightSum : best, 1.0));
}
