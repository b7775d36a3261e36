#pragma once
// The running effects manager, which a dropped ".zorvvfx" loads into and the
// effects debugger lists; asked on each use, as it starts and stops on its own.

namespace zorv::rhi {
class VFXManager;
}

namespace zorv::editor {

class EffectsService {
public:
    virtual ~EffectsService() = default;
    // Null while none runs.
    virtual rhi::VFXManager* VfxManager() = 0;
};

}  // namespace zorv::editor
