#version 450
// The sky's luminance as a 64 x 32 sampling table for the path tracer: per
// texel the row's conditional CDF (r), its own luminance (g), the marginal CDF
// of its row (b) and the grand total (a). One invocation: the table is small.
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
layout(set = 0, binding = 0) uniform sampler2D skyViewLUT;
layout(set = 0, binding = 1, rgba16f) uniform image2D envCdf;

const vec3 kLuma = vec3(0.2126, 0.7152, 0.0722);

void main() {
    float rowTotals[32];
    float grand = 0.0;
    for (int y = 0; y < 32; ++y) {
        float row[64];
        float total = 0.0;
        for (int x = 0; x < 64; ++x) {
            vec2 uv = (vec2(x, y) + 0.5) / vec2(64.0, 32.0);
            row[x] = dot(textureLod(skyViewLUT, uv, 0.0).rgb, kLuma) + 0.0001;
            total += row[x];
        }
        rowTotals[y] = total;
        grand += total;
        float running = 0.0;
        for (int x = 0; x < 64; ++x) {
            running += row[x];
            imageStore(envCdf, ivec2(x, y), vec4(running / max(total, 1e-8), row[x], 0.0, 0.0));
        }
    }
    float marginal = 0.0;
    for (int y = 0; y < 32; ++y) {
        marginal += rowTotals[y];
        for (int x = 0; x < 64; ++x) {
            vec4 t = imageLoad(envCdf, ivec2(x, y));
            imageStore(envCdf, ivec2(x, y), vec4(t.xy, marginal / max(grand, 1e-8), grand));
        }
    }
}
