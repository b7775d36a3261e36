/*
 * Puts the library's animation blueprints behind the rhi interfaces. JSON becomes a blueprint
 * owned by an adapter, and that adapter makes instances which borrow the blueprint by pointer.
 * Parameter setters write straight into the wrapped instance; each Update first compares the
 * overlay parameters with their last seen values to start or stop overlays, then advances the
 * instance. Blueprints with ground-following ops also give the instance a hook that aims those ops
 * at probed ground points.
 */
#include "anim/BlueprintAnimationDriver.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "anim/AnimBlueprint.h"
#include "anim/AnimBlueprintInstance.h"
#include "anim/ChainIK.h"

namespace zorv::anim {

namespace {

class InstanceAdapter final : public rhi::IAnimBlueprintInstance {
public:
    // The overlay slots get their final size here and are never resized, because PlayOverlay hands
    // out pointers to them. The remembered parameters start at 0, so one that is already true at
    // the first Update starts its overlay.
    explicit InstanceAdapter(const AnimBlueprint* bp)
        : m_blueprint(bp), m_overlays(bp->overlays.size()), m_overlayParams(bp->overlays.size(), 0) {
        m_instance.SetBlueprint(bp);
        bool followsGround = false;
        // Ops are added in blueprint order because PlaceGroundTargets pairs the two lists by
        // index.
        for (const AnimBlueprintPoseOp& op : bp->postProcessOps) {
            AddPoseOp(m_instance.postProcessOps, op.op);
            followsGround = followsGround || op.groundTarget;
        }
        // The lambda captures this, so the adapter must keep one address for its whole life;
        // CreateInstance builds it on the heap and hands out only a pointer.
        if (followsGround)
            m_instance.beforePostProcess = [this](const Pose& pose, PoseOpList& ops) { PlaceGroundTargets(pose, ops); };
    }

    void SetBoneCount(uint32_t count) override { m_instance.boneCount = count; }
    bool SetBindPose(const rhi::AnimPose& pose) override { return m_instance.SetBindPose(pose); }
    void SetClipResolver(rhi::AnimClipResolver resolver) override { m_instance.clipResolver = std::move(resolver); }
    void SetSkeleton(const rhi::Skeleton* skeleton) override { m_instance.postProcessSkeleton = skeleton; }
    // Leaves the remembered overlay parameters alone, so an overlay whose parameter falls back to
    // false here is still seen as turned off, and stopped, at the next Update.
    void ResetParameters() override {
        if (m_instance.blueprint) m_instance.params.ResetFromBlueprint(*m_instance.blueprint);
    }
    void Reset() override {
        m_instance.Reset();
        // Forgetting the last values means that a parameter still true at the next Update counts
        // as newly turned on and plays its overlay again.
        std::fill(m_overlayParams.begin(), m_overlayParams.end(), 0);
        m_playing = -1;
    }
    void Update(float dt, rhi::AnimPose& out) override {
        // Must come before the instance advances, so that a parameter set since the last frame
        // acts in this one.
        FollowOverlayParameters();
        m_instance.Update(dt, out);
    }
    // The three setters accept any name, adding an entry when there is none; the blueprint's
    // DeclaresParameter is the way to check a name first.
    void SetFloat(const std::string& name, float value) override { m_instance.params.floats[name] = value; }
    void SetBool(const std::string& name, bool value) override { m_instance.params.bools[name] = value; }
    void SetInt(const std::string& name, int32_t value) override { m_instance.params.ints[name] = value; }
    std::string GetStateName() const override { return m_instance.GetStateName(); }
    void SetGroundProbe(rhi::AnimGroundProbe probe) override { m_groundProbe = std::move(probe); }
    void SetMissingReporter(rhi::AnimMissingReporter reporter) override { m_instance.onMissing = std::move(reporter); }

private:
    // An overlay plays when its parameter turns true and blends out when it turns false;
    // the parameter's value a frame ago decides what changed.
    void FollowOverlayParameters() {
        for (size_t i = 0; i < m_blueprint->overlays.size(); ++i) {
            const AnimBlueprintOverlay& def = m_blueprint->overlays[i];
            if (def.param.empty()) continue;
            const bool on = m_instance.params.GetBool(def.param);
            const bool was = m_overlayParams[i] != 0;
            // Stored before the clip is even looked up, so a missing clip is tried and reported
            // once per turn-on, not on each frame.
            m_overlayParams[i] = on ? 1 : 0;
            // With several overlays the last one started owns m_playing. If overlay 0 starts and
            // then overlay 1, m_playing is 1, and turning off parameter 0 stops nothing; only
            // turning off parameter 1 does.
            if (on && !was) {
                if (PlayOverlay(i)) m_playing = static_cast<int32_t>(i);
            } else if (!on && was && m_playing == static_cast<int32_t>(i)) {
                m_instance.StopOverlay();
                m_playing = -1;
            }
        }
    }

    bool PlayOverlay(size_t index) {
        const AnimBlueprintOverlay& def = m_blueprint->overlays[index];
        // The asset must outlive playback, so each overlay keeps one slot.
        OverlayAsset& asset = m_overlays[index];
        // Looked up on each start, not cached. An unset resolver ends the same way as an unknown
        // path: reported missing, and m_playing unchanged.
        asset.clip = m_instance.clipResolver ? m_instance.clipResolver(def.clipPath) : nullptr;
        if (!asset.clip) {
            m_instance.ReportMissing("clip", def.clipPath);
            return false;
        }
        asset.blendIn = def.blendIn;
        asset.blendOut = def.blendOut;
        asset.rate = def.rate;
        asset.loop = def.loop;
        asset.sections = def.sections;
        asset.notifies = def.notifies;
        return m_instance.PlayOverlay(&asset, 0.0f);
    }

    // Each op that follows the ground reaches for the ground under its chain's end
    // as the pose left it; without ground there (or without a probe) it sits out the frame.
    void PlaceGroundTargets(const Pose& pose, PoseOpList& ops) {
        const rhi::Skeleton* skeleton = m_instance.postProcessSkeleton;
        if (!skeleton) return;
        // Allocated on first use and then reused, so instances without ground ops don't carry a
        // matrix per possible bone.
        if (!m_frames) m_frames = std::make_unique<JointFrames>();
        bool framesBuilt = false;
        for (size_t i = 0; i < ops.size() && i < m_blueprint->postProcessOps.size(); ++i) {
            const AnimBlueprintPoseOp& def = m_blueprint->postProcessOps[i];
            if (!def.groundTarget) continue;
            PoseOp& op = ops[i];
            // Switched off first, so that each early continue below leaves the op out of this
            // frame. The authored enabled flag is therefore read from the blueprint, since the
            // instance's copy is overwritten on each call.
            op.enabled = false;
            const int32_t end = ChainEnd(def.op, pose, *skeleton);
            if (!def.op.enabled || end < 0 || !m_groundProbe) continue;
            // The frames are built at most once per call, and only when some op gets this far; the
            // ops share them because the pose doesn't change in this loop.
            if (!framesBuilt) {
                ComputeJointFrames(pose, *skeleton, m_instance.postProcessRoot, *m_frames);
                framesBuilt = true;
            }
            glm::vec3 hit(0.0f);
            // Column 3 of the frame is the joint's position. The hit is used as the target
            // unchanged, so the probe must answer in the space that postProcessRoot maps into.
            if (!m_groundProbe(glm::vec3(m_frames->world[end][3]), def.groundOffset, hit)) continue;
            op.target = hit;
            op.enabled = true;
        }
    }

    // The joint a two-bone or chain op brings to its target; -1 when there is none.
    static int32_t ChainEnd(const PoseOp& op, const Pose& pose, const rhi::Skeleton& skeleton) {
        if (op.kind == static_cast<uint8_t>(PoseOpKind::ChainIK)) {
            // A zero count would wrap the index below, and one above kMaxChain would read past the
            // chain array.
            if (op.chainCount == 0 || op.chainCount > PoseOp::kMaxChain) return -1;
            const uint32_t tip = op.chain[op.chainCount - 1];
            return tip < pose.count ? static_cast<int32_t>(tip) : -1;
        }
        if (op.kind != static_cast<uint8_t>(PoseOpKind::TwoBoneIK) || !IsValidBoneIndex(pose, op.middleBone)) return -1;
        // As the two-bone solve picks it: the lowest-index child of the middle joint.
        for (uint32_t j = 0; j < pose.count && j < skeleton.boneCount; ++j)
            if (skeleton.bones[j].parent == op.middleBone) return static_cast<int32_t>(j);
        return -1;
    }

    const AnimBlueprint* m_blueprint;
    AnimBlueprintInstance m_instance;
    std::vector<OverlayAsset> m_overlays;
    std::vector<uint8_t> m_overlayParams;  // each overlay's parameter at the last Update
    int32_t m_playing = -1;                // the overlay its parameter started, or -1
    rhi::AnimGroundProbe m_groundProbe;
    std::unique_ptr<JointFrames> m_frames;
};

class BlueprintAdapter final : public rhi::IAnimBlueprint {
public:
    explicit BlueprintAdapter(AnimBlueprint bp) : m_blueprint(std::move(bp)) {}
    bool DeclaresParameter(const std::string& name) const override { return m_blueprint.FindParam(name) != nullptr; }
    std::unique_ptr<rhi::IAnimBlueprintInstance> CreateInstance() const override {
        // The instance keeps a pointer to m_blueprint, so this adapter must outlive the instances
        // it creates.
        return std::make_unique<InstanceAdapter>(&m_blueprint);
    }

private:
    AnimBlueprint m_blueprint;
};

}  // namespace

// Returns null both for a document that is not an object and for one the parser rejects through
// ok, so callers must check the result.
std::unique_ptr<rhi::IAnimBlueprint> BlueprintAnimationDriver::BlueprintFromJson(const nlohmann::json& document) const {
    if (!document.is_object()) return nullptr;
    bool ok = false;
    AnimBlueprint bp = AnimBlueprint::FromJson(document, &ok);
    if (!ok) return nullptr;
    return std::make_unique<BlueprintAdapter>(std::move(bp));
}

void BlueprintAnimationDriver::ComputeSkinningMatrices(const rhi::AnimPose& pose, const rhi::Skeleton& skeleton,
                                                       glm::mat4* out) const {
    // The anim:: qualifier is required: without it the name finds this member function, which
    // would call itself forever.
    anim::ComputeSkinningMatrices(pose, skeleton, out);
}

const rhi::AnimationDriver& GetBlueprintAnimationDriver() {
    // Built on the first call, which the language makes thread-safe; the driver has no data
    // members, so sharing one const object is enough.
    static const BlueprintAnimationDriver driver;
    return driver;
}

}  // namespace zorv::anim
