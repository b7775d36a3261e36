#version 450
// Virtual shadow map page requests: every pixel the scene depth shows picks
// its clipmap level and atlas texel exactly as the lighting will, and marks
// the pages around it. The sky requests nothing.

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0) uniform sampler2D depthBuffer;

layout(std140, set = 0, binding = 1) uniform Levels {
    mat4 matrices[4];
    mat4 inverseViewProj;
    vec4 extents;
    vec4 cameraPos;
    uvec4 grid;    // page width, page height, pages per row, pages per tile
    uvec4 target;  // depth width and height
} levels;

layout(std430, set = 0, binding = 2) buffer Requests {
    uint requested[];  // level * pages per tile + page: 1 when wanted
};

const float kTileSize = 2048.0;

// The pixel's page and its eight neighbours: the lighting's 3 x 3 filtered
// footprint reaches 1.5 texels past the pixel (pages are at least 8 texels
// wide), and the margin keeps requests a frame or two old valid while the
// camera moves the clipmap by less than a page.
void RequestAround(int level, vec2 texel) {
    ivec2 page = ivec2(floor(texel)) / ivec2(levels.grid.xy);
    ivec2 last = ivec2(int(kTileSize) / ivec2(levels.grid.xy)) - 1;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            ivec2 p = clamp(page + ivec2(x, y), ivec2(0), last);
            requested[uint(level) * levels.grid.w + uint(p.y) * levels.grid.z + uint(p.x)] = 1u;
        }
    }
}

void main() {
    uvec2 pixel = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(pixel, levels.target.xy))) return;
    float depth = texelFetch(depthBuffer, ivec2(pixel), 0).r;
    if (depth >= 1.0) return;
    vec2 uv = (vec2(pixel) + 0.5) / vec2(levels.target.xy);
    vec4 world = levels.inverseViewProj * vec4(uv * 2.0 - 1.0, depth, 1.0);
    world /= world.w;
    float dist = length(world.xyz - levels.cameraPos.xyz);
    int level = 3;
    for (int i = 0; i < 4; ++i) {
        if (levels.extents[i] > dist) {
            level = i;
            break;
        }
    }
    vec4 light = levels.matrices[level] * vec4(world.xyz, 1.0);
    vec3 p = light.xyz / light.w;
    // Outside the level the lighting does not sample at all.
    if (p.z < 0.0 || p.z > 1.0 || any(greaterThan(abs(p.xy), vec2(1.0)))) return;
    RequestAround(level, (p.xy * 0.5 + 0.5) * kTileSize);
}
