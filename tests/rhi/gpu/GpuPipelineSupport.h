/*
 * Gives pipeline tests their common steps: fixture source is read from disk, compiled to bytecode,
 * wrapped in a shader module of the test's device, and put into a pipeline description that holds
 * only raw pointers. The modules must therefore stay alive until the pipeline is created. The
 * render target and the triangle description use the same colour format, so a pipeline built from
 * one can draw into the other.
 */
#pragma once
// Shared by the pipeline tests: shader fixtures compiled by the engine's glslc
// front, and a colour target with its own tracked memory to draw into.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "GpuTestSupport.h"
#include "rhi/private/vulkan/vulkan_memory.h"
#include "rhi/private/vulkan/vulkan_shader_compiler.h"

namespace zorv::test {

// A fixture that can't be opened yields an empty string rather than an error. Binary mode keeps
// the bytes as they are on disk.
inline std::string ReadShaderFixture(const char* name) {
    std::ifstream in(std::string(ZORV_TEST_FIXTURES) + "/rhi/shaders/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A colour image to render into, with its own tracked memory.
struct RenderTarget {
    using VulkanDevice = rhi::vulkan::VulkanDevice;
    VulkanDevice* device = nullptr;
    VkImage image = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;

    // On failure this returns at once and leaves the handles made so far in place; the destructor
    // releases them, which is why device is stored before the first Vulkan call.
    bool Create(VulkanDevice* dev, uint32_t w, uint32_t h) {
        device = dev;
        VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = VK_FORMAT_R8G8B8A8_UNORM;
        info.extent = {w, h, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.tiling = VK_IMAGE_TILING_OPTIMAL;
        // Transfer source usage lets tests copy the drawn pixels out for checking.
        info.usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
        if (vkCreateImage(dev->device, &info, nullptr, &image) != VK_SUCCESS) return false;
        VkMemoryRequirements req{};
        vkGetImageMemoryRequirements(dev->device, image, &req);
        VkMemoryAllocateInfo alloc{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
        alloc.allocationSize = req.size;
        alloc.memoryTypeIndex =
            rhi::vulkan::FindMemoryType(dev->physicalDevice, req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        if (ZORV_TRACKED_ALLOCATE(dev->device, &alloc, nullptr, &memory) != VK_SUCCESS) return false;
        // Memory has to be bound before a view of the image can be created.
        vkBindImageMemory(dev->device, image, memory, 0);
        VkImageViewCreateInfo viewInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
        viewInfo.image = image;
        viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
        viewInfo.format = info.format;
        viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        return vkCreateImageView(dev->device, &viewInfo, nullptr, &view) == VK_SUCCESS;
    }
    // Teardown runs in reverse order of creation: the view refers to the image, and the image is
    // bound to the memory. The GPU must have finished with the target by then, so tests wait on
    // their fence first.
    ~RenderTarget() {
        if (!device) return;
        if (view) vkDestroyImageView(device->device, view, nullptr);
        if (image) vkDestroyImage(device->device, image, nullptr);
        if (memory) rhi::vulkan::TrackedFreeMemory(device->device, memory, nullptr);
    }
};

// A GPU test that compiles shader fixtures into modules of its device.
class ShaderFixtureTest : public GpuTest {
protected:
    std::unique_ptr<rhi::IRHIShaderModule> Compile(const char* fixture, uint32_t stage) {
        rhi::vulkan::ShaderCompiler compiler;
        rhi::vulkan::ShaderCompileResult r = compiler.CompileGLSL(ReadShaderFixture(fixture), stage);
        // A failed compile is recorded here with the fixture's name and gives null; gtest's ASSERT
        // macros can't be used in a function that returns a value, so callers assert on the
        // result.
        EXPECT_FALSE(r.bytecode.empty()) << fixture;
        if (r.bytecode.empty()) return nullptr;
        return device->CreateShaderModule(stage, reinterpret_cast<const uint32_t*>(r.bytecode.data()),
                                          r.bytecode.size());
    }
};

// The fixtures' triangle (a vec2 position per vertex) into one RGBA8 colour target.
inline rhi::GraphicsPipelineDesc TriangleDesc(rhi::IRHIShaderModule* vertex, rhi::IRHIShaderModule* fragment) {
    rhi::GraphicsPipelineDesc desc;
    desc.vertexShader = vertex;
    desc.fragmentShader = fragment;
    // The stride of 8 bytes is two 4-byte floats, matching the single R32G32 attribute at offset
    // 0.
    desc.vertexBindings = {{0, 8, false}};
    desc.vertexAttributes = {{0, 0, static_cast<uint32_t>(rhi::Format::R32G32_SFLOAT), 0}};
    desc.colorFormats[0] = static_cast<uint32_t>(rhi::Format::R8G8B8A8_UNORM);
    return desc;
}

}  // namespace zorv::test
