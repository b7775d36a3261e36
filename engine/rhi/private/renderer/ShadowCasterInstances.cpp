/*
 * Gathers a frame's shadow casters once, then draws them for each shadow view with one instanced
 * draw per visible mesh. BeginFrame lists the casters in mesh slot order and copies their world
 * matrices into the frame slot's buffer. Each Draw culls the casters' boxes against its view's
 * planes and appends the survivors' positions in that list to an index page, where the draws find
 * them through their first instance. Create comes first, and a Draw needs a BeginFrame for the
 * same view and frame. Matrices and pages are kept per frame slot, so filling one slot leaves the
 * others' data alone.
 */
#include "rhi/private/renderer/ShadowCasterInstances.h"

#include <algorithm>
#include <cstring>

#include "core/Log.h"
#include "rhi/private/renderer/RendererGpu.h"
#include "rhi/private/renderer/ShadowPass.h"
#include "rhi/private/vulkan/vulkan_device.h"

namespace zorv::rhi {

using core::LogLevel;

namespace {

constexpr VkDescriptorType kStorage = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
// The least capacity Grown aims for, in casters, for matrix buffers and index pages alike.
constexpr uint32_t kInitialCasterCapacity = 4096;

// The caster shader's push block: the light's view-projection, then padding.
struct CasterPush {
    glm::mat4 lightViewProjection;
    glm::vec4 pad{0.0f};
};
static_assert(sizeof(CasterPush) == 80);

// At least doubles, so a slowly growing scene does not reallocate each frame: from 4096, wanting
// 5000 gives 8192 and wanting 20000 gives 20000. The cap keeps a buffer of 64-byte matrices within
// 32 bits of size, so the result can be below `wanted`; EnsureWorlds checks for that, and index
// pages are only asked for counts that passed it.
uint32_t Grown(uint32_t capacity, uint64_t wanted) {
    const uint64_t doubled = std::max<uint64_t>(uint64_t(capacity) * 2, kInitialCasterCapacity);
    return static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(wanted, doubled), UINT32_MAX / 64));
}

// The most bytes one storage descriptor may cover. The sets bind whole buffers, so a larger buffer
// could not be used.
uint64_t StorageRange(const RendererCore& r) {
    VkPhysicalDeviceProperties props{};
    vkGetPhysicalDeviceProperties(r.vk->physicalDevice, &props);
    return props.limits.maxStorageBufferRange;
}

}  // namespace

// Binding 0 is the matrix buffer, binding 1 an index page. No buffer is made here, they come on
// demand; without the layout BeginFrame stops early and Draw draws nothing.
bool ShadowCasterInstances::Create(RendererCore& r) {
    if (!r.vk || r.vk->device == VK_NULL_HANDLE) return false;
    setLayout = detail::CreateSetLayout(r.vk, {{0, kStorage, VK_SHADER_STAGE_VERTEX_BIT},
                                               {1, kStorage, VK_SHADER_STAGE_VERTEX_BIT}});
    if (!setLayout) {
        core::Log<"Rendering">(LogLevel::Error, "ShadowCasterInstances: set layout not created; rendering without shadows");
        return false;
    }
    return true;
}

// Frees the buffers and sets of all frame slots, so the GPU must have finished with them.
void ShadowCasterInstances::Destroy(RendererCore& r) {
    for (FrameBuffers& frame : frames) {
        for (Page& page : frame.pages) FreePage(r, page);
        frame = FrameBuffers{};
    }
    casters.clear();
    ready = false;
    gatheredView = nullptr;
    if (r.vk && r.vk->device != VK_NULL_HANDLE) detail::DestroySetLayout(r.vk, setLayout);
    setLayout = VK_NULL_HANDLE;
}

uint32_t ShadowCasterInstances::WorldCapacity(uint32_t frameSlot) const {
    return frameSlot < kFramesInFlight ? frames[frameSlot].capacity : 0;
}

void ShadowCasterInstances::FreePage(RendererCore& r, Page& page) {
    if (page.indices) page.indices->Unmap();
    page.indices.reset();
    page.mapped = nullptr;
    page.capacity = 0;
    // A set has to go back to the pool it came from, which page.pool remembers. When the device or
    // r.descriptorPool is gone, only the handles are cleared.
    if (page.set && page.pool && r.vk && r.vk->device != VK_NULL_HANDLE && r.descriptorPool) {
        vkFreeDescriptorSets(r.vk->device, page.pool, 1, &page.set);
    }
    page.set = VK_NULL_HANDLE;
    page.pool = VK_NULL_HANDLE;
}

// The new buffer is made and mapped before the old one is let go, so a failure leaves the slot as
// it was. Old matrices are not carried over, as BeginFrame writes them all afterwards.
bool ShadowCasterInstances::EnsureWorlds(RendererCore& r, FrameBuffers& frame, uint32_t count) {
    if (count <= frame.capacity && frame.mapped) return true;
    const uint32_t grown = Grown(frame.capacity, count);
    const uint64_t bytes = uint64_t(grown) * sizeof(glm::mat4);
    std::unique_ptr<IRHIBuffer> buffer =
        grown >= count && bytes <= StorageRange(r) ? r.device->CreateBuffer(BufferUsage::Storage, bytes, nullptr) : nullptr;
    auto* mapped = buffer ? static_cast<glm::mat4*>(buffer->Map()) : nullptr;
    if (!mapped) {
        core::Log<"Rendering">(LogLevel::Error,
                               "ShadowCasterInstances: frame slot {} matrix buffer for {} casters ({} bytes) not created; "
                               "the frame draws no shadow casters",
                               r.frameIndex, count, bytes);
        return false;
    }
    if (frame.worlds) frame.worlds->Unmap();
    frame.worlds = std::move(buffer);
    frame.mapped = mapped;
    frame.capacity = grown;
    // Nothing of this frame is recorded yet and the slot's last frame is done: its sets may change.
    for (Page& page : frame.pages) {
        // Sets from earlier frames still name the replaced matrix buffer in binding 0.
        if (page.set) detail::WriteBuffers(r.vk, page.set, {{0, kStorage, frame.worlds.get(), VK_WHOLE_SIZE}});
    }
    return true;
}

// Serves for new pages and for regrowing: a page that has a set keeps it and only points it at the
// new buffer. The matrix buffer must exist already, since binding 0 is written too.
bool ShadowCasterInstances::MakePage(RendererCore& r, FrameBuffers& frame, Page& page, uint32_t capacity) {
    const uint64_t bytes = uint64_t(capacity) * sizeof(uint32_t);
    std::unique_ptr<IRHIBuffer> buffer =
        bytes <= StorageRange(r) ? r.device->CreateBuffer(BufferUsage::Storage, bytes, nullptr) : nullptr;
    auto* mapped = buffer ? static_cast<uint32_t*>(buffer->Map()) : nullptr;
    if (!page.set && mapped) page.set = r.AllocateSet(setLayout, &page.pool);
    if (!mapped || !page.set) {
        core::Log<"Rendering">(LogLevel::Error,
                               "ShadowCasterInstances: frame slot {} index page of {} casters ({} bytes) not created; "
                               "a shadow view draws no casters",
                               r.frameIndex, capacity, bytes);
        return false;
    }
    if (page.indices) page.indices->Unmap();
    page.indices = std::move(buffer);
    page.mapped = mapped;
    page.capacity = capacity;
    detail::WriteBuffers(r.vk, page.set,
                         {{0, kStorage, frame.worlds.get(), VK_WHOLE_SIZE}, {1, kStorage, page.indices.get(), VK_WHOLE_SIZE}});
    return true;
}

// Finds room for `count` indices, though culling may then use fewer. With a page of 4096, 1500
// casters and 1000 kept per view, three views leave 1096 free, so the fourth moves on to a new
// page of 8192.
ShadowCasterInstances::Page* ShadowCasterInstances::ReservePage(RendererCore& r, FrameBuffers& frame, uint32_t count) {
    if (frame.page < frame.pages.size() && frame.pages[frame.page].capacity - frame.used >= count) {
        return &frame.pages[frame.page];
    }
    // The current page is full: the next one, made or grown. No command of
    // this frame uses it yet, so its buffer and set may change.
    if (frame.page < frame.pages.size() && frame.used > 0) ++frame.page;
    frame.used = 0;
    // Growing from the sum of all pages, not the last one alone, keeps the number of pages low.
    uint32_t total = 0;
    for (const Page& page : frame.pages) total += page.capacity;
    if (frame.page >= frame.pages.size()) frame.pages.resize(frame.page + 1);
    Page& page = frame.pages[frame.page];
    if (page.capacity >= count) return &page;
    return MakePage(r, frame, page, Grown(total, count)) ? &page : nullptr;
}

// Must run before the frame's first Draw and once the GPU is done with this frame slot, because
// pages are freed and matrices overwritten in place. `ready` stays false on a failure, which makes
// each Draw return empty counts.
void ShadowCasterInstances::BeginFrame(RendererCore& r, const FrameView& view) {
    ready = false;
    gatheredView = &view;
    // The view's address alone could match a later frame that reuses the same object, so the frame
    // number is kept with it.
    gatheredFrame = r.framesSubmitted;
    casters.clear();
    castersDrawn = 0;
    worldBoxesMade.fill(false);
    if (!setLayout || !r.device) return;
    FrameBuffers& frame = frames[r.frameIndex];
    // A frame that needed several pages gets them as one: a set bind per page change is saved.
    if (frame.pages.size() > 1) {
        uint32_t total = 0;
        for (const Page& page : frame.pages) total += page.capacity;
        for (size_t i = 1; i < frame.pages.size(); ++i) FreePage(r, frame.pages[i]);
        frame.pages.resize(1);
        // Pages of 4096 and 8192 become one of 12288. If that fails, page 0 is emptied and
        // ReservePage makes it anew when a view needs it.
        if (frame.mapped && !MakePage(r, frame, frame.pages[0], total)) FreePage(r, frame.pages[0]);
    }
    frame.page = 0;
    frame.used = 0;

    // Counting sort by mesh slot keeps the instances' order within a slot. Casters
    // that come slot by slot already (extraction goes archetype by archetype, so a
    // scene of one mesh does) are kept as gathered.
    slotCounts.assign(kMeshSlotCount + 1, 0u);
    const uint32_t visibleLayers = r.settings.visibleLayerMask;
    bool inSlotOrder = true;
    uint32_t lastSlot = 0;
    for (uint32_t i = 0; i < view.instances.size(); ++i) {
        const FrameInstance& instance = view.instances[i];
        // The mask has 32 bits: a layer beyond them cannot be hidden, and shifting by it would be
        // undefined.
        if (instance.layer < 32 && (visibleLayers & (1u << instance.layer)) == 0) continue;
        // Sorting and drawing go by the slot of the chosen level of detail, which may differ from
        // the instance's own mesh.
        const uint32_t slot = r.ResolveMeshLOD(view, instance, instance.meshID);
        if (slot >= kMeshSlotCount) continue;
        const MeshSlot& mesh = r.meshes[slot];
        if (!mesh.vertexBuffer || !mesh.indexBuffer) continue;
        casters.push_back({i, slot});
        ++slotCounts[slot + 1];
        inSlotOrder = inSlotOrder && slot >= lastSlot;
        lastSlot = slot;
    }
    if (casters.empty()) {
        // A frame without casters is no failure, it just needs no matrices.
        ready = true;
        return;
    }
    if (!inSlotOrder) {
        // For slots 2, 0, 2 the counts 0, 1, 0, 2 become 0, 1, 1, 3, and the three casters go to
        // positions 1, 0 and 2.
        for (uint32_t s = 0; s < kMeshSlotCount; ++s) slotCounts[s + 1] += slotCounts[s];
        std::vector<Caster>& gathered = scratch;
        // Swapping lets both lists keep their memory for later frames. What `casters` receives is
        // stale, but each entry is overwritten.
        gathered.swap(casters);
        casters.resize(gathered.size());
        for (const Caster& c : gathered) casters[slotCounts[c.slot]++] = c;
    }

    if (!EnsureWorlds(r, frame, CasterCount())) {
        casters.clear();
        return;
    }
    // Matrix k belongs to casters[k]; the indices Draw writes rely on this, so the list must not
    // change until the next BeginFrame.
    for (size_t k = 0; k < casters.size(); ++k) frame.mapped[k] = view.instances[casters[k].instance].world;
    ready = true;
}

// Makes the boxes of one kind when a view first asks for them and hands the same ones to the
// frame's later views. Box k belongs to casters[k].
const CasterBoxColumns& ShadowCasterInstances::WorldBoxes(const RendererCore& r, const FrameView& view,
                                                          CasterBounds bounds) {
    const size_t kind = bounds == CasterBounds::Culling ? 0 : 1;
    CasterBoxColumns& boxes = worldBoxes[kind];
    if (worldBoxesMade[kind]) return boxes;
    boxes.Resize(casters.size());
    const size_t count = casters.size();
    const auto localBox = [&r](uint32_t slot, CasterBounds kindOfBounds, glm::vec3& lo, glm::vec3& hi) {
        if (kindOfBounds == CasterBounds::Culling) {
            r.MeshLocalBounds(slot, lo, hi);  // as the camera's culling bounds it (moving meshes padded)
        } else {
            lo = r.meshes[slot].boundsMin;
            hi = r.meshes[slot].boundsMax;
        }
    };
    // The other kind, when made, already holds the boxes of every mesh whose two local boxes agree.
    const CasterBoxColumns* other = worldBoxesMade[1 - kind] ? &worldBoxes[1 - kind] : nullptr;
    const CasterBounds otherBounds = bounds == CasterBounds::Culling ? CasterBounds::Mesh : CasterBounds::Culling;
    // Casters are in slot order: one local box for each run of a mesh, its boxes four at a time.
    for (size_t k = 0; k < count;) {
        const uint32_t slot = casters[k].slot;
        size_t end = k + 1;
        while (end < count && casters[end].slot == slot) ++end;
        glm::vec3 lo, hi;
        localBox(slot, bounds, lo, hi);
        if (other) {
            glm::vec3 otherLo, otherHi;
            localBox(slot, otherBounds, otherLo, otherHi);
            // Exact equality is wanted here: the same local box under the same matrix gives the
            // same world box, so copying loses nothing.
            if (lo == otherLo && hi == otherHi) {
                boxes.CopyRange(*other, k, end);
                k = end;
                continue;
            }
        }
        // A run of 10 is done as two groups of four and two single boxes. A group never crosses
        // into the next mesh, since its boxes share `lo` and `hi`.
        for (; k + 4 <= end; k += 4) {
            const glm::mat4* const worlds[4] = {
                &view.instances[casters[k].instance].world, &view.instances[casters[k + 1].instance].world,
                &view.instances[casters[k + 2].instance].world, &view.instances[casters[k + 3].instance].world};
            SetFourBoxesInWorld(boxes, k, worlds, lo, hi);
        }
        for (; k < end; ++k) boxes.Set(k, CasterBoxInWorld(view.instances[casters[k].instance].world, lo, hi));
    }
    worldBoxesMade[kind] = true;
    return boxes;
}

// Records one shadow view. The caller must have bound the shadow pipeline, as only its set, push
// constants and mesh buffers are bound here.
CasterViewCounts ShadowCasterInstances::Draw(RendererCore& r, const FrameView& view, const glm::mat4& lightViewProjection,
                                             const std::array<glm::vec4, 6>& planes, int planeCount,
                                             CasterBounds bounds) {
    CasterViewCounts counts;
    if (!ready || casters.empty()) return counts;
    if (&view != gatheredView || r.framesSubmitted != gatheredFrame) {
        core::Log<"Rendering">(LogLevel::Error,
                               "ShadowCasterInstances: a shadow view of a frame whose casters were not gathered; "
                               "nothing drawn");
        return counts;
    }
    FrameBuffers& frame = frames[r.frameIndex];
    // Room for all casters is reserved, because the page's set is bound before culling tells how
    // many remain.
    Page* page = ReservePage(r, frame, CasterCount());
    if (!page) return counts;

    IRHICommandBuffer* cb = r.frames[r.frameIndex].commandBuffer.get();
    VkCommandBuffer cmd = detail::CommandBufferHandle(cb);
    const VkPipelineLayout layout = detail::PipelineLayoutHandle(r.shadows->pipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, 1, &page->set, 0, nullptr);
    const CasterPush push{lightViewProjection};
    vkCmdPushConstants(cmd, layout, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(push), &push);

    const CasterBoxColumns& boxes = WorldBoxes(r, view, bounds);
    // Sized for all casters, since the culling may write that many indices.
    passed.resize(casters.size());
    const uint32_t written = KeepBoxesInsidePlanes(boxes, planes, planeCount, passed.data());
    counts.culled = CasterCount() - written;
    // Casters are in slot order, so the kept ones of a mesh follow each other.
    const uint32_t base = frame.used;
    // One draw per run of a mesh: with caster slots 3, 3, 3, 7, 7 and casters 0, 1, 4 kept, slot 3
    // draws two instances from `base` and slot 7 one from base + 2.
    for (uint32_t start = 0; start < written;) {
        const uint32_t slot = casters[passed[start]].slot;
        uint32_t end = start + 1;
        while (end < written && casters[passed[end]].slot == slot) ++end;
        const MeshSlot& mesh = r.meshes[slot];
        if (mesh.dynamic && mesh.inMegabuffer && r.megaVertexBuffer && r.megaIndexBuffer) {
            // Skinning writes its pose into the shared buffers, which the
            // scene draws from: the slot's own buffers keep the rest pose.
            cb->BindVertexBuffer(0, r.megaVertexBuffer.get(), 0);
            cb->BindIndexBuffer(r.megaIndexBuffer.get(), 0, false);
            cb->DrawIndexed(mesh.indexCount, end - start, mesh.megaIndexOffset, mesh.megaVertexOffset, base + start);
        } else {
            cb->BindVertexBuffer(0, mesh.vertexBuffer.get(), 0);
            cb->BindIndexBuffer(mesh.indexBuffer.get(), 0, false);
            // The slot's own buffers hold just this mesh, so both offsets are 0.
            cb->DrawIndexed(mesh.indexCount, end - start, 0, 0, base + start);
        }
        ++counts.draws;
        start = end;
    }
    // The draws above are only recorded, so the indices have to be in place by submission, not
    // before.
    if (written > 0) std::memcpy(page->mapped + base, passed.data(), written * sizeof(uint32_t));
    // Moves on by what was kept, not by what was reserved, so the next view can use the rest.
    frame.used += written;
    counts.drawn = written;
    castersDrawn += written;
    r.drawCalls += counts.draws;
    return counts;
}

}  // namespace zorv::rhi
