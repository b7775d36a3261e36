// The meshlet resolve's inputs: instead of the vertex stage's interpolants, the
// scene shading reads the visibility buffer at the pixel, rebuilds the triangle
// from the meshlet tables and interpolates its attributes perspective-correctly.
// A full-screen pass has no useful implicit derivatives, so every material
// lookup samples with gradients rebuilt from the neighbouring pixels' weights.

#define MESHLET_GEOMETRY_SET 4
#include "meshlet_common.glsl"
#include "cloud_noise.glsl"

layout(std430, set = 4, binding = 4) readonly buffer Normals { vec4 normals[]; };
layout(std430, set = 4, binding = 5) readonly buffer UVs { vec2 uvs[]; };
layout(std430, set = 4, binding = 6) readonly buffer VColors { vec4 vcolors[]; };
layout(std430, set = 4, binding = 7) readonly buffer SlotMeshlets { uint slotMeshletBase[]; };
layout(std430, set = 4, binding = 8) readonly buffer Tangents { vec4 tangents[]; };

// Texture slots in the vector members are floats; 0 marks an optional map absent.
struct MeshletInstance {
    mat4 model;
    uint meshID;
    float metallic;
    float roughness;
    uint textureSlot;
    vec4 baseColor;     // rgb tint, w parallax height scale
    vec4 extra;         // x refractive, y emissive map, z normal map, w occlusion-roughness-metal map
    vec4 emissive;      // rgb colour, w height map
    vec4 detail;        // x detail normal map, y detail tiling, z/w detail fade start/end
    vec4 uvTransform;   // xy scale, zw offset
    vec4 uvTransform2;  // x rotation, y detail albedo map, z triplanar scale, w triplanar sharpness
    vec4 detail2;       // x occlusion map, y detail roughness map, z second-layer map, w layer blend
};

layout(set = 5, binding = 0) uniform usampler2D visibilityID;
layout(std430, set = 5, binding = 1) readonly buffer Instances { MeshletInstance data[]; } instances;

layout(location = 0) in vec2 fragUV;

// x > 0.5: each meshlet painted with its hash colour (r.meshlet.colorize);
// y > 0.5: parallax self-shadowing (r.pom.shadow); z: cloud coverage (r.clouds).
layout(push_constant) uniform ResolvePush {
    mat4 viewProj;
    vec4 colorize;
} resolvePush;

uint resolvedMeshlet;
MeshletInstance resolvedInstance;

vec3 MeshletHashColor(uint index) {
    uint h = index * 747796405u + 2891336453u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return vec3(float(h & 255u), float((h >> 8) & 255u), float((h >> 16) & 255u)) / 255.0;
}

vec3 fragWorldPos;
vec3 fragWorldNormal;  // interpolated, through the normal matrix, normalised
vec3 fragFaceNormal;   // the triangle's plane, on the camera's side
vec3 fragWorldTangent; // interpolated, through the model's upper 3 x 3
vec2 fragTexCoord;     // after the texture transform
vec4 fragColor;        // interpolated vertex colour
vec2 gUVdx, gUVdy;     // texture-coordinate change one pixel right / down
vec3 gWdx, gWdy;       // world-position change one pixel right / down
// Lightmapped instances stay on the vertex path.
const vec2 fragLightmapUV = vec2(0.0);
const uint fragLightmapSlot = 0xFFFFFFFFu;

float Cross2(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }

// Perspective-correct weights of screen point p in the triangle s (1/w per corner).
vec3 PerspectiveWeights(vec2 p, vec2 s[3], vec3 invW, float area) {
    vec3 b;
    b.y = Cross2(p - s[0], s[2] - s[0]) / area;
    b.z = Cross2(s[1] - s[0], p - s[0]) / area;
    b.x = 1.0 - b.y - b.z;
    b = max(b, vec3(0.0));
    b /= max(b.x + b.y + b.z, 1e-20);
    vec3 w = b * invW;
    return w / max(w.x + w.y + w.z, 1e-20);
}

vec2 Rotate(vec2 v, float angle) {
    float c = cos(angle), s = sin(angle);
    return vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

// False for a pixel no meshlet covers (or a degenerate triangle): nothing is written there.
bool ResolveVisibility() {
    vec2 size = vec2(textureSize(visibilityID, 0));
    uint id = texelFetch(visibilityID, ivec2(gl_FragCoord.xy), 0).r;
    if (id == 0u) return false;
    id -= 1u;
    MeshletInstance inst = instances.data[(id >> 8) & 0xFFu];
    resolvedInstance = inst;
    resolvedMeshlet = id >> 16;
    MeshletDesc m = meshlets[slotMeshletBase[inst.meshID] + (id >> 16)];
    uint packed = primPacked[m.triangleOffset + (id & 0xFFu)];
    uint v[3] = uint[3](vertIndices[m.vertexOffset + (packed & 0xFFu)],
                        vertIndices[m.vertexOffset + ((packed >> 8) & 0xFFu)],
                        vertIndices[m.vertexOffset + ((packed >> 16) & 0xFFu)]);
    vec3 world[3];
    vec4 clip[3];
    vec2 s[3];
    for (int k = 0; k < 3; ++k) {
        world[k] = (inst.model * vec4(positions[v[k]].xyz, 1.0)).xyz;
        clip[k] = resolvePush.viewProj * vec4(world[k], 1.0);
        s[k] = clip[k].xy / clip[k].w * 0.5 + 0.5;
    }
    // The pixel centre in the same screen space.
    vec2 texel = 1.0 / size;
    vec2 p = gl_FragCoord.xy * texel;
    float area = Cross2(s[1] - s[0], s[2] - s[0]);
    if (abs(area) < 1e-14) return false;
    vec3 invW = 1.0 / vec3(clip[0].w, clip[1].w, clip[2].w);
    vec3 b;
    b.y = Cross2(p - s[0], s[2] - s[0]) / area;
    b.z = Cross2(s[1] - s[0], p - s[0]) / area;
    b.x = 1.0 - b.y - b.z;
    b = max(b, vec3(0.0));
    b /= max(b.x + b.y + b.z, 1e-20);
    gl_FragDepth = b.x * clip[0].z * invW.x + b.y * clip[1].z * invW.y + b.z * clip[2].z * invW.z;
    vec3 w = PerspectiveWeights(p, s, invW, area);
    vec3 wx = PerspectiveWeights(p + vec2(texel.x, 0.0), s, invW, area) - w;
    vec3 wy = PerspectiveWeights(p + vec2(0.0, texel.y), s, invW, area) - w;

    vec2 uv[3] = vec2[3](uvs[v[0]], uvs[v[1]], uvs[v[2]]);
    fragWorldPos = world[0] * w.x + world[1] * w.y + world[2] * w.z;
    vec3 face = cross(world[1] - world[0], world[2] - world[0]);
    face *= dot(face, scene.cameraPos - fragWorldPos) < 0.0 ? -1.0 : 1.0;
    fragFaceNormal = dot(face, face) > 1e-30 ? normalize(face) : vec3(0.0);
    gWdx = world[0] * wx.x + world[1] * wx.y + world[2] * wx.z;
    gWdy = world[0] * wy.x + world[1] * wy.y + world[2] * wy.z;
    vec3 n = normals[v[0]].xyz * w.x + normals[v[1]].xyz * w.y + normals[v[2]].xyz * w.z;
    fragWorldNormal = normalize(transpose(inverse(mat3(inst.model))) * n);
    vec3 t = tangents[v[0]].xyz * w.x + tangents[v[1]].xyz * w.y + tangents[v[2]].xyz * w.z;
    fragWorldTangent = mat3(inst.model) * t;
    vec2 raw = uv[0] * w.x + uv[1] * w.y + uv[2] * w.z;
    gUVdx = (uv[0] * wx.x + uv[1] * wx.y + uv[2] * wx.z) * inst.uvTransform.xy;
    gUVdy = (uv[0] * wy.x + uv[1] * wy.y + uv[2] * wy.z) * inst.uvTransform.xy;
    fragTexCoord = raw * inst.uvTransform.xy + inst.uvTransform.zw;
    if (inst.uvTransform2.x != 0.0) {
        fragTexCoord = Rotate(fragTexCoord - 0.5, inst.uvTransform2.x) + 0.5;
        gUVdx = Rotate(gUVdx, inst.uvTransform2.x);
        gUVdy = Rotate(gUVdy, inst.uvTransform2.x);
    }
    fragColor = vcolors[v[0]] * w.x + vcolors[v[1]] * w.y + vcolors[v[2]] * w.z;
    return true;
}

uint Slot(float word) { return uint(max(word, 0.0) + 0.5); }

vec4 SampleUV(uint slot, vec2 uv, float tiling) {
    return textureGrad(uTextures[nonuniformEXT(slot)], uv * tiling, gUVdx * tiling, gUVdy * tiling);
}

// World-space projection on the three axis planes, blended by the weights.
vec4 SampleTriplanar(uint slot, vec3 p, float scale, vec3 weights) {
    vec3 dx = gWdx * scale, dy = gWdy * scale;
    vec4 x = textureGrad(uTextures[nonuniformEXT(slot)], p.yz * scale, dx.yz, dy.yz);
    vec4 y = textureGrad(uTextures[nonuniformEXT(slot)], p.xz * scale, dx.xz, dy.xz);
    vec4 z = textureGrad(uTextures[nonuniformEXT(slot)], p.xy * scale, dx.xy, dy.xy);
    return x * weights.x + y * weights.y + z * weights.z;
}

vec3 TriplanarNormal(uint slot, vec3 p, float scale, vec3 weights, vec3 geometric) {
    vec3 dx = gWdx * scale, dy = gWdy * scale;
    vec3 tX = textureGrad(uTextures[nonuniformEXT(slot)], p.zy * scale, dx.zy, dy.zy).xyz * 2.0 - 1.0;
    vec3 tY = textureGrad(uTextures[nonuniformEXT(slot)], p.xz * scale, dx.xz, dy.xz).xyz * 2.0 - 1.0;
    vec3 tZ = textureGrad(uTextures[nonuniformEXT(slot)], p.xy * scale, dx.xy, dy.xy).xyz * 2.0 - 1.0;
    tX.z *= geometric.x < 0.0 ? -1.0 : 1.0;
    tY.z *= geometric.y < 0.0 ? -1.0 : 1.0;
    tZ.z *= geometric.z < 0.0 ? -1.0 : 1.0;
    return normalize(tX.zyx * weights.x + tY.xzy * weights.y + tZ * weights.z);
}

float HeightAt(uint slot, vec2 uv) { return SampleUV(slot, uv, 1.0).r; }

vec2 ParallaxOcclusionMap(uint slot, vec2 uv, vec3 view, float scale) {
    float layers = mix(32.0, 8.0, clamp(abs(view.z), 0.0, 1.0));
    float layerStep = 1.0 / layers;
    vec2 shift = view.xy / max(abs(view.z), 0.05) * scale / layers;
    vec2 cur = uv;
    float layerDepth = 0.0;
    float depth = 1.0 - HeightAt(slot, cur);
    for (int i = 0; i < 32 && layerDepth < depth; ++i) {
        cur -= shift;
        layerDepth += layerStep;
        depth = 1.0 - HeightAt(slot, cur);
    }
    vec2 prev = cur + shift;
    float after = depth - layerDepth;
    float before = (1.0 - HeightAt(slot, prev)) - layerDepth + layerStep;
    float w = clamp(after / (after - before + 0.000001), 0.0, 1.0);
    return mix(cur, prev, w);
}

float ParallaxSelfShadow(uint slot, vec2 uv, vec3 light, float scale) {
    if (light.z <= 0.05) return 1.0;
    float h0 = HeightAt(slot, uv);
    vec2 stepUV = light.xy / light.z * scale * 0.0625;
    float occlusion = 0.0;
    for (int i = 1; i <= 16; ++i) {
        float t = float(i) / 16.0;
        float h = HeightAt(slot, uv + stepUV * float(i));
        float ray = h0 + t * (1.0 - h0);
        if (h > ray) occlusion = max(occlusion, (h - ray) * (1.0 - t));
    }
    return 1.0 - clamp(4.0 * occlusion, 0.0, 1.0);
}

// Sunlight through the cloud layer: four density samples between where the ray enters and leaves it.
float CloudShadow(vec3 p, vec3 L, float coverage) {
    if (coverage <= 0.0 || L.y < 0.05) return 1.0;
    float enter = max((18.0 - p.y) / L.y, 0.0);
    float leave = (40.0 - p.y) / L.y;
    if (leave <= 0.0) return 1.0;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += CloudDensity(p + L * mix(enter, leave, (float(i) + 0.5) / 4.0), coverage);
    return exp(-1.3 * sum);
}

struct MeshletMaterial {
    vec3 albedo;
    float alpha;
    float metallic;
    float roughness;
    vec3 N;
    vec3 emissive;
    float occlusion;   // the occlusion map's red channel
    float selfShadow;  // parallax self-shadow towards the sun
    bool refractive;
};

MeshletMaterial ResolveMaterial() {
    MeshletInstance inst = resolvedInstance;
    MeshletMaterial mat;
    vec3 Ng = fragWorldNormal;
    vec3 weights = abs(Ng);
    float sharpness = inst.uvTransform2.w;
    if (sharpness > 0.0 && sharpness != 1.0) weights = pow(weights, vec3(sharpness));
    weights /= max(weights.x + weights.y + weights.z, 1e-6);
    float triScale = inst.uvTransform2.z;
    bool triplanar = triScale > 0.0;
    vec3 P = fragWorldPos;
    vec2 uv = fragTexCoord;

    // Tangent frame; a tangent along the normal falls back to any perpendicular.
    vec3 T = fragWorldTangent - Ng * dot(Ng, fragWorldTangent);
    if (dot(T, T) < 1e-10) T = abs(Ng.x) < 0.9 ? cross(Ng, vec3(1.0, 0.0, 0.0)) : cross(Ng, vec3(0.0, 1.0, 0.0));
    T = normalize(T);
    vec3 B = cross(Ng, T);
    mat3 toTangent = transpose(mat3(T, B, Ng));

    uint heightSlot = Slot(inst.emissive.w);
    float heightScale = inst.baseColor.w;
    mat.selfShadow = 1.0;
    if (heightScale > 0.0 && heightSlot != 0u) {
        vec3 view = toTangent * (scene.cameraPos - P);
        float len = length(view);
        view = len > 1e-6 ? view / len : vec3(0.0, 0.0, 1.0);
        uv = ParallaxOcclusionMap(heightSlot, uv, view, heightScale);
        if (resolvePush.colorize.y > 0.5) {
            vec3 light = toTangent * normalize(scene.sunDirection);
            mat.selfShadow = ParallaxSelfShadow(heightSlot, uv, light, heightScale);
        }
    }

    float tiling = inst.detail.y;
    vec3 N = Ng;
    uint normalSlot = Slot(inst.extra.z), detailNormalSlot = Slot(inst.detail.x);
    if (triplanar && normalSlot != 0u) {
        N = TriplanarNormal(normalSlot, P, triScale, weights, Ng);
    } else if (normalSlot != 0u || detailNormalSlot != 0u) {
        vec3 tn = normalSlot != 0u ? SampleUV(normalSlot, uv, 1.0).xyz * 2.0 - 1.0 : vec3(0.0, 0.0, 1.0);
        if (detailNormalSlot != 0u) {
            vec3 dn = SampleUV(detailNormalSlot, uv, tiling).xyz * 2.0 - 1.0;
            float fadeStart = inst.detail.z, fadeEnd = inst.detail.w;
            if (fadeEnd > fadeStart) {
                dn.xy *= clamp((fadeEnd - length(scene.cameraPos - P)) / (fadeEnd - fadeStart), 0.0, 1.0);
            }
            tn = normalize(vec3(tn.xy + dn.xy, tn.z));
        }
        N = normalize(T * tn.x + B * tn.y + Ng * tn.z);
    }
    mat.N = N;

    vec4 base = triplanar ? SampleTriplanar(inst.textureSlot, P, triScale, weights) : SampleUV(inst.textureSlot, uv, 1.0);
    vec3 albedo = base.rgb * inst.baseColor.rgb * fragColor.rgb;
    uint detailAlbedoSlot = Slot(inst.uvTransform2.y);
    if (detailAlbedoSlot != 0u) albedo *= SampleUV(detailAlbedoSlot, uv, tiling).rgb;
    float blend = inst.detail2.w;
    if (blend > 0.0) {
        // Without a height map the surface counts as mid-height.
        float h = heightSlot != 0u ? HeightAt(heightSlot, uv) : 0.5;
        float wLayer = clamp((h - (1.0 - blend)) / 0.25 + 0.5, 0.0, 1.0);
        vec3 layer = SampleUV(Slot(inst.detail2.z), uv, 1.0).rgb * inst.baseColor.rgb;
        albedo = mix(albedo, layer, wLayer);
    }
    mat.albedo = albedo;
    mat.alpha = base.a * fragColor.a;

    uint ormSlot = Slot(inst.extra.w);
    vec4 orm = triplanar ? SampleTriplanar(ormSlot, P, triScale, weights) : SampleUV(ormSlot, uv, 1.0);
    mat.metallic = clamp(inst.metallic * orm.b, 0.0, 1.0);
    float roughness = clamp(inst.roughness * orm.g, 0.04, 1.0);
    uint detailRoughSlot = Slot(inst.detail2.y);
    if (detailRoughSlot != 0u) roughness = clamp(roughness * SampleUV(detailRoughSlot, uv, tiling).r, 0.04, 1.0);
    mat.roughness = roughness;

    uint aoSlot = Slot(inst.detail2.x);
    mat.occlusion = (triplanar ? SampleTriplanar(aoSlot, P, triScale, weights) : SampleUV(aoSlot, uv, 1.0)).r;
    uint emissiveSlot = Slot(inst.extra.y);
    vec3 emissiveTex = (triplanar ? SampleTriplanar(emissiveSlot, P, triScale, weights)
                                  : SampleUV(emissiveSlot, uv, 1.0)).rgb;
    mat.emissive = inst.emissive.rgb * emissiveTex;
    mat.refractive = inst.extra.x > 0.5;
    return mat;
}
