// The streamed-texture hand-off: registration from the file's header, the
// per-frame upload step (what is refused, what replaces what, what eviction
// gives back) and the "r.texstream.test" smoke test, against a recording GPU.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <array>
#include <vector>

#include "RhiTestSupport.h"
#include "StreamingTestSupport.h"
#include "rhi/assets/TestMipChain.h"
#include "rhi/TextureStreamSmokeTest.h"
#include "rhi/TextureStreamUploadQueue.h"

using namespace zorv;
using namespace zorv::rhi;
using zorv::test::JobsRunning;
using zorv::test::LogCapture;
using zorv::test::RecordingGpu;
using zorv::test::StreamScratch;
using zorv::test::WaitAll;
using zorv::test::WriteTestTexture;

namespace {

// Takes textures through the whole streaming path against a GPU that records its calls. A texture
// must be registered first; a request then makes PumpFrame start a read job, the finished read
// lands in the shared queue, and UploadStreamedTextures turns it into a GPU texture and updates
// residency. Queue, streamer and GPU carry their state from one step of a test to the next, so the
// order of the calls matters. The scratch folder and the job guard are declared before them and so
// are destroyed after them. The tests outside the fixture check the generated mip chains by
// themselves.
class StreamUpload : public ::testing::Test {
protected:
    // One frame as the engine runs it: request, pump, (here) wait, upload.
    uint32_t Frame(uint32_t id, uint32_t mip, int* jobsStarted = nullptr) {
        streamer.RequestMip(id, mip, 1.0f);
        const auto counters = streamer.PumpFrame(4);
        // Added to the caller's total and not assigned, so one counter can run over many frames.
        if (jobsStarted) *jobsStarted += static_cast<int>(counters.size());
        // The wait puts the finished read in the queue before the upload looks there. Without it
        // the returned count would depend on thread timing.
        WaitAll(counters);
        return UploadStreamedTextures(*queue, streamer, gpu);
    }

    LogCapture log;
    StreamScratch dir;
    JobsRunning jobs;
    // Shared ownership, because the callback made at registration holds the queue too and may
    // outlive the fixture's own reference.
    std::shared_ptr<TextureStreamUploadQueue> queue = std::make_shared<TextureStreamUploadQueue>();
    TextureStreamer streamer;
    RecordingGpu gpu;
    // The smoke test's registration, straight into this fixture's table and streamer.
    RegisterStreamableTextureFn Registrar() {
        // Captures the fixture by pointer and reads its members when called, so the returned
        // function must not be used once the test has ended.
        return [this](uint32_t id, const std::string& path) { return RegisterStreamedTexture(queue, streamer, &gpu, id, path); };
    }
};

}  // namespace

TEST(MakeTestMipChain, FullChainWithItsColours) {
    // A count of 0 asks for the full chain: 32, 16, 8, 4, 2, 1 gives six levels.
    const auto t = MakeTestMipChain(32, 32, 1, 0);
    ASSERT_TRUE(t.has_value());
    ASSERT_EQ(t->mips.size(), 6u);
    EXPECT_EQ(t->mips[5].offset, 0u);  // smallest level first in the data
    EXPECT_EQ(t->mips[0].offset, t->pixels.size() - 32 * 32 * 4);
    for (uint32_t i = 0; i < 6; ++i) {
        const uint8_t* p = t->pixels.data() + t->mips[i].offset;
        EXPECT_EQ(t->mips[i].width, 32u >> i);
        // Red marks the level, from 40 at level 0 to 190 at level 5, while the other channels stay
        // fixed.
        EXPECT_EQ(p[0], 40 + 30 * i);
        EXPECT_EQ(p[1], 80);
        EXPECT_EQ(p[2], 200);
        EXPECT_EQ(p[3], 255);
    }
    // A 4x2 image goes 4x2, 2x1, 1x1: the shorter side stays at 1 while the longer one still
    // halves.
    const auto bgra = MakeTestMipChain(4, 2, 3, 0);
    ASSERT_TRUE(bgra.has_value());
    EXPECT_EQ(bgra->mips.size(), 3u);
    EXPECT_EQ(bgra->pixels[bgra->mips[0].offset], 200);  // blue first
    EXPECT_EQ(bgra->pixels[bgra->mips[0].offset + 2], 40);
    EXPECT_EQ(MakeTestMipChain(8, 8, 1, 2)->mips.size(), 2u);
    EXPECT_FALSE(MakeTestMipChain(0, 8, 1, 0).has_value());
    EXPECT_FALSE(MakeTestMipChain(8, 8, 5, 0).has_value());
    EXPECT_FALSE(MakeTestMipChain(8, 8, 0, 0).has_value());
}

// Sizes, offsets (smallest level first) and level colours of chains of several shapes.
TEST(MakeTestMipChain, LevelsSizesAndOffsetsOfEachShape) {
    struct Level {
        uint32_t width, height, offset, size;
    };
    // Offsets add up from the smallest level. For 8x2 the sizes from the small end are 4, 8, 16
    // and 64 bytes, so the levels start at 0, 4, 12 and 28.
    const struct {
        uint32_t width, height, format, count;
        std::vector<Level> levels;
    } cases[] = {
        {32, 32, 1, 0,
         {{32, 32, 1364, 4096}, {16, 16, 340, 1024}, {8, 8, 84, 256}, {4, 4, 20, 64}, {2, 2, 4, 16}, {1, 1, 0, 4}}},
        {8, 2, 1, 0, {{8, 2, 28, 64}, {4, 1, 12, 16}, {2, 1, 4, 8}, {1, 1, 0, 4}}},
        {2, 2, 2, 4, {{2, 2, 12, 16}, {1, 1, 8, 4}, {1, 1, 4, 4}, {1, 1, 0, 4}}},  // past the chain: 1 x 1 levels
        {16, 16, 4, 1, {{16, 16, 0, 1024}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << c.format << " count " << c.count);
        const auto t = MakeTestMipChain(c.width, c.height, c.format, c.count);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->height, c.height);
        EXPECT_EQ(t->format, c.format);
        ASSERT_EQ(t->mips.size(), c.levels.size());
        uint32_t total = 0;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            const StreamableMip& m = t->mips[i];
            EXPECT_EQ(m.offset, c.levels[i].offset) << i;
            EXPECT_EQ(m.width, c.levels[i].width) << i;
            EXPECT_EQ(m.height, c.levels[i].height) << i;
            EXPECT_EQ(m.size, c.levels[i].size) << i;
            total += m.size;
        }
        // The buffer is exactly as long as its levels together, which leaves no room for a header
        // or padding.
        EXPECT_EQ(t->pixels.size(), total);
        EXPECT_EQ(t->mips[0].offset + t->mips[0].size, total) << "level 0 ends the buffer";
    }
    const auto chain = MakeTestMipChain(32, 32, 1, 0);
    ASSERT_TRUE(chain.has_value());
    // Four bytes for each of 1024 + 256 + 64 + 16 + 4 + 1 = 1365 pixels.
    EXPECT_EQ(chain->pixels.size(), 5460u);
    // Compares every pixel of a level, four bytes at a time, where the test above looks only at
    // the first.
    const auto every = [&](uint32_t level, std::array<uint8_t, 4> rgba) {
        const StreamableMip& m = chain->mips[level];
        for (uint32_t k = 0; k < m.size; k += 4)
            if (!std::equal(rgba.begin(), rgba.end(), chain->pixels.begin() + m.offset + k)) return false;
        return true;
    };
    EXPECT_TRUE(every(0, {40, 80, 200, 255}));
    EXPECT_TRUE(every(5, {190, 80, 200, 255}));
    // The red channel wraps: level 7 is 250, level 8 is 24.
    const auto deep = MakeTestMipChain(256, 256, 1, 0);
    ASSERT_TRUE(deep.has_value());
    ASSERT_EQ(deep->mips.size(), 9u);
    // Level 7 is 40 + 30 * 7 = 250 and still fits a byte; level 8 would be 280, which is stored as
    // 280 - 256 = 24.
    EXPECT_EQ(deep->pixels[deep->mips[7].offset], 250);
    EXPECT_EQ(deep->pixels[deep->mips[8].offset], 24);
}

TEST(MakeTestMipChain, RefusesWhatCannotBeBuiltAndKeepsNothing) {
    LogCapture log;
    // The last size is 65536 * 65536 * 4 = 2^34 bytes, which is 0 in 32-bit arithmetic, so a size
    // check done in 32 bits would let it through.
    const struct {
        uint32_t width, height, format, count;
    } refused[] = {
        {0, 8, 1, 0}, {8, 0, 1, 0}, {8, 8, 0, 0}, {8, 8, 5, 0},
        {8, 8, 1, kMaxTestMipLevels + 1}, {0xFFFFFFFFu, 1, 1, 1},  // past the count bound; 16 GiB in 32 bits
        {65536, 65536, 1, 1},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(MakeTestMipChain(c.width, c.height, c.format, c.count).has_value())
            << c.width << "x" << c.height << " format " << c.format << " count " << c.count;
    // The bound itself is allowed, even for a 1x1 image whose chain would otherwise end after one
    // level.
    EXPECT_EQ(MakeTestMipChain(1, 1, 3, kMaxTestMipLevels)->mips.size(), kMaxTestMipLevels);
}

TEST_F(StreamUpload, DeliveredLevelBecomesTheTexturesGpuTextureInItsOwnFormat) {
    const std::string path = WriteTestTexture(dir, "bgra.zorvtex", 16, 4);  // B8G8R8A8 sRGB
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 42, path));
    // Registration alone creates nothing on the GPU; until the first upload the entry holds
    // texture 0 and the no-mip marker.
    EXPECT_EQ(queue->textures.at(42).gpuTexture, 0u);
    EXPECT_EQ(queue->textures.at(42).residentMip, kNoResidentMip);
    EXPECT_EQ(streamer.FindRegistration(42)->mipCount, 5u);

    // Mip 2 of a 16-pixel texture is 4x4, so 64 bytes are expected to be resident afterwards.
    EXPECT_EQ(Frame(42, 2), 1u);
    const StreamedTextureEntry& entry = queue->textures.at(42);
    ASSERT_EQ(gpu.live.size(), 1u);
    const RecordingGpu::Texture& made = gpu.live.at(entry.gpuTexture);
    EXPECT_EQ(made.format, Format::B8G8R8A8_SRGB);
    EXPECT_EQ(made.width, 4u);
    // The level is read from the file a second time, apart from the streamer, so a wrong level or
    // swapped channels would show up.
    std::vector<uint8_t> fromFile;
    ASSERT_TRUE(ReadStreamableMip(path, 2, fromFile));
    EXPECT_EQ(made.pixels, fromFile);
    EXPECT_EQ(entry.residentMip, 2u);
    EXPECT_EQ(streamer.Requests().ResidentMip(42), 2u);
    EXPECT_EQ(streamer.Residency().ResidentBytes(), 64u);
    EXPECT_TRUE(log.Contains("Texture stream: id 42 mip 2 (4x4) uploaded -> GPU tex " +
                             std::to_string(entry.gpuTexture)));

    // A finer level replaces it; the old GPU texture is given back.
    const uint32_t first = entry.gpuTexture;
    EXPECT_EQ(Frame(42, 0), 1u);
    // The id was copied before this frame because entry refers to the live table, which now holds
    // the new texture.
    EXPECT_EQ(gpu.released, std::vector<uint32_t>{first});
    EXPECT_EQ(gpu.live.size(), 1u);
    EXPECT_EQ(queue->textures.at(42).residentMip, 0u);
    // 1024 bytes and not 1088: the 64 bytes of the replaced mip 2 are no longer counted.
    EXPECT_EQ(streamer.Residency().ResidentBytes(), 16u * 16 * 4);
}

TEST_F(StreamUpload, AResidentLevelIsNotReadOrUploadedAgainEveryFrame) {
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 8, 1);
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 1, path));
    int started = 0;
    uint32_t uploads = 0;
    // The first frame reads and uploads mip 2; the other nine find it resident and start nothing.
    for (int frame = 0; frame < 10; ++frame) uploads += Frame(1, 2, &started);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(uploads, 1u);
    EXPECT_EQ(gpu.creates, 1);
    // Requests issued while the read is in flight start no second read either.
    std::vector<zorv::core::JobCounterRef> inFlight;
    // No upload runs between these frames, so mip 0 is not yet resident and only the pending first
    // read can hold back a second.
    for (int frame = 0; frame < 3; ++frame) {
        streamer.RequestMip(1, 0, 1.0f);
        for (auto& c : streamer.PumpFrame(4)) inFlight.push_back(c);
    }
    WaitAll(inFlight);
    EXPECT_EQ(inFlight.size(), 1u);
    EXPECT_EQ(UploadStreamedTextures(*queue, streamer, gpu), 1u);
}

TEST_F(StreamUpload, UnsoundResultsAreSkipped) {
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 8, 1);  // levels 8, 4, 2, 1
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 1, path));
    // Each result is wrong in one way. The levels have indices 0 to 3, so mip 4 is one past the
    // end, and mip 1 is 4x4 and needs exactly 64 bytes, so 63 and 16 are both refused.
    const struct {
        const char* what;
        StreamedMip result;
    } cases[] = {
        {"failed read", {1, 1, false, {}}},
        {"no bytes", {1, 1, true, {}}},
        {"unknown texture", {9, 1, true, std::vector<uint8_t>(64, 1)}},
        {"mip beyond the table", {1, 4, true, std::vector<uint8_t>(4, 1)}},
        {"byte count off by one", {1, 1, true, std::vector<uint8_t>(63, 1)}},
        {"another level's size", {1, 1, true, std::vector<uint8_t>(16, 1)}},
    };
    for (const auto& c : cases) {
        // Pushed straight into the queue, without a read job, so the upload step alone decides.
        queue->PushCompleted(c.result);
        EXPECT_EQ(UploadStreamedTextures(*queue, streamer, gpu), 0u) << c.what;
    }
    EXPECT_EQ(gpu.creates, 0);
    EXPECT_EQ(queue->textures.at(1).gpuTexture, 0u);

    // A failed creation keeps what the texture had.
    queue->PushCompleted({1, 2, true, std::vector<uint8_t>(16, 3)});
    ASSERT_EQ(UploadStreamedTextures(*queue, streamer, gpu), 1u);
    const uint32_t had = queue->textures.at(1).gpuTexture;
    gpu.failNext = true;
    // This result is sound, 64 bytes for mip 1, so only the failed creation can stop it.
    queue->PushCompleted({1, 1, true, std::vector<uint8_t>(64, 4)});
    EXPECT_EQ(UploadStreamedTextures(*queue, streamer, gpu), 0u);
    EXPECT_EQ(queue->textures.at(1).gpuTexture, had);
    // The old texture is given back only once its replacement exists, so a failed creation leaves
    // the texture usable.
    EXPECT_TRUE(gpu.released.empty());
    // A coarser level arriving after a finer one changes nothing.
    queue->PushCompleted({1, 3, true, std::vector<uint8_t>(4, 5)});
    // Four bytes are right for the 1x1 level; it is refused only because the finer mip 2 is
    // already resident.
    EXPECT_EQ(UploadStreamedTextures(*queue, streamer, gpu), 0u);
    EXPECT_EQ(queue->textures.at(1).residentMip, 2u);
}

TEST_F(StreamUpload, EvictedTexturesAreReleasedAndCanStreamAgain) {
    const std::string a = WriteTestTexture(dir, "a.zorvtex", 8, 2);
    const std::string b = WriteTestTexture(dir, "b.zorvtex", 8, 2);
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 1, a));
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 2, b));
    streamer.Residency().SetBudgetBytes(300);  // one 8x8 level (256 bytes) fits
    ASSERT_EQ(Frame(1, 0), 1u);
    const uint32_t firstGpu = queue->textures.at(1).gpuTexture;
    // A second level would bring the total to 512 bytes, over the budget of 300, so texture 1 is
    // evicted in the same frame and its GPU texture released.
    ASSERT_EQ(Frame(2, 0), 1u);
    EXPECT_EQ(gpu.released, std::vector<uint32_t>{firstGpu});
    EXPECT_EQ(gpu.live.size(), 1u);
    EXPECT_EQ(queue->textures.at(1).gpuTexture, 0u);
    EXPECT_EQ(queue->textures.at(1).residentMip, kNoResidentMip);
    EXPECT_LE(streamer.Residency().ResidentBytes(), 300u);
    // Texture 1 is no longer resident, so asking for it again reads it again.
    EXPECT_EQ(Frame(1, 0), 1u);
    // The same happens the other way round: bringing texture 1 back pushes texture 2 out.
    EXPECT_EQ(queue->textures.at(2).gpuTexture, 0u);
    EXPECT_EQ(gpu.live.size(), 1u);

    // Clears the GPU textures and the residency count together, so the two stay in step.
    ReleaseAllStreamedTextures(*queue, streamer, gpu);
    EXPECT_TRUE(gpu.live.empty());
    EXPECT_EQ(streamer.Residency().ResidentBytes(), 0u);
}

TEST_F(StreamUpload, RegistrationReadsTheHeaderAndReplaces) {
    const std::string good = WriteTestTexture(dir, "t.zorvtex", 8, 1);
    {
        // The inner scope closes the stream, so the bytes are on disk before registration reads
        // them. The file exists and can be opened, so it is its content that gets refused.
        std::ofstream bad(dir / "bad.zorvtex", std::ios::binary);
        bad << "ZTEZ" << std::string(60, '\0');
    }
    EXPECT_FALSE(RegisterStreamedTexture(queue, streamer, &gpu, 5, dir / "bad.zorvtex"));
    EXPECT_TRUE(log.Contains("Streamable texture register failed (bad header): " + (dir / "bad.zorvtex")));
    EXPECT_FALSE(RegisterStreamedTexture(queue, streamer, &gpu, 5, dir / "missing.zorvtex"));
    // A refused registration leaves nothing behind, neither in the queue's table nor in the
    // streamer.
    EXPECT_EQ(queue->textures.count(5), 0u);
    EXPECT_EQ(streamer.RegisteredCount(), 0u);
    EXPECT_FALSE(RegisterStreamedTexture(nullptr, streamer, &gpu, 5, good));

    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 5, good));
    ASSERT_EQ(Frame(5, 0), 1u);
    const uint32_t before = queue->textures.at(5).gpuTexture;
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 5, good));  // again: starts over
    EXPECT_EQ(gpu.released, std::vector<uint32_t>{before});
    EXPECT_EQ(queue->textures.at(5).gpuTexture, 0u);
    // Uploading again shows that residency was reset with the entry; had mip 0 still counted as
    // resident, no read would start.
    EXPECT_EQ(Frame(5, 0), 1u);
}

TEST_F(StreamUpload, ResultsOfAQueueOutlivingItsOwnerStillLand) {
    const std::string path = WriteTestTexture(dir, "t.zorvtex", 8, 1);
    ASSERT_TRUE(RegisterStreamedTexture(queue, streamer, &gpu, 1, path));
    streamer.RequestMip(1, 0, 1.0f);
    const auto counters = streamer.PumpFrame(4);
    // A weak pointer watches the queue without owning it, so it cannot be what keeps the queue
    // alive.
    std::weak_ptr<TextureStreamUploadQueue> weak = queue;
    queue.reset();  // the engine let go; the registered callback still holds the queue
    WaitAll(counters);
    // The lock succeeds only while another owner is left, here the callback. The finished read
    // waits in the queue, as no upload step has run.
    const std::shared_ptr<TextureStreamUploadQueue> held = weak.lock();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->CompletedCount(), 1u);
}

TEST_F(StreamUpload, SmokeTestRepliesForEachState) {
    // The renderer is checked before the demo file is written, so this reply leaves nothing on
    // disk.
    EXPECT_EQ(RunTextureStreamSmokeTest(queue, &streamer, nullptr, dir.Path().string(), Registrar()), "no renderer");
    EXPECT_FALSE(std::filesystem::exists(dir / "StreamTest/demo.zorvtex"));
    EXPECT_EQ(RunTextureStreamSmokeTest(nullptr, &streamer, &gpu, dir.Path().string(), Registrar()),
              "texture streaming not initialised");
    EXPECT_EQ(RunTextureStreamSmokeTest(queue, nullptr, &gpu, dir.Path().string(), Registrar()), "texture streaming not initialised");

    // The engine refuses the registration: nothing is streamed.
    const auto refuse = [](uint32_t, const std::string&) { return false; };
    // The registrar is passed in, so a refusal by the engine can be played here without breaking
    // the file or the streamer.
    EXPECT_EQ(RunTextureStreamSmokeTest(queue, &streamer, &gpu, dir.Path().string(), refuse), "register failed");
    EXPECT_EQ(queue->textures.count(kTextureStreamTestId), 0u);

    const std::string reply = RunTextureStreamSmokeTest(queue, &streamer, &gpu, dir.Path().string(), Registrar());
    const uint32_t first = queue->textures.at(kTextureStreamTestId).gpuTexture;
    // Mip 0 is 32 * 32 pixels of 4 bytes, hence 4096 resident bytes.
    EXPECT_EQ(reply, "streamed mip 0 (32x32) -> GPU texture " + std::to_string(first) + ", resident bytes 4096");
    EXPECT_TRUE(std::filesystem::exists(dir / "StreamTest/demo.zorvtex"));
    // Again: the registration is replaced and mip 0 uploads anew, the old texture given back.
    const std::string again = RunTextureStreamSmokeTest(queue, &streamer, &gpu, dir.Path().string(), Registrar());
    EXPECT_NE(queue->textures.at(kTextureStreamTestId).gpuTexture, first);
    EXPECT_EQ(gpu.released, std::vector<uint32_t>{first});
    // A search with rfind from position 0 can match only at the very start, so this tests the
    // prefix and leaves the new texture id open.
    EXPECT_EQ(again.rfind("streamed mip 0 (32x32) -> GPU texture ", 0), 0u);
    EXPECT_EQ(gpu.live.size(), 1u);

    // Shut down last, because the streaming runs above need working jobs.
    zorv::core::JobSystem::Instance().Shutdown();
    EXPECT_EQ(RunTextureStreamSmokeTest(queue, &streamer, &gpu, dir.Path().string(), Registrar()), "job system not initialised");
}
