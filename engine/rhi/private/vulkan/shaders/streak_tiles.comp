#version 450
// For the composite's lens streak: per tile of 64 x 4 texels of its source, a
// bound on every bilinear sample the streak's taps take from a pixel of the
// tile. The taps reach 57 texels left and right and one row up and down; the
// composite skips the streak where the bound is at or below its cut, since
// every term is then exactly zero. One workgroup per row of tiles.

layout(local_size_x = 64) in;

layout(set = 0, binding = 0) uniform sampler2D hdrScene;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D tiles;

const int kTileWidth = 64;
const int kTileRows = 4;
// Columns per shared bound: the tile's reach is whole blocks, 8 before its
// first and 8 after its last (57 texels round up to 64).
const int kBlock = 8;
const int kBlocksPerTile = kTileWidth / kBlock;
const int kMaxBlocks = 2048;  // sources up to 16384 texels wide
shared float blockBound[kMaxBlocks];

void main() {
    ivec2 size = textureSize(hdrScene, 0);
    int blocks = (size.x + kBlock - 1) / kBlock;
    int row = int(gl_WorkGroupID.y);
    int y0 = max(row * kTileRows - 1, 0);
    int y1 = min(row * kTileRows + kTileRows, size.y - 1);
    int lane = int(gl_LocalInvocationID.x);
    const float lowest = uintBitsToFloat(0xff800000u);
    for (int b = lane; b < blocks; b += 64) {
        float bound = lowest;
        int x0 = b * kBlock, x1 = min(x0 + kBlock, size.x);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                vec3 c = texelFetch(hdrScene, ivec2(x, y), 0).rgb;
                vec3 a = abs(c);
                // Filtering rounds: a blend may pass its largest input by a
                // few units in the last place of the largest magnitude.
                bound = max(bound, max(c.r, max(c.g, c.b)) + max(a.r, max(a.g, a.b)) * (1.0 / 1024.0));
            }
        }
        blockBound[b] = bound;
    }
    memoryBarrierShared();
    barrier();
    int tilesWide = (size.x + kTileWidth - 1) / kTileWidth;
    for (int t = lane; t < tilesWide; t += 64) {
        int b0 = max(t * kBlocksPerTile - kBlocksPerTile, 0);
        int b1 = min(t * kBlocksPerTile + 2 * kBlocksPerTile - 1, blocks - 1);
        float bound = lowest;
        for (int b = b0; b <= b1; ++b) bound = max(bound, blockBound[b]);
        imageStore(tiles, ivec2(t, row), vec4(bound));
    }
}
