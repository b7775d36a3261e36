// The push block of the meshlet task, mesh and visibility stages (208 bytes).
layout(push_constant) uniform PushData {
    mat4 mvp;
    vec4 color;               // x: the model's largest axis scale, y > 0.5: cone culling allowed
    vec4 cameraModelPos;
    vec4 frustumModelPlanes[6];
    uint meshletTotalCount;
    uint colorize;
    uint instanceID;
    uint meshletBase;         // the slot's first meshlet in the shared table
} pc;

struct TaskPayload {
    uint meshletIndices[32];
};
