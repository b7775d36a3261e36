// Shared by the scene shaders: the frame's scene set (set 1), the GPU light
// and instance records and the shading functions. The byte layouts are the
// contract with the renderer's RendererGpuTypes.h.

struct PointLightData {
    vec4 positionAndRadius;
    vec4 colorAndIntensity;
    vec4 shadowParams;
};

struct SpotLightData {
    vec4 positionAndRange;
    vec4 directionAndInnerCone;
    vec4 colorAndIntensity;
    vec4 outerConeAndPad;
};

struct AreaLightData {
    vec4 positionAndShape;
    vec4 rightAndWidth;
    vec4 upAndHeight;
    vec4 forwardAndRadius;
    vec4 colorAndIntensity;
    vec4 rangeFalloffTwoSided;
};

struct InstanceData {
    mat4 model;
    vec4 color;
    uint textureSlot;
    float metallic;
    float roughness;
    uint lightmapSlot;
    vec4 emissive;     // w: the material's uv rotation (radians)
    vec4 uvTransform;  // the material's uv scale (xy) and offset (zw)
};

// The material's uv transform, as the visibility-buffer resolve applies it.
vec2 MaterialUV(vec2 uv, vec4 uvTransform, float rotation) {
    vec2 t = uv * uvTransform.xy + uvTransform.zw;
    if (rotation != 0.0) {
        float c = cos(rotation), s = sin(rotation);
        t -= 0.5;
        t = vec2(c * t.x - s * t.y, s * t.x + c * t.y) + 0.5;
    }
    return t;
}

layout(std140, set = 1, binding = 0) uniform SceneUBO {
    mat4 viewProjection;
    vec3 cameraPos;
    float _pad0;
    vec3 sunDirection;
    float _pad1;
    vec3 sunColor;
    float sunIntensity;
    vec4 ambientColor;
    int pointLightCount;
    int spotLightCount;
    int shadowCascadeCount;
    float _pad2;
    mat4 shadowMatrices[4];
    vec4 cascadeSplits;
    vec4 shCoefficients[9];
    vec4 iblSpecular;
    vec4 reflectionProbeMode;
    vec4 reflectionProbePositions[4];
    vec4 vsmConfig;
    vec4 vsmLevelExtents;
    mat4 vsmLevelMatrices[4];
    vec4 radiantIndirect;
    vec4 rtReflections;
    vec4 rtShadows;
    vec4 rtGI;
    mat4 spotShadowMatrices[16];
    int spotShadowCount;
    int _padShadow0;
    int _padShadow1;
    int _padShadow2;
    int areaLightCount;
    int _padArea0;
    int _padArea1;
    int _padArea2;
    vec4 clusterParams;
    vec4 clusterDepth;
    vec4 clusterStochastic;
    vec4 meshAmbient;
} scene;

// Added to the uniforms that steer a branch or a loop in a fragment stage.
// Mesa 22's lavapipe rebuilds a fragment shader at every draw, and keeps every
// copy, while such a condition reads uniforms alone; one term it cannot fold
// stops that. The non-bindless scene fragment stage, which such devices run,
// sets it from the depth, which never passes 2, so it is always 0; elsewhere
// it stays the constant 0.
int gBranchOpaque = 0;

const float PI = 3.14159265359;

float DistributionGGX(vec3 N, vec3 H, float roughness) {
    float a = roughness * roughness;
    float a2 = a * a;
    float NdotH = max(dot(N, H), 0.0);
    float d = NdotH * NdotH * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float GeometrySchlickGGX(float NdotV, float roughness) {
    float r = roughness + 1.0;
    float k = (r * r) / 8.0;
    return NdotV / (NdotV * (1.0 - k) + k);
}

float GeometrySmith(vec3 N, vec3 V, vec3 L, float roughness) {
    return GeometrySchlickGGX(max(dot(N, V), 0.0), roughness) * GeometrySchlickGGX(max(dot(N, L), 0.0), roughness);
}

vec3 FresnelSchlick(float cosTheta, vec3 F0) {
    return F0 + (1.0 - F0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}

vec3 FresnelSchlickRoughness(float cosTheta, vec3 F0, float roughness) {
    return F0 + (max(vec3(1.0 - roughness), F0) - F0) * pow(clamp(1.0 - cosTheta, 0.0, 1.0), 5.0);
}

vec3 CookTorranceBRDF(vec3 N, vec3 V, vec3 L, vec3 albedo, float metallic, float roughness, vec3 F0) {
    vec3 H = normalize(V + L);
    float NdotL = max(dot(N, L), 0.0);
    float NdotV = max(dot(N, V), 0.0);
    float D = DistributionGGX(N, H, roughness);
    float G = GeometrySmith(N, V, L, roughness);
    vec3 F = FresnelSchlick(max(dot(H, V), 0.0), F0);
    vec3 specular = D * G * F / (4.0 * NdotV * NdotL + 0.0001);
    vec3 kD = (vec3(1.0) - F) * (1.0 - metallic);
    return (kD * albedo / PI + specular) * NdotL;
}

vec3 EvaluateSH(vec3 n) {
    vec3 r = scene.shCoefficients[0].xyz * 0.886227
           + scene.shCoefficients[1].xyz * 1.02333 * n.y
           + scene.shCoefficients[2].xyz * 1.02333 * n.z
           + scene.shCoefficients[3].xyz * 1.02333 * n.x
           + scene.shCoefficients[4].xyz * 0.858086 * n.x * n.y
           + scene.shCoefficients[5].xyz * 0.858086 * n.y * n.z
           + scene.shCoefficients[6].xyz * 0.247708 * (3.0 * n.z * n.z - 1.0)
           + scene.shCoefficients[7].xyz * 0.858086 * n.x * n.z
           + scene.shCoefficients[8].xyz * 0.429043 * (n.x * n.x - n.y * n.y);
    return max(r, vec3(0.0));
}

// 1 / (d^2 + 1), cut to zero at the range when it is positive.
float LightAttenuation(float d, float range) {
    float a = 1.0 / (d * d + 1.0);
    if (range > 0.0) {
        float f = clamp(1.0 - d / range, 0.0, 1.0);
        a *= f * f;
    }
    return a;
}

vec2 SkyViewUV(vec3 R) {
    float lon = atan(R.z, R.x);
    if (lon < 0.0) lon += 2.0 * PI;
    float lat = asin(clamp(R.y, -1.0, 1.0));
    return vec2(lon / (2.0 * PI), (lat + PI * 0.5) / PI);
}

vec3 ReflectionDir(vec3 V, vec3 N) {
    vec3 R = reflect(-V, N);
    float len = length(R);
    return len <= 1e-5 ? vec3(0.0, 1.0, 0.0) : R / len;
}
