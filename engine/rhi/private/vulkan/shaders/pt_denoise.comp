#version 450
// One a-trous pass of the path tracer's edge-aware denoiser: a 5 x 5 B3-spline
// kernel at the pass's step, weighted by normal and luminance similarity; the
// last pass fades to the raw accumulation as samples accumulate.
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(set = 0, binding = 0, rgba16f) uniform readonly image2D ptIn;
layout(set = 0, binding = 1, rgba16f) uniform writeonly image2D ptOut;
layout(set = 0, binding = 2) uniform sampler2D sceneNormal;
layout(set = 0, binding = 3, rgba16f) uniform readonly image2D ptRaw;

layout(push_constant) uniform PC {
    ivec2 size;
    int stepSize;
    float blend;
    int varianceMode;
    float fireflyK;
    int lastPass;
} pc;

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);
const float kKernel[5] = float[5](1.0 / 16.0, 1.0 / 4.0, 3.0 / 8.0, 1.0 / 4.0, 1.0 / 16.0);

bool Inside(ivec2 q) { return all(greaterThanEqual(q, ivec2(0))) && all(lessThan(q, pc.size)); }

void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    if (!Inside(p)) return;
    vec4 g = texelFetch(sceneNormal, p, 0);
    vec4 centre = imageLoad(ptIn, p);
    if (g.w < 0.04) {
        imageStore(ptOut, p, vec4(centre.rgb, 1.0));
        return;
    }
    vec3 nC = normalize(g.xyz * 2.0 - 1.0);
    vec3 c = centre.rgb;
    float lC = dot(c, kLuma);
    bool firstPass = pc.stepSize == 1;
    float variance = (pc.varianceMode == 2 && !firstPass) ? max(centre.a, 0.0) : 0.0;

    bool needStats = pc.varianceMode == 1 || (pc.varianceMode == 2 && firstPass) || pc.fireflyK > 0.0;
    if (needStats) {
        float sum = 0.0, sum2 = 0.0, count = 0.0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                ivec2 q = p + ivec2(dx, dy);
                if (!Inside(q) || texelFetch(sceneNormal, q, 0).w < 0.04) continue;
                float l = dot(imageLoad(ptIn, q).rgb, kLuma);
                sum += l;
                sum2 += l * l;
                count += 1.0;
            }
        }
        float mean = count > 0.0 ? sum / count : 0.0;
        float var = count > 0.0 ? max(sum2 / count - mean * mean, 0.0) : 0.0;
        if (pc.fireflyK > 0.0) {
            float limit = mean + pc.fireflyK * sqrt(var);
            if (lC > limit && lC > 1e-4) {
                c *= limit / lC;
                lC = limit;
            }
        }
        if (pc.varianceMode == 1 || (pc.varianceMode == 2 && firstPass)) variance = var;
    }
    float sensitivity = pc.varianceMode == 0 ? 4.0 : 1.0 / (8.0 * sqrt(variance) + 0.001);

    vec3 sum = vec3(0.0);
    float weights = 0.0, varSum = 0.0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            ivec2 q = p + ivec2(dx, dy) * pc.stepSize;
            if (!Inside(q)) continue;
            vec4 gq = texelFetch(sceneNormal, q, 0);
            if (gq.w < 0.04) continue;
            vec4 tap = imageLoad(ptIn, q);
            vec3 colour = (dx == 0 && dy == 0) ? c : tap.rgb;
            vec3 nQ = normalize(gq.xyz * 2.0 - 1.0);
            float w = kKernel[dx + 2] * kKernel[dy + 2] * pow(max(dot(nC, nQ), 0.0), 32.0) *
                      exp(-abs(lC - dot(colour, kLuma)) * sensitivity);
            sum += w * colour;
            weights += w;
            if (pc.varianceMode == 2 && !firstPass) varSum += w * w * max(tap.a, 0.0);
        }
    }
    vec3 filtered = weights > 1e-5 ? sum / weights : c;
    vec3 result = mix(filtered, imageLoad(ptRaw, p).rgb, clamp(pc.blend, 0.0, 1.0));
    float alpha = 1.0;
    if (pc.varianceMode == 2 && pc.lastPass == 0) {
        alpha = firstPass ? variance : (weights > 1e-5 ? varSum / (weights * weights) : variance);
    }
    imageStore(ptOut, p, vec4(result, alpha));
}
