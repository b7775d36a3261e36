// Specular light from the reflection probes: the roughness mip of the probes
// whose influence holds the point, blended by how deep inside it lies; outside
// every influence, the nearest probe relative to its radius. Mode: x on, y the
// last mip, z the probe count.
layout(set = 3, binding = 1) uniform samplerCubeArray uReflectionProbes;
// Split-sum table: x = N.V, y = roughness; R scales F0, G is the bias.
layout(set = 3, binding = 2) uniform sampler2D uBRDFLUT;

vec3 ProbeRadiance(vec3 P, vec3 R, float roughness) {
    int count = clamp(int(scene.reflectionProbeMode.z + 0.5) + gBranchOpaque, 1, 4);
    float lod = clamp(roughness, 0.0, 1.0) * scene.reflectionProbeMode.y;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    int nearest = 0;
    float nearestRatio = 1e30;
    for (int i = 0; i < count; ++i) {
        vec4 probe = scene.reflectionProbePositions[i];
        float ratio = distance(P, probe.xyz) / max(probe.w, 0.001);
        if (ratio < nearestRatio) {
            nearestRatio = ratio;
            nearest = i;
        }
        if (ratio < 1.0) {
            float w = max(1.0 - ratio, 1e-3);
            sum += textureLod(uReflectionProbes, vec4(R, float(i)), lod).rgb * w;
            total += w;
        }
    }
    if (total > 0.0) return sum / total;
    return textureLod(uReflectionProbes, vec4(R, float(nearest)), lod).rgb;
}

// Split-sum specular of the prefiltered probe light.
vec3 ProbeSpecular(vec3 prefiltered, vec3 F0, float NoV, float roughness) {
    vec2 ab = texture(uBRDFLUT, vec2(clamp(NoV, 0.0, 1.0), clamp(roughness, 0.0, 1.0))).rg;
    return prefiltered * (F0 * ab.x + ab.y);
}
