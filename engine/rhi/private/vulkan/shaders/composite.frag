#version 450
// Composition: the frame's HDR colour through anti-aliasing, the screen-space
// effects, fog, aerial perspective, lens effects, exposure, tone mapping and
// grading into the swap-chain image. The parameters arrive in a per-frame
// uniform block (set 1): at 256 bytes they exceed the smallest push-constant
// range devices offer.

layout(set = 0, binding = 0) uniform sampler2D hdrScene;
layout(set = 0, binding = 1) uniform sampler2D depthBuffer;
layout(set = 0, binding = 2) uniform sampler2D skyViewLUT;
layout(set = 0, binding = 3) uniform sampler3D aerialLUT;
layout(set = 0, binding = 4) uniform sampler2D vsmAtlas;
// Debug inputs: the stand-in of a missing feature is a 1-texel image of the same kind.
layout(set = 0, binding = 5) uniform sampler3D radiantMeshSDFs[4];  // cube, plane, sphere, cylinder
layout(set = 0, binding = 6) uniform sampler3D radiantGlobalSDF;    // world box -16..16 m
layout(set = 0, binding = 7) uniform sampler2D radiantProbeIrradiance;
layout(set = 0, binding = 8) uniform sampler2D radiantProbeUpsampled;
layout(set = 0, binding = 9) uniform sampler2DArray radiantSurfaceCache;
layout(set = 0, binding = 10) uniform usampler2D meshletVisibility;
layout(set = 0, binding = 11) uniform sampler2D rtAOImage;

layout(std140, set = 1, binding = 0) uniform CompositePC {
    float ssaoRadius;
    float ssaoBias;
    float ssaoIntensity;
    float nearPlane;
    float farPlane;
    float ssaoEnabled;
    float ssrEnabled;
    float ssrMaxDistance;
    float fogEnabled;
    float fogDensity;
    float fogHeightFalloff;
    float fogGodRayIntensity;
    float dofEnabled;
    float dofFocusDistance;
    float dofFocusRange;
    float dofBokehRadius;
    float motionBlurEnabled;
    float motionBlurIntensity;
    float chromaticAberrationEnabled;
    float chromaticAberrationIntensity;
    float contactShadowsEnabled;
    float contactShadowLength;
    float colorSaturation;
    float colorContrast;
    float bloomEnabled;
    float bloomIntensity;
    float bloomThreshold;
    float bloomRadius;
    float tonemapMode;
    float vignetteIntensity;
    float ditherStrength;
    float exposureStops;
    float fxaaEnabled;
    float lensFlareIntensity;
    vec2 sunScreenPos;
    float sunOnScreen;
    float radiantSDFVizMesh;
    float aerialEnabled;
    float aerialMaxDistance;
    float vsmDebugEnabled;
    float renderScale;
    float rtAOVizEnabled;
    float preRotation;
    vec4 radiantCameraPos;
    mat4 radiantInvViewProj;
} pc;

// Per tile of 64 x 4 source texels, a bound on every sample the lens streak
// takes from the tile's pixels (a 1-texel infinite stand-in when not made).
layout(set = 2, binding = 0) uniform sampler2D streakTiles;

// The optional paths this pipeline keeps, one bit each (the renderer's
// CompositePaths): a variant per set of enabled effects, so a disabled effect
// costs nothing on drivers that run both sides of a uniform branch. The
// default keeps every path.
layout(constant_id = 0) const uint kPaths = 0xFFFFFFFFu;
const uint kPathSsao = 1u << 0;
const uint kPathContactShadows = 1u << 1;
const uint kPathSsr = 1u << 2;
const uint kPathFog = 1u << 3;
const uint kPathGodRays = 1u << 4;
const uint kPathAerial = 1u << 5;
const uint kPathDof = 1u << 6;
const uint kPathMotionBlur = 1u << 7;
const uint kPathChromatic = 1u << 8;
const uint kPathLensFlare = 1u << 9;
const uint kPathFxaa = 1u << 10;
const uint kPathEasu = 1u << 11;
const uint kPathVsmDebug = 1u << 12;
const uint kPathSdfViews = 1u << 13;
const uint kPathRtAOView = 1u << 14;
const uint kPathExposure = 1u << 15;
const uint kPathVignette = 1u << 16;
const uint kPathGrade = 1u << 17;
const uint kPathEncode = 1u << 18;
const uint kPathDither = 1u << 19;
// The tone curves besides ACES, which every variant keeps for the values outside 1 to 4.
const uint kPathTonemapReinhard = 1u << 20;
const uint kPathTonemapAgx = 1u << 21;
const uint kPathTonemapNeutral = 1u << 22;
const uint kPathTonemapLinear = 1u << 23;
bool Path(uint bit) { return (kPaths & bit) != 0u; }

layout(location = 0) in vec2 fragUV;
layout(location = 0) out vec4 outColor;

const float PI = 3.14159265359;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5469); }

float LinearizeDepth(float z) {
    float n = pc.nearPlane, f = pc.farPlane;
    return n * f / (f - z * (f - n));
}

vec2 PreRotateUV(vec2 uv) {
    int r = int(floor(pc.preRotation + 0.5));
    if (r == 1) return vec2(uv.y, 1.0 - uv.x);
    if (r == 2) return vec2(1.0 - uv.x, 1.0 - uv.y);
    if (r == 3) return vec2(1.0 - uv.y, uv.x);
    return uv;
}

vec3 Scene(vec2 p) { return texture(hdrScene, p).rgb; }

vec3 FXAA(vec2 uv, vec2 texel) {
    vec3 centre = Scene(uv);
    float M = Luma(centre);
    float N = Luma(Scene(uv + vec2(0.0, -texel.y)));
    float S = Luma(Scene(uv + vec2(0.0, texel.y)));
    float W = Luma(Scene(uv + vec2(-texel.x, 0.0)));
    float E = Luma(Scene(uv + vec2(texel.x, 0.0)));
    float mx = max(max(max(N, S), max(W, E)), M);
    float mn = min(min(min(N, S), min(W, E)), M);
    float range = mx - mn;
    // A low-contrast pixel keeps its centre. It starts the taps' loop past
    // its end: a driver that runs both sides of a branch leaves a loop once
    // none of a group's pixels is left in it. Taps 0-3 are NW, NE, SW and SE,
    // tap 4 the point the edge moves the sample to.
    bool edge = range >= max(0.0312, 0.125 * mx);
    // Drivers that do branch still skip a group of low-contrast pixels here.
    if (!edge) return centre;
    vec4 diagonal = vec4(0.0);
    vec3 moved = centre;
    for (int i = edge ? 0 : 5; i < 5; ++i) {
        vec2 at = vec2((i & 1) == 0 ? -texel.x : texel.x, i < 2 ? -texel.y : texel.y);
        if (i == 4) {
            float NW = diagonal.x, NE = diagonal.y, SW = diagonal.z, SE = diagonal.w;
            float edgeH = abs(NW + SW - 2.0 * W) + 2.0 * abs(N + S - 2.0 * M) + abs(NE + SE - 2.0 * E);
            float edgeV = abs(NW + NE - 2.0 * N) + 2.0 * abs(W + E - 2.0 * M) + abs(SW + SE - 2.0 * S);
            bool horizontal = edgeH >= edgeV;
            float blend = clamp(0.5 - 0.25 * M / range, 0.0, 0.5);
            vec2 offset = horizontal ? vec2(0.0, texel.y) * (abs(N - M) >= abs(S - M) ? 1.0 : -1.0)
                                     : vec2(texel.x, 0.0) * (abs(W - M) >= abs(E - M) ? 1.0 : -1.0);
            at = offset * blend;
        }
        // An explicit level: the loop is not uniform (the image has one level).
        vec3 s = textureLod(hdrScene, uv + at, 0.0).rgb;
        diagonal = mix(diagonal, vec4(Luma(s)), equal(ivec4(i), ivec4(0, 1, 2, 3)));
        if (i == 4) moved = s;
    }
    return moved;
}

vec3 FsrEasuLite(vec2 uv) {
    vec2 size = vec2(textureSize(hdrScene, 0));
    vec2 p = uv * size - 0.5;
    ivec2 i0 = ivec2(floor(p));
    vec2 f = fract(p);
    ivec2 maxI = ivec2(size) - 1;
    vec3 a = texelFetch(hdrScene, clamp(i0, ivec2(0), maxI), 0).rgb;
    vec3 b = texelFetch(hdrScene, clamp(i0 + ivec2(1, 0), ivec2(0), maxI), 0).rgb;
    vec3 c = texelFetch(hdrScene, clamp(i0 + ivec2(0, 1), ivec2(0), maxI), 0).rgb;
    vec3 d = texelFetch(hdrScene, clamp(i0 + ivec2(1, 1), ivec2(0), maxI), 0).rgb;
    vec3 bilinear = mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
    float la = Luma(a), lb = Luma(b), lc = Luma(c), ld = Luma(d);
    float card = abs(la - lb) + abs(lc - ld);
    float diag = abs(la - ld) + abs(lb - lc);
    float edge = clamp((card - 0.5 * diag) / max(card + 0.0001, 0.0001), 0.0, 1.0);
    vec3 nearest = f.y < 0.5 ? (f.x < 0.5 ? a : b) : (f.x < 0.5 ? c : d);
    return mix(bilinear, nearest, 0.35 * edge);
}

// One level and one filter: an explicit level reads what an implicit one would, and needs no
// derivatives in the loops that start past their end.
float DepthAt(vec2 p) { return textureLod(depthBuffer, p, 0.0).r; }

vec3 NormalFromDepth(vec2 uv, vec2 texel, float L) {
    float lx0 = LinearizeDepth(DepthAt(uv - vec2(texel.x, 0.0)));
    float lx1 = LinearizeDepth(DepthAt(uv + vec2(texel.x, 0.0)));
    float ly0 = LinearizeDepth(DepthAt(uv - vec2(0.0, texel.y)));
    float ly1 = LinearizeDepth(DepthAt(uv + vec2(0.0, texel.y)));
    float dx = abs(lx1 - L) < abs(L - lx0) ? lx1 - L : L - lx0;
    float dy = abs(ly1 - L) < abs(L - ly0) ? ly1 - L : L - ly0;
    return normalize(cross(vec3(1.0, 0.0, dx), vec3(0.0, 1.0, dy)));
}

// The pixel's depth, its linear depth and the normal the depth gives, for the
// effects that read them (linear depth and normal only for a pixel with geometry).
struct Surface {
    float z;
    float L;
    vec3 normal;
};

float ComputeSSAO(vec2 uv, vec2 texel, Surface surface) {
    if (surface.z >= 1.0) return 1.0;
    float L = surface.L;
    vec3 normal = surface.normal;
    float occlusion = 0.0, weight = 0.0;
    // The sky starts the taps past their end: a driver that runs both sides of
    // a branch leaves the loop at once for a group of sky pixels.
    for (int i = surface.z < 1.0 ? 0 : 16; i < 16; ++i) {
        float angle = Hash(uv * 1000.0 + float(i)) * 6.2831;
        float radius = Hash(uv * 2000.0 + float(i) + 0.5) * pc.ssaoRadius;
        vec2 offset = vec2(cos(angle), sin(angle)) * radius * texel * 20.0 / L;
        float delta = L - LinearizeDepth(DepthAt(uv + offset));
        float w = max(0.0, dot(normalize(vec3(offset.x, offset.y, -delta)), normal));
        if (delta > pc.ssaoBias) occlusion += w * smoothstep(5.0 * pc.ssaoRadius, 0.25 * pc.ssaoRadius, delta);
        weight += w;
    }
    float ao = weight > 0.0001 ? occlusion / weight : 0.0;
    return 1.0 - ao * pc.ssaoIntensity;
}

float ContactShadow(vec2 uv, Surface surface) {
    if (surface.z >= 1.0) return 1.0;
    float L = surface.L;
    vec2 stepUV = vec2(0.393919, -0.919145) * pc.contactShadowLength / 8.0;
    vec2 p = uv;
    for (int i = 0; i < 8; ++i) {
        p += stepUV;
        if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) break;
        float d = L - LinearizeDepth(DepthAt(p));
        if (d > 0.01 && d < 0.5) return 0.5;
    }
    return 1.0;
}

vec3 ScreenSpaceReflection(vec3 color, vec2 uv, Surface surface) {
    if (surface.z >= 1.0) return color;
    float L = surface.L;
    vec3 normal = surface.normal;
    vec3 R = reflect(normalize(vec3(uv * 2.0 - 1.0, 1.0)), normal);
    vec2 p = uv;
    float marchDepth = L;
    bool hit = false;
    // The sky starts the march past its end, and a hit leaves it before its
    // colour is read: a driver that runs both sides of a branch would read
    // it at every step.
    for (int i = surface.z < 1.0 ? 0 : 32; i < 32; ++i) {
        p += R.xy * 0.01;
        marchDepth += R.z * pc.ssrMaxDistance / 32.0;
        if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) break;
        float sampleDepth = LinearizeDepth(DepthAt(p));
        float diff = marchDepth - sampleDepth;
        if (diff > 0.0 && diff < 0.5) {
            hit = true;
            break;
        }
    }
    // Only a group with a hit reads the colour it hit.
    for (int once = hit ? 0 : 1; once < 1; ++once) {
        float edge = 1.0 - smoothstep(0.8, 1.0, max(abs(2.0 * p.x - 1.0), abs(2.0 * p.y - 1.0)));
        float facing = pow(1.0 - abs(normal.z), 3.0);
        // An explicit level: the loop is not uniform (the image has one level).
        color = mix(color, textureLod(hdrScene, p, 0.0).rgb, edge * facing * 0.5);
    }
    return color;
}

vec3 Fog(vec3 color, vec2 uv, Surface surface) {
    float L = surface.z >= 1.0 ? pc.farPlane : surface.L;
    float amount = clamp(1.0 - exp(-pc.fogDensity * max(L - 5.0, 0.0)), 0.0, 1.0) *
                   exp(-pc.fogHeightFalloff * max(uv.y - 0.5, 0.0) * 10.0);
    vec3 fogColor = texture(skyViewLUT, vec2(uv.x, 0.5)).rgb;
    if (Path(kPathGodRays) && pc.fogGodRayIntensity > 0.001 && pc.sunOnScreen > 0.5) {
        vec2 sunUV = clamp(pc.sunScreenPos, vec2(0.001), vec2(0.999));
        float rays = 0.0;
        for (int i = 0; i < 16; ++i) {
            vec2 p = mix(uv, sunUV, float(i) / 16.0);
            if (DepthAt(p) >= 0.999) rays += 0.0625;
        }
        rays *= pc.fogGodRayIntensity * (1.0 - distance(uv, sunUV));
        fogColor += vec3(1.0, 0.9, 0.7) * rays;
    }
    return mix(color, fogColor, amount);
}

vec3 AerialPerspective(vec3 color, vec2 uv, Surface surface) {
    // The sky keeps its colour; a group of sky pixels takes no tap (a loop
    // that starts past its end, as above).
    for (int once = surface.z < 1.0 ? 0 : 1; once < 1; ++once) {
        float L = surface.L;
        float w = sqrt(clamp(L / max(pc.aerialMaxDistance, 1.0), 0.0, 1.0));
        vec4 A = textureLod(aerialLUT, vec3(uv, w), 0.0);  // one level, as the depth
        color = color * A.a + A.rgb;
    }
    return color;
}

vec3 DepthOfField(vec2 uv, vec2 texel, Surface surface) {
    float L = surface.z < 1.0 ? surface.L : LinearizeDepth(surface.z);
    float d = abs(L - pc.dofFocusDistance);
    float h = 0.5 * pc.dofFocusRange;
    float coc = d <= h ? 0.0 : clamp((d - h) / pc.dofFocusDistance, 0.0, 1.0);
    if (coc < 0.01) return Scene(uv);
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int i = 0; i < 12; ++i) {
        float a = 2.0 * PI * float(i) / 12.0;
        float r = coc * pc.dofBokehRadius * (0.5 + 0.5 * Hash(uv + float(i)));
        vec2 p = uv + vec2(cos(a), sin(a)) * r * texel;
        float w = max(smoothstep(0.0, 2.0 * h, abs(LinearizeDepth(DepthAt(p)) - pc.dofFocusDistance)), 0.1);
        sum += Scene(p) * w;
        total += w;
    }
    return mix(Scene(uv), sum / total, coc);
}

// False where no tap of the streak can pass its cut: every term is then zero
// and the streak adds nothing.
bool StreakReaches(vec2 uv) {
    ivec2 size = textureSize(hdrScene, 0);
    ivec2 texelIndex = clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1);
    ivec2 tile = min(texelIndex / ivec2(64, 4), textureSize(streakTiles, 0) - 1);
    return texelFetch(streakTiles, tile, 0).r > 1.5 * pc.bloomThreshold;
}

vec3 Tonemap(vec3 c) {
    int m = int(pc.tonemapMode);
    if (Path(kPathTonemapReinhard) && m == 1) return c / (1.0 + c);
    if (Path(kPathTonemapAgx) && m == 2) {
        mat3 inset = mat3(vec3(0.842479, 0.0423282, 0.0423757), vec3(0.0784336, 0.878469, 0.0784336),
                          vec3(0.0792237, 0.0791661, 0.879143));
        vec3 x = inset * c;
        x = clamp((log2(max(x, vec3(0.00001))) + 12.47393) / 16.5, 0.0, 1.0);
        vec3 x2 = x * x, x4 = x2 * x2;
        vec3 r = 15.5 * x4 * x2 - 40.14 * x4 * x + 31.96 * x4 - 6.868 * x2 * x + 0.4298 * x2 + 0.1191 * x - 0.00232;
        return clamp(r, 0.0, 1.0);
    }
    if (Path(kPathTonemapNeutral) && m == 3) {
        const float startCompression = 0.8 - 0.04;
        const float desaturation = 0.15;
        float x = min(c.r, min(c.g, c.b));
        float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
        c -= offset;
        float peak = max(c.r, max(c.g, c.b));
        if (peak >= startCompression) {
            float d = 1.0 - startCompression;
            float newPeak = 1.0 - d * d / (peak + d - startCompression);
            c *= newPeak / peak;
            float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
            c = mix(c, vec3(newPeak), g);
        }
        return clamp(c, 0.0, 1.0);
    }
    if (Path(kPathTonemapLinear) && m == 4) return clamp(c, 0.0, 1.0);
    return clamp(c * (2.51 * c + 0.03) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

vec3 EncodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 lo = 12.92 * c;
    vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(hi, lo, lessThanEqual(c, vec3(0.0031308)));
}

// Debug colours go through the same encoding as the picture.
vec3 Encoded(vec3 c) { return Path(kPathEncode) && pc.radiantCameraPos.w > 0.5 ? EncodeSrgb(c) : c; }

vec2 SkyViewUV(vec3 d) {
    float lon = atan(d.z, d.x);
    if (lon < 0.0) lon += 2.0 * PI;
    float lat = asin(clamp(d.y, -1.0, 1.0));
    return vec2(lon / (2.0 * PI), (lat + PI * 0.5) / PI);
}
vec3 Sky(vec3 d) { return textureLod(skyViewLUT, SkyViewUV(d), 0.0).rgb; }

// Indexed by constants only: dynamic indexing of sampler arrays is an optional feature.
float MeshDistance(int mesh, vec3 p) {
    if (mesh == 0) return textureLod(radiantMeshSDFs[0], p, 0.0).r;
    if (mesh == 1) return textureLod(radiantMeshSDFs[1], p, 0.0).r;
    if (mesh == 2) return textureLod(radiantMeshSDFs[2], p, 0.0).r;
    return textureLod(radiantMeshSDFs[3], p, 0.0).r;
}

// A slice through y = 0.5 of a distance volume: blue inside, orange to dark
// red outside, white on the surface band.
vec3 DistanceSlice(vec2 local, int viz) {
    vec3 p = vec3(local.x, 0.5, 1.0 - local.y);
    bool wholeWorld = viz == 5;
    float s = wholeWorld ? textureLod(radiantGlobalSDF, p, 0.0).r : MeshDistance(viz >= 1 && viz <= 4 ? viz - 1 : 3, p);
    float farDistance = wholeWorld ? 8.0 : 1.5;
    float band = wholeWorld ? 0.25 : 0.04;
    if (abs(s) < band) return vec3(1.0);
    if (s < 0.0) return mix(vec3(0.0, 0.05, 0.4), vec3(0.4, 0.7, 1.0), clamp(1.0 + s / 0.5, 0.0, 1.0));
    return mix(vec3(1.0, 0.5, 0.25), vec3(0.05, 0.0, 0.0), smoothstep(0.0, farDistance, s));
}

float GlobalDistance(vec3 p) { return textureLod(radiantGlobalSDF, (p + 16.0) / 32.0, 0.0).r; }

// Sphere tracing of the global field from the camera through the pixel.
vec3 GlobalRayMarch(vec2 uv) {
    vec4 farPoint = pc.radiantInvViewProj * vec4(uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 origin = pc.radiantCameraPos.xyz;
    vec3 dir = normalize(farPoint.xyz / farPoint.w - origin);
    float t = 0.0;
    for (int i = 0; i < 96 && t <= 64.0; ++i) {
        vec3 p = origin + dir * t;
        if (any(lessThan(p, vec3(-16.0))) || any(greaterThan(p, vec3(16.0)))) break;
        float d = GlobalDistance(p);
        if (d < 0.05) {
            const vec2 e = vec2(0.1, 0.0);
            vec3 n = normalize(vec3(GlobalDistance(p + e.xyy) - GlobalDistance(p - e.xyy),
                                    GlobalDistance(p + e.yxy) - GlobalDistance(p - e.yxy),
                                    GlobalDistance(p + e.yyx) - GlobalDistance(p - e.yyx)) + vec3(0.0, 1e-6, 0.0));
            vec3 side = Sky(vec3(n.x, 0.0, n.z));
            return 0.8 * mix(side, Sky(vec3(0.0, 1.0, 0.0)), clamp(0.5 * n.y + 0.5, 0.0, 1.0)) + 0.05;
        }
        t += max(d, 0.05);
    }
    return Sky(dir);
}

vec3 VisibilityColour(vec2 uv) {
    ivec2 size = textureSize(meshletVisibility, 0);
    uint id = texelFetch(meshletVisibility, clamp(ivec2(uv * vec2(size)), ivec2(0), size - 1), 0).r;
    if (id == 0u) return vec3(0.0);
    uint h = id * 747796405u + 2891336453u;
    h ^= h >> 16;
    h *= 2146121005u;
    h ^= h >> 15;
    h *= 2221713035u;
    h ^= h >> 16;
    return vec3(float(h & 255u), float((h >> 8) & 255u), float((h >> 16) & 255u)) / 255.0;
}

// The card atlas as a 6 x 4 grid: layer row * 6 + column (the first four meshes).
vec3 SurfaceCacheGrid(vec2 uv) {
    vec2 cell = uv * vec2(6.0, 4.0);
    vec2 index = min(floor(cell), vec2(5.0, 3.0));
    return textureLod(radiantSurfaceCache, vec3(fract(cell), index.y * 6.0 + index.x), 0.0).rgb;
}

void main() {
    vec2 uv = PreRotateUV(fragUV);
    vec2 texel = 1.0 / vec2(textureSize(hdrScene, 0));

    vec3 color;
    if (Path(kPathFxaa) && pc.fxaaEnabled > 0.5) color = FXAA(uv, texel);
    else if (Path(kPathEasu) && pc.renderScale < 0.999) color = FsrEasuLite(uv);
    else color = Scene(uv);

    bool ssao = Path(kPathSsao) && pc.ssaoEnabled > 0.5, ssr = Path(kPathSsr) && pc.ssrEnabled > 0.5;
    bool contact = Path(kPathContactShadows) && pc.contactShadowsEnabled > 0.5;
    bool fog = Path(kPathFog) && pc.fogEnabled > 0.5, aerial = Path(kPathAerial) && pc.aerialEnabled > 0.5;
    bool dof = Path(kPathDof) && pc.dofEnabled > 0.5;
    // One depth tap and its linear depth for every effect that reads them.
    Surface surface = Surface(1.0, 0.0, vec3(0.0, 0.0, 1.0));
    if (ssao || contact || ssr || fog || aerial || dof) {
        surface.z = DepthAt(uv);
        if (surface.z < 1.0) surface.L = LinearizeDepth(surface.z);
        // Only a group with geometry takes the four taps (a loop that starts past its end for the sky).
        if (ssao || ssr) {
            for (int once = surface.z < 1.0 ? 0 : 1; once < 1; ++once) surface.normal = NormalFromDepth(uv, texel, surface.L);
        }
    }
    if (ssao) color *= ComputeSSAO(uv, texel, surface);
    if (contact) color *= ContactShadow(uv, surface);
    if (ssr) color = ScreenSpaceReflection(color, uv, surface);
    if (fog) color = Fog(color, uv, surface);
    if (aerial) color = AerialPerspective(color, uv, surface);
    if (dof) color = DepthOfField(uv, texel, surface);
    if (Path(kPathMotionBlur) && pc.motionBlurEnabled > 0.5) {
        vec3 sum = color;
        for (int i = 1; i <= 8; ++i) {
            sum += Scene(clamp(uv - (uv - 0.5) * pc.motionBlurIntensity * 0.01 * float(i) / 8.0, 0.001, 0.999));
        }
        color = sum / 9.0;
    }
    if (Path(kPathChromatic) && pc.chromaticAberrationEnabled > 0.5) {
        vec2 delta = uv - 0.5;
        float o = length(delta) * pc.chromaticAberrationIntensity;
        color.r = Scene(uv + delta * o).r;
        color.b = Scene(uv - delta * o).b;
    }
    if (Path(kPathLensFlare) && pc.lensFlareIntensity > 0.0) {
        const float weights[8] = float[8](0.197, 0.175, 0.121, 0.066, 0.028, 0.0093, 0.0024, 0.0005);
        vec3 streak = vec3(0.0);
        // Where the streak cannot reach, the loop starts past its end: a
        // driver that runs a branch for all of a group's pixels leaves a loop
        // once none of them is left in it.
        bool reaches = StreakReaches(uv);
        for (int i = reaches ? -7 : 8; i <= 7; ++i) {
            // An explicit level: the branch around the taps is not uniform (the image has one level).
            vec3 s = textureLod(hdrScene, uv + vec2(8.0 * float(i) * texel.x, 0.0), 0.0).rgb;
            streak += max(s - 1.5 * pc.bloomThreshold, vec3(0.0)) * weights[abs(i)];
        }
        if (reaches) color += streak * vec3(0.75, 0.85, 1.05) * pc.lensFlareIntensity;
    }
    if (Path(kPathExposure) && pc.exposureStops != 0.0) color *= exp2(pc.exposureStops);
    if (Path(kPathVignette) && pc.vignetteIntensity > 0.0) {
        vec2 d = uv - 0.5;
        color *= 1.0 - pc.vignetteIntensity * smoothstep(0.4, 1.6, 4.0 * dot(d, d));
    }
    color = Tonemap(color);
    if (Path(kPathGrade) && (pc.colorSaturation != 1.0 || pc.colorContrast != 1.0)) {
        color = pow(max(color, vec3(0.0)) / 0.18, vec3(pc.colorContrast)) * 0.18;
        color = mix(vec3(Luma(color)), color, pc.colorSaturation);
        color = clamp(color, 0.0, 1.0);
    }
    // Encode exactly once: an _SRGB target encodes on write, so it gets linear
    // values; only a UNORM target needs the encoding done here.
    color = Encoded(color);
    if (Path(kPathDither) && pc.ditherStrength > 0.0) {
        color += (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5469) - 0.5) * pc.ditherStrength;
    }
    // The virtual shadow map atlas as a thumbnail in the lower right: near
    // depths dark, the cleared far plane white. Grey goes through the same
    // encoding as the picture.
    if (Path(kPathVsmDebug) && pc.vsmDebugEnabled > 0.5 && all(greaterThanEqual(uv, vec2(0.74))) && all(lessThanEqual(uv, vec2(0.99)))) {
        float depth = textureLod(vsmAtlas, (uv - 0.74) / 0.25, 0.0).r;
        vec3 grey = vec3(clamp((depth - 0.45) / 0.55, 0.0, 1.0));
        color = Encoded(grey);
    }
    float viz = pc.radiantSDFVizMesh;
    if (Path(kPathSdfViews) && viz > 0.5 && all(greaterThanEqual(uv, vec2(0.01, 0.74))) && all(lessThanEqual(uv, vec2(0.26, 0.99)))) {
        color = Encoded(DistanceSlice((uv - vec2(0.01, 0.74)) / 0.25, int(viz + 0.5)));
    }
    // Full-screen views replace the picture.
    if (Path(kPathSdfViews) && viz > 5.5) {
        vec3 view;
        if (viz > 9.5) view = VisibilityColour(uv);
        else if (viz > 8.5) view = SurfaceCacheGrid(uv);
        else if (viz > 7.5) view = textureLod(radiantProbeUpsampled, uv, 0.0).rgb;
        else if (viz > 6.5) view = textureLod(radiantProbeIrradiance, uv, 0.0).rgb;
        else view = GlobalRayMarch(uv);
        outColor = vec4(Encoded(view), 1.0);
        return;
    }
    if (Path(kPathRtAOView) && pc.rtAOVizEnabled > 0.5) {
        outColor = vec4(Encoded(vec3(textureLod(rtAOImage, uv, 0.0).r)), 1.0);
        return;
    }
    outColor = vec4(color, 1.0);
}
