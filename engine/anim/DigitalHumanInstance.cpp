#include "anim/DigitalHumanInstance.h"

namespace zorv::anim {

bool LoadDigitalHumanInstance(const std::string& descriptorPath, DigitalHumanInstance& instance, std::string& error,
                              const std::string& root) {
    if (!LoadDigitalHumanDescriptor(descriptorPath, instance.descriptor, error)) return false;
    if (!instance.descriptor.LoadFaceRig(instance.faceRig, error, root)) return false;
    instance.positions.resize(instance.faceRig.vertices.size());
    instance.rig = DigitalHumanRigState{};
    instance.rig.SetDescriptor(instance.descriptor);
    instance.rig.SetClip(MakeDefaultFaceClip());
    instance.rig.SetMode(DigitalHumanRigMode::Clip);
    instance.evaluator = FaceMorphEvaluator{};
    instance.evaluator.Bind(&instance.faceRig, instance.faceRig.vertices.data());
    (void)instance.evaluator.BindStandardNames();
    instance.activeMorphs = ActiveMorphSet{};
    instance.positions = instance.faceRig.vertices;
    return true;
}

void TickDigitalHuman(DigitalHumanInstance& instance, float dt) {
    // The instance may have moved since it was loaded.
    instance.evaluator.Bind(&instance.faceRig, instance.faceRig.vertices.data());
    instance.rig.Tick(dt);
    instance.positions.resize(instance.faceRig.vertices.size());
    (void)instance.evaluator.Evaluate(instance.rig.controls, instance.activeMorphs, instance.positions.data());
}

}  // namespace zorv::anim
