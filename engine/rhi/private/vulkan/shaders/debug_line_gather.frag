#version 450
// The first of the two debug-line passes on a CPU device: each pixel keeps
// what the lit shader reads of the last line fragment over it that passes the
// scene's depth, as the one-pass lines would keep that fragment's colour.

#include "scene_common.glsl"
#include "scene_shadows.glsl"

layout(location = 0) in vec3 fragWorldPos;
layout(location = 1) in vec3 fragWorldNormal;
layout(location = 2) in vec2 fragTexCoord;
layout(location = 3) in vec4 fragColor;

layout(location = 0) out vec4 outPosition;  // w 1: a line is here
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outFaceNormal;  // taken here, where the quad is the line's own
layout(location = 3) out vec4 outColor;

void main() {
    vec3 V = normalize(scene.cameraPos - fragWorldPos);
    outPosition = vec4(fragWorldPos, 1.0);
    outNormal = vec4(fragWorldNormal, 0.0);
    outFaceNormal = vec4(FaceNormal(fragWorldPos, V), 0.0);
    outColor = fragColor;
}
