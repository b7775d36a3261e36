// Effect documents (VFX systems, emitters and modules): each reads or is
// refused with a reason; a system that reads writes back to one that reads
// alike, and, when its pools are small enough to be cheap, plays a few steps.
#include <nlohmann/json.hpp>

#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    std::string error;
    (void)rhi::ParseVFXEmitter(document, &error);
    (void)rhi::ParseVFXModule(document, &error);
    error.clear();
    const std::optional<rhi::VFXSystemAsset> system = rhi::ParseVFXSystem(document, &error);
    if (!system) {
        if (error.empty()) fuzz::Broken("a refused system gave no reason");
        return 0;
    }
    const std::optional<rhi::VFXSystemAsset> again = rhi::ParseVFXSystem(rhi::VFXSystemToJson(*system), &error);
    if (!again) fuzz::Broken("a system that read does not read back after writing");
    if (again->emitters.size() != system->emitters.size()) fuzz::Broken("emitters were lost on the way through");

    // Every pool is bounded by the reader; the work of a step is slots times modules.
    uint64_t work = 0;
    for (const rhi::VFXEmitterDef& e : system->emitters) {
        if (e.maxParticles > rhi::kMaxVFXEmitterParticles) fuzz::Broken("an emitter above the particle ceiling");
        work += static_cast<uint64_t>(e.maxParticles) * (e.modules.size() + 1);
    }
    if (work > (1u << 20)) return 0;
    rhi::ParticleManager particles;
    rhi::VFXSystemRuntime runtime;
    runtime.Bind(&*system, &particles);
    for (int step = 0; step < 4; ++step) runtime.Update(1.0f / 60.0f, {0.0f, 0.0f, 0.0f});
    for (uint32_t i = 0; i < system->emitters.size(); ++i)
        if (runtime.GetEmitterAliveCount(i) > system->emitters[i].maxParticles)
            fuzz::Broken("more particles alive than the pool holds");
    return 0;
}
