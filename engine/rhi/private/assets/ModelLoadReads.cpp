#include "rhi/assets/ModelLoadReads.h"

#include <future>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "asset/VirtualFileSystem.h"
#include "rhi/assets/ModelLoader.h"

namespace zorv::rhi {

namespace {

// A load's readers come within a frame or two of each other (the navigation
// at the scene's load, the mesh at the first drawn frame, the collider at the
// first physics step); a read unused for longer is let go with its memory.
constexpr unsigned kFramesKeptUnused = 3;

using SharedRead = std::shared_future<std::shared_ptr<const ModelData>>;

struct Read {
    SharedRead model;
    unsigned unusedFrames = 0;
};

struct Reads {
    std::mutex mutex;
    std::unordered_map<std::string, Read> byPath;
};

Reads& LoadReads() {
    static Reads reads;
    return reads;
}

}  // namespace

std::shared_ptr<const ModelData> ReadModelOfLoad(const std::string& path) {
    Reads& reads = LoadReads();
    const std::string key = asset::NormalizePath(path);
    std::promise<std::shared_ptr<const ModelData>> reading;
    SharedRead model;
    bool reader = false;
    {
        const std::lock_guard lock(reads.mutex);
        auto [it, fresh] = reads.byPath.try_emplace(key);
        it->second.unusedFrames = 0;
        if (fresh) it->second.model = reading.get_future().share();
        model = it->second.model;
        reader = fresh;
    }
    // A second reader of the same model waits for the first one's read instead of reading it too.
    if (reader) reading.set_value(std::make_shared<const ModelData>(LoadModel(path)));
    return model.get();
}

std::shared_ptr<const ModelData> FindModelReadOfLoad(const std::string& path) {
    Reads& reads = LoadReads();
    SharedRead model;
    {
        const std::lock_guard lock(reads.mutex);
        const auto it = reads.byPath.find(asset::NormalizePath(path));
        if (it == reads.byPath.end()) return nullptr;
        it->second.unusedFrames = 0;
        model = it->second.model;
    }
    return model.get();
}

void AgeModelReadsOfLoad() {
    Reads& reads = LoadReads();
    const std::lock_guard lock(reads.mutex);
    for (auto it = reads.byPath.begin(); it != reads.byPath.end();) {
        if (++it->second.unusedFrames > kFramesKeptUnused) {
            it = reads.byPath.erase(it);
        } else {
            ++it;
        }
    }
}

void ForgetModelReadOfLoad(const std::string& path) {
    Reads& reads = LoadReads();
    const std::lock_guard lock(reads.mutex);
    reads.byPath.erase(asset::NormalizePath(path));
}

}  // namespace zorv::rhi
