// Debug information filed under the build id: small ELF files made here stand
// in for built programs, with or without a build id, DWARF or a split file.

#include "diagnostics/SymbolStaging.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ElfDebugIdentity.h"
#include "tests/core/CapturedLog.h"

namespace {

namespace fs = std::filesystem;
using namespace zorv::core;

// Builds minimal ELF files from a short description, writes them to a folder of the test's own and
// runs the symbol staging over them. An ElfSpec goes through MakeElf to bytes and through Put to a
// path, which FindDebugFile and StageSymbolFile then read. The default spec has a build id and
// DWARF, so a case changes only the field it is about. Files made from specs with the same buildId
// count as the same build, whatever their payload.
struct ElfSpec {
    std::string buildId = std::string("\xab\xcd\x01\x02\x03\x04\x05\x06", 8);
    bool debugInfo = true;
    bool debugInfoHasBits = true;  // false: NOBITS, as in a stripped program
    std::string payload = "dwarf";
};

// A 64-bit little-endian ELF with a section-name table, an optional build-id
// note and an optional ".debug_info".
std::string MakeElf(const ElfSpec& spec) {
    // The length is given because the text begins with a zero byte and would otherwise end there.
    // Section headers name themselves by offset into this table: ".shstrtab" is at 1,
    // ".note.gnu.build-id" at 11 and ".debug_info" at 30, so a changed name moves those after it.
    const std::string names = std::string("\0.shstrtab\0.note.gnu.build-id\0.debug_info\0", 42);
    std::string note;
    auto put32 = [](std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    if (!spec.buildId.empty()) {
        // An ELF note is name size, description size and type, then the name and the description.
        // Type 3 under the name "GNU" marks a build id.
        put32(note, 4);
        put32(note, static_cast<std::uint32_t>(spec.buildId.size()));
        put32(note, 3);
        note.append("GNU\0", 4);
        note += spec.buildId;
        while (note.size() % 4) note += '\0';
    }
    // Room for the 64-byte file header, filled in last because the section table's offset is not
    // known yet.
    std::string file(64, '\0');
    const std::uint64_t namesAt = file.size();
    file += names;
    const std::uint64_t noteAt = file.size();
    file += note;
    const std::uint64_t debugAt = file.size();
    file += spec.payload;
    while (file.size() % 8) file += '\0';
    const std::uint64_t tableAt = file.size();

    // The fields follow the ELF64 section header in order and add up to 64 bytes without padding,
    // so the struct can be written out as it lies in memory.
    struct Header {
        std::uint32_t name, type;
        std::uint64_t flags, addr, offset, size;
        std::uint32_t link, info;
        std::uint64_t align, entsize;
    };
    // Section 0 is the empty entry ELF requires. The name table comes second, which is why
    // shstrndx below is 1.
    std::vector<Header> sections = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 3, 0, 0, namesAt, names.size(), 0, 0, 1, 0}};
    if (!note.empty()) sections.push_back({11, 7, 2, 0, noteAt, note.size(), 0, 0, 4, 0});
    // Type 1 is PROGBITS and 8 is NOBITS. The payload bytes are in the file either way; only the
    // type says whether the section owns them.
    if (spec.debugInfo)
        sections.push_back({30, spec.debugInfoHasBits ? 1u : 8u, 0, 0, debugAt, spec.payload.size(), 0, 0, 1, 0});
    for (const Header& h : sections) file.append(reinterpret_cast<const char*>(&h), sizeof h);

    // The literal is split because E is a hex digit and would be taken into the \x7f escape. The
    // bytes after "ELF" say 64-bit, little-endian, version 1.
    std::memcpy(&file[0], "\x7f" "ELF\x02\x01\x01", 7);
    const std::uint16_t type = 2, machine = 62, ehsize = 64, shentsize = 64;
    const std::uint16_t shnum = static_cast<std::uint16_t>(sections.size()), shstrndx = 1;
    std::memcpy(&file[16], &type, 2);
    std::memcpy(&file[18], &machine, 2);
    // The section table's offset; a reader finds the sections through it and the entry size and
    // count below.
    std::memcpy(&file[0x28], &tableAt, 8);
    std::memcpy(&file[52], &ehsize, 2);
    std::memcpy(&file[0x3A], &shentsize, 2);
    std::memcpy(&file[0x3C], &shnum, 2);
    std::memcpy(&file[0x3E], &shstrndx, 2);
    return file;
}

class SymbolStaging : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        folder = fs::temp_directory_path() / ("zorv_symbols_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The error code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Put(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the path is returned.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

TEST_F(SymbolStaging, StorePathIsTheBuildIdLayoutBelowTheRoot) {
    EXPECT_EQ(FormatBuildId(std::string("\xab\xcd\x01", 3)), "abcd01");
    // The first byte, "ab", names the folder and the rest names the file. A separator is added
    // only where the root does not end in one.
    EXPECT_EQ(BuildSymbolStorePath("out/Symbols", "abcd01"), "out/Symbols/.build-id/ab/cd01.debug");
    EXPECT_EQ(BuildSymbolStorePath("out/Symbols/", "abcd01"), "out/Symbols/.build-id/ab/cd01.debug");
    EXPECT_EQ(BuildSymbolStorePath("C:\\Symbols\\", "abcd01"), "C:\\Symbols\\.build-id/ab/cd01.debug");
    EXPECT_EQ(BuildSymbolStorePath("", "abcd01"), ".build-id/ab/cd01.debug");
}

TEST_F(SymbolStaging, ProgramWithDwarfIsStagedAndRestagedWhole) {
    const std::string program = Put("Game", MakeElf({}));
    const zorv::platform::ElfDebugIdentity identity = zorv::platform::ReadElfDebugIdentity(program);
    ASSERT_TRUE(identity.valid);
    EXPECT_TRUE(identity.hasDebugInfo);
    EXPECT_EQ(FindDebugFile(program), program) << "no split file: the program carries its DWARF";

    const std::string root = (folder / "Symbols").string();
    const std::optional<std::string> staged = StageSymbolFile(program, program, root);
    ASSERT_TRUE(staged);
    EXPECT_EQ(*staged, root + "/.build-id/ab/cd010203040506.debug");
    EXPECT_EQ(Read(*staged), Read(program));
    EXPECT_EQ(StageSymbolFile(program, program, root), staged) << "staging again is harmless";
    EXPECT_FALSE(fs::exists(*staged + ".tmp"));

    ElfSpec rebuilt;
    rebuilt.payload = "newer dwarf";
    // Removing the program first gives the new one a file of its own. Written over in place, it
    // would also change a hard-linked staged copy, and the comparison below could not tell that
    // from staging again.
    fs::remove(program);
    Put("Game", MakeElf(rebuilt));
    ASSERT_EQ(StageSymbolFile(program, program, root), staged);
    EXPECT_EQ(Read(*staged), Read(program)) << "the staged copy is replaced";
}

TEST_F(SymbolStaging, SplitDebugFileOfTheSameBuildIsPreferred) {
    // Both files carry the default build id; only the split one has bits in its debug section.
    ElfSpec stripped;
    stripped.debugInfoHasBits = false;
    const std::string program = Put("Game", MakeElf(stripped));
    const std::string split = Put("Game.debug", MakeElf({}));
    EXPECT_EQ(FindDebugFile(program), split);
    const std::optional<std::string> staged = StageSymbolFile(program, split, (folder / "S").string());
    ASSERT_TRUE(staged);
    EXPECT_EQ(Read(*staged), Read(split));
}

TEST_F(SymbolStaging, WhatCannotBeStagedIsSaidOnce) {
    ElfSpec noId;
    noId.buildId.clear();
    ElfSpec otherBuild;
    otherBuild.buildId = std::string("\x11\x22\x33\x44", 4);
    ElfSpec noDwarf;
    noDwarf.debugInfo = false;
    std::string truncated = MakeElf({});
    // The table is four headers of 64 bytes at the end of the file. Cutting 70 bytes takes the
    // last header and 6 bytes of the one before, while the file header still counts four.
    truncated.resize(truncated.size() - 70);  // the section table cut short
    const struct {
        std::string module, debug;
        const char* line;
    } cases[] = {
        {Put("short", std::string(64, 'x')), "", "StageSymbolFile: no build id in '"},
        {Put("pe.exe", "MZ" + std::string(200, '\0')), "", "StageSymbolFile: no build id in '"},
        {Put("noid", MakeElf(noId)), "", "StageSymbolFile: no build id in '"},
        {Put("cut", truncated), "", "StageSymbolFile: no build id in '"},
        {Put("a", MakeElf({})), (folder / "missing.debug").string(), "StageSymbolFile: debug file not found '"},
        {Put("b", MakeElf({})), Put("b.debug", MakeElf(otherBuild)), "(build ids differ)"},
        {Put("c", MakeElf(noDwarf)), "", "holds no debug information"},
    };
    for (const auto& c : cases) {
        // A new log for each row, so the count of one belongs to that row alone.
        zorv::test::CapturedLog log;
        const std::string debug = c.debug.empty() ? c.module : c.debug;
        EXPECT_FALSE(StageSymbolFile(c.module, debug, (folder / "Symbols").string())) << c.module;
        EXPECT_EQ(log.Count(c.line), 1u) << c.module << "\n" << log.Dump();
    }
    // The modules here that have a build id begin with ab, so a file staged by mistake would lie
    // in this folder.
    EXPECT_FALSE(fs::exists(folder / "Symbols" / ".build-id" / "ab"));
}

}  // namespace
