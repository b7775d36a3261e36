#version 450
// Upscaler: the render-size HDR image brought to display size by an
// edge-adaptive four-tap upsample, blended with the previous output
// reprojected by the motion vectors and clamped to the current frame's 3x3
// low-resolution neighbourhood in YCoCg.

layout(location = 0) in vec2 fragUV;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D hdrLowRes;
layout(set = 0, binding = 1) uniform sampler2D motionVectors;
layout(set = 0, binding = 2) uniform sampler2D history;

layout(push_constant) uniform PushData {
    float firstFrame;
    float historyBlend;
    float _pad0;
    float _pad1;
} pc;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 RgbToYCoCg(vec3 c) {
    return vec3(dot(c, vec3(0.25, 0.5, 0.25)), dot(c, vec3(0.5, 0.0, -0.5)), dot(c, vec3(-0.25, 0.5, -0.25)));
}

vec3 YCoCgToRgb(vec3 c) {
    float t = c.x - c.z;
    return vec3(t + c.y, c.x + c.z, t - c.y);
}

// Texel centres fetched directly: the same as linear taps at the centres, with the edge clamp.
vec3 Texel(ivec2 p, ivec2 maxI) { return texelFetch(hdrLowRes, clamp(p, ivec2(0), maxI), 0).rgb; }

vec3 FsrEasuLite(vec2 uv, vec2 size, ivec2 maxI) {
    vec2 p = uv * size - 0.5;
    vec2 base = floor(p);
    vec2 f = p - base;
    ivec2 i0 = ivec2(base);
    vec3 a = Texel(i0, maxI);
    vec3 b = Texel(i0 + ivec2(1, 0), maxI);
    vec3 c = Texel(i0 + ivec2(0, 1), maxI);
    vec3 d = Texel(i0 + ivec2(1, 1), maxI);
    vec3 bilinear = mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
    float la = Luma(a), lb = Luma(b), lc = Luma(c), ld = Luma(d);
    float card = abs(la - lb) + abs(lc - ld);
    float diag = abs(la - ld) + abs(lb - lc);
    float edge = clamp((card - 0.5 * diag) / max(card + 0.0001, 0.0001), 0.0, 1.0);
    vec3 nearest = f.x < 0.5 ? (f.y < 0.5 ? a : c) : (f.y < 0.5 ? b : d);
    return mix(bilinear, nearest, edge * 0.35);
}

void main() {
    vec2 size = vec2(textureSize(hdrLowRes, 0));
    ivec2 maxI = ivec2(size) - 1;
    vec3 current = FsrEasuLite(fragUV, size, maxI);

    vec2 motion = textureLod(motionVectors, fragUV, 0.0).xy;
    vec2 prevUV = fragUV - motion;
    if (pc.firstFrame > 0.5 || any(lessThan(prevUV, vec2(0.0))) || any(greaterThan(prevUV, vec2(1.0)))) {
        outColor = vec4(current, 1.0);
        return;
    }

    vec3 lo = vec3(1e10), hi = vec3(-1e10);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec3 s = RgbToYCoCg(textureLod(hdrLowRes, fragUV + vec2(x, y) / size, 0.0).rgb);
            lo = min(lo, s);
            hi = max(hi, s);
        }
    }
    vec3 h = YCoCgToRgb(clamp(RgbToYCoCg(textureLod(history, prevUV, 0.0).rgb), lo, hi));
    outColor = vec4(mix(current, h, clamp(pc.historyBlend, 0.0, 0.99)), 1.0);
}
