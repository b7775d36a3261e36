#version 450
// Between the debug lines' two passes: depth 1 where a line was kept and 0
// elsewhere, so the lighting draw's depth test drops the pixels no line covers
// before their shading.

layout(set = 4, binding = 0) uniform sampler2D uLinePosition;

void main() { gl_FragDepth = texelFetch(uLinePosition, ivec2(gl_FragCoord.xy), 0).w != 0.0 ? 1.0 : 0.0; }
