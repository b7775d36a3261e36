#version 450
// Each non-empty cell's vertices into its own 15 slots, in triangle-table order: on the cube
// edge where the field crosses the iso level, in grid units times the cell size, with the
// normal from the interpolated field gradients (as the CPU mesh computes them).

layout(local_size_x = 4, local_size_y = 4, local_size_z = 4) in;

layout(std430, set = 0, binding = 0) readonly buffer Field { float field[]; };
layout(std430, set = 0, binding = 1) readonly buffer Cases { uint cellCase[]; };
layout(std430, set = 0, binding = 2) readonly buffer Triangles { int triTable[]; };
layout(std430, set = 0, binding = 3) readonly buffer EdgeCorners { int edgeCorner[]; };
layout(std430, set = 0, binding = 4) writeonly buffer CellVertices { vec4 cellVertex[]; };
layout(std140, set = 1, binding = 0) uniform Params {
    uvec4 dims;   // nx, ny, nz, iso bits
    uvec4 extra;  // cell size bits
};

const uvec3 kCorner[8] = uvec3[8](uvec3(0, 0, 0), uvec3(1, 0, 0), uvec3(1, 1, 0), uvec3(0, 1, 0),
                                  uvec3(0, 0, 1), uvec3(1, 0, 1), uvec3(1, 1, 1), uvec3(0, 1, 1));

float F(uvec3 q) { return field[q.x + dims.x * (q.y + dims.y * q.z)]; }

float Axis(uvec3 q, uint i, uint n, uvec3 step) {
    if (i == 0u) return F(q + step) - F(q);
    if (i == n - 1u) return F(q) - F(q - step);
    return 0.5 * (F(q + step) - F(q - step));
}

vec3 Gradient(uvec3 q) {
    return vec3(Axis(q, q.x, dims.x, uvec3(1, 0, 0)), Axis(q, q.y, dims.y, uvec3(0, 1, 0)),
                Axis(q, q.z, dims.z, uvec3(0, 0, 1)));
}

void main() {
    uvec3 c = gl_GlobalInvocationID;
    uint nx = dims.x, ny = dims.y, nz = dims.z;
    if (c.x + 1u >= nx || c.y + 1u >= ny || c.z + 1u >= nz) return;
    float iso = uintBitsToFloat(dims.w);
    float cellSize = uintBitsToFloat(extra.x);
    uint cell = c.x + (nx - 1u) * (c.y + (ny - 1u) * c.z);
    uint row = cellCase[cell] * 16u;
    for (uint i = 0u; i < 15u; ++i) {
        int e = triTable[row + i];
        if (e < 0) break;
        uint a = uint(edgeCorner[2 * e]), b = uint(edgeCorner[2 * e + 1]);
        uvec3 pa = c + kCorner[a], pb = c + kCorner[b];
        float va = F(pa), vb = F(pb);
        float t = 0.5;
        if (abs(vb - va) > 1e-6) t = clamp((iso - va) / (vb - va), 0.0, 1.0);
        vec3 A = vec3(pa) * cellSize, B = vec3(pb) * cellSize;
        vec3 pos = A + (B - A) * t;
        vec3 ga = Gradient(pa), gb = Gradient(pb);
        vec3 n = -(ga + (gb - ga) * t);
        float len2 = dot(n, n);
        n = len2 < 1e-12 ? vec3(0.0, 1.0, 0.0) : n * inversesqrt(len2);
        cellVertex[cell * 15u + i] = vec4(pos, uintBitsToFloat(packSnorm4x8(vec4(n, 0.0))));
    }
}
