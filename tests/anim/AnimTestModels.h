#pragma once
// The rigged models of the Assimp test set, loaded from a scratch copy.

#include <gtest/gtest.h>

#include "rhi/assets/ModelLoader.h"
#include "tests/core/CapturedLog.h"
#include "tests/rhi/assets/AssetTestSupport.h"

namespace zorv::test {

// The FBX rig with a skeleton and one clip.
inline rhi::ModelData LoadRiggedFbx(const ScratchDir& dir) {
    return rhi::LoadModel(CopyTestModel(dir, "FBX", "animation_with_skeleton.fbx"));
}

// A motion-capture skeleton whose joints pair as Left*/Right*.
inline rhi::ModelData LoadMocapBvh(const ScratchDir& dir) {
    return rhi::LoadModel(CopyTestModel(dir, "BVH", "01_01.bvh"));
}

// A bone with a parent and a first child, all three apart: (upper, middle, end).
inline bool FindLimb(const rhi::Skeleton& sk, const glm::vec3* model, uint32_t out[3]) {
    for (uint32_t m = 1; m < sk.boneCount; ++m) {
        const int32_t u = sk.bones[m].parent;
        if (u < 0) continue;
        for (uint32_t e = m + 1; e < sk.boneCount; ++e) {
            if (sk.bones[e].parent != static_cast<int32_t>(m)) continue;
            const float l0 = glm::length(model[m] - model[u]), l1 = glm::length(model[e] - model[m]);
            if (l0 > 1e-3f && l1 > 1e-3f && glm::length(model[e] - model[u]) < 0.95f * (l0 + l1)) {
                out[0] = static_cast<uint32_t>(u);
                out[1] = m;
                out[2] = e;
                return true;
            }
            break;  // only the first child is the limb's end
        }
    }
    return false;
}

}  // namespace zorv::test
