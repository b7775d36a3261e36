#version 450
// Blends this frame's probe rays into the octahedral atlases (interior modes
// 0, 1, 4) or copies the tile borders from the interiors (modes 2, 3, 5).
#extension GL_GOOGLE_include_directive : require
#include "ddgi_common.glsl"

layout(local_size_x = 8, local_size_y = 8) in;

layout(set = 0, binding = 0, rgba16f) uniform readonly image2D rayData;
layout(set = 0, binding = 1, rgba16f) uniform image2D irrAtlas;
layout(set = 0, binding = 2, rgba16f) uniform image2D depthAtlas;
layout(set = 0, binding = 3, rgba16f) uniform image2D radAtlas;

layout(push_constant) uniform PushData {
    float blendWeight;
    int mode;
    float maxDist;
    int frameIndex;
    mat4 rayRotation;
} pc;

vec4 LoadAtlas(int which, ivec2 p) {
    if (which == 1) return imageLoad(depthAtlas, p);
    if (which == 2) return imageLoad(radAtlas, p);
    return imageLoad(irrAtlas, p);
}

void StoreAtlas(int which, ivec2 p, vec4 v) {
    if (which == 1) imageStore(depthAtlas, p, v);
    else if (which == 2) imageStore(radAtlas, p, v);
    else imageStore(irrAtlas, p, v);
}

ivec2 BorderSource(ivec2 l, int tile, int res) {
    bool edgeX = l.x == 0 || l.x == tile - 1;
    bool edgeY = l.y == 0 || l.y == tile - 1;
    if (edgeX && edgeY) return ivec2(l.x == 0 ? res : 1, l.y == 0 ? res : 1);
    if (edgeX) return ivec2(l.x == 0 ? 1 : res, res + 1 - l.y);
    return ivec2(res + 1 - l.x, l.y == 0 ? 1 : res);
}

void main() {
    int mode = pc.mode;
    // 0 irradiance, 1 distance, 2 radiance.
    int which = (mode == 1 || mode == 3) ? 1 : ((mode == 4 || mode == 5) ? 2 : 0);
    bool borderPhase = mode == 2 || mode == 3 || mode == 5;
    int res = which == 1 ? 16 : 8;
    int tile = res + 2;
    ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
    if (texel.x >= 32 * tile || texel.y >= 8 * tile) return;
    ivec2 tileId = texel / tile;
    ivec2 l = texel - tileId * tile;
    bool border = l.x == 0 || l.y == 0 || l.x == tile - 1 || l.y == tile - 1;
    if (borderPhase) {
        if (!border) return;
        StoreAtlas(which, texel, LoadAtlas(which, tileId * tile + BorderSource(l, tile, res)));
        return;
    }
    if (border) return;
    int probe = (tileId.x % 8) + 8 * (tileId.x / 8) + 32 * tileId.y;
    vec3 D = OctDecode((vec2(l - 1) + 0.5) / float(res));
    float blend = clamp(pc.blendWeight, 0.0, 1.0);
    mat3 rot = mat3(pc.rayRotation);
    vec3 sum = vec3(0.0);
    vec2 moments = vec2(0.0);
    float weights = 0.0;
    for (uint r = 0u; r < kDDGIRays; ++r) {
        vec3 rdir = rot * SphericalFibonacci(r, kDDGIRays);
        float c = max(0.0, dot(D, rdir));
        float w = which == 0 ? c : (which == 2 ? pow(c, 8.0) : pow(c, 50.0));
        if (w <= 0.0) continue;
        vec4 rd = imageLoad(rayData, ivec2(int(r), probe));
        if (which == 1) {
            float d = rd.a == 0.0 ? pc.maxDist : min(abs(rd.a), pc.maxDist);
            moments += w * vec2(d, d * d);
        } else {
            sum += w * rd.rgb;
        }
        weights += w;
    }
    vec4 previous = LoadAtlas(which, texel);
    if (which == 1) {
        vec2 mean = weights > 0.0 ? moments / weights : vec2(pc.maxDist, pc.maxDist * pc.maxDist);
        StoreAtlas(which, texel, vec4(mix(previous.xy, mean, blend), 0.0, 1.0));
    } else {
        vec3 mean = weights > 0.0 ? sum / weights : vec3(0.0);
        StoreAtlas(which, texel, vec4(mix(previous.rgb, mean, blend), 1.0));
    }
}
