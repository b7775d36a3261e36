#version 450
// One edge-aware a-trous pass over the GI image: a 5 x 5 B3-spline kernel at
// the given step, weighted by normal agreement and luminance similarity.
layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0, rgba16f) uniform readonly image2D giIn;
layout(set = 0, binding = 1, rgba16f) uniform writeonly image2D giOut;
layout(set = 0, binding = 2) uniform sampler2D sceneNormal;

layout(push_constant) uniform PC {
    ivec2 size;
    int stepSize;
    int _pad;
} pc;

float Luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (p.x >= pc.size.x || p.y >= pc.size.y) return;
    vec3 c = imageLoad(giIn, p).rgb;
    vec4 nt = texelFetch(sceneNormal, p, 0);
    if (nt.a < 0.04) {
        imageStore(giOut, p, vec4(c, 1.0));
        return;
    }
    vec3 nc = normalize(nt.rgb * 2.0 - 1.0);
    float lc = Luma(c);
    const float k[5] = float[5](1.0 / 16.0, 1.0 / 4.0, 3.0 / 8.0, 1.0 / 4.0, 1.0 / 16.0);
    vec3 sum = vec3(0.0);
    float weights = 0.0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            ivec2 q = p + ivec2(dx, dy) * pc.stepSize;
            if (q.x < 0 || q.y < 0 || q.x >= pc.size.x || q.y >= pc.size.y) continue;
            vec4 nqt = texelFetch(sceneNormal, q, 0);
            if (nqt.a < 0.04) continue;
            vec3 nq = normalize(nqt.rgb * 2.0 - 1.0);
            vec3 cq = imageLoad(giIn, q).rgb;
            float wN = pow(max(dot(nc, nq), 0.0), 32.0);
            float wL = exp(-4.0 * abs(lc - Luma(cq)));
            float w = k[dx + 2] * k[dy + 2] * wN * wL;
            sum += w * cq;
            weights += w;
        }
    }
    imageStore(giOut, p, vec4(weights > 1e-5 ? sum / weights : c, 1.0));
}
