// Skeleton documents (".zorvskel"): bones and sockets that read give bone
// matrices whatever their parents (cycles included), and written back read to
// the same document.
#include <string>

#include "rhi/assets/SkeletonAsset.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::rhi::SkeletonAsset;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The editor's strict reading: refused or read, and what it read is written back and read the same.
    SkeletonAsset strict;
    std::string why;
    if (zorv::rhi::ParseSkeletonDocument(text, strict, why)) {
        const std::string saved = zorv::rhi::SkeletonAssetToJson(strict);
        SkeletonAsset reread;
        if (!zorv::rhi::ParseSkeletonDocument(saved, reread, why)) zorv::fuzz::Broken("a saved skeleton document is refused");
        if (zorv::rhi::SkeletonAssetToJson(reread) != saved) zorv::fuzz::Broken("a skeleton document changed through its file");
    }
    SkeletonAsset skeleton;
    if (!zorv::rhi::ParseSkeletonAsset(text, skeleton)) return 0;
    const auto count = static_cast<int32_t>(skeleton.bones.size());
    for (int32_t bone : {-1, 0, count / 2, count - 1, count}) (void)skeleton.GetBoneModelMatrix(bone);
    for (const auto& socket : skeleton.sockets) (void)skeleton.FindBone(socket.bone);
    const std::string written = zorv::rhi::SkeletonAssetToJson(skeleton);
    SkeletonAsset again;
    if (!zorv::rhi::ParseSkeletonAsset(written, again)) zorv::fuzz::Broken("a skeleton written back does not read");
    if (zorv::rhi::SkeletonAssetToJson(again) != written) {
        zorv::fuzz::Broken("a skeleton changed on the way through its file");
    }
    return 0;
}
