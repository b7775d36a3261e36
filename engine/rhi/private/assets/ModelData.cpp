/*
 * Stores bone names in fixed-size arrays, finds bones by name and moves whole models. FindBone()
 * compares what Name() reads back, so a match depends on how SetName() stored the text.
 */
#include "rhi/assets/ModelData.h"

#include <cstring>
#include <utility>

namespace zorv::rhi {

void Bone::SetName(std::string_view text) {
    // Clearing the whole array first leaves a zero after the text, since at most sizeof(name) - 1
    // bytes are copied and longer names are cut.
    std::memset(name, 0, sizeof(name));
    const size_t n = text.size() < sizeof(name) - 1 ? text.size() : sizeof(name) - 1;
    if (n) std::memcpy(name, text.data(), n);
}

std::string_view Bone::Name() const {
    const void* zero = std::memchr(name, 0, sizeof(name));
    // An array holding no zero is read whole, never past its end.
    return std::string_view(name, zero ? static_cast<const char*>(zero) - name : sizeof(name));
}

Skeleton::Skeleton() {
    for (glm::mat4& m : inverseBindMatrices) m = glm::mat4(0.0f);
}

int32_t Skeleton::FindBone(std::string_view name) const {
    // The clamp keeps the loop within kMaxBones; when names repeat, the lowest index wins.
    const uint32_t n = boneCount < kMaxBones ? boneCount : kMaxBones;
    for (uint32_t i = 0; i < n; ++i)
        if (bones[i].Name() == name) return static_cast<int32_t>(i);
    return -1;
}

namespace {
template <typename T>
T Take(T& value) {
    T out = std::move(value);
    // A moved-from value is valid but not surely empty, so it is reset explicitly.
    value = T{};
    return out;
}
}  // namespace

ModelData::ModelData(ModelData&& other) noexcept
    : meshes(Take(other.meshes)),
      materials(Take(other.materials)),
      sourcePath(Take(other.sourcePath)),
      loaded(other.loaded),
      failure(Take(other.failure)),
      skeleton(other.skeleton),
      clips(Take(other.clips)),
      hasSkeleton(other.hasSkeleton),
      embeddedImages(Take(other.embeddedImages)) {}

ModelData& ModelData::operator=(ModelData&& other) noexcept {
    if (this == &other) return *this;
    meshes = Take(other.meshes);
    materials = Take(other.materials);
    sourcePath = Take(other.sourcePath);
    loaded = other.loaded;
    failure = Take(other.failure);
    skeleton = other.skeleton;
    clips = Take(other.clips);
    hasSkeleton = other.hasSkeleton;
    embeddedImages = Take(other.embeddedImages);
    return *this;
}

}  // namespace zorv::rhi
