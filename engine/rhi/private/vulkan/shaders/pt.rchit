#version 460
// The path tracer's surface hit: the interpolated vertex attributes and the
// instance's material record, read through the mesh slot's buffer addresses.
#extension GL_EXT_ray_tracing : require
#extension GL_EXT_nonuniform_qualifier : require
#extension GL_EXT_buffer_reference : require
#extension GL_EXT_buffer_reference_uvec2 : require
#extension GL_GOOGLE_include_directive : require
#include "pt_surface.glsl"

layout(buffer_reference, std430, buffer_reference_align = 4) readonly buffer Floats { float f[]; };
layout(buffer_reference, std430, buffer_reference_align = 4) readonly buffer Uints { uint u[]; };

struct MeshAddresses {
    uvec2 vertices;  // 100-byte vertices: position, normal, uv, tangent, colour, ...
    uvec2 indices;
};
layout(std430, set = 1, binding = 0) readonly buffer Geometry { MeshAddresses meshes[]; } geometry;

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
layout(std430, set = 1, binding = 1) readonly buffer Materials { RTInstanceMaterial m[]; } materials;
layout(set = 2, binding = 0) uniform sampler2D textures[];

layout(location = 0) rayPayloadInEXT Surface hit;
hitAttributeEXT vec2 bary;

const uint kVertexFloats = 25u;

vec3 Fetch3(Floats v, uint vertex, uint offset) {
    uint b = vertex * kVertexFloats + offset;
    return vec3(v.f[b], v.f[b + 1u], v.f[b + 2u]);
}

void main() {
    uint mesh = uint(gl_InstanceCustomIndexEXT);
    RTInstanceMaterial mat = materials.m[nonuniformEXT(gl_InstanceID)];
    Floats vb = Floats(geometry.meshes[nonuniformEXT(mesh)].vertices);
    Uints ib = Uints(geometry.meshes[nonuniformEXT(mesh)].indices);
    uint i0 = ib.u[3u * gl_PrimitiveID], i1 = ib.u[3u * gl_PrimitiveID + 1u], i2 = ib.u[3u * gl_PrimitiveID + 2u];
    vec3 w = vec3(1.0 - bary.x - bary.y, bary.x, bary.y);

    vec3 n = Fetch3(vb, i0, 3u) * w.x + Fetch3(vb, i1, 3u) * w.y + Fetch3(vb, i2, 3u) * w.z;
    vec3 t = Fetch3(vb, i0, 8u) * w.x + Fetch3(vb, i1, 8u) * w.y + Fetch3(vb, i2, 8u) * w.z;
    vec3 shade = Fetch3(vb, i0, 11u) * w.x + Fetch3(vb, i1, 11u) * w.y + Fetch3(vb, i2, 11u) * w.z;
    vec2 uv0 = vec2(vb.f[i0 * kVertexFloats + 6u], vb.f[i0 * kVertexFloats + 7u]);
    vec2 uv1 = vec2(vb.f[i1 * kVertexFloats + 6u], vb.f[i1 * kVertexFloats + 7u]);
    vec2 uv2 = vec2(vb.f[i2 * kVertexFloats + 6u], vb.f[i2 * kVertexFloats + 7u]);
    vec2 uv = uv0 * w.x + uv1 * w.y + uv2 * w.z;

    vec3 N = normalize(transpose(mat3(gl_WorldToObjectEXT)) * n);
    float facing = dot(N, gl_WorldRayDirectionEXT);
    hit.frontFace = facing < 0.0 ? 1.0 : 0.0;
    if (facing > 0.0) N = -N;
    vec3 T = mat3(gl_ObjectToWorldEXT) * t;
    T -= N * dot(N, T);

    vec3 base = textureLod(textures[nonuniformEXT(mat.textureSlot)], uv, 0.0).rgb;
    vec3 emis = textureLod(textures[nonuniformEXT(uint(mat.extra2.w))], uv, 0.0).rgb;
    uint normalSlot = uint(mat.extra3.x);
    if (normalSlot != 0u && dot(T, T) > 1e-12) {
        vec3 tn = textureLod(textures[nonuniformEXT(normalSlot)], uv, 0.0).rgb * 2.0 - 1.0;
        vec3 Tn = normalize(T);
        N = normalize(Tn * tn.x + cross(N, Tn) * tn.y + N * tn.z);
    }
    vec3 orm = textureLod(textures[nonuniformEXT(uint(mat.extra3.y))], uv, 0.0).rgb;

    hit.pos = gl_WorldRayOriginEXT + gl_WorldRayDirectionEXT * gl_HitTEXT;
    hit.normal = N;
    hit.albedo = base * mat.baseColor.rgb * shade;
    hit.emissive = emis * mat.emissive.rgb;
    hit.metallic = clamp(mat.metallic * orm.z, 0.0, 1.0);
    hit.roughness = clamp(mat.roughness * orm.y, 0.04, 1.0);
    hit.transmission = mat.transmission;
    hit.ior = max(mat.emissive.w, 1.01);
    hit.clearcoat = clamp(mat.baseColor.w, 0.0, 1.0);
    hit.thinFilm = max(mat.extra.x, 0.0);
    hit.tangent = T;
    hit.anisotropy = clamp(mat.extra.y, 0.0, 1.0);
    hit.subsurface = max(mat.extra.z, 0.0);
    hit.hair = max(mat.extra.w, 0.0);
    hit.cloth = max(mat.extra2.x, 0.0);
    hit.eye = max(mat.extra2.y, 0.0);
    hit.dispersion = max(mat.extra2.z, 0.0);
    hit.uv = uv;
    hit.hitT = gl_HitTEXT;
}
