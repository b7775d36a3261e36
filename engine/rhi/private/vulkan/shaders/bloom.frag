#version 450
// The bloom pyramid's filter: a 13-tap down-sample (mode 0 also subtracts the
// threshold) and a 3x3 tent up-sample scaled by the intensity, left out where
// their tiles prove the result zero.

layout(location = 0) in vec2 fragUV;
layout(location = 0) out vec4 outColor;

layout(set = 0, binding = 0) uniform sampler2D uSource;
layout(set = 1, binding = 0) uniform sampler2D uTiles;

layout(push_constant) uniform PushData {
    vec2 invSourceSize;
    float threshold;
    float intensity;
    int mode;
    int pad0;
    int pad1;
    int pad2;
} pc;

// The modes a pipeline draws, one bit each: the down pipeline's 0 and 1, the
// up pipeline's 2. A variant draws only its own side, so a driver that runs
// both sides of a uniform branch takes only the taps of its mode. The default
// draws all three.
layout(constant_id = 0) const uint kModes = 7u;
bool UpSample() { return (kModes & 3u) == 0u || ((kModes & 4u) != 0u && pc.mode == 2); }

// A zero tile starts the loops over the taps' rows past their end: a driver
// that runs both sides of a branch for a group of pixels leaves a loop once
// none of them is left in it, after one row.
vec3 Tap(vec2 offset) { return textureLod(uSource, fragUV + offset * pc.invSourceSize, 0.0).rgb; }

void main() {
    vec3 result;
    if (UpSample()) {
        // The sum would be exactly zero and the blend would add nothing.
        ivec2 texel = ivec2(fragUV * vec2(textureSize(uSource, 0)));
        bool lit = texelFetch(uTiles, min(texel / 8, textureSize(uTiles, 0) - 1), 0).r != 0.0;
        if (!lit) discard;
        vec3 sum = vec3(0.0);
        for (int y = lit ? -1 : 2; y <= 1; ++y) {
            sum += (y == 0 ? 2.0 : 1.0) * (Tap(vec2(-1, y)) + 2.0 * Tap(vec2(0, y)) + Tap(vec2(1, y)));
        }
        result = sum / 16.0 * pc.intensity;
    } else {
        // Mode 0: the tile bounds every texel the taps read; mode 1 reads
        // half-size texels within four of twice its pixel, each of them zero
        // where its own tile's bound is at or below the threshold. The
        // average less the threshold, or of zeros, is then exactly zero.
        ivec2 pixel = ivec2(gl_FragCoord.xy);
        ivec2 last = textureSize(uTiles, 0) - 1;
        ivec2 lo = pixel / 8, hi = lo;
        if (pc.mode == 1) {
            ivec2 extent = textureSize(uSource, 0) - 1;
            lo = clamp(2 * pixel - 4, ivec2(0), extent) / 8;
            hi = clamp(2 * pixel + 4, ivec2(0), extent) / 8;
        }
        bool zero = true;
        for (int y = min(lo.y, last.y); y <= min(hi.y, last.y); ++y) {
            for (int x = min(lo.x, last.x); x <= min(hi.x, last.x); ++x) {
                zero = zero && texelFetch(uTiles, ivec2(x, y), 0).r <= pc.threshold;
            }
        }
        // The taps as two sums: rows -2, 0 and 2 weighted 1 2 1 / 2 4 2 / 1 2 1
        // (the four overlapping boxes of the outer taps), and the inner box of
        // rows -1 and 1. Each pass takes an inner row and the outer one above.
        vec3 outer = vec3(0.0), inner = vec3(0.0);
        for (int y = zero ? 3 : -1; y <= 1; y += 2) {
            outer += (y == 1 ? 2.0 : 1.0) * (Tap(vec2(-2, y - 1)) + 2.0 * Tap(vec2(0, y - 1)) + Tap(vec2(2, y - 1)));
            inner += Tap(vec2(-1, y)) + Tap(vec2(1, y));
        }
        result = vec3(0.0);
        if (!zero) {
            outer += Tap(vec2(-2, 2)) + 2.0 * Tap(vec2(0, 2)) + Tap(vec2(2, 2));
            result = 0.03125 * outer + 0.125 * inner;
            if (pc.mode == 0) result = max(result - vec3(pc.threshold), vec3(0.0));
        }
    }
    outColor = vec4(result, 1.0);
}
