#version 450
// For the bloom's tent up-samples: per tile of 8 x 8 texels of the level they
// read, non-zero where any texel a tent centred in the tile reads is not zero
// (or not a number). The taps with their bilinear neighbours reach two texels
// around their centre's, three with slack for rounding; where the tile is zero
// the tent's sum is exactly zero and its blend adds nothing, so the up-sample
// leaves it out. One workgroup per row of tiles.

layout(local_size_x = 64) in;

layout(set = 0, binding = 0) uniform sampler2D level;
layout(set = 0, binding = 1, r32f) uniform writeonly image2D tiles;

const int kTile = 8;
const int kReach = 3;
const int kMaxBlocks = 2048;  // levels up to 16384 texels wide
shared uint blockLit[kMaxBlocks];

void main() {
    ivec2 size = textureSize(level, 0);
    int blocks = (size.x + kTile - 1) / kTile;
    int row = int(gl_WorkGroupID.y);
    int y0 = max(row * kTile - kReach, 0);
    int y1 = min(row * kTile + kTile - 1 + kReach, size.y - 1);
    int lane = int(gl_LocalInvocationID.x);
    for (int b = lane; b < blocks; b += 64) {
        bool lit = false;
        int x0 = b * kTile, x1 = min(x0 + kTile, size.x);
        for (int y = y0; y <= y1 && !lit; ++y) {
            for (int x = x0; x < x1; ++x) {
                // NaN is unequal to zero too: it would reach the sum.
                lit = lit || any(notEqual(texelFetch(level, ivec2(x, y), 0).rgb, vec3(0.0)));
            }
        }
        blockLit[b] = lit ? 1u : 0u;
    }
    memoryBarrierShared();
    barrier();
    // A tile's reach across is within its own block and one either side.
    for (int t = lane; t < blocks; t += 64) {
        bool lit = blockLit[t] != 0u || (t > 0 && blockLit[t - 1] != 0u) || (t + 1 < blocks && blockLit[t + 1] != 0u);
        imageStore(tiles, ivec2(t, row), vec4(lit ? 1.0 : 0.0));
    }
}
