/*
 * Checks the pak archive format from both ends with GoogleTest: paks are written with PakWriter
 * and WritePakFile into a ScratchDir, then read back through PakArchive and VerifyPakSignature.
 * The damage tests add a step between: they load the finished file as a string, find byte
 * positions with LayoutOf or RecordFieldsOf, alter some bytes, store the result and open it. Many
 * outcomes are judged by log text as well as return values, so CapturedLog is usually created
 * first and cleared after the setup writes. The position helpers encode the table layout by hand,
 * so a change of the record format must be repeated there.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/PakArchive.h"
#include "asset/PakSigning.h"
#include "asset/PakWriter.h"
#include "core/Sha256.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;

// Serves as the slow reference for PakCrc32: one bit at a time, with no tables or block steps that
// could share a mistake with the fast code. Empty input returns 0, because the start value and the
// final XOR cancel out.
std::uint32_t BitwiseCrc32(const std::string& s) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : s) {
        c ^= b;
        // The polynomial is in reflected form, so bits leave at the low end and the shift goes
        // right.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

// std::mt19937 yields the same sequence for a given seed on every standard library, so a test can
// rebuild the exact bytes of an entry from its size and seed instead of keeping them.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

// Gives LZ4 something that shrinks well. The line is 30 bytes long, so for 4096 the loop stops at
// 137 lines, 4110 bytes, and the resize cuts the last line short.
std::string Repetitive(std::size_t n) {
    std::string s;
    while (s.size() < n) s += "abcabcabc-the-same-line-again\n";
    s.resize(n);
    return s;
}

// Copies through memcpy because table fields follow names of arbitrary length and are often
// unaligned. The bytes are taken in host order, which matches the file on a little-endian machine;
// at + 4 must not exceed the string's size.
std::uint32_t Le32(const std::string& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Overwrites in place and never grows the string, so every other offset of the pak stays valid
// after the change.
void Put32(std::string& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put64(std::string& b, std::size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); }

// The sample pak: one compressible entry, one incompressible, one empty.
const std::string kTextName = "textures/a.txt";
const std::string kRandomName = "data/random.bin";
const std::string kEmptyName = "empty.txt";

// The order of the AddBytes calls matters: LayoutOf expects the text record first and the random
// one second. Both local strings are gone before the caller writes the pak, so this relies on
// AddBytes having kept the contents itself.
PakWriter SampleWriter(bool sign) {
    PakWriter w;
    w.compress = true;
    w.sign = sign;
    std::string text = Repetitive(4096);
    std::string random = RandomBytes(1024, 7);
    w.AddBytes(kTextName, text.data(), text.size());
    w.AddBytes(kRandomName, random.data(), random.size());
    w.AddBytes(kEmptyName, nullptr, 0);
    return w;
}

// Where the table records of the sample pak sit.
struct Layout {
    // Also the end of the payload area, which the damage cases use to place an entry just outside
    // it.
    std::size_t tableOffset;
    std::size_t textRecord;    // record start of kTextName
    std::size_t randomRecord;  // record start of kRandomName
    // Payload positions and size as recorded in the table; the offsets count from the start of the
    // file.
    std::uint64_t textOffset, textStored, randomOffset;
};

// Needs the bytes of an undamaged sample pak, since it follows the stored lengths without checking
// them. The damage tests therefore call it before they alter anything.
Layout LayoutOf(const std::string& pak) {
    Layout l{};
    l.tableOffset = Le32(pak, 12);
    l.textRecord = l.tableOffset;
    std::size_t textName = Le32(pak, l.textRecord);
    // A record is a 4-byte name length, the name, then 28 bytes: offset, stored size and raw size
    // of 8 bytes each and a 4-byte CRC-32. For 'textures/a.txt', 14 characters, that makes 4 + 14
    // + 28 = 46 bytes.
    l.randomRecord = l.textRecord + 4 + textName + 28;
    std::memcpy(&l.textOffset, pak.data() + l.textRecord + 4 + textName, 8);
    std::memcpy(&l.textStored, pak.data() + l.textRecord + 4 + textName + 8, 8);
    std::memcpy(&l.randomOffset, pak.data() + l.randomRecord + 4 + kRandomName.size(), 8);
    return l;
}

// Known values anchor the result first; after that the fast code is compared with BitwiseCrc32
// over many lengths.
TEST(PakFormatTest, Crc32MatchesTheBitwiseDefinition) {
    EXPECT_EQ(PakCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(PakCrc32(nullptr, 0), 0u);
    // Lengths around the 16-, 64- and 256-byte steps of the fast paths.
    for (std::size_t n : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 79u, 80u, 127u, 128u, 129u, 255u, 256u, 257u,
                          271u, 319u, 320u, 511u, 512u, 513u, 577u, 1000u, 4097u, 65536u + 13u}) {
        std::string s = RandomBytes(n, static_cast<unsigned>(n));
        EXPECT_EQ(PakCrc32(s.data(), s.size()), BitwiseCrc32(s)) << n;
        // Starting one byte later shifts the alignment and shortens the length by one, so each
        // size also covers its lower neighbour; at n = 1 this is an empty range with a valid
        // pointer.
        EXPECT_EQ(PakCrc32(s.data() + 1, s.size() - 1), BitwiseCrc32(s.substr(1))) << "unaligned " << n;
    }
    std::string zeros(300, '\0'), ones(300, '\xff');
    EXPECT_EQ(PakCrc32(zeros.data(), zeros.size()), BitwiseCrc32(zeros));
    EXPECT_EQ(PakCrc32(ones.data(), ones.size()), BitwiseCrc32(ones));
}

// Both slash kinds separate components. A component that is empty, '.' or '..' is refused, while
// dots inside a longer component such as '..a' or 'b..c' are ordinary characters. Leading
// separators and drive prefixes are refused too, even the relative form 'c:x'. The name with a
// zero byte is built with an explicit length of 3, because a plain literal would end at 'a' and
// test a valid name.
TEST(PakFormatTest, EntryNameRule) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"a.txt", true},       {"dir/sub/a.txt", true}, {"a/./b", false},    {"..a", true},
        {"G//x", false},       {"x/", false},           {"./x", false},      {"G\\\\x", false},
        {".a", true},          {"a.", true},
        {"a..", true},         {"a/b..c/d", true},      {"dir\\a.txt", true}, {"", false},
        {"..", false},         {"../a", false},         {"a/../b", false},   {"a/..", false},
        {"a\\..\\b", false},   {"/abs", false},         {"\\abs", false},    {"C:/x", false},
        {"c:x", false},        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafePakEntryName(c.name), c.safe) << c.name;
}

// Runs all four combinations of compression and signing against the same path, so later rounds
// also replace an existing pak.
TEST(PakRoundTripTest, StoredAndLz4EntriesReadBack) {
    CapturedLog log;
    ScratchDir dir;
    std::string text = Repetitive(4096);
    // Same size and seed as in SampleWriter, which is what makes the comparison below meaningful;
    // change them together.
    std::string random = RandomBytes(1024, 7);
    for (bool compress : {true, false}) {
        for (bool sign : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "compress=" << compress << " sign=" << sign);
            PakWriter w = SampleWriter(sign);
            // Replaces the setting made by SampleWriter; it takes effect because nothing is
            // written before WritePakFile runs.
            w.compress = compress;
            std::string path = dir / "round.pak";
            ASSERT_TRUE(WritePakFile(w, path));
            EXPECT_TRUE(log.Has("Pak file written: " + path + " (3 entries" + (sign ? ", signed)" : ")")));

            PakArchive pak;
            ASSERT_TRUE(pak.ReadPakFile(path)) << log.Dump();
            EXPECT_TRUE(log.Has("Pak file opened: " + path + " (3 entries)"));
            EXPECT_EQ(pak.Header().flags & kPakFlagCompressed, compress ? kPakFlagCompressed : 0u);
            EXPECT_EQ(pak.Header().flags & kPakFlagSigned, sign ? kPakFlagSigned : 0u);
            if (compress) EXPECT_LT(pak.StoredSize(kTextName), text.size());
            else EXPECT_EQ(pak.StoredSize(kTextName), text.size());
            // Holds with compression on as well: random bytes do not shrink under LZ4, so the
            // writer stores the entry raw although the header carries the compressed flag.
            EXPECT_EQ(pak.StoredSize(kRandomName), random.size());
            EXPECT_EQ(test::ToString(pak.ReadPakEntry(kTextName).value()), text);
            EXPECT_EQ(test::ToString(pak.ReadPakEntry(kRandomName).value()), random);
            // An entry of zero bytes must come back as an empty vector, distinct from the missing
            // optional that stands for an unknown name or a failed read.
            std::optional<ByteVector> empty = pak.ReadPakEntry(kEmptyName);
            ASSERT_TRUE(empty.has_value());
            EXPECT_TRUE(empty->empty());
            EXPECT_FALSE(pak.ReadPakEntry("missing").has_value());
            EXPECT_EQ(pak.StoredSize("missing"), 0u);
            EXPECT_EQ(VerifyPakSignature(path), sign ? PakSignatureStatus::Valid : PakSignatureStatus::Unsigned);

            // Sorted before the comparison, so the test does not depend on the order in which
            // ListEntries returns the names.
            auto names = pak.ListEntries();
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{kRandomName, kEmptyName, kTextName}));
            pak.Close();
            EXPECT_FALSE(pak.Contains(kTextName));
            // The log is not cleared between rounds, so this covers everything so far, including
            // the lookups of 'missing': asking for an unknown name must not log a warning.
            EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 0u) << log.Dump();
        }
    }
}

// Twin names are refused outright (VfsTest.PakNamesAreNormalAndUnique).
TEST(PakRoundTripTest, FilesAndSkippedSources) {
    CapturedLog log;
    ScratchDir dir;
    test::WriteBytes(dir.Path() / "src/one.txt", "first file");
    PakWriter w;
    w.compress = true;
    w.AddFile(dir / "src/one.txt", "one.txt");
    // A source that does not exist is left out with a log line, and the write still succeeds.
    // Three entries are added here and two arrive, in the header count as well as in the table.
    w.AddFile(dir / "src/missing.txt", "missing.txt");
    w.AddBytes("bytes", "new!", 4);
    std::string path = dir / "files.pak";
    ASSERT_TRUE(WritePakFile(w, path));
    EXPECT_TRUE(log.Has("Skipping missing file: " + dir / "src/missing.txt"));
    EXPECT_TRUE(log.Has("(2 entries)"));

    PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(path));
    EXPECT_EQ(pak.Header().entryCount, 2u);
    EXPECT_TRUE(log.Has("Pak file opened: " + path + " (2 entries)"));
    EXPECT_EQ(test::ToString(*pak.ReadPakEntry("one.txt")), "first file");
    EXPECT_EQ(test::ToString(*pak.ReadPakEntry("bytes")), "new!");
    EXPECT_FALSE(pak.Contains("missing.txt"));
}

// Pins the raw header bytes: magic at 0, entry count at 8, table offset at 12 and flags at 20,
// where the value 4 marks a signed pak.
TEST(PakRoundTripTest, EmptyPakLayout) {
    CapturedLog log;
    ScratchDir dir;
    for (bool sign : {false, true}) {
        PakWriter w;
        w.sign = sign;
        std::string path = dir / "empty.pak";
        ASSERT_TRUE(WritePakFile(w, path));
        std::string bytes = test::ReadBytes(path);
        // The header takes 32 bytes and the signature trailer another 32. With no payloads the
        // table offset is 32, directly behind the header.
        ASSERT_EQ(bytes.size(), sign ? 64u : 32u);
        EXPECT_EQ(bytes.substr(0, 4), "ZPAK");
        EXPECT_EQ(Le32(bytes, 8), 0u);
        EXPECT_EQ(Le32(bytes, 12), 32u);
        EXPECT_EQ(Le32(bytes, 16), 0u);
        EXPECT_EQ(Le32(bytes, 20), sign ? 4u : 0u);
        PakArchive pak;
        EXPECT_TRUE(pak.ReadPakFile(path));
        // Writing and opening each log one matching line and the log is kept across rounds: two
        // lines after the unsigned round, four after the signed one.
        EXPECT_EQ(log.Count("(0 entries"), sign ? 4u : 2u);
    }
}

TEST(PakWriterTest, RefusesNamesOutsideThePak) {
    CapturedLog log;
    ScratchDir dir;
    for (const char* name : {"../escape.txt", "a/../../b", "/etc/passwd", "\\root", "C:/win", "", "x\\..\\..\\y"}) {
        SCOPED_TRACE(name);
        log.Clear();
        PakWriter w;
        // A valid entry goes in first to show that one bad name rejects the whole pak instead of
        // being dropped like a missing source file.
        w.AddBytes("fine.txt", "ok", 2);
        w.AddBytes(name, "bad", 3);
        std::string path = dir / "refused.pak";
        EXPECT_FALSE(WritePakFile(w, path));
        // Every round uses the same path, which works because no round may create the file.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(log.Has("Refusing pak entry name '" + std::string(name) + "'"));
    }
}

TEST(PakWriterTest, FailedWriteLeavesTargetUnsealedAndUntouched) {
    CapturedLog log;
    ScratchDir dir;
    EXPECT_FALSE(WritePakFile(SampleWriter(true), dir / "no/such/folder/x.pak"));
    EXPECT_TRUE(log.Has("Failed to open pak file for writing: " + dir / "no/such/folder/x.pak"));

    // A file-size limit makes the payload writes fail part-way, as a full disk would.
    std::string path = dir / "keep.pak";
    test::WriteBytes(path, "previous contents");
    PakWriter big;
    big.sign = true;
    // Half a mebibyte, far above the 64 KiB limit set below, so the write cannot finish before the
    // limit is reached.
    std::string random = RandomBytes(512 * 1024, 3);
    big.AddBytes("big.bin", random.data(), random.size());

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Crossing the file-size limit raises SIGXFSZ, whose default action ends the process. Ignoring
    // it turns the event into a failed write with EFBIG, the kind of error the writer has to
    // handle itself.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Just the soft limit is lowered. An unprivileged process cannot raise its hard limit again,
    // so touching rlim_max would make the restore below fail.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and examined after the limit is lifted, since the limit holds for the
    // whole process and would also hit test output that goes to a file.
    bool written = WritePakFile(big, path);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_TRUE(log.Has("Failed to write pak file " + path)) << log.Dump();
    EXPECT_FALSE(log.Has("Pak file written: " + path));
    EXPECT_EQ(test::ReadBytes(path), "previous contents");
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// A pak writer killed half-way (stopped while it opens a source that is a pipe
// nobody writes yet) leaves the previous pak and no temporary file.
TEST(PakWriterTest, AKilledWriteLeavesThePreviousPakAndNoTemporary) {
    ScratchDir dir;
    const std::string path = dir / "kept.pak";
    test::WriteBytes(path, "previous contents");
    PakWriter w;
    const std::string big = RandomBytes(256 * 1024, 5);
    w.AddBytes("first.bin", big.data(), big.size());

    // The writer runs in a child process because it has to die from a signal, with no chance to
    // clean up after itself.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A file-size limit far below the entry kills the writer with SIGXFSZ
        // part-way through its body, at the same point on every run.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Sets soft and hard limit alike. That is fine here, as the limits belong to the child and
        // end with it.
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Reaching the next line means the limit did not kill the writer; the normal exit then
        // fails the WIFSIGNALED check in the parent. _exit also skips the destructor of the
        // child's copy of ScratchDir and the exit handlers inherited from the test program.
        WritePakFile(w, path);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(test::ReadBytes(path), "previous contents");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Compares the full listing, so a leftover temporary is noticed whatever its name.
    EXPECT_EQ(names, (std::vector<std::string>{"kept.pak"}));
}

// Damage applied to the bytes of a freshly written sample pak.
struct DamageCase {
    const char* what;
    bool sign;
    // Gets the whole file as a string that it may shorten, extend or patch, along with the
    // positions measured before the damage.
    std::function<void(std::string&, const Layout&)> damage;
    // A fragment of the expected log line. For read damage it also names the entry that must fail,
    // see DamagedEntriesFailTheirReadOnly.
    const char* expectedLine;
};

// Damage that ReadPakFile must notice by itself. Counted from the end of a record's name, the
// offset is at +0, the stored size at +8, the raw size at +16 and the CRC-32 at +24. Patched names
// keep their length, so the records behind them still line up and the name alone is at fault:
// '../' over 'textures/a.txt' gives '../tures/a.txt'. Payload and CRC changes appear here with a
// seal, because without one they pass the open and surface on reading.
const DamageCase kOpenDamage[] = {
    {"empty file", false, [](std::string& b, const Layout&) { b.clear(); }, "Invalid pak file: "},
    {"cut inside the header", false, [](std::string& b, const Layout&) { b.resize(31); }, "Invalid pak file: "},
    {"bad magic", false, [](std::string& b, const Layout&) { std::memcpy(b.data(), "ZDPK", 4); }, "Invalid pak file: "},
    {"version 2", false, [](std::string& b, const Layout&) { Put32(b, 4, 2); }, "Invalid pak file: "},
    {"cut inside the payloads", false, [](std::string& b, const Layout& l) { b.resize(l.tableOffset - 10); },
     "lies outside the file"},
    {"cut by one byte, unsigned", false, [](std::string& b, const Layout&) { b.pop_back(); }, "lies outside the file"},
    {"cut inside the trailer", true, [](std::string& b, const Layout&) { b.resize(b.size() - 5); },
     "signature trailer missing"},
    {"table offset beyond the file", false, [](std::string& b, const Layout&) { Put32(b, 12, 0x7FFFFFF0u); },
     "lies outside the file"},
    {"table offset inside the header", false, [](std::string& b, const Layout&) { Put32(b, 12, 4); },
     "lies outside the file"},
    {"entry count far too large", false, [](std::string& b, const Layout&) { Put32(b, 8, 0xFFFFFFFFu); },
     "cannot fit a table of"},
    {"one entry more than recorded", false, [](std::string& b, const Layout&) { Put32(b, 8, 4); },
     "entry record 3 runs past the table"},
    {"one entry fewer than recorded", false, [](std::string& b, const Layout&) { Put32(b, 8, 2); },
     "bytes beyond its 2 records"},
    {"name length past the table", false, [](std::string& b, const Layout& l) { Put32(b, l.textRecord, 0x10000000u); },
     "has a name of 268435456 bytes"},
    {"entry offset past the payloads", false,
     [](std::string& b, const Layout& l) { Put64(b, l.textRecord + 4 + kTextName.size(), l.tableOffset + 1); },
     "entry 'textures/a.txt' lies outside the payload area"},
    {"stored size past the payloads", false,
     [](std::string& b, const Layout& l) { Put64(b, l.textRecord + 4 + kTextName.size() + 8, 1ull << 40); },
     "entry 'textures/a.txt' lies outside the payload area"},
    {"raw size no LZ4 block can reach", false,
     [](std::string& b, const Layout& l) { Put64(b, l.textRecord + 4 + kTextName.size() + 16, 1ull << 40); },
     "entry 'textures/a.txt' has impossible sizes"},
    {"parent-folder name in the table", false,
     [](std::string& b, const Layout& l) { std::memcpy(b.data() + l.textRecord + 4, "../", 3); },
     "entry name '../tures/a.txt' is not a relative path inside the pak"},
    {"absolute name in the table", false,
     [](std::string& b, const Layout& l) { b[l.textRecord + 4] = '/'; },
     "entry name '/extures/a.txt' is not a relative path inside the pak"},
    {"bytes after the table", false, [](std::string& b, const Layout&) { b += "junk"; }, "its layout needs"},
    {"signed flag cleared", true, [](std::string& b, const Layout&) { b[20] &= ~4; }, "its layout needs"},
    {"trailer byte changed", true, [](std::string& b, const Layout&) { b.back() ^= 0x01; },
     "signature does not match its contents"},
    {"payload byte changed under a seal", true,
     [](std::string& b, const Layout& l) { b[l.randomOffset + 3] ^= 0x40; }, "signature does not match its contents"},
    {"table CRC changed under a seal", true,
     [](std::string& b, const Layout& l) { b[l.randomRecord + 4 + kRandomName.size() + 24] ^= 0x01; },
     "signature does not match its contents"},
};

TEST(PakDamageTest, DamagedFilesAreRefusedOnOpen) {
    CapturedLog log;
    ScratchDir dir;
    for (const DamageCase& c : kOpenDamage) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "sample.pak";
        // Each case starts from a newly written pak, so damage never adds up.
        ASSERT_TRUE(WritePakFile(SampleWriter(c.sign), path));
        std::string bytes = test::ReadBytes(path);
        Layout layout = LayoutOf(bytes);
        c.damage(bytes, layout);
        test::WriteBytes(path, bytes);

        log.Clear();
        PakArchive pak;
        EXPECT_FALSE(pak.ReadPakFile(path));
        // Exactly one error line: the open has to stop at the first problem instead of reporting
        // consequences of it.
        EXPECT_EQ(log.CountAtLeast(core::LogLevel::Error), 1u) << log.Dump();
        EXPECT_TRUE(log.Has(c.expectedLine)) << log.Dump();
        EXPECT_EQ(pak.EntryCount(), 0u);
    }
}

TEST(PakDamageTest, RefusedFileKeepsThePreviousArchive) {
    CapturedLog log;
    ScratchDir dir;
    ASSERT_TRUE(WritePakFile(SampleWriter(false), dir / "good.pak"));
    // Starts with the right magic and is 37 bytes long, more than a header, so neither the magic
    // nor the minimum length is what rejects it.
    test::WriteBytes(dir.Path() / "bad.pak", "ZPAK-but-not-really-a-pak-file-at-all");
    PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(dir / "good.pak"));
    // A failed open must leave the earlier state alone, for a malformed file as well as for a
    // missing one; entries and path still belong to good.pak.
    EXPECT_FALSE(pak.ReadPakFile(dir / "bad.pak"));
    EXPECT_FALSE(pak.ReadPakFile(dir / "does-not-exist.pak"));
    EXPECT_TRUE(pak.Contains(kTextName));
    EXPECT_EQ(pak.Path(), dir / "good.pak");
}

// Damage that leaves header and table well-formed in an unsigned pak, so the open succeeds and the
// fault shows when the entry is read. Changing byte 1 of the text block leaves its LZ4 structure
// decodable, and the CRC-32 finds the wrong result. Filling the block with 0xFF announces a
// literal run whose length never ends, so decoding itself fails.
const DamageCase kReadDamage[] = {
    {"stored entry byte changed", false, [](std::string& b, const Layout& l) { b[l.randomOffset + 10] ^= 0x20; },
     "CRC-32 mismatch for entry 'data/random.bin'"},
    {"table CRC changed", false,
     [](std::string& b, const Layout& l) { b[l.randomRecord + 4 + kRandomName.size() + 24] ^= 0x01; },
     "CRC-32 mismatch for entry 'data/random.bin'"},
    {"compressed literal changed", false, [](std::string& b, const Layout& l) { b[l.textOffset + 1] ^= 0x01; },
     "CRC-32 mismatch for entry 'textures/a.txt'"},
    {"compressed block overwritten", false,
     [](std::string& b, const Layout& l) { std::memset(b.data() + l.textOffset, 0xFF, l.textStored); },
     "LZ4 decompress failed for entry 'textures/a.txt'"},
};

TEST(PakDamageTest, DamagedEntriesFailTheirReadOnly) {
    CapturedLog log;
    ScratchDir dir;
    for (const DamageCase& c : kReadDamage) {
        SCOPED_TRACE(c.what);
        std::string path = dir / "sample.pak";
        ASSERT_TRUE(WritePakFile(SampleWriter(false), path));
        std::string bytes = test::ReadBytes(path);
        Layout layout = LayoutOf(bytes);
        c.damage(bytes, layout);
        test::WriteBytes(path, bytes);

        log.Clear();
        PakArchive pak;
        ASSERT_TRUE(pak.ReadPakFile(path)) << log.Dump();
        // Derives the damaged entry from the expected message; the other one must still be
        // readable from the same open archive.
        std::string name = std::strstr(c.expectedLine, kTextName.c_str()) ? kTextName : kRandomName;
        std::string other = name == kTextName ? kRandomName : kTextName;
        EXPECT_FALSE(pak.ReadPakEntry(name).has_value());
        EXPECT_EQ(log.CountAtLeast(core::LogLevel::Error), 1u) << log.Dump();
        EXPECT_TRUE(log.Has(c.expectedLine)) << log.Dump();
        EXPECT_TRUE(pak.ReadPakEntry(other).has_value()) << "the archive stays usable";
    }
}

// Where a named entry's record fields start (offset, stored size, raw size, CRC-32).
std::size_t RecordFieldsOf(const std::string& pak, const std::string& name) {
    std::size_t at = Le32(pak, 12);
    for (std::uint32_t i = 0; i < Le32(pak, 8); ++i) {
        std::size_t length = Le32(pak, at);
        if (pak.compare(at + 4, length, name) == 0) return at + 4 + length;
        at += 4 + length + 28;
    }
    ADD_FAILURE() << "no entry " << name;
    // Reached after the test has been marked as failed; 0 points into the header, so a caller that
    // adds a field offset still indexes inside the file.
    return 0;
}

// Mostly random with a run in every 32 bytes: compressed, but only to ~80 %.
std::string HalfCompressible(std::size_t n, unsigned seed) {
    std::string s = RandomBytes(n, seed);
    // Of each 32 bytes, 24 stay random and cannot shrink, so the stored size is at least about
    // three quarters: 6 MiB for the 8 MiB entry below. A tail shorter than 32 bytes stays random.
    for (std::size_t i = 0; i + 32 <= n; i += 32) std::memset(s.data() + i + 24, 'z', 8);
    return s;
}

// Compressed bytes are read into a buffer kept between reads: entries of
// other sizes, a block too large to keep and a failed check must not leave
// anything behind in it, on any thread.
TEST(PakReadTest, EntriesOfEverySizeReadInAnyOrderAfterAFailedCheck) {
    CapturedLog log;
    ScratchDir dir;
    // The replaced prefixes have the length of the text they overwrite and make the repetitive
    // entries differ from each other. Without them, bytes left over from another entry could
    // compare equal and hide a mix-up.
    const std::map<std::string, std::string> contents = {
        {"small.txt", Repetitive(5000)},
        {"medium.txt", Repetitive(300 * 1024).replace(0, 6, "MEDIUM")},
        {"large.bin", HalfCompressible(8 << 20, 5)},  // stored beyond the kept buffer
        {"raw.bin", RandomBytes(70000, 9)},
        {"damaged.txt", Repetitive(200 * 1024).replace(0, 7, "DAMAGED")},  // decodes, fails its CRC-32
        {"broken.txt", Repetitive(100 * 1024).replace(0, 6, "BROKEN")},    // fails LZ4
    };
    PakWriter w;
    w.compress = true;
    for (const auto& [name, bytes] : contents) w.AddBytes(name, bytes.data(), bytes.size());
    std::string path = dir / "sizes.pak";
    ASSERT_TRUE(WritePakFile(w, path));
    std::string bytes = test::ReadBytes(path);
    // Hits the low byte of the recorded CRC-32. The block itself is intact, so the entry decodes
    // fully before it is rejected.
    bytes[RecordFieldsOf(bytes, "damaged.txt") + 24] ^= 0x01;
    std::size_t broken = RecordFieldsOf(bytes, "broken.txt");
    std::uint64_t brokenOffset, brokenStored;
    std::memcpy(&brokenOffset, bytes.data() + broken, 8);
    std::memcpy(&brokenStored, bytes.data() + broken + 8, 8);
    // The pak is unsigned, so this change and the one above do not stop it from opening.
    std::memset(bytes.data() + brokenOffset, 0xFF, brokenStored);
    test::WriteBytes(path, bytes);

    PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(path));
    for (const auto& [name, content] : contents)
        if (name != "raw.bin") {
            EXPECT_LT(pak.StoredSize(name), content.size()) << name << " is stored compressed";
        }
    // Guards the premise of the test: if this entry were stored smaller, it would no longer
    // exercise the oversized block.
    EXPECT_GT(pak.StoredSize("large.bin"), 4u << 20);

    // Good reads follow directly after the large block and after both failing entries, and sizes
    // go up and down, so stale bytes or a wrong buffer length would show in the next result.
    const char* order[] = {"medium.txt", "small.txt", "large.bin",   "small.txt",  "damaged.txt", "small.txt",
                           "broken.txt", "medium.txt", "raw.bin", "damaged.txt", "large.bin",   "medium.txt"};
    // Counts wrong outcomes, a success that should have failed as well as differing bytes, in a
    // counter owned by the caller. Each thread can thus have its own and needs no lock.
    auto readAll = [&](int& wrong) {
        for (const char* name : order) {
            std::optional<ByteVector> got = pak.ReadPakEntry(name);
            bool expectFailure = std::string(name) == "damaged.txt" || std::string(name) == "broken.txt";
            if (got.has_value() == expectFailure || (got && test::ToString(*got) != contents.at(name))) ++wrong;
        }
    };
    int wrong = 0;
    readAll(wrong);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(log.Count("CRC-32 mismatch for entry 'damaged.txt'"), 2u) << log.Dump();
    EXPECT_EQ(log.Count("LZ4 decompress failed for entry 'broken.txt'"), 1u) << log.Dump();
    // The order names damaged.txt twice and broken.txt once, hence three errors. This is checked
    // before the threads start, as they add the same errors again.
    EXPECT_EQ(log.CountAtLeast(core::LogLevel::Error), 3u) << log.Dump();

    // One slot per thread, written by that thread alone and read after the join. All three use the
    // same open PakArchive at once.
    int wrongOnThreads[3] = {};
    std::vector<std::thread> threads;
    for (int& w : wrongOnThreads) threads.emplace_back([&readAll, &w] { readAll(w); });
    for (std::thread& t : threads) t.join();
    for (int w : wrongOnThreads) EXPECT_EQ(w, 0);
}

TEST(PakDamageTest, FileCutAfterOpeningFailsTheShortRead) {
    CapturedLog log;
    ScratchDir dir;
    std::string path = dir / "sample.pak";
    ASSERT_TRUE(WritePakFile(SampleWriter(false), path));
    PakArchive pak;
    ASSERT_TRUE(pak.ReadPakFile(path));
    Layout layout = LayoutOf(test::ReadBytes(path));
    // Leaves 5 of the 1024 bytes of the random entry. The open archive still holds the old table,
    // so the missing data shows up in the read itself and not in a layout check.
    std::filesystem::resize_file(path, layout.randomOffset + 5);
    EXPECT_FALSE(pak.ReadPakEntry(kRandomName).has_value());
    EXPECT_TRUE(log.Has("Short read of entry 'data/random.bin' in " + path));
}

// The sample pak, signed, with a wrong CRC-32 in both entries' records and
// sealed again over that change: the seal matches, so the file opens.
std::string SealedWithWrongCrcs() {
    ScratchDir dir;
    std::string path = dir / "sealed.pak";
    EXPECT_TRUE(WritePakFile(SampleWriter(true), path));
    std::string bytes = test::ReadBytes(path);
    const Layout l = LayoutOf(bytes);
    bytes[l.textRecord + 4 + kTextName.size() + 24] ^= 0x01;
    bytes[l.randomRecord + 4 + kRandomName.size() + 24] ^= 0x01;
    // The seal is the SHA-256 of everything before the trailer, so the old trailer has to go
    // before the new digest is computed.
    bytes.resize(bytes.size() - kPakSignatureSize);
    const core::Sha256::Digest seal = core::Sha256::Hash(bytes.data(), bytes.size());
    bytes.append(reinterpret_cast<const char*>(seal.data()), seal.size());
    return bytes;
}

// The seal checked every byte on open, so entries read from that same file go
// unchecked, as the format's readers do; once the file has changed or been
// replaced, the seal vouches for nothing and each entry's CRC-32 is checked.
TEST(PakDamageTest, SealedEntriesAreCheckedOnceTheFileIsNotTheOneOpened) {
    CapturedLog log;
    ScratchDir dir;
    const std::string bytes = SealedWithWrongCrcs();
    const std::string path = dir / "sealed.pak";
    struct Case {
        const char* what;
        // Runs between opening the archive and reading its entries.
        std::function<void()> change;
        // Whether reads must check the CRC-32 afterwards. As both recorded values are wrong, a
        // checked read fails and an unchecked one succeeds, which makes the check visible from
        // outside.
        bool checked;
    } cases[] = {
        {"unchanged", [] {}, false},
        {"rewritten in place",
         [&] {
             test::WriteBytes(path, bytes);
             // A time of its own, so the change shows however coarse the clock.
             const timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
             // The rewritten bytes are identical, so the timestamps are what tells this file from
             // the one opened. ASSERT_EQ leaves just this lambda on failure, not the test.
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         true},
        {"replaced by a copy",
         [&] {
             test::WriteBytes(path + ".new", bytes);
             std::filesystem::rename(path + ".new", path);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the file back at the path before each open, since the previous round may have
        // rewritten or replaced it.
        test::WriteBytes(path, bytes);
        log.Clear();
        PakArchive pak;
        ASSERT_TRUE(pak.ReadPakFile(path)) << log.Dump();
        EXPECT_TRUE(pak.IsSealed());
        c.change();
        for (const std::string& name : {kTextName, kRandomName}) {
            std::optional<ByteVector> got = pak.ReadPakEntry(name);
            EXPECT_EQ(got.has_value(), !c.checked) << name;
            EXPECT_EQ(log.Has("CRC-32 mismatch for entry '" + name + "' in " + path), c.checked) << log.Dump();
        }
        if (!c.checked) EXPECT_EQ(test::ToString(*pak.ReadPakEntry(kTextName)), Repetitive(4096));
    }
}

// Looks at VerifyPakSignature by itself, which is less strict about structure than ReadPakFile. A
// changed version byte is Invalid simply because the digest covers it. Clearing the signed flag
// gives Unsigned although the trailer is still there, while ReadPakFile refuses that file for its
// surplus bytes. Anything not recognisable as a pak, a missing file included, is Truncated.
TEST(PakSignatureTest, VerifyReportsEachKindOfDamage) {
    ScratchDir dir;
    std::string path = dir / "signed.pak";
    ASSERT_TRUE(WritePakFile(SampleWriter(true), path));
    const std::string good = test::ReadBytes(path);
    const Layout l = LayoutOf(good);

    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        PakSignatureStatus expected;
    } cases[] = {
        {"untouched", [](std::string&) {}, PakSignatureStatus::Valid},
        {"payload byte", [&](std::string& b) { b[l.randomOffset] ^= 1; }, PakSignatureStatus::Invalid},
        {"table byte", [&](std::string& b) { b[l.tableOffset + 5] ^= 1; }, PakSignatureStatus::Invalid},
        {"trailer byte", [](std::string& b) { b[b.size() - 1] ^= 1; }, PakSignatureStatus::Invalid},
        {"version byte", [](std::string& b) { b[4] ^= 1; }, PakSignatureStatus::Invalid},
        {"signed flag cleared", [](std::string& b) { b[20] &= ~4; }, PakSignatureStatus::Unsigned},
        {"shorter than a header", [](std::string& b) { b.resize(20); }, PakSignatureStatus::Truncated},
        {"other magic", [](std::string& b) { b[0] = 'X'; }, PakSignatureStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy so that each case damages the original signed pak.
        std::string bytes = good;
        c.damage(bytes);
        test::WriteBytes(path, bytes);
        EXPECT_EQ(VerifyPakSignature(path), c.expected);
    }
    EXPECT_EQ(VerifyPakSignature(dir / "missing.pak"), PakSignatureStatus::Truncated);
    // A number outside the known statuses yields a placeholder text, so callers can print whatever
    // value they hold.
    EXPECT_STREQ(PakSignatureStatusName(4), "?");
    EXPECT_STREQ(PakSignatureStatusName(1), "Invalid");

    // An unsigned pak stays Unsigned even with a digest-looking tail.
    PakWriter w = SampleWriter(false);
    std::string unsignedPath = dir / "unsigned.pak";
    ASSERT_TRUE(WritePakFile(w, unsignedPath));
    EXPECT_EQ(VerifyPakSignature(unsignedPath), PakSignatureStatus::Unsigned);
}

TEST(PakSignatureTest, HashFilePrefixAndDeltaSeal) {
    ScratchDir dir;
    test::WriteBytes(dir.Path() / "f.bin", "abcdef");
    std::uint8_t digest[32];
    // Hashing the first 3 bytes of 'abcdef' must equal the digest of 'abc'.
    ASSERT_TRUE(HashFilePrefix(dir / "f.bin", 3, digest));
    core::Sha256::Digest abc = core::Sha256::Hash("abc");
    EXPECT_EQ(std::memcmp(digest, abc.data(), 32), 0);
    // Asking for 7 bytes of a 6-byte file is a failure; the function must not return the digest of
    // the shorter contents.
    EXPECT_FALSE(HashFilePrefix(dir / "f.bin", 7, digest));
    EXPECT_FALSE(HashFilePrefix(dir / "missing", 1, digest));

    ByteVector sealed = SignDeltaPak({});
    // A delta seal is a 4-byte tag followed by the 32-byte SHA-256 of the input, so it has 36
    // bytes even for an input without any bytes.
    ASSERT_EQ(sealed.size(), 36u);
    EXPECT_EQ(std::memcmp(sealed.data(), "ZDPS", 4), 0);
    core::Sha256::Digest empty = core::Sha256::Hash("");
    EXPECT_EQ(std::memcmp(sealed.data() + 4, empty.data(), 32), 0);
}

}  // namespace
}  // namespace zorv::asset
