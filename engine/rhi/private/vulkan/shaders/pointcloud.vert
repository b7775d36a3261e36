#version 450
// Face point clouds: one 3-pixel point per position.

layout(location = 0) in vec3 aPos;

layout(push_constant) uniform PushConstants {
    mat4 mvp;
    vec4 color;
} pc;

void main() {
    gl_Position = pc.mvp * vec4(aPos, 1.0);
    gl_PointSize = 3.0;
}
