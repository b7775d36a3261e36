// The GPU particle pool: seeding on the CPU, simulation and drawing on the GPU.

#include "rhi/private/renderer/CommandNumbers.h"
#include "rhi/private/renderer/GpuParticlePass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "effects/VFXAsset.h"
#include "rhi/private/renderer/PrimitiveShapes.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ScreenAxes.h"
#include "rhi/private/vulkan/vulkan_device.h"
#include "rhi/private/vulkan/vulkan_image_barrier.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
constexpr VkDescriptorType kSampler = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
constexpr VkImageLayout kDepthRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
// vkCmdPushConstants has to name every stage of the layout range it writes, so this mask covers
// both stages of the draw.
constexpr VkShaderStageFlags kPushStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
// Seconds advanced by one recorded simulation. SeedRange uses the same step for its drag, so
// seeded velocities follow the step length that the compute shader is given.
constexpr float kStep = 1.0f / 60.0f;

// Pushed to the compute shader as raw bytes: four 4-byte members without gaps, so their order and
// types are part of the contract with the shader.
struct SimParams {
    float deltaTime;
    uint32_t particleCount;
    uint32_t frameSeed;
    uint32_t emitterCount;
};

// The pads put each vec3 on a 16-byte boundary, as shader blocks need: cameraRight sits at 64,
// cameraUp at 80, stretch at 96 and softRange at 100, 104 bytes in all. That stays below the 128
// bytes of push constants every Vulkan device offers.
struct DrawPushConstants {
    glm::mat4 viewProjection;
    glm::vec3 cameraRight;
    float pad0;
    glm::vec3 cameraUp;
    float pad1;
    float stretch;
    float softRange;
};
static_assert(sizeof(DrawPushConstants) == 104);

uint32_t Fmt(Format f) { return static_cast<uint32_t>(f); }

std::string Float(float v) {
    // The longest finite float fits exactly: a sign, 39 digits, the point, 6 decimals and the
    // terminator make 48 characters.
    char text[48];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(v));
    return text;
}

using Args = std::vector<std::string>;

using detail::ToFloat;
using detail::ToInt;

// Added to the module positions of both VFX commands. EmberJet's box is centred on (-1.3, 0, 0),
// so it emits around (-1.3, 1, -1).
const glm::vec3 kVFXOrigin{0.0f, 1.0f, -1.0f};

// The demo of r.particles.gpu.vfx.multi: an ember jet left and a plasma jet right of the origin.
VFXSystemAsset TwoJetSystem() {
    struct Jet {
        const char* name;
        float lifetime;
        glm::vec3 posA, posB, velA, velB;
        float gravity, drag;
        glm::vec4 colorA, colorB;
        float sizeA, sizeB;
    };
    const Jet jets[] = {
        {"EmberJet", 1.8f, {-1.4f, -0.05f, -0.1f}, {-1.2f, 0.05f, 0.1f}, {-1.0f, 3.0f, -1.0f}, {1.0f, 6.0f, 1.0f}, -7.0f, 0.3f,
         {1.0f, 0.5f, 0.1f, 1.0f}, {0.8f, 0.1f, 0.05f, 0.0f}, 0.18f, 0.0f},
        {"PlasmaJet", 2.2f, {1.2f, -0.05f, -0.1f}, {1.4f, 0.05f, 0.1f}, {-1.5f, 3.5f, -1.5f}, {1.5f, 6.5f, 1.5f}, -3.0f, 0.5f,
         {0.3f, 0.8f, 1.0f, 1.0f}, {0.1f, 0.2f, 0.9f, 0.0f}, 0.12f, 0.22f},
    };
    VFXSystemAsset system;
    for (const Jet& j : jets) {
        VFXEmitterDef e;
        e.name = j.name;
        e.maxParticles = 400;
        e.defaultLifetime = j.lifetime;
        // Appends one module of the given type, with its fields set by the callback. It holds e by
        // reference, so every call has to come before e is moved into the system.
        auto add = [&e](uint8_t type, auto&& fill) {
            VFXModule m;
            m.type = type;
            fill(m);
            e.modules.push_back(m);
        };
        // The modules share one set of generic fields, and the type decides what they mean.
        // ConvertVFXEmitter reads the same fields back, so both places must agree on them.
        add(VFXModuleType::InitialPosition, [&](VFXModule& m) { m.vecA = j.posA, m.vecB = j.posB; });
        add(VFXModuleType::InitialVelocity, [&](VFXModule& m) { m.vecA = j.velA, m.vecB = j.velB; });
        add(VFXModuleType::Gravity, [&](VFXModule& m) { m.scalarA = j.gravity; });
        add(VFXModuleType::Drag, [&](VFXModule& m) { m.scalarA = j.drag; });
        add(VFXModuleType::ColorOverLife, [&](VFXModule& m) { m.colorA = j.colorA, m.colorB = j.colorB; });
        add(VFXModuleType::SizeOverLife, [&](VFXModule& m) { m.scalarA = j.sizeA, m.scalarB = j.sizeB; });
        system.emitters.push_back(std::move(e));
    }
    return system;
}

}  // namespace

// Builds everything in dependency order and sets ready only at the end, which is what the seeding
// and recording methods test. A failure returns early and leaves the objects made so far in the
// members, where Destroy releases them.
bool GpuParticlePass::Create(RendererCore& r) {
    vulkan::VulkanDevice* vk = r.vk;
    if (!vk || !r.device) return false;
    particleBuffer = r.device->CreateBuffer(BufferUsage::Storage, kGpuParticlePool * sizeof(GpuParticle), nullptr);
    if (!particleBuffer) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: SSBO create failed");
        return false;
    }
    // The pool gets defined contents before a shader can read it. Nothing is simulated or drawn
    // from it while settings.count is 0.
    std::vector<GpuParticle> dead(kGpuParticlePool);
    particleBuffer->UpdateData(dead.data(), dead.size() * sizeof(GpuParticle), 0);
    // One emitter buffer for each frame in flight: RecordSimulation rewrites the current frame's
    // buffer while the GPU may still be reading another frame's.
    for (auto& buffer : emitterBuffers) {
        buffer = r.device->CreateBuffer(BufferUsage::Storage, kGpuEmitterSlots * sizeof(GPUEmitterParams), nullptr);
        if (!buffer) {
            core::Log<"Rendering">(LogLevel::Warning, "GPU particles: emitter SSBO create failed");
            return false;
        }
    }
    // Compute and draw share this layout, so a single set per frame serves both pipelines. Binding
    // 0 is the pool, written by compute and read by the vertex shader, 1 is the depth copy for the
    // fragment shader, and 2 holds the emitters.
    setLayout = detail::CreateSetLayout(
        vk, {{0, kStorage, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_COMPUTE_BIT},
             {1, kSampler, VK_SHADER_STAGE_FRAGMENT_BIT},
             {2, kStorage, VK_SHADER_STAGE_COMPUTE_BIT}});
    if (!setLayout) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: set layout failed");
        return false;
    }
    {
        // The module is needed only while the pipeline is being created, so it may go at the end
        // of this block.
        std::unique_ptr<IRHIShaderModule> sim =
            detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::GpuParticleSim, ShaderStage::Compute);
        if (!sim) {
            core::Log<"Rendering">(LogLevel::Warning, "GPU particles: sim shader failed");
            return false;
        }
        simPipeline = detail::CreateComputePipeline(vk, sim.get(), {setLayout});
        if (!simPipeline) {
            core::Log<"Rendering">(LogLevel::Warning, "GPU particles: sim pipeline failed");
            return false;
        }
    }
    for (uint32_t f = 0; f < kFramesInFlight; ++f) {
        sets[f] = r.AllocateSet(setLayout);
        if (!sets[f]) {
            core::Log<"Rendering">(LogLevel::Warning, "GPU particles: descriptor set alloc failed");
            return false;
        }
        // Every set points at the same pool but at its own frame's emitter buffer. Binding 1 stays
        // unwritten here, because CreateDepthCopy fills it.
        detail::WriteBuffers(vk, sets[f],
                             {{0, kStorage, particleBuffer.get(), VK_WHOLE_SIZE},
                              {2, kStorage, emitterBuffers[f].get(), VK_WHOLE_SIZE}});
    }
    // Has to follow the set allocation, since it writes the new image view into binding 1 of every
    // set.
    if (!CreateDepthCopy(r)) return false;
    vertexShader = detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::GpuParticleVert, ShaderStage::Vertex);
    fragmentShader =
        detail::CreateBuiltinShaderModule(r.device.get(), BuiltinShader::GpuParticleSoftFrag, ShaderStage::Fragment);
    if (!vertexShader || !fragmentShader) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: draw shaders missing");
        return false;
    }
    GraphicsPipelineDesc desc;
    desc.vertexShader = vertexShader.get();
    desc.fragmentShader = fragmentShader.get();
    desc.cullMode = CullMode::None;
    // Scene geometry in front hides particles, but particles write no depth and so never hide each
    // other.
    desc.depthTest = true;
    desc.depthWrite = false;
    desc.depthCompare = CompareOp::Less;
    // Additive blending: the colour times its alpha is added to what is already there, so a red of
    // 1.5 at alpha 0.5 adds 0.75. Sums do not depend on order, which is why the particles need no
    // sorting.
    desc.blendEnable = true;
    desc.srcColorBlend = BlendFactor::SrcAlpha;
    desc.dstColorBlend = BlendFactor::One;
    desc.srcAlphaBlend = BlendFactor::One;
    desc.dstAlphaBlend = BlendFactor::One;
    // These formats must match the attachments of the scene rendering that is open when RecordDraw
    // runs. The float target can hold the seeded red of 1.5, which is above 1.
    desc.colorFormats[0] = Fmt(Format::R16G16B16A16_SFLOAT);
    desc.colorFormats[1] = Fmt(Format::R8G8B8A8_UNORM);
    desc.depthFormat = Fmt(Format::D32_SFLOAT);
    desc.setLayouts = {setLayout};
    drawPipeline = r.device->CreateGraphicsPipeline(desc);
    if (!drawPipeline) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: draw pipeline failed");
        return false;
    }
    ready = true;
    core::Log<"Rendering">(LogLevel::Info, "GPU particles ready (pool {} particles)", kGpuParticlePool);
    // Comes last, so the commands exist only for a pass that was built completely.
    RegisterCommands(r);
    return true;
}

// The commands go first, because their handlers hold this pass and the renderer. The pipelines
// then go before the set layout they were built with. It also works after a Create that stopped
// halfway.
void GpuParticlePass::Destroy(RendererCore& r) {
    UnregisterCommands();
    ready = false;
    drawPipeline.reset();
    vertexShader.reset();
    fragmentShader.reset();
    simPipeline.reset();
    sets = {};  // they go back with the renderer's pool
    detail::DestroySetLayout(r.vk, setLayout);
    for (auto& buffer : emitterBuffers) buffer.reset();
    particleBuffer.reset();
    detail::DestroyGpuImage(r.vk, depthCopy);
    // Empties the pool state, so a later Create does not simulate or draw particles that were
    // never seeded. The other settings keep their values.
    settings.count = 0;
    emittersFromVFX = false;
    vfxEmitterCount = 0;
}

// Expects the new render size to be in the renderer already, as CreateDepthCopy reads it from
// there. Once ready has become false, further calls return at the top and only Create can start
// the pass again.
void GpuParticlePass::Resize(RendererCore& r) {
    if (!ready) return;
    detail::DestroyGpuImage(r.vk, depthCopy);
    // The sets would point at a destroyed view: without a new copy the pass stops.
    if (!CreateDepthCopy(r)) ready = false;
}

// Makes the sampled depth image at render size, moves it to its reading layout and binds it in all
// sets. On false the pass has no usable copy, and both callers treat that as a failure of the
// pass.
bool GpuParticlePass::CreateDepthCopy(RendererCore& r) {
    if (!r.depthSampler) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: scene depth copy failed: no depth sampler");
        return false;
    }
    detail::ImageSpec spec;
    spec.format = VK_FORMAT_D32_SFLOAT;
    // Vulkan does not accept an image with a zero extent, so a size of 0x0 becomes 1x1.
    spec.width = std::max(r.renderWidth, 1u);
    spec.height = std::max(r.renderHeight, 1u);
    spec.usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    spec.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    spec.debugName = "ParticleSceneDepth";
    spec.tag = "RHI/ParticleSceneDepth";
    // D32 takes 4 bytes per texel, so 1920x1080 counts as 8,294,400 bytes. The cast widens the
    // product before it can overflow 32 bits.
    spec.trackedBytes = static_cast<uint64_t>(spec.width) * spec.height * 4;
    if (!detail::CreateGpuImage(r.vk, spec, depthCopy)) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: scene depth copy failed: image create ({}x{})",
                               spec.width, spec.height);
        return false;
    }
    // Bound on every draw, so it must be readable before its first copy.
    VkImage image = depthCopy.image;
    // Starting from the undefined layout discards the contents, which is fine for a new image.
    // RecordDepthCopy later relies on finding it in kDepthRead, and returns it to that layout
    // after each copy.
    const bool moved = detail::SubmitOneTime(r.vk, [image](VkCommandBuffer cmd) {
        vulkan::RecordImageBarrier(cmd,
            {image, VK_IMAGE_LAYOUT_UNDEFINED, kDepthRead, 0, VK_ACCESS_SHADER_READ_BIT,
             {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1}},
            VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT);
    });
    if (!moved) {
        core::Log<"Rendering">(LogLevel::Warning, "GPU particles: scene depth copy failed: layout transition");
        detail::DestroyGpuImage(r.vk, depthCopy);
        return false;
    }
    // The sets of all frames in flight are rewritten at once, so no submitted frame may still be
    // using them.
    for (VkDescriptorSet set : sets) {
        detail::WriteImages(r.vk, set, {{1, kSampler, depthCopy.view, r.depthSampler, kDepthRead}});
    }
    return true;
}

// Copies the scene depth so that the particles can sample it while the real depth buffer stays
// attached for testing. Call it with the scene rendering open. On true that rendering was closed
// and opened again; on false nothing was recorded and it is still open.
bool GpuParticlePass::RecordDepthCopy(RendererCore& r, VkCommandBuffer cmd) {
    // The copy is texel for texel, so both images need the same size. On a mismatch RecordDraw
    // falls back to hard edges for this frame.
    if (!r.depthTarget.image || !depthCopy.image || depthCopy.width != r.depthTarget.width ||
        depthCopy.height != r.depthTarget.height) {
        return false;
    }
    // Vulkan allows no image copy inside a rendering instance, so it is ended here and started
    // again below.
    vkCmdEndRendering(cmd);
    const VkImageSubresourceRange range{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    // The depth target must finish its writes before it is read, and the copy must finish being
    // sampled before it is overwritten. Both transitions go into one barrier call, which is why
    // its source stages include the depth tests and the fragment shader.
    const vulkan::ImageTransition toCopy[2] = {
        {r.depthTarget.image, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT, range},
        // The previous frame's particles may still read the copy.
        {depthCopy.image, kDepthRead, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_SHADER_READ_BIT,
         VK_ACCESS_TRANSFER_WRITE_BIT, range}};
    vulkan::RecordImageBarriers(cmd, toCopy,
                                VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                                VK_PIPELINE_STAGE_TRANSFER_BIT);
    VkImageCopy region{};
    region.srcSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
    region.dstSubresource = region.srcSubresource;
    region.extent = {depthCopy.width, depthCopy.height, 1};
    vkCmdCopyImage(cmd, r.depthTarget.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, depthCopy.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    // Undoes both transitions: the depth target becomes an attachment again and the copy becomes
    // readable by the fragment shader, which now has to wait for the transfer's write.
    const vulkan::ImageTransition back[2] = {
        // The copy only read it.
        vulkan::Reversed(toCopy[0], 0,
                         VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT),
        vulkan::Reversed(toCopy[1], VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT)};
    // The colour written so far is loaded again by the reopened rendering.
    vulkan::RecordImageBarriers(cmd, back, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                                    VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                                {VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
                                 VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT});
    // Loading keeps the scene drawn so far; a clear here would wipe it just before the particles
    // are added.
    r.BeginSceneRendering(VK_ATTACHMENT_LOAD_OP_LOAD);
    return true;
}

// Describes the whole pool as one emitter taken from the console settings. RecordSimulation calls
// it again for each frame without VFX emitters, so a changed setting reaches the GPU without a new
// seed.
GPUEmitterParams GpuParticlePass::BuildDefaultEmitter() const {
    const GpuParticleSettings& s = settings;
    GPUEmitterParams e;
    e.emitterOrigin = s.origin;
    e.gravity = s.gravity;
    e.emitterSize = s.size;
    e.drag = s.drag;
    e.attractorPos = s.attractorPos;
    e.attractorStrength = s.attractorStrength;
    e.coneAxis = s.coneAxis;
    e.coneAngle = s.coneAngle;
    e.curlStrength = s.curl;
    e.speedMin = s.speedMin;
    e.speedMax = s.speedMax;
    // A negative shape is raised to 0 first, since -1 would turn into 4294967295 as an unsigned
    // number.
    e.emitterShape = static_cast<uint32_t>(std::max(s.shape, 0));
    // Bit 1 turns on colour over life and bit 2 size over life, so both together give 3.
    // ConvertVFXEmitter sets the same bits.
    e.modeFlags = (s.colorOverLife ? 1u : 0u) | (s.sizeOverLife ? 2u : 0u);
    e.colorStart = PackColorRGBA8(s.colorStart);
    e.colorEnd = PackColorRGBA8(s.colorEnd);
    e.sizeStart = s.sizeStart;
    e.sizeEnd = s.sizeEnd;
    e.particleStart = 0;
    e.particleCount = s.count;
    e.lifetime = s.lifetime;
    return e;
}

// Replaces the whole field with count particles of the default emitter, limited to the pool size,
// and drops any VFX emitters. A count of 0 clears the field without touching the buffer, because
// simulation and drawing both stop at a zero count.
uint32_t GpuParticlePass::Seed(RendererCore& r, uint32_t count) {
    count = std::min(count, kGpuParticlePool);
    settings.count = count;
    emittersFromVFX = false;
    if (!ready || count == 0) return count;
    std::vector<GpuParticle> particles(count);
    SeedRange(BuildDefaultEmitter(), particles);
    Upload(r, particles);
    return count;
}

// Fills only the emitter's own slice, from particleStart for particleCount entries, so several
// emitters can share one vector. An empty slice, or one that would run past the end, leaves the
// vector as it is.
void GpuParticlePass::SeedRange(const GPUEmitterParams& em, std::vector<GpuParticle>& particles) {
    const uint32_t count = em.particleCount;
    if (count == 0 || em.particleStart + count > particles.size()) return;
    // A fixed generator: the same command gives the same field every run.
    std::mt19937 rng(0x5EEDu + em.particleStart);
    // Every random value below comes from this one sequence. Adding, removing or moving a draw
    // shifts all later ones and changes the whole field. The seed includes particleStart, so
    // emitters starting at 0 and 400 do not get the same pattern.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A zero axis cannot be normalized and would spread NaN through every particle, so it falls
    // back to straight up.
    glm::vec3 axis = glm::length(em.coneAxis) > 1e-6f ? glm::normalize(em.coneAxis) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The cross product below vanishes when both vectors are parallel, so an axis close to
    // vertical takes X as its helper. The vectors t, axis and b then form a perpendicular unit
    // frame around the cone.
    const glm::vec3 up0 = std::fabs(axis.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 t = glm::normalize(glm::cross(up0, axis));
    const glm::vec3 b = glm::cross(axis, t);
    for (uint32_t i = 0; i < count; ++i) {
        GpuParticle& p = particles[em.particleStart + i];
        // An evenly drawn cosine spreads directions evenly over the cone's cap, where an evenly
        // drawn angle would crowd them at the axis. For 60 degrees the cosine runs from 0.5 to 1,
        // and a draw of 0.5 gives 0.75 with a sine of about 0.66. Angle 0 gives the axis itself,
        // 180 degrees the whole sphere.
        const float cosT = glm::mix(std::cos(em.coneAngle), 1.0f, unit(rng));
        // Rounding can push the square slightly above 1, and the max keeps the root from becoming
        // NaN.
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = 6.2831853f * unit(rng);
        const glm::vec3 dir = t * (sinT * std::cos(phi)) + axis * cosT + b * (sinT * std::sin(phi));
        const glm::vec3 velocity = dir * glm::mix(em.speedMin, em.speedMax, unit(rng));
        glm::vec3 offset(0.0f);
        // Shape 0 starts at the origin point, 1 inside a sphere scaled per axis by emitterSize,
        // and other values inside a box with emitterSize as half extents. The cube root spreads
        // the radii evenly by volume: a draw of 0.125 lands at half the radius. The small offset
        // keeps a zero vector away from normalize.
        if (em.emitterShape != 0) {
            const glm::vec3 rnd(unit(rng) * 2.0f - 1.0f, unit(rng) * 2.0f - 1.0f, unit(rng) * 2.0f - 1.0f);
            offset = em.emitterShape == 1 ? glm::normalize(rnd + 1e-4f) * em.emitterSize * std::cbrt(unit(rng))
                                          : rnd * em.emitterSize;
        }
        // With no lifetime set, each particle draws its own between 3.6 and 4.4 seconds. The age
        // below takes the middle of its share: with 4 particles and a life of 2 the ages are 0.25,
        // 0.75, 1.25 and 1.75, so none starts at or past its end.
        const float life = em.lifetime > 0.0f ? em.lifetime : 3.6f + 0.8f * unit(rng);
        // Ages spread over one lifetime, so the field is steady from the first frame.
        const float age = life * (float(i) + 0.5f) / float(count);
        // Drag is a factor per step, raised to the number of steps already lived. A drag of 0.3
        // keeps 0.995 per step, so after 1 second, or 60 steps, about 74 percent of the launch
        // velocity is left. The max stops a drag above 60 from making the base negative.
        glm::vec3 v = velocity * std::pow(std::max(0.0f, 1.0f - em.drag * kStep), age / kStep);
        v.y += em.gravity * age;
        const glm::vec3 position =
            em.emitterOrigin + offset + velocity * age + glm::vec3(0.0f, 0.5f * em.gravity * age * age, 0.0f);
        const float size = 0.07f + 0.06f * unit(rng);
        // The age travels in w beside the position, and the lifetime in w beside the velocity.
        p.positionAge = glm::vec4(position, age);
        p.velocityLife = glm::vec4(v, life);
        p.color = glm::vec4(1.5f, 0.55f + 0.35f * unit(rng), 0.12f + 0.22f * unit(rng), 1.0f);
        // Holds the size, a rotation in radians over a full turn, 1 for a living particle, and the
        // seeded size once more.
        p.sizeRotAlive = glm::vec4(size, 6.2831853f * unit(rng), 1.0f, size);
    }
}

void GpuParticlePass::Upload(RendererCore& r, const std::vector<GpuParticle>& particles) {
    // The next dispatch starts again from seed 0, so a repeated command also repeats the seeds
    // given to the simulation.
    settings.frameSeed = 0;
    // Frames in flight simulate and draw the pool: it changes only once they are done.
    r.device->WaitIdle();
    // Writes from the front of the pool. Entries past the vector keep their old data but are not
    // drawn, because settings.count is the instance count.
    particleBuffer->UpdateData(particles.data(), particles.size() * sizeof(GpuParticle), 0);
}

// Starts from defaults and then applies the modules in list order, so a later module of the same
// type replaces an earlier one. The caller still has to set particleStart and particleCount.
GPUEmitterParams GpuParticlePass::ConvertVFXEmitter(const VFXEmitterDef& emitter, const glm::vec3& origin) {
    GPUEmitterParams e;
    e.emitterOrigin = origin;
    e.coneAxis = {0.0f, 1.0f, 0.0f};
    e.coneAngle = 0.0f;
    // The floor keeps the lifetime above 0, which SeedRange would otherwise take as a request for
    // random lifetimes.
    e.lifetime = std::max(emitter.defaultLifetime, 0.001f);
    e.colorStart = e.colorEnd = PackColorRGBA8(glm::vec4(1.0f));
    e.sizeStart = e.sizeEnd = 0.1f;
    e.modeFlags = 2u;  // a VFX particle keeps its size unless a module changes it
    glm::vec4 initialColor(1.0f);
    bool colorOverLife = false;
    for (const VFXModule& m : emitter.modules) {
        switch (m.type) {
        case VFXModuleType::InitialPosition: {
            // Turns two box corners, in either order, into a centre and half extents. EmberJet's
            // corners (-1.4, -0.05, -0.1) and (-1.2, 0.05, 0.1) give the centre (-1.3, 0, 0) and
            // the half extents (0.1, 0.05, 0.1). Equal corners become the point shape.
            const glm::vec3 half = glm::abs(m.vecB - m.vecA) * 0.5f;
            e.emitterOrigin = origin + (m.vecA + m.vecB) * 0.5f;
            e.emitterShape = glm::length(half) > 1e-6f ? 2u : 0u;
            e.emitterSize = half;
            break;
        }
        case VFXModuleType::InitialVelocity: {
            // The velocity box as a cone around its centre, its speeds from the box's reach.
            const glm::vec3 mid = (m.vecA + m.vecB) * 0.5f;
            // Half the box diagonal. EmberJet's corners (-1, 3, -1) and (1, 6, 1) have the centre
            // (0, 4.5, 0) and a spread of about 2.06. That makes an upward cone of about 24.6
            // degrees with speeds from about 3.47 to 5.53.
            const float spread = glm::length(m.vecB - m.vecA) * 0.5f;
            const float speed = glm::length(mid);
            e.coneAxis = speed > 1e-6f ? mid / speed : glm::vec3(0.0f, 1.0f, 0.0f);
            // A box centred on zero has no main direction, so its cone opens to the whole sphere.
            e.coneAngle = speed > 1e-6f ? std::min(std::atan2(spread, speed), 3.14159265f) : 3.14159265f;
            e.speedMin = std::max(speed - spread * 0.5f, 0.0f);
            e.speedMax = speed + spread * 0.5f;
            break;
        }
        // Kept aside until the loop ends, because ColorOverLife wins over it wherever the two
        // stand in the list.
        case VFXModuleType::InitialColor: initialColor = m.colorA; break;
        // Writes the same two fields as SizeOverLife, so of these two modules the later one in the
        // list decides the size.
        case VFXModuleType::InitialSize: e.sizeStart = e.sizeEnd = std::max(m.scalarA, 0.0f); break;
        case VFXModuleType::InitialLifetime: e.lifetime = std::max(m.scalarA, 0.001f); break;
        case VFXModuleType::Gravity: e.gravity = m.scalarA; break;
        case VFXModuleType::Drag: e.drag = std::max(m.scalarA, 0.0f); break;
        case VFXModuleType::ColorOverLife:
            colorOverLife = true;
            e.colorStart = PackColorRGBA8(m.colorA);
            e.colorEnd = PackColorRGBA8(m.colorB);
            break;
        case VFXModuleType::SizeOverLife:
            e.sizeStart = std::max(m.scalarA, 0.0f);
            e.sizeEnd = std::max(m.scalarB, 0.0f);
            break;
        default: break;  // the GPU emitter has no counterpart
        }
    }
    if (!colorOverLife) e.colorStart = e.colorEnd = PackColorRGBA8(initialColor);
    // The colour bit is set even without a ColorOverLife module. Start and end are then equal, so
    // the particle still takes its colour from the emitter.
    e.modeFlags |= 1u;
    return e;
}

// Packs the emitters one after another into the pool, seeds each slice and uploads them together.
// Returns the number of particles used, or 0 when the pass is not ready. A system without emitters
// leaves the count at 0 and so clears the field.
uint32_t GpuParticlePass::ApplyVFXSystem(RendererCore& r, const VFXSystemAsset& system, const glm::vec3& origin) {
    if (!ready) return 0;
    uint32_t used = 0, count = 0;
    for (const VFXEmitterDef& emitter : system.emitters) {
        // Emitters beyond the fixed number of slots are left out.
        if (count == kGpuEmitterSlots) break;
        GPUEmitterParams e = ConvertVFXEmitter(emitter, origin);
        e.particleStart = used;
        // An emitter gets at most what the earlier ones left. The two demo jets ask for 400 each,
        // so with enough room they start at 0 and 400. Once the pool is full, later emitters keep
        // their slot with 0 particles.
        e.particleCount = std::min(emitter.maxParticles, kGpuParticlePool - used);
        used += e.particleCount;
        vfxEmitters[count++] = e;
    }
    vfxEmitterCount = count;
    emittersFromVFX = true;
    settings.count = used;
    // Sized to the sum of the slices, so each of them passes the bounds test in SeedRange.
    std::vector<GpuParticle> particles(used);
    for (uint32_t i = 0; i < count; ++i) SeedRange(vfxEmitters[i], particles);
    if (used > 0) Upload(r, particles);
    return used;
}

// Advances the pool by one step in the current frame's command buffer. Record it before
// RecordDraw, which reads the result, and outside any rendering instance, where Vulkan allows no
// dispatch.
void GpuParticlePass::RecordSimulation(RendererCore& r) {
    if (!ready || settings.count == 0) return;
    const uint32_t f = r.frameIndex;
    const uint32_t emitterCount = std::max(EmitterCount(), 1u);
    // VFX emitters are sent as they were converted, so the console's emitter settings do not reach
    // the GPU while they are active. Only this frame's buffer is written.
    if (EmittersFromVFX()) {
        emitterBuffers[f]->UpdateData(vfxEmitters.data(), emitterCount * sizeof(GPUEmitterParams), 0);
    } else {
        const GPUEmitterParams emitter = BuildDefaultEmitter();
        emitterBuffers[f]->UpdateData(&emitter, sizeof(emitter), 0);
    }
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    // The previous frame's draw read the pool as vertex data.
    VkMemoryBarrier before{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Makes the uploads from the CPU visible, and holds the compute writes back until earlier
    // vertex shaders have finished reading the same pool.
    before.srcAccessMask = VK_ACCESS_HOST_WRITE_BIT | VK_ACCESS_SHADER_READ_BIT;
    before.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_HOST_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT,
                         VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, 0, 1, &before, 0, nullptr, 0, nullptr);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, detail::PipelineHandle(simPipeline.get()));
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(simPipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, layout, 0, 1, &sets[f], 0, nullptr);
    // The seed goes up after being read, so the first step after an upload gets 0 and the next one
    // 1.
    const SimParams push{kStep, settings.count, settings.frameSeed++, emitterCount};
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_COMPUTE_BIT, 0, sizeof(push), &push);
    // Rounds up to groups of 256: 800 particles need 4 groups, which cover 1024 indices. The
    // pushed particleCount gives the shader the real end. The 256 has to stay equal to the
    // shader's group size.
    vkCmdDispatch(cmd, (settings.count + 255) / 256, 1, 1);
    VkMemoryBarrier after{VK_STRUCTURE_TYPE_MEMORY_BARRIER};
    // Without this barrier the draw could read particles that the compute shader is still writing.
    after.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
    after.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_VERTEX_SHADER_BIT, 0, 1, &after, 0,
                         nullptr, 0, nullptr);
}

// Draws the pool on top of the scene. The scene rendering has to be open on entry, and it is open
// again on return, whether or not the depth was copied.
void GpuParticlePass::RecordDraw(RendererCore& r, const glm::mat4& viewProj) {
    if (!ready || settings.count == 0) return;
    const uint32_t f = r.frameIndex;
    VkCommandBuffer cmd = detail::CommandBufferHandle(r.frames[f].commandBuffer.get());
    IRHICommandBuffer* cb = r.frames[f].commandBuffer.get();
    // With no range nothing changes: the rendering stays open and the picture is the hard one.
    const bool soft = settings.softRange > 0.0f && RecordDepthCopy(r, cmd);
    // Bound after the depth copy, so these commands land in the rendering that is open by then.
    cb->BindPipeline(drawPipeline.get());
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(drawPipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &sets[f], 0, nullptr);
    // The axes that turn the quads to the screen come from the matrix itself, so no separate
    // camera is needed and they cannot disagree with it.
    const ScreenAxes axes = ScreenAxesInWorld(viewProj);
    DrawPushConstants push{};
    push.viewProjection = viewProj;
    push.cameraRight = axes.right;
    push.cameraUp = axes.up;
    push.stretch = settings.stretch;
    // A failed copy leaves old depth in the image, so the shader then gets range 0 and draws hard
    // edges.
    push.softRange = soft ? settings.softRange : 0.0f;
    vkCmdPushConstants(cmd, layout, kPushStages, 0, sizeof(push), &push);
    // Six vertices make the two triangles of one quad, and each particle is one instance: 800
    // particles run 4800 vertices. No vertex buffer is bound, because the vertex shader reads the
    // pool from binding 0.
    cb->Draw(6, settings.count, 0, 0);
    r.drawCalls += 1;
}

// The handlers keep pointers to this pass, its settings and the renderer, so all three must stay
// in place until UnregisterCommands has run. Handlers that take only the settings change values
// for later frames and do not seed again.
void GpuParticlePass::RegisterCommands(RendererCore& r) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    GpuParticleSettings& s = settings;
    console.RegisterCommand("r.particles.gpu", "Seed the GPU particle pool with a burst of <n> particles (0 = clear).",
                            [this, &r](const Args& args) -> std::string {
                                if (args.empty()) {
                                    return "r.particles.gpu = " + std::to_string(settings.count) + " particle(s)";
                                }
                                int n = 0;
                                if (!ToInt(args[0], n)) return "usage: r.particles.gpu <n>";
                                if (!ready) return "r.particles.gpu: GPU particles unavailable";
                                // A negative number counts as 0 and clears the field. The answer
                                // reports the count after the limit of the pool, which can be
                                // lower than the number typed.
                                const uint32_t count = Seed(r, static_cast<uint32_t>(std::max(n, 0)));
                                return "r.particles.gpu: " + std::to_string(count) + " particle(s)";
                            });
    console.RegisterCommand("r.particles.curl", "GPU particle curl-noise turbulence strength (0 = off).",
                            [&s](const Args& args) -> std::string {
                                if (!args.empty()) {
                                    float v = 0.0f;
                                    if (!ToFloat(args[0], v)) return "usage: r.particles.curl <strength>";
                                    s.curl = std::max(v, 0.0f);
                                }
                                return "r.particles.curl = " + Float(s.curl);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.shape", "GPU particle emitter shape: <0 point|1 sphere|2 box> [sx sy sz].",
                            [&s](const Args& args) -> std::string {
                                const char* usage = "usage: r.particles.shape <0|1|2> [sx sy sz]";
                                if (!args.empty()) {
                                    int shape = 0;
                                    if (!ToInt(args[0], shape)) return usage;
                                    s.shape = std::clamp(shape, 0, 2);
                                    // The size changes only when all three numbers are given; with
                                    // one or two of them only the shape is set.
                                    if (args.size() >= 4) {
                                        float x = 0.0f, y = 0.0f, z = 0.0f;
                                        if (!ToFloat(args[3], z)) return usage;
                                        s.size.z = z;
                                        if (!ToFloat(args[2], y)) return usage;
                                        s.size.y = y;
                                        if (!ToFloat(args[1], x)) return usage;
                                        s.size.x = x;
                                    }
                                }
                                return "r.particles.shape = " + std::to_string(s.shape);
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.attractor",
                            "GPU particle point attractor: <x y z> <strength> (+pull / -push, 0 = off).",
                            [&s](const Args& args) -> std::string {
                                const char* usage = "usage: r.particles.attractor <x y z> <strength>";
                                if (args.empty()) return "r.particles.attractor strength = " + Float(s.attractorStrength);
                                if (args.size() < 4) return usage;
                                glm::vec3 p;
                                float strength = 0.0f;
                                // All three coordinates are read into a temporary first, so a bad
                                // one leaves the old position whole.
                                if (!ToFloat(args[0], p.x) || !ToFloat(args[1], p.y) || !ToFloat(args[2], p.z)) return usage;
                                s.attractorPos = p;
                                if (!ToFloat(args[3], strength)) return usage;
                                s.attractorStrength = strength;
                                return "r.particles.attractor set (strength " + Float(s.attractorStrength) + ")";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.cone", "GPU particle launch cone: <ax ay az> <angleDeg> <speedMin> <speedMax>.",
                            [&s](const Args& args) -> std::string {
                                const char* usage = "usage: r.particles.cone <ax ay az> <angleDeg> <speedMin> <speedMax>";
                                if (args.size() < 6) return usage;
                                glm::vec3 axis;
                                if (!ToFloat(args[0], axis.x) || !ToFloat(args[1], axis.y) || !ToFloat(args[2], axis.z)) {
                                    return usage;
                                }
                                s.coneAxis = axis;
                                float angle = 0.0f, lo = 0.0f, hi = 0.0f;
                                if (!ToFloat(args[3], angle)) return usage;
                                // Degrees are limited to 0 to 180 and stored as radians, so 90
                                // becomes about 1.5708.
                                s.coneAngle = std::clamp(angle, 0.0f, 180.0f) * 0.017453292f;
                                if (!ToFloat(args[4], lo)) return usage;
                                s.speedMin = std::max(lo, 0.0f);
                                if (!ToFloat(args[5], hi)) return usage;
                                // The upper speed is raised to at least the lower one: 5 and 3
                                // become 5 and 5, so the range is never inverted.
                                s.speedMax = std::max(hi, s.speedMin);
                                return "r.particles.cone set";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.stretch", "GPU particle velocity-stretch factor (0 = round billboards).",
                            [&s](const Args& args) -> std::string {
                                float v = 0.0f;
                                if (args.empty() || !ToFloat(args[0], v)) return "usage: r.particles.stretch <factor>";
                                s.stretch = std::max(v, 0.0f);
                                return "r.particles.stretch set";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.soft", "GPU particle soft-fade distance vs scene depth (0 = hard / off).",
                            [&s](const Args& args) -> std::string {
                                float v = 0.0f;
                                if (args.empty() || !ToFloat(args[0], v)) return "usage: r.particles.soft <range>";
                                // A range of 0 makes RecordDraw skip the depth copy altogether,
                                // which also saves closing and reopening the rendering.
                                s.softRange = std::max(v, 0.0f);
                                return "r.particles.soft set";
                            }, core::ConsoleAccess::Content);
    console.RegisterCommand("r.particles.gpu.vfx", "Apply the default VFX system asset to the GPU particle path.",
                            [this, &r](const Args&) -> std::string {
                                if (!ready) return "GPU particles not available";
                                const VFXSystemAsset system = MakeDefaultVFXSystem();
                                if (system.emitters.empty()) return "VFX system has no emitters";
                                // The system is a local that is gone after this call, so
                                // ApplyVFXSystem keeps converted emitters in the pass. The message
                                // below reads settings.count, which it has just updated.
                                ApplyVFXSystem(r, system, kVFXOrigin);
                                return "GPU particles: VFX system applied (" + std::to_string(settings.count) + " particles)";
                            });
    console.RegisterCommand("r.particles.gpu.vfx.multi", "Apply a 2-emitter demo VFX system to the GPU particle path.",
                            [this, &r](const Args&) -> std::string {
                                if (!ready) return "GPU particles not available";
                                ApplyVFXSystem(r, TwoJetSystem(), kVFXOrigin);
                                return "GPU particles: 2-emitter VFX system applied (" + std::to_string(settings.count) +
                                       " particles)";
                            });
    commandsRegistered = true;
}

void GpuParticlePass::UnregisterCommands() {
    // The flag makes this harmless when called twice, or after a Create that failed before
    // registering anything.
    if (!commandsRegistered) return;
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Must list every name registered above. One left out would keep a handler that points into a
    // destroyed pass.
    for (const char* name : {"r.particles.gpu", "r.particles.curl", "r.particles.shape", "r.particles.attractor",
                             "r.particles.cone", "r.particles.stretch", "r.particles.soft", "r.particles.gpu.vfx", "r.particles.gpu.vfx.multi"}) {
        console.UnregisterCommand(name);
    }
    commandsRegistered = false;
}

}  // namespace zorv::rhi
