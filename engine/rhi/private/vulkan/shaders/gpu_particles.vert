#version 450
// One camera-facing quad per pool entry; dead entries collapse to nothing.

struct Particle {
    vec4 positionAge;
    vec4 velocityLife;
    vec4 color;
    vec4 sizeRotAlive;
};

layout(std430, set = 0, binding = 0) readonly buffer ParticleBuffer { Particle buf[]; };

layout(push_constant) uniform PushConstants {
    mat4 viewProjection;
    vec3 cameraRight;
    float _pad0;
    vec3 cameraUp;
    float _pad1;
    float stretch;
    float softRange;  // read by the fragment stage
} pc;

layout(location = 0) out vec2 fragTexCoord;
layout(location = 1) out vec4 fragColor;

const vec2 kCorners[6] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, -1), vec2(1, 1), vec2(-1, 1));

void main() {
    Particle p = buf[gl_InstanceIndex];
    vec2 corner = kCorners[gl_VertexIndex];
    float size = p.sizeRotAlive.z >= 0.5 ? p.sizeRotAlive.x : 0.0;
    vec3 vel = p.velocityLife.xyz;
    vec2 sv = vec2(dot(vel, pc.cameraRight), dot(vel, pc.cameraUp));
    float L = length(sv);
    vec2 off;
    if (pc.stretch > 0.0 && L > 1e-4) {
        vec2 along = sv / L;
        vec2 perp = vec2(-along.y, along.x);
        off = perp * corner.x * size + along * corner.y * (size + L * pc.stretch);
    } else {
        float r = p.sizeRotAlive.y;
        off = vec2(corner.x * cos(r) - corner.y * sin(r), corner.x * sin(r) + corner.y * cos(r)) * size;
    }
    vec3 worldPos = p.positionAge.xyz + pc.cameraRight * off.x + pc.cameraUp * off.y;
    gl_Position = pc.viewProjection * vec4(worldPos, 1.0);
    fragTexCoord = corner * 0.5 + 0.5;
    fragColor = p.color;
}
