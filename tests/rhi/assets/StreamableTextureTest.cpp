// ZTEX writing and reading: exact layout, hostile headers and tables, cut files,
// single levels and the smallest levels at their recorded offsets.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AssetTestSupport.h"
#include "rhi/assets/StreamableTexture.h"

namespace zorv::rhi {
namespace {

using test::AssetLog;
using test::ScratchDir;

// A full chain, smallest level first in the pixel data; each texel byte names its level.
StreamableTexture Chain(uint32_t w, uint32_t h) {
    StreamableTexture t;
    t.width = w;
    t.height = h;
    t.format = 2;
    // Each level is recorded before the size test, so the 1 x 1 level is part of the chain. A side
    // that reaches 1 stays there while the other keeps halving. Chain(4, 4) gives 4 x 4, 2 x 2 and
    // 1 x 1 levels of 64, 16 and 4 bytes.
    for (;;) {
        t.mips.push_back({w, h, 0, StreamableMipBytes(2, w, h)});
        if (w == 1 && h == 1) break;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    uint32_t offset = 0;
    // Offsets are handed out from the last level back to the first. The unsigned counter is tested
    // before it is decremented, so the loop ends after index 0 instead of wrapping. For 4 x 4,
    // level 2 gets offset 0, level 1 gets 4, level 0 gets 20, and the running offset ends at 84,
    // the size of the pixel data.
    for (size_t i = t.mips.size(); i-- > 0;) {
        t.mips[i].offset = offset;
        offset += t.mips[i].size;
    }
    t.pixels.resize(offset);
    for (size_t i = 0; i < t.mips.size(); ++i)
        std::memset(t.pixels.data() + t.mips[i].offset, static_cast<int>(0x10 + i), t.mips[i].size);
    return t;
}

// Overwrites four bytes in place, in the machine's byte order, which is also how the layout test
// reads its words back. The string does not grow, so at + 4 must lie within it.
void PutU32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST(StreamableTextureTest, OneTexelFileHasTheDocumentedLayout) {
    ScratchDir dir;
    StreamableTexture t;
    t.width = t.height = 1;
    t.mips = {{1, 1, 0, 4}};
    t.pixels = {1, 2, 3, 4};
    const std::string path = dir / "one.zorvtex";
    ASSERT_TRUE(SaveStreamableTexture(t, path));
    const std::string bytes = test::ReadFile(path);
    // 32 bytes of header, one 16-byte table entry and 4 bytes of pixels.
    ASSERT_EQ(bytes.size(), 52u);
    // The words after the magic are version, width, height, level count, format, a reserved word
    // and the total of pixel bytes, then the level's own width, height, offset and size. The test
    // sets no format, so the fifth word is the struct's default, 1.
    const uint32_t expected[] = {1, 1, 1, 1, 1, 0, 4, 1, 1, 0, 4};
    EXPECT_EQ(bytes.substr(0, 4), "ZTEX");
    for (size_t i = 0; i < 11; ++i) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + 4 + 4 * i, 4);
        EXPECT_EQ(v, expected[i]) << "word " << i + 1;
    }
    const std::optional<StreamableTexture> back = LoadStreamableTexture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, t.pixels);
    // A format outside the known ones gives a size of 0, which callers have to treat as a refusal
    // and not as an empty level.
    EXPECT_EQ(StreamableBytesPerPixel(0), 0u);
    EXPECT_EQ(StreamableBytesPerPixel(4), 4u);
    EXPECT_EQ(StreamableMipBytes(5, 4, 4), 0u);
}

TEST(StreamableTextureTest, SavingChecksTheRecordAndWorksWithABareFileName) {
    AssetLog log;
    ScratchDir dir;
    StreamableTexture t = Chain(4, 4);
    // Each copy breaks one rule of a record that is otherwise valid, so the message logged can be
    // traced to that rule. The cases point at these locals and copy nothing.
    StreamableTexture empty = t;
    empty.mips.clear();
    StreamableTexture badFormat = t;
    badFormat.format = 7;
    StreamableTexture longer = t;
    longer.pixels.push_back(0);
    struct Case {
        const char* name;
        const StreamableTexture* tex;
        const char* message;
    };
    const Case cases[] = {
        {"no levels", &empty, "SaveStreamableTexture: empty texture"},
        {"format 7", &badFormat, "SaveStreamableTexture: unsupported format 7"},
        {"one byte too many", &longer, "SaveStreamableTexture: pixel buffer size (85) doesn't match mip total (84)"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".zorvtex");
        EXPECT_FALSE(SaveStreamableTexture(*c.tex, path)) << c.name;
        // A refused save must leave nothing behind under the target name, not even an empty file.
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << "\n" << log.Dump();
    }
    for (const auto& l : log.Lines()) EXPECT_EQ(l.category, "Core");

    // A bare file name saves beside the current folder, through a temporary sibling.
    const std::filesystem::path cwd = std::filesystem::current_path();
    // The current folder belongs to the whole process. The two saves therefore keep their results
    // in variables, and the folder is put back before anything is asserted; an ASSERT that
    // returned early here would leave later tests running in the scratch folder.
    std::filesystem::current_path(dir.Path());
    const bool saved = SaveStreamableTexture(t, "bare.zorvtex");
    const bool overwritten = SaveStreamableTexture(Chain(2, 2), "bare.zorvtex");
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(saved);
    ASSERT_TRUE(overwritten);
    const std::optional<StreamableTexture> back = LoadStreamableTexture(dir / "bare.zorvtex");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2u);  // saving over a file replaces it
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

    // Missing folders are created.
    EXPECT_TRUE(SaveStreamableTexture(t, dir / "a/b/c.zorvtex"));
}

// Four ways of reading must reach the same verdict on the same bytes, so a file accepted for its
// header cannot be refused later for a fault in its table.
TEST(StreamableTextureTest, DamagedHeadersAndTablesAreRefusedByEveryReader) {
    ScratchDir dir;
    const std::string good = dir / "good.zorvtex";
    ASSERT_TRUE(SaveStreamableTexture(Chain(4, 4), good));
    const std::string bytes = test::ReadFile(good);  // 3 levels: 64, 16, 4 bytes
    struct Case {
        const char* name;
        // Edits a fresh copy of the intact file in place, and may also shorten it.
        std::function<void(std::string&)> damage;
        bool reads;
    };
    // Header offsets used below: version 4, width 8, height 12, level count 16, format 20,
    // reserved 24, pixel total 28. Entry i of the table starts at 32 + 16 * i and holds width,
    // height, offset and size. Some values are picked to slip past a weaker check: offset
    // 0xFFFFFFF0 plus 64 bytes wraps to 48, which is below the total of 84, and 0x10000000 levels
    // of 16 bytes wrap to a table of 0 bytes.
    const Case cases[] = {
        {"intact", [](std::string&) {}, true},
        {"reserved word set", [](std::string& b) { PutU32(b, 24, 0xDEADBEEF); }, true},
        {"31 bytes", [](std::string& b) { b.resize(31); }, false},
        {"wrong magic", [](std::string& b) { b[0] = 'X'; }, false},
        {"version 2", [](std::string& b) { PutU32(b, 4, 2); }, false},
        {"width 0", [](std::string& b) { PutU32(b, 8, 0); }, false},
        {"height 0", [](std::string& b) { PutU32(b, 12, 0); }, false},
        {"mip count 0", [](std::string& b) { PutU32(b, 16, 0); }, false},
        {"format 0", [](std::string& b) { PutU32(b, 20, 0); }, false},
        {"format 5", [](std::string& b) { PutU32(b, 20, 5); }, false},
        {"total one byte off", [](std::string& b) { PutU32(b, 28, 83); }, false},
        {"size not 4 x w x h", [](std::string& b) { PutU32(b, 32 + 12, 60); }, false},
        {"offset past the total", [](std::string& b) { PutU32(b, 32 + 8, 21); }, false},
        {"offset that wraps in 32 bits", [](std::string& b) { PutU32(b, 32 + 8, 0xFFFFFFF0u); }, false},
        {"mip count larger than the file", [](std::string& b) { PutU32(b, 16, 0x10000000u); }, false},
        {"table cut", [](std::string& b) { b.resize(32 + 16 * 2); }, false},
        // Levels must be the header's size shifted by their index, inside the texture limits.
        {"level 0 of 1 x 16", [](std::string& b) { PutU32(b, 32, 1); PutU32(b, 32 + 4, 16); }, false},
        {"level 0 of 1 x 16384 with a matching size",
         [](std::string& b) { PutU32(b, 32, 1); PutU32(b, 32 + 4, 16384); PutU32(b, 32 + 12, 4 * 16384); }, false},
        {"level 1 as big as level 0", [](std::string& b) { PutU32(b, 48, 4); PutU32(b, 48 + 4, 4); }, false},
        {"level 2 of 2 x 2 (not 1 x 1)", [](std::string& b) { PutU32(b, 64, 2); PutU32(b, 64 + 4, 2); }, false},
        {"width beyond 16384", [](std::string& b) { PutU32(b, 8, 16385); }, false},
        {"more levels than the size has", [](std::string& b) { PutU32(b, 16, 4); }, false},
        {"size that wraps in 32 bits",
         [](std::string& b) {
             PutU32(b, 32, 0x8000);  // 4 x 0x8000 x 0x8000 wraps to 0 in 32 bits
             PutU32(b, 32 + 4, 0x8000);
             PutU32(b, 32 + 12, 0);
         },
         false},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        c.damage(damaged);
        const std::string path = dir / "case.zorvtex";
        test::WriteFile(path, damaged);
        // Declared inside the loop so that no case sees data read by the one before.
        std::vector<uint8_t> mip;
        StreamableTexture tail;
        EXPECT_EQ(ReadStreamableTextureHeader(path).has_value(), c.reads) << c.name;
        EXPECT_EQ(ReadStreamableMip(path, 0, mip), c.reads) << c.name;
        // One tail level means just the 1 x 1 level, yet damage to the entry of level 0 must still
        // refuse it: the whole table is checked, not merely the entries about to be read.
        EXPECT_EQ(ReadStreamableTailMips(path, 1, tail), c.reads) << c.name;
        EXPECT_EQ(LoadStreamableTexture(path).has_value(), c.reads) << c.name;
    }
    EXPECT_FALSE(ReadStreamableTextureHeader(dir / "missing.zorvtex"));
}

TEST(StreamableTextureTest, LevelsReadAtTheirOffsetsAndCutFilesFail) {
    ScratchDir dir;
    const std::string path = dir / "chain.zorvtex";
    ASSERT_TRUE(SaveStreamableTexture(Chain(4, 4), path));
    const std::optional<StreamableTexture> header = ReadStreamableTextureHeader(path);
    ASSERT_TRUE(header);
    // The header reader fills in the table and leaves the pixels on disk.
    EXPECT_TRUE(header->pixels.empty());
    ASSERT_EQ(header->mips.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        std::vector<uint8_t> out;
        ASSERT_TRUE(ReadStreamableMip(path, i, out));
        // Level i was filled with 0x10 + i, so a read from a wrong offset shows up as a wrong byte
        // and a wrong length as a wrong size.
        EXPECT_EQ(out, std::vector<uint8_t>(header->mips[i].size, static_cast<uint8_t>(0x10 + i)));
    }
    std::vector<uint8_t> out;
    // Three levels are numbered 0 to 2, so 3 is the first index out of range.
    EXPECT_FALSE(ReadStreamableMip(path, 3, out));

    StreamableTexture tail;
    ASSERT_TRUE(ReadStreamableTailMips(path, 2, tail));
    // The tail keeps the size of the full texture, while its own list of levels starts at the 2 x
    // 2 one. Offsets are relative to the tail's pixels: 4 bytes of the 1 x 1 level, then 16 of the
    // 2 x 2 level, 20 in all.
    EXPECT_EQ(tail.width, 4u);
    ASSERT_EQ(tail.mips.size(), 2u);
    EXPECT_EQ(tail.mips[0].width, 2u);
    EXPECT_EQ(tail.mips[0].offset, 4u);
    EXPECT_EQ(tail.mips[1].offset, 0u);
    ASSERT_EQ(tail.pixels.size(), 20u);
    EXPECT_EQ(tail.pixels[0], 0x12);
    EXPECT_EQ(tail.pixels[4], 0x11);
    // A tail needs at least one level and no more than the file has.
    EXPECT_FALSE(ReadStreamableTailMips(path, 0, tail));
    EXPECT_FALSE(ReadStreamableTailMips(path, 4, tail));

    // Levels stored largest first: the tail is still read from where the table says.
    StreamableTexture reversed = Chain(4, 4);
    // The sizes stay 64, 16 and 4, so these offsets fill the same 84 bytes without gaps. The new
    // fill values from 0x20 up tell this file from the first one.
    reversed.mips[0].offset = 0;
    reversed.mips[1].offset = 64;
    reversed.mips[2].offset = 80;
    for (size_t i = 0; i < 3; ++i)
        std::memset(reversed.pixels.data() + reversed.mips[i].offset, static_cast<int>(0x20 + i), reversed.mips[i].size);
    const std::string rpath = dir / "reversed.zorvtex";
    ASSERT_TRUE(SaveStreamableTexture(reversed, rpath));
    // In this file the 2 x 2 level lies before the 1 x 1 level, so copying the last 20 bytes as
    // they stand would put 0x21 first. The tail is packed smallest first whatever the order on
    // disk.
    ASSERT_TRUE(ReadStreamableTailMips(rpath, 2, tail));
    EXPECT_EQ(tail.pixels[0], 0x22);   // the 1 x 1 level comes first
    EXPECT_EQ(tail.pixels[4], 0x21);   // then the 2 x 2 level
    EXPECT_EQ(tail.pixels[19], 0x21);

    // A file cut inside its pixel data still registers, but a level past the cut is not read.
    std::string cut = test::ReadFile(path);
    // The file is 80 bytes of header and table plus 84 of pixels. Level 0 fills the last 64 bytes,
    // so dropping 10 damages that level alone.
    cut.resize(cut.size() - 10);
    const std::string cpath = dir / "cut.zorvtex";
    test::WriteFile(cpath, cut);
    EXPECT_TRUE(ReadStreamableTextureHeader(cpath));
    EXPECT_TRUE(ReadStreamableMip(cpath, 2, out));   // the smallest level lies before the cut
    EXPECT_FALSE(ReadStreamableMip(cpath, 0, out));  // mip 0 ends the file
    // A full load needs the pixels of all levels, so it fails where the header and the small level
    // still read.
    EXPECT_FALSE(LoadStreamableTexture(cpath));
}

}  // namespace
}  // namespace zorv::rhi
