/*
 * Gives streaming tests real files and real worker threads, while the GPU side is plain
 * bookkeeping in memory. WriteTestTexture puts files into a StreamScratch, whose destructor
 * deletes them, so the folder has to outlive the jobs that read from it. JobsRunning starts and
 * stops the one shared job system, so WaitAll belongs inside its lifetime.
 */
#pragma once
// Texture-streaming test helpers: a scratch folder, a ZTEX file made from the
// test mip chain, a GPU stand-in that records what was created and released,
// and the job system started for the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/JobSystem.h"
#include "rhi/assets/StreamableTexture.h"
#include "rhi/assets/TestMipChain.h"
#include "rhi/TextureStreamUploadQueue.h"

namespace zorv::test {

class StreamScratch {
public:
    StreamScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorv-stream-XXXXXX").string();
        // mkdtemp overwrites the X characters in place and returns a pointer into pattern, so the
        // result is copied into m_folder before pattern goes away.
        if (char* made = ::mkdtemp(pattern.data())) m_folder = made;
    }
    ~StreamScratch() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string operator/(const std::string& name) const { return (m_folder / name).string(); }
    const std::filesystem::path& Path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// Writes the test chain of a size and format; returns the path.
inline std::string WriteTestTexture(const StreamScratch& dir, const std::string& name, uint32_t side, uint32_t format,
                                    uint32_t mips = 0) {
    std::optional<rhi::StreamableTexture> t = rhi::MakeTestMipChain(side, side, format, mips);
    EXPECT_TRUE(t.has_value());
    const std::string path = dir / name;
    // EXPECT_TRUE does not stop the test, so the check of t keeps an empty optional from being
    // dereferenced.
    EXPECT_TRUE(t && rhi::SaveStreamableTexture(*t, path));
    return path;
}

class RecordingGpu final : public rhi::IStreamedTextureGpu {
public:
    struct Texture {
        uint32_t width, height;
        rhi::Format format;
        std::vector<uint8_t> pixels;
    };
    uint32_t CreateStreamedTexture(uint32_t width, uint32_t height, rhi::Format format,
                                   const std::vector<uint8_t>& pixels) override {
        ++creates;
        // Fails one call and then resets itself. The failed call still counts in creates, and its
        // result 0 cannot be mistaken for a texture because ids start at 1.
        if (failNext) {
            failNext = false;
            return 0;
        }
        live[nextId] = Texture{width, height, format, pixels};
        return nextId++;
    }
    void ReleaseStreamedTexture(uint32_t id) override {
        released.push_back(id);
        // erase returns 0 for an id that was never created or is already released, so a double
        // release fails the test.
        EXPECT_EQ(live.erase(id), 1u) << "released a texture that is not alive: " << id;
    }
    std::map<uint32_t, Texture> live;
    std::vector<uint32_t> released;
    uint32_t nextId = 1;
    int creates = 0;
    bool failNext = false;
};

class JobsRunning {
public:
    explicit JobsRunning(uint32_t workers = 2) { core::JobSystem::Instance().Start(workers); }
    ~JobsRunning() { core::JobSystem::Instance().Shutdown(); }
};

inline void WaitAll(const std::vector<core::JobCounterRef>& counters) {
    for (const core::JobCounterRef& c : counters) core::JobSystem::Instance().Wait(c);
}

}  // namespace zorv::test
