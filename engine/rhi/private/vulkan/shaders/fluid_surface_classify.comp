#version 450
// One invocation per cell: the 8-bit case of its corners (bit k: corner k above the iso level).

layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;

layout(std430, set = 0, binding = 0) readonly buffer Field { float field[]; };
layout(std430, set = 0, binding = 1) writeonly buffer Cases { uint cellCase[]; };
layout(std140, set = 1, binding = 0) uniform Params { uvec4 p; };  // nx, ny, nz, iso bits

const uvec3 kCorner[8] = uvec3[8](uvec3(0, 0, 0), uvec3(1, 0, 0), uvec3(1, 1, 0), uvec3(0, 1, 0),
                                  uvec3(0, 0, 1), uvec3(1, 0, 1), uvec3(1, 1, 1), uvec3(0, 1, 1));

void main() {
    uvec3 c = gl_GlobalInvocationID;
    uint nx = p.x, ny = p.y, nz = p.z;
    if (c.x + 1u >= nx || c.y + 1u >= ny || c.z + 1u >= nz) return;
    float iso = uintBitsToFloat(p.w);
    uint cubeCase = 0u;
    for (uint k = 0u; k < 8u; ++k) {
        uvec3 q = c + kCorner[k];
        if (field[q.x + nx * (q.y + ny * q.z)] > iso) cubeCase |= 1u << k;
    }
    cellCase[c.x + (nx - 1u) * (c.y + (ny - 1u) * c.z)] = cubeCase;
}
