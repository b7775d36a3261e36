/*
 * Checks the miniaudio file callbacks that read audio through the virtual file system, first by
 * calling them directly and then by playing sounds in an engine. The fixture writes a pak, mounts
 * it and lays a patch over it that removes two of its entries. A lookup that ignored the patch
 * would still find those entries in the pak, which is how the tests tell the two apart. The
 * virtual file system is shared by the whole process, so the fixture undoes both steps when it is
 * destroyed.
 */
#include "audio/private/AudioFileLayer.h"

#include <string>

#include <gtest/gtest.h>

#include "asset/DeltaPak.h"
#include "asset/PakWriter.h"
#include "asset/VirtualFileSystem.h"
#include "AudioTestSupport.h"
#include "audio/AudioEngine.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"

namespace zorv::audio {
namespace {

class AudioFileLayerTest : public ::testing::Test {
protected:
    // The pak must be complete on disk before it is mounted. The checks here are EXPECT because
    // gtest's ASSERT macros return from the function and cannot be used in a constructor.
    AudioFileLayerTest() {
        asset::PakWriter writer;
        // Each byte is the digit of its own offset, so the text read back shows where the cursor
        // was.
        writer.AddBytes("Audio/InPak.bin", "0123456789", 10);
        writer.AddBytes("Audio/Removed.bin", "old", 3);
        const std::string tone = folder / "tone.wav";
        test::WriteSineWav(tone, 0.5f, 441.0f, test::kTestRate / 4);
        const std::string wav = test::ReadTextFile(tone);
        // The same tone is stored under two names, one reachable and one removed by the patch, so
        // only the overlay can explain a difference in playback.
        writer.AddBytes("Audio/PakTone.wav", wav.data(), wav.size());
        writer.AddBytes("Audio/Hidden.wav", wav.data(), wav.size());
        pak = folder / "content.pak";
        EXPECT_TRUE(asset::WritePakFile(writer, pak));
        EXPECT_TRUE(vfs.MountPak(pak, 0));
        asset::DeltaPak delta;
        delta.parentId = "content.pak";
        delta.entries.push_back({"Audio/Removed.bin", asset::DeltaEntryKind::Remove, 0, 0});
        delta.entries.push_back({"Audio/Hidden.wav", asset::DeltaEntryKind::Remove, 0, 0});
        vfs.Overlay().PushLayer("patch", delta);
    }
    // A layer or mount left behind would leak into later tests. The front pak is taken to be the
    // one mounted here, so nothing else may be mounted ahead of it.
    ~AudioFileLayerTest() override {
        vfs.Overlay().PopLayer();
        vfs.Unmount(vfs.Paks().front().mountPath);
    }

    // The handle goes into the fixture's file member, which the next call overwrites, so close one
    // file before opening another.
    ma_result Open(const char* path, ma_uint32 mode = MA_OPEN_MODE_READ) {
        return callbacks.onOpen(&callbacks, path, mode, &file);
    }

    test::CapturedLog log;
    test::TempFolder folder{"audio_vfs"};
    std::string pak;
    asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    ma_vfs_callbacks callbacks = MakeAudioFileLayer();
    ma_vfs_file file = nullptr;
};

TEST_F(AudioFileLayerTest, OpensThroughTheVirtualFileSystemReadOnly) {
    EXPECT_EQ(Open("Audio/InPak.bin"), MA_SUCCESS);
    ma_file_info info{};
    EXPECT_EQ(callbacks.onInfo(&callbacks, file, &info), MA_SUCCESS);
    EXPECT_EQ(info.sizeInBytes, 10u);
    EXPECT_EQ(callbacks.onClose(&callbacks, file), MA_SUCCESS);

    // A non-null dummy is planted so that the null check below proves that a failed open clears
    // the handle.
    file = reinterpret_cast<ma_vfs_file>(1);
    EXPECT_EQ(Open("Audio/Removed.bin"), MA_DOES_NOT_EXIST);  // the overlay wins over the pak
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(Open("Audio/Nowhere.bin"), MA_DOES_NOT_EXIST);
    EXPECT_EQ(Open("Audio/InPak.bin", MA_OPEN_MODE_WRITE), MA_ACCESS_DENIED);
    EXPECT_EQ(callbacks.onOpen(nullptr, nullptr, MA_OPEN_MODE_READ, &file), MA_INVALID_ARGS);
    // The wide-character entry point also accepts a backslash and finds the same pak entry.
    EXPECT_EQ(callbacks.onOpenW(&callbacks, L"Audio\\InPak.bin", MA_OPEN_MODE_READ, &file), MA_SUCCESS);
    EXPECT_EQ(callbacks.onClose(&callbacks, file), MA_SUCCESS);
}

TEST_F(AudioFileLayerTest, ReadsAndSeeksStayInsideTheFile) {
    ASSERT_EQ(Open("Audio/InPak.bin"), MA_SUCCESS);
    char buffer[16] = {};
    size_t read = 0;
    EXPECT_EQ(callbacks.onRead(&callbacks, file, buffer, 4, &read), MA_SUCCESS);
    EXPECT_EQ(std::string(buffer, read), "0123");
    // Six bytes are left after the first four, so a request for 16 succeeds and reports 6.
    EXPECT_EQ(callbacks.onRead(&callbacks, file, buffer, 16, &read), MA_SUCCESS);  // short read at the end
    EXPECT_EQ(std::string(buffer, read), "456789");
    // At the end of the file, asking for zero bytes still succeeds; only a request for at least
    // one byte reports the end.
    EXPECT_EQ(callbacks.onRead(&callbacks, file, buffer, 0, &read), MA_SUCCESS);
    EXPECT_EQ(callbacks.onRead(&callbacks, file, buffer, 1, &read), MA_AT_END);

    struct SeekCase {
        ma_int64 offset;
        ma_seek_origin origin;
        ma_result result;
        ma_int64 cursor;
    };
    // The rows run in order on one open file, so each starts from the cursor the previous one
    // left. From the end, -3 gives 10 - 3 = 7, and -2 from there gives 5. A refused seek leaves
    // the cursor alone, and the two extreme offsets must be refused without the sum overflowing.
    const SeekCase cases[] = {
        {10, ma_seek_origin_start, MA_SUCCESS, 10},   {11, ma_seek_origin_start, MA_BAD_SEEK, 10},
        {-1, ma_seek_origin_start, MA_BAD_SEEK, 10},  {-3, ma_seek_origin_end, MA_SUCCESS, 7},
        {-2, ma_seek_origin_current, MA_SUCCESS, 5},  {INT64_MAX, ma_seek_origin_current, MA_BAD_SEEK, 5},
        {INT64_MIN, ma_seek_origin_end, MA_BAD_SEEK, 5}, {0, ma_seek_origin_end, MA_SUCCESS, 10},
    };
    for (const SeekCase& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(callbacks.onSeek(&callbacks, file, c.offset, c.origin), c.result);
        ma_int64 cursor = -1;
        EXPECT_EQ(callbacks.onTell(&callbacks, file, &cursor), MA_SUCCESS);
        EXPECT_EQ(cursor, c.cursor);
    }
    EXPECT_EQ(callbacks.onRead(&callbacks, file, buffer, 1, &read), MA_AT_END);
    // Starts at 7 so that the later zero shows the refused write set the count itself.
    size_t written = 7;
    EXPECT_EQ(callbacks.onWrite(&callbacks, file, buffer, 1, &written), MA_ACCESS_DENIED);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(callbacks.onClose(&callbacks, file), MA_SUCCESS);
}

TEST_F(AudioFileLayerTest, TheEnginePlaysSoundsThatLiveOnlyInAPak) {
    AudioEngine engine;
    ASSERT_TRUE(engine.Initialize(test::OfflineConfig()));
    ASSERT_EQ(engine.PlaySound("Audio/PakTone.wav", test::FlatParams(AudioBus::SFX), {}).size(), 1u) << log.Dump();
    EXPECT_NEAR(test::RenderPeak(engine, 4410), 0.5f, 0.002f);
    // Removed by the overlay: the pak's older copy is not played.
    EXPECT_TRUE(engine.PlaySound("Audio/Hidden.wav", test::FlatParams(AudioBus::SFX), {}).empty());
    EXPECT_TRUE(log.Has("Cannot load sound 'Audio/Hidden.wav'"));
    // Streamed clips read through the same layer, on miniaudio's own thread.
    const AudioClipHandle streamed = engine.LoadClip({"Audio/PakTone.wav", true});
    (void)test::RenderPeak(engine, test::kTestRate);  // the decoded one ends
    // The decoded copy had to finish first: two copies of the 0.5 tone mixed together would no
    // longer peak at 0.5.
    ASSERT_NE(engine.Play(streamed, test::FlatParams(AudioBus::Music)), 0u) << log.Dump();
    EXPECT_NEAR(test::RenderPeak(engine, 4410), 0.5f, 0.002f);
    // The streamed sound is still partway through and reads from the pak, so the engine stops
    // before the fixture unmounts it.
    engine.Shutdown();
}

}  // namespace
}  // namespace zorv::audio
