// What a closest-hit shader knows about its hit: the mesh's triangle through
// the geometry set, the instance's material, and the lighting terms built on
// them. Vertices are the engine's 100-byte records read as 25 floats.
#extension GL_EXT_nonuniform_qualifier : require

layout(std430, set = 1, binding = 0) readonly buffer MeshIndices { uint data[]; } indices[];
layout(std430, set = 1, binding = 1) readonly buffer MeshVertices { float data[]; } vertices[];
layout(set = 2, binding = 0) uniform sampler2D uTextures[];

struct RTInstanceMaterial {
    vec4 baseColor;
    float metallic;
    float roughness;
    uint textureSlot;
    float transmission;
    vec4 emissive;
    vec4 extra;
    vec4 extra2;
    vec4 extra3;
};
layout(std430, set = 3, binding = 0) readonly buffer InstanceMaterials { RTInstanceMaterial data[]; } materials;

layout(set = 4, binding = 1) uniform samplerCubeArray uReflectionProbes;
layout(set = 4, binding = 2) uniform sampler2D uBRDFLUT;

const uint kVertexFloats = 25u;

struct HitSurface {
    vec3 P;
    vec3 N;
    vec3 V;
    vec3 albedo;
    float metallic;
    float roughness;
    vec3 F0;
};

HitSurface ReadHitSurface(vec2 bary) {
    uint mesh = uint(gl_InstanceCustomIndexEXT);
    uint tri = uint(gl_PrimitiveID);
    RTInstanceMaterial m = materials.data[gl_InstanceID];
    uint i0 = indices[nonuniformEXT(mesh)].data[3u * tri + 0u];
    uint i1 = indices[nonuniformEXT(mesh)].data[3u * tri + 1u];
    uint i2 = indices[nonuniformEXT(mesh)].data[3u * tri + 2u];
    float b0 = 1.0 - bary.x - bary.y;
    vec3 n = vec3(0.0);
    vec2 uv = vec2(0.0);
    uint idx[3] = uint[3](i0, i1, i2);
    float w[3] = float[3](b0, bary.x, bary.y);
    for (int k = 0; k < 3; ++k) {
        uint base = idx[k] * kVertexFloats;
        n += w[k] * vec3(vertices[nonuniformEXT(mesh)].data[base + 3u], vertices[nonuniformEXT(mesh)].data[base + 4u],
                         vertices[nonuniformEXT(mesh)].data[base + 5u]);
        uv += w[k] * vec2(vertices[nonuniformEXT(mesh)].data[base + 6u], vertices[nonuniformEXT(mesh)].data[base + 7u]);
    }
    n = dot(n, n) > 1e-12 ? normalize(n) : vec3(0.0, 1.0, 0.0);
    HitSurface s;
    s.N = normalize(transpose(mat3(gl_WorldToObjectEXT)) * n);
    s.P = gl_WorldRayOriginEXT + gl_WorldRayDirectionEXT * gl_HitTEXT;
    s.V = normalize(-gl_WorldRayDirectionEXT);
    s.albedo = textureLod(uTextures[nonuniformEXT(m.textureSlot)], uv, 0.0).rgb * m.baseColor.rgb;
    s.metallic = clamp(m.metallic, 0.0, 1.0);
    s.roughness = clamp(m.roughness, 0.04, 1.0);
    s.F0 = mix(vec3(0.04), s.albedo, s.metallic);
    return s;
}

float DistributionGGX(float NoH, float roughness) {
    float a = roughness * roughness;
    float a2 = a * a;
    float d = NoH * NoH * (a2 - 1.0) + 1.0;
    return a2 / (kPi * d * d);
}

float GeometrySmith(float NoV, float NoL, float roughness) {
    float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
    float gv = NoV / (NoV * (1.0 - k) + k);
    float gl = NoL / (NoL * (1.0 - k) + k);
    return gv * gl;
}

vec3 FresnelSchlick(float c, vec3 F0) { return F0 + (1.0 - F0) * pow(clamp(1.0 - c, 0.0, 1.0), 5.0); }

vec3 FresnelSchlickRoughness(float c, vec3 F0, float roughness) {
    return F0 + (max(vec3(1.0 - roughness), F0) - F0) * pow(clamp(1.0 - c, 0.0, 1.0), 5.0);
}

// Cook-Torrance sun light, shadowed by one ray (miss index 1 is the shadow miss).
vec3 DirectSun(HitSurface s) {
    vec3 L = normalize(pc.sunDirection.xyz);
    float NoL = max(dot(s.N, L), 0.0);
    float shadow = 1.0;
    if (NoL > 0.0) {
        shadowVis = 0.0;
        traceRayEXT(topLevelAS, 0x0Du, 0xFF, 0, 0, 1, s.P + 0.001 * s.N, 0.0, L, 1000.0, 1);
        shadow = shadowVis;
    }
    vec3 H = normalize(s.V + L);
    float NoV = max(dot(s.N, s.V), 0.0);
    float NoH = max(dot(s.N, H), 0.0);
    vec3 F = FresnelSchlick(max(dot(H, s.V), 0.0), s.F0);
    vec3 specular = DistributionGGX(NoH, s.roughness) * GeometrySmith(NoV, NoL, s.roughness) * F /
                    (4.0 * NoV * NoL + 0.0001);
    vec3 kD = (1.0 - F) * (1.0 - s.metallic);
    return (kD * s.albedo / kPi + specular) * pc.sunColor.rgb * pc.sunColor.w * NoL * shadow;
}

vec3 EnvironmentFresnel(HitSurface s) {
    return FresnelSchlickRoughness(max(dot(s.N, s.V), 0.0), s.F0, s.roughness);
}

// Specular light from the probes (nearest one outside every radius) or the sky.
vec3 EnvironmentSpecular(HitSurface s) {
    vec3 R = reflect(-s.V, s.N);
    float NoV = max(dot(s.N, s.V), 0.0);
    if (pc.reflectionProbeMode.x > 0.5) {
        int count = clamp(int(pc.reflectionProbeMode.z + 0.5), 1, 4);
        float maxLod = max(pc.reflectionProbeMode.y, 0.0);
        float lod = clamp(s.roughness * maxLod, 0.0, maxLod);
        vec3 sum = vec3(0.0);
        float total = 0.0;
        int nearest = 0;
        float nearestD2 = 1e30;
        for (int i = 0; i < count; ++i) {
            vec4 probe = pc.reflectionProbePositions[i];
            vec3 d = s.P - probe.xyz;
            float d2 = dot(d, d);
            if (d2 < nearestD2) {
                nearestD2 = d2;
                nearest = i;
            }
            float w = smoothstep(0.0, 1.0, 1.0 - sqrt(d2) / max(probe.w, 0.0001));
            if (w > 0.0) {
                sum += w * textureLod(uReflectionProbes, vec4(R, float(i)), lod).rgb;
                total += w;
            }
        }
        vec3 env = total > 0.0001 ? sum / total : textureLod(uReflectionProbes, vec4(R, float(nearest)), lod).rgb;
        vec2 ab = texture(uBRDFLUT, vec2(NoV, s.roughness)).rg;
        return env * (s.F0 * ab.x + ab.y);
    }
    return SampleSky(R) * EnvironmentFresnel(s) * (1.0 - s.roughness * s.roughness);
}
