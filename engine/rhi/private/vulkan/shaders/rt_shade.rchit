#version 460
// The shared hit shading: shadowed sun, sky and ambient diffuse light, and
// specular light from the probes or the sky, seen along the incoming ray.
#extension GL_EXT_ray_tracing : require
#extension GL_GOOGLE_include_directive : require

#include "rt_shade_common.glsl"

layout(location = 0) rayPayloadInEXT vec3 radiance;
layout(location = 1) rayPayloadEXT float shadowVis;
hitAttributeEXT vec2 bary;

#include "rt_hit_surface.glsl"

void main() {
    HitSurface s = ReadHitSurface(bary);
    vec3 direct = DirectSun(s);
    vec3 kD = (1.0 - EnvironmentFresnel(s)) * (1.0 - s.metallic);
    vec3 irradiance = SampleSky(s.N) * 0.4 + pc.ambientColor.rgb * pc.ambientColor.w;
    vec3 ambient = kD * irradiance * s.albedo;
    radiance = direct + ambient + EnvironmentSpecular(s);
}
