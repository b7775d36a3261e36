#pragma once
// Value types and enumerations passed through the device-layer interfaces.

#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace zorv::rhi {

class IRHIShaderModule;
class IRHIBuffer;
class IRHIAccelerationStructure;

// Texture and attachment formats shared by textures, pipelines and the swap chain.
enum class Format : uint32_t {
    Undefined = 0,
    R8G8B8A8_UNORM = 1,
    R8G8B8A8_SRGB = 2,
    B8G8R8A8_UNORM = 3,
    B8G8R8A8_SRGB = 4,
    R32_SFLOAT = 5,
    R32G32_SFLOAT = 6,
    R32G32B32_SFLOAT = 7,
    R16G16_SFLOAT = 8,
    R16G16B16A16_SFLOAT = 9,
    R32G32B32A32_SFLOAT = 10,
    R32_UINT = 11,
    R32G32B32A32_UINT = 12,
    D32_SFLOAT = 13,
    D24_UNORM_S8_UINT = 14,
    BC7_UNORM = 15,
    BC7_SRGB = 16,
    ASTC_4x4_UNORM = 17,
    ASTC_4x4_SRGB = 18,
    ASTC_6x6_UNORM = 19,
    ASTC_6x6_SRGB = 20,
    ASTC_8x8_UNORM = 21,
    ASTC_8x8_SRGB = 22,
    ETC2_R8G8B8A8_UNORM = 23,
    ETC2_R8G8B8A8_SRGB = 24,
};

struct Extent2D {
    uint32_t width = 0;
    uint32_t height = 0;
};

// 0 Load, 1 Clear, anything else DontCare.
namespace LoadOp {
enum : uint32_t { Load = 0, Clear = 1, DontCare = 2 };
}
// 0 Store, anything else DontCare.
namespace StoreOp {
enum : uint32_t { Store = 0, DontCare = 1 };
}

struct ColorAttachmentDesc {
    VkImageView view = VK_NULL_HANDLE;
    uint32_t loadOp = LoadOp::Clear;
    uint32_t storeOp = StoreOp::Store;
    float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct Viewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 1.0f;
};

struct Rect2D {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

namespace ImageLayout {
enum : uint32_t {
    Undefined = 0,
    ColorAttachment = 1,
    DepthStencilAttachment = 2,
    ShaderReadOnly = 3,
    TransferSrc = 4,
    TransferDst = 5,
    PresentSrc = 6,
    General = 7,
};
}

namespace PipelineStageFlags {
enum : uint32_t {
    TopOfPipe = 0x1,
    ColorAttachmentOutput = 0x2,
    BottomOfPipe = 0x4,
    Transfer = 0x8,
    FragmentShader = 0x10,
};
}

namespace AccessFlags {
enum : uint32_t {
    ColorAttachmentWrite = 0x1,
    ColorAttachmentRead = 0x2,
    MemoryRead = 0x4,
    MemoryWrite = 0x8,
};
}

struct ImageBarrierDesc {
    VkImage image = VK_NULL_HANDLE;
    uint32_t oldLayout = ImageLayout::Undefined;
    uint32_t newLayout = ImageLayout::Undefined;
    uint32_t srcStages = 0;
    uint32_t dstStages = 0;
    uint32_t srcAccess = 0;
    uint32_t dstAccess = 0;
};

namespace BufferUsage {
enum : uint32_t {
    Vertex = 0x1,
    Index = 0x2,
    Uniform = 0x4,
    Storage = 0x8,
    Indirect = 0x10,
    DeviceAddress = 0x20,
    AccelerationStructureInput = 0x40,
    AccelerationStructureStorage = 0x80,
    ShaderBindingTable = 0x100,
    DeviceLocal = 0x200,
};
}

namespace ShaderStage {
enum : uint32_t { Vertex = 1, Fragment = 2, Compute = 4, Mesh = 8, Task = 16 };
}

// Pipeline state enumerations: the numbers of the Vulkan enumerations they stand for.
namespace PrimitiveTopology {
enum : uint32_t { PointList = 0, LineList = 1, LineStrip = 2, TriangleList = 3, TriangleStrip = 4 };
}
namespace CullMode {
enum : uint32_t { None = 0, Front = 1, Back = 2, FrontAndBack = 3 };
}
namespace FrontFace {
enum : uint32_t { CounterClockwise = 0, Clockwise = 1 };
}
namespace CompareOp {
enum : uint32_t { Never = 0, Less = 1, Equal = 2, LessOrEqual = 3, Greater = 4, NotEqual = 5, GreaterOrEqual = 6, Always = 7 };
}
namespace BlendFactor {
enum : uint32_t {
    Zero = 0,
    One = 1,
    SrcColor = 2,
    OneMinusSrcColor = 3,
    DstColor = 4,
    OneMinusDstColor = 5,
    SrcAlpha = 6,
    OneMinusSrcAlpha = 7,
    DstAlpha = 8,
    OneMinusDstAlpha = 9,
};
}
namespace BlendOp {
enum : uint32_t { Add = 0, Subtract = 1, ReverseSubtract = 2, Min = 3, Max = 4 };
}

struct VertexBindingDesc {
    uint32_t binding = 0;
    uint32_t stride = 0;
    bool perInstance = false;
};

struct VertexAttributeDesc {
    uint32_t location = 0;
    uint32_t binding = 0;
    uint32_t format = 0;  // Format
    uint32_t offset = 0;
};

struct GraphicsPipelineDesc {
    IRHIShaderModule* vertexShader = nullptr;
    IRHIShaderModule* fragmentShader = nullptr;
    // A mesh shader (and optionally a task shader) replaces the vertex shader
    // and the vertex input; refused on devices without the feature.
    IRHIShaderModule* meshShader = nullptr;
    IRHIShaderModule* taskShader = nullptr;
    std::vector<VertexBindingDesc> vertexBindings;
    std::vector<VertexAttributeDesc> vertexAttributes;
    uint32_t topology = PrimitiveTopology::TriangleList;
    uint32_t cullMode = CullMode::None;
    uint32_t frontFace = FrontFace::CounterClockwise;
    bool wireframe = false;
    bool shadingRate = false;
    bool depthTest = false;
    bool depthWrite = false;
    uint32_t depthCompare = CompareOp::Less;
    bool blendEnable = false;
    uint32_t srcColorBlend = BlendFactor::One;
    uint32_t dstColorBlend = BlendFactor::Zero;
    uint32_t colorBlendOp = BlendOp::Add;
    uint32_t srcAlphaBlend = BlendFactor::One;
    uint32_t dstAlphaBlend = BlendFactor::Zero;
    uint32_t alphaBlendOp = BlendOp::Add;
    uint32_t colorFormats[4] = {0, 0, 0, 0};  // Format; 0 marks an unused slot
    uint32_t depthFormat = 0;              // Format; 0 means no depth attachment
    std::vector<VkDescriptorSetLayout> setLayouts;
    // The fragment shader's specialisation constants: entry i gives constant_id i.
    std::vector<uint32_t> fragmentConstants;
};

struct ComputePipelineDesc {
    IRHIShaderModule* shader = nullptr;
    std::vector<VkDescriptorSetLayout> setLayouts;
};

// Triangles for a bottom-level acceleration structure: positions as three
// floats at the start of each vertex, 32-bit indices. Both buffers need
// BufferUsage::AccelerationStructureInput.
struct AccelerationStructureGeometry {
    IRHIBuffer* vertexBuffer = nullptr;
    uint64_t vertexOffset = 0;  // bytes
    uint32_t vertexStride = 12;
    uint32_t vertexCount = 0;
    IRHIBuffer* indexBuffer = nullptr;
    uint64_t indexOffset = 0;  // bytes
    uint32_t indexCount = 0;
    bool opaque = true;
};

// One placement of a bottom-level structure in a top-level one; the backend
// writes it, with the bottom level's device address, as the instance record a
// top-level build reads.
struct AccelerationStructureInstance {
    float transform[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};  // row-major 3x4
    uint32_t customIndex = 0;  // 24 bits, gl_InstanceCustomIndexEXT / rayQueryGetIntersectionInstanceCustomIndexEXT
    uint8_t mask = 0xFF;
};

// Why an acceleration structure could not be made, for a caller that reports
// the failure in its own words (the device then logs nothing).
struct AccelerationStructureFailure {
    enum class Step : uint8_t {
        None,
        Unsupported,  // the device has no acceleration structures
        Input,        // the geometry or the instance limit was refused
        Storage,      // the storage buffer could not be created
        Create,       // vkCreateAccelerationStructureKHR failed
        Scratch,      // the build scratch could not be created
        Build,        // the build did not complete on the device
    };
    Step step = Step::None;
    std::string cause;  // the device's own sentence, without the operation
};

// One prepared mip level; entry k of a list is level k.
struct TextureMipData {
    const void* data = nullptr;
    uint64_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    Format format = Format::R8G8B8A8_SRGB;
    bool generateMips = false;
    const void* pixels = nullptr;  // level 0, tightly packed 4-byte texels
    const TextureMipData* mips = nullptr;
    uint32_t mipCount = 0;
    uint8_t filter = 1;       // 0 nearest, 1 linear, 2 linear with linear mip blending
    uint8_t addressMode = 0;  // 0 repeat, 1 clamp to edge, 2 mirrored repeat
};

}  // namespace zorv::rhi
