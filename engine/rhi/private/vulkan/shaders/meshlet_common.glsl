// Shared by the meshlet task, mesh and resolve stages: the meshlet record and
// the geometry buffers every mesh slot's meshlets live in, one after another.

struct MeshletDesc {
    uint vertexOffset;    // into vertIndices (which hold whole-table vertex numbers)
    uint vertexCount;     // at most 64
    uint triangleOffset;  // into primPacked
    uint triangleCount;   // at most 124
    vec4 boundingSphere;  // model space: centre, radius
    vec4 cone;            // axis, cutoff; a cutoff of 1 or more never culls
};

layout(std430, set = MESHLET_GEOMETRY_SET, binding = 0) readonly buffer Positions { vec4 positions[]; };
layout(std430, set = MESHLET_GEOMETRY_SET, binding = 1) readonly buffer Meshlets { MeshletDesc meshlets[]; };
layout(std430, set = MESHLET_GEOMETRY_SET, binding = 2) readonly buffer VertIdx { uint vertIndices[]; };
layout(std430, set = MESHLET_GEOMETRY_SET, binding = 3) readonly buffer PrimIdx { uint primPacked[]; };

// The visibility number of a triangle; the buffer stores it plus one, so 0 is empty.
uint PackVisibility(uint meshlet, uint instance, uint triangle) {
    return ((meshlet & 0xFFFFu) << 16) | ((instance & 0xFFu) << 8) | (triangle & 0xFFu);
}
