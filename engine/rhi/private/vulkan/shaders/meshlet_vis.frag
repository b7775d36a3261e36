#version 460
// Writes the triangle's visibility number plus one into the R32_UINT target.
#extension GL_EXT_mesh_shader : require

layout(location = 0) perprimitiveEXT flat in uint primVisibility;
layout(location = 0) out uint outVisibility;

void main() {
    outVisibility = primVisibility + 1u;
}
