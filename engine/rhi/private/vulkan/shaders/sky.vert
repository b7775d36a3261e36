#version 450
// Full-screen triangle at the far plane; the fragment stage turns each pixel
// back into a world-space view direction.

layout(push_constant) uniform PushConstants {
    mat4 inverseVP;
    vec4 sunDirIntensity;
    vec4 cameraPosAndPad;
} pc;

layout(location = 0) out vec4 fragWorldPosH;

void main() {
    vec2 uv = vec2(float((gl_VertexIndex << 1) & 2), float(gl_VertexIndex & 2));
    vec2 clip = uv * 2.0 - 1.0;
    gl_Position = vec4(clip, 1.0, 1.0);
    fragWorldPosH = pc.inverseVP * vec4(clip, 1.0, 1.0);
}
