#version 450
// For the bloom's first down-sample: per tile of 8 x 8 pixels of the half-size
// level, a bound on every texel of the HDR image its 13 taps and their
// bilinear neighbours read. A pixel's centre falls within 16 texels of the
// tile's corner; the taps reach two texels and a bilinear neighbour around it,
// four with slack. Where the bound is at or below the threshold the average
// less the threshold is clamped to exactly zero, so the down-sample writes
// zero without taking the taps (and the second one, reading only such zeros,
// does the same). One workgroup per row of tiles.

layout(local_size_x = 64) in;

layout(set = 0, binding = 0) uniform sampler2D hdrScene;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D tiles;

const int kTile = 16;  // HDR texels per tile of half-size pixels
const int kReach = 4;
// Columns per shared bound: the tile's reach is whole blocks, one before its
// first and one after its last.
const int kBlock = 4;
const int kBlocksPerTile = kTile / kBlock;
const int kMaxBlocks = 4096;  // images up to 16384 texels wide
shared float blockBound[kMaxBlocks];

void main() {
    ivec2 size = textureSize(hdrScene, 0);
    int blocks = (size.x + kBlock - 1) / kBlock;
    int row = int(gl_WorkGroupID.y);
    int y0 = max(row * kTile - kReach, 0);
    int y1 = min(row * kTile + kTile - 1 + kReach, size.y - 1);
    int lane = int(gl_LocalInvocationID.x);
    const float lowest = uintBitsToFloat(0xff800000u);
    const float unbounded = uintBitsToFloat(0x7f800000u);
    for (int b = lane; b < blocks; b += 64) {
        float bound = lowest;
        int x0 = b * kBlock, x1 = min(x0 + kBlock, size.x);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                vec3 c = texelFetch(hdrScene, ivec2(x, y), 0).rgb;
                vec3 a = abs(c);
                // Filtering rounds: a blend may pass its largest input by a
                // few units in the last place of the largest magnitude. NaN
                // would reach the average: nothing is skipped around it.
                float t = any(isnan(c)) ? unbounded : max(c.r, max(c.g, c.b)) + max(a.r, max(a.g, a.b)) * (1.0 / 1024.0);
                bound = max(bound, t);
            }
        }
        blockBound[b] = bound;
    }
    memoryBarrierShared();
    barrier();
    int tilesWide = imageSize(tiles).x;
    for (int t = lane; t < tilesWide; t += 64) {
        int b0 = max(t * kBlocksPerTile - 1, 0);
        int b1 = min(t * kBlocksPerTile + kBlocksPerTile, blocks - 1);
        float bound = lowest;
        for (int b = b0; b <= b1; ++b) bound = max(bound, blockBound[b]);
        imageStore(tiles, ivec2(t, row), vec4(bound));
    }
}
