// Cascaded sun shadows of the scene shaders (set 2). Needs scene_common.glsl first.

layout(set = 2, binding = 0) uniform sampler2D shadowMap0;
layout(set = 2, binding = 1) uniform sampler2D shadowMap1;
layout(set = 2, binding = 2) uniform sampler2D shadowMap2;
layout(set = 2, binding = 3) uniform sampler2D shadowMap3;

float CascadeDepth(int cascade, vec2 uv) {
    if (cascade == 0) return textureLod(shadowMap0, uv, 0.0).r;
    if (cascade == 1) return textureLod(shadowMap1, uv, 0.0).r;
    if (cascade == 2) return textureLod(shadowMap2, uv, 0.0).r;
    return textureLod(shadowMap3, uv, 0.0).r;
}

// Cascade slack, in the cascade's texels: off the surface along its plane's
// normal (in full where it lies along the light), along the light, and the
// steepest receiving plane the filter follows (depth per texel).
const float kShadowNormalOffsetTexels = 0.5;
const float kShadowDepthBiasTexels = 0.5;
const float kShadowMaxSlopeTexels = 4.0;

// A stage whose pipeline can leave the virtual map out defines this first.
#ifndef SCENE_VIRTUAL_SHADOW_PATH
#define SCENE_VIRTUAL_SHADOW_PATH true
#endif

// A stage defines this true to take the cascade filter map by map in loops
// (CascadeLit): far fewer taps on a driver that runs both sides of a branch,
// a rolled loop that is slower than the unrolled taps on one that branches.
#ifndef SCENE_SHADOW_MAP_LOOPS
#define SCENE_SHADOW_MAP_LOOPS false
#endif

layout(set = 2, binding = 4) uniform sampler2D vsmAtlas;

// 1 lit, 0 in shadow, from the virtual shadow map: the first clipmap level
// whose extent exceeds the fragment's distance to the camera, its tile of
// the atlas, a 3 x 3 comparison. Unbound sparse pages are not tested for.
float VirtualShadow(vec3 worldPos) {
    float dist = length(worldPos - scene.cameraPos);
    int level = 3;
    for (int i = 0; i < 4; ++i) {
        if (scene.vsmLevelExtents[i] > dist) {
            level = i;
            break;
        }
    }
    vec4 light = scene.vsmLevelMatrices[level] * vec4(worldPos, 1.0);
    vec3 p = light.xyz / light.w;
    if (p.z < 0.0 || p.z > 1.0 || any(greaterThan(abs(p.xy), vec2(1.0)))) return 1.0;
    vec2 uv = vec2(float(level % 2), float(level / 2)) * 0.5 + (p.xy * 0.5 + 0.5) * 0.5;
    float texel = 1.0 / float(textureSize(vsmAtlas, 0).x);
    // A few of the level's texels of depth slack: the 800 m depth range makes
    // a fixed bias metres wide and would lift the shadows off small casters.
    float bias = 0.00125 * 6.0 * scene.vsmLevelExtents[level] / 2048.0;
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float stored = textureLod(vsmAtlas, uv + vec2(x, y) * texel, 0.0).r;
            lit += (p.z - bias <= stored) ? 1.0 : 0.0;
        }
    }
    return lit / 9.0;
}

// The 3 x 3 comparisons of ComputeShadow in the map of cascade c, counted
// for the fragments whose map it is. c is a constant at each call, so a call
// takes one map; the other maps start the taps past their end, and a driver
// that runs both sides of a branch leaves the loop once none of a group's
// fragments is left in it instead of taking every map at every tap.
float CascadeLit(int c, int map, vec2 uv, vec2 texel, float z, vec2 slope, float bias) {
    float lit = 0.0;
    for (int i = map == c ? 0 : 9; i < 9; ++i) {
        vec2 d = vec2(i % 3 - 1, i / 3 - 1) * texel;
        float stored = CascadeDepth(c, uv + d);
        lit += (z + dot(slope, d) - bias <= stored) ? 1.0 : 0.0;
    }
    return lit;
}

// The plane of the triangle being drawn, on the camera's side; zero for a
// degenerate one. Derivatives: only in uniform control flow.
vec3 FaceNormal(vec3 worldPos, vec3 toCamera) {
    vec3 n = cross(dFdx(worldPos), dFdy(worldPos));
    if (dot(n, n) < 1e-30) return vec3(0.0);
    n = normalize(n);
    return dot(n, toCamera) < 0.0 ? -n : n;
}

// The cascade that holds a fragment: its view depth (clip w of the camera) against
// the view distances where the slices end, both in the same units.
int ShadowCascadeFor(vec3 worldPos, int count) {
    float viewDepth = (scene.viewProjection * vec4(worldPos, 1.0)).w;
    for (int i = 0; i < count; ++i) {
        if (viewDepth < scene.cascadeSplits[i]) return i;
    }
    return count - 1;
}

// 1 lit, 0 in shadow. The cascade is picked by the fragment's view depth
// (clip w of the camera) against the view distances where the slices end:
// both in the same units, so a fragment samples the box that holds it.
// The slack against acne is in the cascade's texels, not in depth units: a
// cascade's depth spans three times its slice (hundreds of metres), so a
// fixed depth bias would be a metre wide and lift every shadow off its
// caster. Each tap of the filter compares with the receiving plane's depth
// at the tap instead of the fragment's, so a surface the map holds itself
// (open or two-sided) does not shadow itself, and the slack left is a
// fraction of a texel: the shadow meets the foot of its caster. N: the
// normal of the surface's plane.
float ComputeShadow(vec3 worldPos, vec3 N) {
    if (SCENE_VIRTUAL_SHADOW_PATH && scene.vsmConfig.x + float(gBranchOpaque) > 0.5) return VirtualShadow(worldPos);
    int count = scene.shadowCascadeCount + gBranchOpaque;
    if (count <= 0) return 1.0;
    int cascade = ShadowCascadeFor(worldPos, count);
    mat4 m = scene.shadowMatrices[cascade];
    // The matrix is an orthographic box times a rotation: its rows' lengths
    // are 2 / width, 2 / height and 1 / depth of the box, in metres.
    vec2 texel = 1.0 / vec2(textureSize(shadowMap0, 0));
    vec3 rowX = vec3(m[0][0], m[1][0], m[2][0]), rowY = vec3(m[0][1], m[1][1], m[2][1]);
    vec3 rowZ = vec3(m[0][2], m[1][2], m[2][2]);
    vec3 scale = vec3(length(rowX), length(rowY), length(rowZ));
    float texelMetres = 2.0 * max(texel.x, texel.y) / max(min(scale.x, scale.y), 1e-12);
    float cosSun = clamp(dot(N, normalize(scene.sunDirection)), 0.0, 1.0);
    float lean = sqrt(1.0 - cosSun * cosSun);
    vec3 offsetPos = worldPos + N * (kShadowNormalOffsetTexels * lean * texelMetres);
    vec4 light = m * vec4(offsetPos, 1.0);
    vec3 p = light.xyz / light.w;
    if (p.z < 0.0 || p.z > 1.0) return 1.0;
    vec2 uv = p.xy * 0.5 + 0.5;
    // The receiving plane's depth slope over the map (the plane's normal
    // through the inverse transpose of the box), bounded where it nears the
    // light's direction.
    vec3 np = vec3(dot(rowX, N), dot(rowY, N), dot(rowZ, N)) / max(scale * scale, vec3(1e-24));
    float maxSlope = kShadowMaxSlopeTexels * texelMetres * scale.z / max(texel.x, texel.y);
    vec2 slope = abs(np.z) > 1e-12 ? clamp(-np.xy / np.z * 2.0, vec2(-maxSlope), vec2(maxSlope)) : vec2(0.0);
    float bias = kShadowDepthBiasTexels * texelMetres * scale.z;
    if (SCENE_SHADOW_MAP_LOOPS) {
        // CascadeDepth's map: the last one for any index past the first three.
        int map = cascade >= 0 && cascade <= 2 ? cascade : 3;
        float lit = CascadeLit(0, map, uv, texel, p.z, slope, bias) + CascadeLit(1, map, uv, texel, p.z, slope, bias) +
                    CascadeLit(2, map, uv, texel, p.z, slope, bias) + CascadeLit(3, map, uv, texel, p.z, slope, bias);
        return lit / 9.0;
    }
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            vec2 d = vec2(x, y) * texel;
            float stored = CascadeDepth(cascade, uv + d);
            lit += (p.z + dot(slope, d) - bias <= stored) ? 1.0 : 0.0;
        }
    }
    return lit / 9.0;
}

// The lite variant's sun shadow: cascades only, four comparisons around the
// texel, blended bilinearly by the fragment's place between them.
float ComputeShadowLite(vec3 worldPos) {
    int count = scene.shadowCascadeCount + gBranchOpaque;
    if (count <= 0) return 1.0;
    int cascade = ShadowCascadeFor(worldPos, count);
    vec4 light = scene.shadowMatrices[cascade] * vec4(worldPos, 1.0);
    vec3 p = light.xyz / light.w;
    if (p.z < 0.0 || p.z > 1.0) return 1.0;
    vec2 size = vec2(textureSize(shadowMap0, 0));
    vec2 st = (p.xy * 0.5 + 0.5) * size - 0.5;
    vec2 base = (floor(st) + 0.5) / size;
    vec2 f = fract(st);
    float depth = p.z - 0.002;
    float s00 = depth <= CascadeDepth(cascade, base) ? 1.0 : 0.0;
    float s10 = depth <= CascadeDepth(cascade, base + vec2(1.0, 0.0) / size) ? 1.0 : 0.0;
    float s01 = depth <= CascadeDepth(cascade, base + vec2(0.0, 1.0) / size) ? 1.0 : 0.0;
    float s11 = depth <= CascadeDepth(cascade, base + vec2(1.0, 1.0) / size) ? 1.0 : 0.0;
    return mix(mix(s00, s10, f.x), mix(s01, s11, f.x), f.y);
}

// Spot and point shadows (bindings 5 and 6): the slot each light was given, -1 for none.
layout(set = 2, binding = 5) uniform sampler2D uSpotShadowAtlas;
layout(set = 2, binding = 6) uniform samplerCubeArray uPointShadowAtlas;

// The lit fraction of a 3 x 3 comparison in the light's tile of the 4 x 4 atlas.
float SpotShadow(int slot, vec3 worldPos) {
    if (slot < 0 || slot >= scene.spotShadowCount) return 1.0;
    vec4 light = scene.spotShadowMatrices[slot] * vec4(worldPos, 1.0);
    if (light.w <= 0.0) return 1.0;
    vec3 p = light.xyz / light.w;
    if (any(lessThan(p.xy, vec2(-1.0))) || any(greaterThan(p.xy, vec2(1.0))) || p.z < 0.0 || p.z > 1.0) return 1.0;
    vec2 uv = (p.xy * 0.5 + 0.5 + vec2(slot % 4, slot / 4)) * 0.25;
    float texel = 1.0 / float(textureSize(uSpotShadowAtlas, 0).x);
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float stored = textureLod(uSpotShadowAtlas, uv + vec2(x, y) * texel, 0.0).r;
            lit += (p.z - 0.0015 <= stored) ? 1.0 : 0.0;
        }
    }
    return lit / 9.0;
}

// 1 lit, 0 in shadow. The stored depth turns into a distance along the face's
// axis, so it is compared with the fragment's distance along that same axis
// (its largest component), not with the straight-line distance, which is
// longer off the axis and would shadow every lit surface away from it.
float PointShadow(int slot, vec3 lightPos, float radius, vec3 worldPos) {
    if (slot < 0 || radius <= 0.0) return 1.0;
    vec3 d = worldPos - lightPos;
    if (length(d) >= radius) return 1.0;
    float stored = textureLod(uPointShadowAtlas, vec4(d, float(slot)), 0.0).r;
    float axisDistance = (0.1 * radius) / (radius - stored * (radius - 0.1));
    float fragmentAxis = max(abs(d.x), max(abs(d.y), abs(d.z)));
    return fragmentAxis - 0.05 > axisDistance ? 0.0 : 1.0;
}
