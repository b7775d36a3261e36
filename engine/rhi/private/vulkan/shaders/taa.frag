#version 450
// TAA resolve: the jittered frame blended with the history reprojected by the
// camera's motion, the history clamped to the frame's 3x3 neighbourhood in YCoCg.

layout(location = 0) in vec2 fragUV;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D uCurrent;
layout(set = 0, binding = 1) uniform sampler2D uHistory;
layout(set = 0, binding = 2) uniform sampler2D uDepth;

layout(push_constant) uniform PushData {
    mat4 reprojection;
    vec2 invScreenSize;
    float blendCurrent;
    float historyValid;
    float sharpAmount;
    float pad0;
    float pad1;
    float pad2;
} pc;

vec3 RgbToYCoCg(vec3 c) {
    return vec3(0.25 * c.r + 0.5 * c.g + 0.25 * c.b, 0.5 * c.r - 0.5 * c.b, -0.25 * c.r + 0.5 * c.g - 0.25 * c.b);
}

vec3 YCoCgToRgb(vec3 c) { return vec3(c.x + c.y - c.z, c.x + c.z, c.x - c.y - c.z); }

// The output covers the frame texel for texel: a tap at a whole-texel offset from the
// pixel's centre lands on a texel centre, where the linear filter returns that texel alone.
// Fetched directly, as the border's clamp-to-edge would give it.
vec3 Tap(vec2 offset) {
    const ivec2 last = textureSize(uCurrent, 0) - 1;
    return texelFetch(uCurrent, clamp(ivec2(gl_FragCoord.xy) + ivec2(offset), ivec2(0), last), 0).rgb;
}

void main() {
    vec3 current = Tap(vec2(0.0));
    float depth = textureLod(uDepth, fragUV, 0.0).r;
    vec4 prevClip = pc.reprojection * vec4(fragUV * 2.0 - 1.0, depth, 1.0);
    prevClip /= prevClip.w;
    vec2 prevUV = prevClip.xy * 0.5 + 0.5;
    if (pc.historyValid < 0.5 || any(lessThan(prevUV, vec2(0.0))) || any(greaterThan(prevUV, vec2(1.0)))) {
        outColor = vec4(current, 1.0);
        return;
    }
    vec3 cMin = RgbToYCoCg(current);
    vec3 cMax = cMin;
    // The four edge neighbours also feed the sharpening below.
    vec3 edges[4];
    int edge = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            vec3 t = Tap(vec2(dx, dy));
            if (dx == 0 || dy == 0) edges[edge++] = t;
            vec3 s = RgbToYCoCg(t);
            cMin = min(cMin, s);
            cMax = max(cMax, s);
        }
    }
    // One level: the filter is linear whatever the footprint, so no derivatives are needed.
    vec3 history = YCoCgToRgb(clamp(RgbToYCoCg(textureLod(uHistory, prevUV, 0.0).rgb), cMin, cMax));
    // The output is the next frame's history: sharpening it would feed back with a
    // gain above one and keep old frames in the image. The incoming frame is sharpened.
    vec3 incoming = current;
    if (pc.sharpAmount > 0.0) {
        vec3 lowpass = 0.25 * (edges[1] + edges[2] + edges[0] + edges[3]);
        incoming = max(current + (current - lowpass) * pc.sharpAmount, vec3(0.0));
    }
    outColor = vec4(max(mix(history, incoming, pc.blendCurrent), vec3(0.0)), 1.0);
}
