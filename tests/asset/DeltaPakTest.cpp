/*
 * Exercises the delta pak format from the bytes up: building a delta from two file lists, writing
 * and parsing it, sealing and checking the result, and loading it from disk or memory with or
 * without an Ed25519 key. Many tests turn the one delta from SampleDelta into bytes with
 * WriteDeltaPak, damage a copy at a chosen offset and compare the status or log line that comes
 * out. Some of those offsets are fixed numbers, so they hold only for the sample's exact names and
 * payload. The loader tests also share a configured public key that lives outside their fixture.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/DeltaPak.h"
#include "asset/DeltaPakCheck.h"
#include "asset/DeltaPakTrust.h"
#include "asset/PakSigning.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;
using test::ToVector;

// The content passes through a std::string made from a literal, so it ends at the first zero byte;
// content with a zero in the middle would arrive cut short.
DeltaSourceFile File(const char* name, std::string bytes) {
    return {name, ToVector(bytes)};
}

// The ranges split the 18-byte payload: bytes 0 to 10 are "new-content" for the added file and
// bytes 11 to 17 are "changed" for the modified one. A removal carries no bytes, hence 0 and 0.
// Other tests patch bytes 90 and 100 as payload and expect the removal at index 2, so a change
// here has to be checked against them.
DeltaPak SampleDelta() {
    DeltaPak d;
    d.parentId = "game.pak";
    d.payload = ToVector("new-contentchanged");
    d.entries = {{"levels/new.txt", DeltaEntryKind::Add, 0, 11},
                 {"config/game.ini", DeltaEntryKind::Modify, 11, 7},
                 {"old/gone.txt", DeltaEntryKind::Remove, 0, 0}};
    return d;
}

// memcpy is used because a patched field need not be aligned: the first record's offset field sits
// at byte 125 in the sample. Values go in with the machine's own byte order, and the range is not
// checked against the size of b, so callers must pick an offset inside the body.
void Put32(ByteVector& b, std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put64(ByteVector& b, std::size_t at, std::uint64_t v) { std::memcpy(b.data() + at, &v, 8); }
std::uint32_t Le32(const ByteVector& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Header offset 12 holds the position of the entry table, which follows the payload: 88 + 18 = 106
// for the sample.
TEST(DeltaPakTest, WriteParseRoundTrip) {
    DeltaPak d = SampleDelta();
    ByteVector body = WriteDeltaPak(d);
    EXPECT_EQ(Le32(body, 12), 88u + d.payload.size());
    DeltaPakParseResult r = ParseDeltaPak(body);
    ASSERT_EQ(r.status, DeltaPakStatus::Ok);
    EXPECT_EQ(r.pak, d);

    // With no entries and no payload only the 88-byte header is written. The table position then
    // equals the file size and the table size at offset 16 is 0, which the parser must accept
    // rather than treat as a table past the end.
    DeltaPak empty;
    ByteVector emptyBody = WriteDeltaPak(empty);
    EXPECT_EQ(emptyBody.size(), 88u);
    EXPECT_EQ(Le32(emptyBody, 12), 88u);
    EXPECT_EQ(Le32(emptyBody, 16), 0u);
    EXPECT_EQ(ParseDeltaPak(emptyBody).status, DeltaPakStatus::Ok);
}

// The parent id field holds at most 64 bytes. An id of exactly 64 fills it with no room for a
// terminating zero and must still read back whole, while one of 70 is cut to its first 64 without
// an error.
TEST(DeltaPakTest, ParentIdField) {
    struct Case {
        std::string written, read;
    } cases[] = {{"", ""}, {"short.pak", "short.pak"}, {std::string(64, 'p'), std::string(64, 'p')},
                 {std::string(70, 'q'), std::string(64, 'q')}};
    for (const Case& c : cases) {
        DeltaPak d;
        d.parentId = c.written;
        EXPECT_EQ(ParseDeltaPak(WriteDeltaPak(d)).pak.parentId, c.read);
    }
}

TEST(DeltaPakTest, ParseRefusesDamagedBodies) {
    const ByteVector good = WriteDeltaPak(SampleDelta());
    // For the sample the table is at 106, so the first record's offset field is at 106 + 4 + 14 +
    // 1 = 125 and its size field eight bytes later, at 133.
    const std::size_t table = Le32(good, 12);
    // Record 0 starts at the table: name length, name, kind, offset, size.
    const std::size_t rec0Offset = table + 4 + std::strlen("levels/new.txt") + 1;
    // Header words patched here are the version at 4, the entry count at 8, the table position at
    // 12 and the table size at 16. The sample body is 88 + 18 + 104 = 210 bytes, so a table size
    // of 0x10000 runs past its end. An entry count of 4 exhausts the table after its three
    // records.
    struct Case {
        const char* what;
        std::function<void(ByteVector&)> damage;
        DeltaPakStatus expected;
        // Set for the cases where the header is accepted and the entries then fail: the result
        // must not hand out a partly filled delta. False means only that the contents are not
        // looked at.
        bool entriesCleared;
    } cases[] = {
        {"three bytes", [](ByteVector& b) { b.resize(3); }, DeltaPakStatus::Truncated, false},
        {"other magic", [](ByteVector& b) { b[0] = 'X'; }, DeltaPakStatus::BadMagic, false},
        {"version 2", [](ByteVector& b) { Put32(b, 4, 2); }, DeltaPakStatus::BadVersion, false},
        {"cut in the parent id", [](ByteVector& b) { b.resize(50); }, DeltaPakStatus::Truncated, false},
        {"table offset below 88", [](ByteVector& b) { Put32(b, 12, 40); }, DeltaPakStatus::Truncated, false},
        {"table past the end", [](ByteVector& b) { Put32(b, 16, 0x10000); }, DeltaPakStatus::Truncated, false},
        {"payload starts in the header", [&](ByteVector& b) { Put64(b, rec0Offset, 10); }, DeltaPakStatus::Truncated,
         true},
        {"payload ends past the table", [&](ByteVector& b) { Put64(b, rec0Offset + 8, 1000); },
         DeltaPakStatus::Truncated, true},
        {"more entries than the table holds", [](ByteVector& b) { Put32(b, 8, 4); }, DeltaPakStatus::Truncated, true},
        {"huge entry count", [](ByteVector& b) { Put32(b, 8, 0xFFFFFFFFu); }, DeltaPakStatus::Truncated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Damage goes into a fresh copy, so one case cannot leak into the next.
        ByteVector b = good;
        c.damage(b);
        DeltaPakParseResult r = ParseDeltaPak(b);
        EXPECT_EQ(r.status, c.expected);
        if (c.entriesCleared) {
            EXPECT_TRUE(r.pak.entries.empty());
            EXPECT_TRUE(r.pak.parentId.empty());
            EXPECT_TRUE(r.pak.payload.empty());
        }
    }
}

TEST(DeltaPakTest, RemoveEntriesIgnoreStoredRangeAndTrailingBytesAreIgnored) {
    ByteVector b = WriteDeltaPak(SampleDelta());
    const std::size_t table = Le32(b, 12);
    std::size_t rec = table;
    // A record is 4 bytes of name length, the name, 1 byte of kind and two 8-byte numbers. From
    // 106, skipping 4 + 14 + 1 + 16 = 35 and then 4 + 15 + 1 + 16 = 36 bytes reaches the removal's
    // record at 177, which puts its offset field at 177 + 4 + 12 + 1 = 194.
    for (int i = 0; i < 2; ++i) rec += 4 + Le32(b, rec) + 1 + 16;
    std::size_t removeFields = rec + 4 + std::strlen("old/gone.txt") + 1;
    // These values point far outside the body and would be refused in a record that has payload.
    // For a removal they are not range-checked, and the parser reports zeros in their place.
    Put64(b, removeFields, 12345);
    Put64(b, removeFields + 8, 999);
    // One byte after the end of the table. The seal test's "marker changed" case depends on the
    // same tolerance, since its whole trailer is then just extra bytes.
    b.push_back(0xAB);
    DeltaPakParseResult r = ParseDeltaPak(b);
    ASSERT_EQ(r.status, DeltaPakStatus::Ok);
    EXPECT_EQ(r.pak.entries[2].offset, 0u);
    EXPECT_EQ(r.pak.entries[2].size, 0u);
}

TEST(DeltaPakTest, BuildFromTwoFileLists) {
    std::vector<DeltaSourceFile> before = {File("a", "\x01"), File("b", "\x02")};
    std::vector<DeltaSourceFile> after = {File("b", "\x03"), File("c", "\x04")};
    DeltaBuildStats stats;
    DeltaPak d = BuildDeltaPak(before, after, "parent.pak", &stats);
    // Entries with payload come before the removal, and their offsets count from the start of the
    // payload: b takes byte 0 and c byte 1.
    std::vector<DeltaEntry> expected = {{"b", DeltaEntryKind::Modify, 0, 1},
                                        {"c", DeltaEntryKind::Add, 1, 1},
                                        {"a", DeltaEntryKind::Remove, 0, 0}};
    EXPECT_EQ(d.entries, expected);
    EXPECT_EQ(d.payload, ToVector("\x03\x04"));
    EXPECT_EQ(d.parentId, "parent.pak");
    EXPECT_EQ(stats.added, 1u);
    EXPECT_EQ(stats.modified, 1u);
    EXPECT_EQ(stats.removed, 1u);
    EXPECT_EQ(stats.unchanged, 0u);
    EXPECT_EQ(stats.payloadBytes, 2u);

    // Identical lists, and a name repeated: its last occurrence stands for it.
    std::vector<DeltaSourceFile> same = {File("x", "1"), File("y", "2"), File("x", "3")};
    DeltaBuildStats sameStats;
    DeltaPak none = BuildDeltaPak(same, same, "p", &sameStats);
    EXPECT_TRUE(none.entries.empty());
    EXPECT_TRUE(none.payload.empty());
    // Three items but two names, so two files are unchanged: y, and x with its last content "3".
    EXPECT_EQ(sameStats.unchanged, 2u);

    // An empty file is still a file: x shrinking to nothing is a Modify of size 0, not a Remove,
    // and a new empty z is an Add. The null stats pointer shows that the counts are optional.
    std::vector<DeltaSourceFile> afterEmpty = {File("x", ""), File("z", "")};
    DeltaPak emptyFiles = BuildDeltaPak({File("x", "old")}, afterEmpty, "p", nullptr);
    ASSERT_EQ(emptyFiles.entries.size(), 2u);
    EXPECT_EQ(emptyFiles.entries[0], (DeltaEntry{"x", DeltaEntryKind::Modify, 0, 0}));
    EXPECT_EQ(emptyFiles.entries[1], (DeltaEntry{"z", DeltaEntryKind::Add, 0, 0}));
    EXPECT_EQ(ParseDeltaPak(WriteDeltaPak(d)).pak, d);
}

// Names are compared and stored with "/" only: a backslash name in either list
// is the same file as its "/" form, and a written table holds no backslash.
TEST(DeltaPakTest, BackslashNamesBuildAndWriteAsSlashNames) {
    // dir\same.txt and dir/same.txt hold the same content, so they count as one unchanged file.
    // Compared as raw text they would give an Add and a Remove instead.
    std::vector<DeltaSourceFile> before = {File("dir\\same.txt", "1"), File("dir\\gone.txt", "2")};
    std::vector<DeltaSourceFile> after = {File("dir/same.txt", "1"), File("dir\\sub\\new.txt", "3")};
    DeltaBuildStats stats;
    DeltaPak d = BuildDeltaPak(before, after, "p", &stats);
    std::vector<DeltaEntry> expected = {{"dir/sub/new.txt", DeltaEntryKind::Add, 0, 1},
                                        {"dir/gone.txt", DeltaEntryKind::Remove, 0, 0}};
    EXPECT_EQ(d.entries, expected);
    EXPECT_EQ(stats.unchanged, 1u);

    // This entry does not pass through BuildDeltaPak, so it shows that WriteDeltaPak converts
    // names by itself.
    DeltaPak handMade;
    handMade.entries = {{"a\\b.txt", DeltaEntryKind::Remove, 0, 0}};
    ByteVector body = WriteDeltaPak(handMade);
    std::string text(body.begin(), body.end());
    EXPECT_NE(text.find("a/b.txt"), std::string::npos);
    // The search covers the binary fields too. A changed sample in which some number contains the
    // byte 92, the code of a backslash, would fail here although its names are right.
    EXPECT_EQ(text.find('\\'), std::string::npos);
    EXPECT_EQ(ParseDeltaPak(body).pak.entries.at(0).name, "a/b.txt");
}

// Both functions take raw numbers, so a value read from a damaged file can still be printed; one
// without a name gives "?".
TEST(DeltaPakTest, EnumNames) {
    EXPECT_STREQ(DeltaEntryKindName(2), "Remove");
    EXPECT_STREQ(DeltaEntryKindName(3), "?");
    EXPECT_STREQ(DeltaPakStatusName(4), "BadParentId");
    EXPECT_STREQ(DeltaPakStatusName(9), "?");
}

// CheckDeltaPak reports the seal and the parse result separately. A seal that does not match
// decides the error by itself, while a valid or absent seal leaves the decision to the parser.
// That is why a sealed body with the wrong magic is Valid and still not ok.
TEST(DeltaPakCheckTest, SealStatesAndReports) {
    const ByteVector body = WriteDeltaPak(SampleDelta());
    const ByteVector sealed = SignDeltaPak(body);
    const DeltaPak parsed = ParseDeltaPak(body).pak;
    ByteVector otherMagic = body;
    otherMagic[0] = 'Q';

    // The marker stands 36 bytes before the end of a sealed file and the digest closes it.
    // Changing the marker hides the trailer, so the file counts as unsealed and its body still
    // parses; changing the last byte leaves the marker in place and breaks the match. Ten bytes
    // are too few for a trailer, so the signature is Truncated while the error text comes from the
    // parser.
    struct Case {
        const char* what;
        ByteVector bytes;
        bool ok;
        PakSignatureStatus signature;
        std::string error;
    } cases[] = {
        {"sealed", sealed, true, PakSignatureStatus::Valid, ""},
        {"unsealed", body, true, PakSignatureStatus::Unsigned, ""},
        {"body byte changed", [&] { auto b = sealed; b[100] ^= 1; return b; }(), false, PakSignatureStatus::Invalid,
         "signature does not match (the file was changed or damaged)"},
        {"digest byte changed", [&] { auto b = sealed; b.back() ^= 1; return b; }(), false,
         PakSignatureStatus::Invalid, "signature does not match (the file was changed or damaged)"},
        {"marker changed", [&] { auto b = sealed; b[b.size() - 36] = 'X'; return b; }(), true,
         PakSignatureStatus::Unsigned, ""},
        {"ten bytes", ToVector("0123456789"), false, PakSignatureStatus::Truncated, "bad delta pak (BadMagic)"},
        {"two bytes", ToVector("ZD"), false, PakSignatureStatus::Truncated, "bad delta pak (Truncated)"},
        {"sealed other magic", SignDeltaPak(otherMagic), false, PakSignatureStatus::Valid, "bad delta pak (BadMagic)"},
        {"sealed empty body", SignDeltaPak({}), false, PakSignatureStatus::Valid, "bad delta pak (Truncated)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeltaPakCheckReport r = CheckDeltaPak(c.bytes);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.signature, c.signature);
        EXPECT_EQ(r.error, c.error);
        // A refused pak must not expose entries, even when part of it could be read.
        if (c.ok) EXPECT_EQ(r.delta, parsed);
        else EXPECT_TRUE(r.delta.entries.empty());
    }
    // Stripping gives back the exact body, leaves an unsealed body as it is, and reduces a sealed
    // empty body to nothing.
    EXPECT_EQ(StripDeltaPakSignature(sealed), body);
    EXPECT_EQ(StripDeltaPakSignature(body), body);
    EXPECT_TRUE(StripDeltaPakSignature(SignDeltaPak({})).empty());
}

// The delta-pak loader: each kind of damage is refused with its own line.
class DeltaLoaderTest : public ::testing::Test {
protected:
    // The key outlives the fixture. One left behind would reach the next test and break its
    // expectation that no key is set at the start.
    void TearDown() override { SetDeltaPakPublicKey(""); }

    std::string WriteDelta(const std::string& name, const ByteVector& bytes) {
        std::string path = dir / name;
        test::WriteBytes(path, test::ToString(bytes));
        return path;
    }

    CapturedLog log;
    ScratchDir dir;
};

// Header damage is applied to the unsealed body, because on a sealed one the seal mismatch would
// be reported first. The 60-byte cut ends inside the 88-byte header and has lost the trailer, so
// it is reported as Truncated and not as a bad signature.
TEST_F(DeltaLoaderTest, DamagedFilesAreRefused) {
    const ByteVector body = WriteDeltaPak(SampleDelta());
    const ByteVector sealed = SignDeltaPak(body);
    // The name is changed before writing and sealing, so seal and layout are both right and the
    // path rule alone can refuse the file.
    DeltaPak unsafe = SampleDelta();
    unsafe.entries[0].name = "../../outside.txt";
    struct Case {
        const char* what;
        ByteVector bytes;
        const char* line;
    } cases[] = {
        {"truncated", ByteVector(sealed.begin(), sealed.begin() + 60), "bad delta pak (Truncated)"},
        {"bad magic", [&] { auto b = body; b[1] = '?'; return b; }(), "bad delta pak (BadMagic)"},
        {"bad version", [&] { auto b = body; Put32(b, 4, 7); return b; }(), "bad delta pak (BadVersion)"},
        {"bad table", [&] { auto b = body; Put32(b, 12, 0x7FFFFFFF); return b; }(), "bad delta pak (Truncated)"},
        {"payload changed under the seal", [&] { auto b = sealed; b[90] ^= 1; return b; }(),
         "signature does not match (the file was changed or damaged)"},
        {"bad trailer", [&] { auto b = sealed; b[b.size() - 3] ^= 1; return b; }(),
         "signature does not match (the file was changed or damaged)"},
        {"entry outside the pak", SignDeltaPak(WriteDeltaPak(unsafe)),
         "entry name '../../outside.txt' is not a relative path inside the pak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same line for the same path, so a line left from an earlier
        // case could make a later one pass.
        log.Clear();
        std::string path = WriteDelta("damaged.dpk", c.bytes);
        DeltaPakCheckReport r = LoadDeltaPakFile(path);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.delta.entries.empty());
        EXPECT_TRUE(log.Has("Delta pak '" + path + "' refused: " + c.line)) << log.Dump();
    }
    log.Clear();
    EXPECT_FALSE(LoadDeltaPakFile(dir / "missing.dpk").ok);
    EXPECT_TRUE(log.Has("refused: cannot read the file"));
}

// Once a key is set, a valid seal is no longer enough: the loader also wants a signature in a file
// named like the pak with ".sig" added, and it must match both the key and the exact bytes of the
// pak.
TEST_F(DeltaLoaderTest, Ed25519SignatureWithAndWithoutAConfiguredKey) {
    DeltaSigningKeys keys = GenerateDeltaSigningKeys();
    DeltaSigningKeys otherKeys = GenerateDeltaSigningKeys();
    const ByteVector sealed = SignDeltaPak(WriteDeltaPak(SampleDelta()));
    std::string path = WriteDelta("patch.dpk", sealed);

    // No key: the seal alone decides, as before.
    EXPECT_FALSE(HasDeltaPakPublicKey());
    EXPECT_TRUE(LoadDeltaPakFile(path).ok);

    ASSERT_TRUE(SetDeltaPakPublicKey(DeltaPublicKeyToHex(keys.publicKey)));
    log.Clear();
    EXPECT_FALSE(LoadDeltaPakFile(path).ok);
    EXPECT_TRUE(log.Has("refused: no Ed25519 signature file '" + path + ".sig'")) << log.Dump();

    ASSERT_TRUE(WriteDeltaPakSignatureFile(path, keys.secretKey));
    DeltaPakCheckReport good = LoadDeltaPakFile(path);
    EXPECT_TRUE(good.ok) << log.Dump();
    EXPECT_EQ(good.signature, PakSignatureStatus::Valid);
    EXPECT_EQ(good.delta, SampleDelta());

    struct Case {
        const char* what;
        std::function<void()> tamper;
    } cases[] = {
        {"signed by another key", [&] { WriteDeltaPakSignatureFile(path, otherKeys.secretKey); }},
        {"file changed after signing", [&] { test::WriteBytes(path, test::ToString(sealed) + "x"); }},
        {"signature text damaged", [&] {
             std::string sig = test::ReadBytes(path + ".sig");
             // The swap changes the digit whatever it was and keeps it a hex digit, so the text
             // stays well formed and the signature itself is what fails.
             sig[5] = sig[5] == '0' ? '1' : '0';
             test::WriteBytes(path + ".sig", sig);
         }},
        {"signature text not hex", [&] { test::WriteBytes(path + ".sig", "not a signature"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pak and signature are both restored to a good pair first, so the refusal comes from this
        // case's tampering alone.
        test::WriteBytes(path, test::ToString(sealed));
        ASSERT_TRUE(WriteDeltaPakSignatureFile(path, keys.secretKey));
        c.tamper();
        log.Clear();
        EXPECT_FALSE(LoadDeltaPakFile(path).ok);
        EXPECT_TRUE(log.Has("refused: Ed25519 signature does not match the configured public key")) << log.Dump();
    }

    // A key that does not parse refuses everything rather than checking nothing.
    log.Clear();
    EXPECT_FALSE(SetDeltaPakPublicKey("abc123"));
    EXPECT_TRUE(HasDeltaPakPublicKey());
    // The last tampering case left a broken signature file. With a good pair back in place, the
    // unusable key is the one reason left to refuse.
    test::WriteBytes(path, test::ToString(sealed));
    ASSERT_TRUE(WriteDeltaPakSignatureFile(path, keys.secretKey));
    EXPECT_FALSE(LoadDeltaPakFile(path).ok);
    EXPECT_TRUE(log.Has("refused: the configured DLC public key is not valid"));
    // The log was cleared before the key was set, so this also covers what SetDeltaPakPublicKey
    // logs: the rejected key text must not appear in it.
    for (const test::LogLine& l : log.Lines()) EXPECT_EQ(l.message.find("abc123"), std::string::npos);
}

TEST_F(DeltaLoaderTest, KeyFromEngineConfiguration) {
    DeltaSigningKeys keys = GenerateDeltaSigningKeys();
    test::WriteBytes(dir.Path() / "engine.ini", "[dlc]\npublicKey = " + DeltaPublicKeyToHex(keys.publicKey) + "\n");
    EXPECT_TRUE(LoadDeltaPakPublicKeyFromConfig(dir / "engine.ini"));
    EXPECT_TRUE(HasDeltaPakPublicKey());
    std::string path = WriteDelta("p.dpk", SignDeltaPak(WriteDeltaPak(SampleDelta())));
    // Refused for lack of a signature file, which proves that the key from the ini file is in
    // force.
    EXPECT_FALSE(LoadDeltaPakFile(path).ok);
    ASSERT_TRUE(WriteDeltaPakSignatureFile(path, keys.secretKey));
    EXPECT_TRUE(LoadDeltaPakFile(path).ok);

    // A missing configuration counts as success, and it also removes the key set before, so the
    // call replaces the state instead of adding to it.
    EXPECT_TRUE(LoadDeltaPakPublicKeyFromConfig(dir / "missing.ini"));
    EXPECT_FALSE(HasDeltaPakPublicKey());
}

// LoadDeltaPakSigned takes the bytes and the signature text directly; its last argument is the
// name used in the log.
TEST_F(DeltaLoaderTest, ImagesInMemoryAndSigningKeyFiles) {
    DeltaSigningKeys keys = GenerateDeltaSigningKeys();
    const ByteVector sealed = SignDeltaPak(WriteDeltaPak(SampleDelta()));
    const std::string signature = SignDeltaPakDetached(sealed, keys.secretKey);
    ByteVector changed = sealed;
    changed[changed.size() / 2] ^= 0x01;

    // No key: the seal decides, a signature or not.
    EXPECT_TRUE(LoadDeltaPakSigned(sealed, "", "dlc.dpk").ok);
    EXPECT_FALSE(LoadDeltaPakSigned(changed, "", "dlc.dpk").ok);

    ASSERT_TRUE(SetDeltaPakPublicKey(DeltaPublicKeyToHex(keys.publicKey)));
    const DeltaPakCheckReport good = LoadDeltaPakSigned(sealed, signature, "dlc.dpk");
    ASSERT_TRUE(good.ok) << log.Dump();
    EXPECT_EQ(good.delta, SampleDelta());
    // With a key set, each pair has to fail: good bytes without a signature, changed bytes with
    // the signature of the good ones, and good bytes with a signature of one byte.
    const std::pair<const ByteVector*, std::string> refused[] = {{&sealed, ""}, {&changed, signature}, {&sealed, "00"}};
    for (const auto& [bytes, text] : refused) {
        log.Clear();
        EXPECT_FALSE(LoadDeltaPakSigned(*bytes, text, "dlc.dpk").ok) << text;
        EXPECT_TRUE(log.Has("Delta pak 'dlc.dpk' refused: ")) << log.Dump();
    }

    // The signing key file: the secret's hex, readable by its owner alone.
    std::string hex;
    // Two digits for each byte, zero-padded: a byte 5 must become "05", or the text would fall
    // short of 128 digits.
    for (std::uint8_t b : keys.secretKey) hex += fmt::format("{:02x}", b);
    struct Case {
        const char* what;
        std::string text;
        unsigned mode;
        const char* refusal;  // empty: read
    };
    // A trailing newline is accepted but not required. The public key is valid hex but too short,
    // and the row of z has the right length but no hex digits, so length and digits are tested
    // apart.
    const Case cases[] = {
        {"owner only", hex + "\n", 0600, ""},
        {"read-only for the owner", hex, 0400, ""},
        {"group may read", hex, 0640, "readable by group or others"},
        {"others may read", hex, 0604, "readable by group or others"},
        {"a public key, not a secret", DeltaPublicKeyToHex(keys.publicKey), 0600, "does not hold the 128 hexadecimal digits"},
        {"not hex", std::string(128, 'z'), 0600, "does not hold the 128 hexadecimal digits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "signing.key";
        // An earlier case leaves the file with mode 0400, which an ordinary user cannot open for
        // writing, so it is removed instead of overwritten. The mode is set after writing for the
        // same reason, and replacing it outright makes the result independent of the umask.
        std::filesystem::remove(path);
        test::WriteBytes(path, c.text);
        std::filesystem::permissions(path, static_cast<std::filesystem::perms>(c.mode),
                                     std::filesystem::perm_options::replace);
        std::string why;
        const std::optional<DeltaSigningKeys> read = ReadDeltaSigningKeyFile(path, &why);
        if (*c.refusal) {
            EXPECT_FALSE(read);
            EXPECT_NE(why.find(c.refusal), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->publicKey, keys.publicKey) << "the public half comes from the secret";
        // Signing with the key read from the file and verifying with the original public key shows
        // that the secret survived the hex text intact.
        EXPECT_TRUE(VerifyDeltaPakDetached(sealed, SignDeltaPakDetached(sealed, read->secretKey), keys.publicKey));
    }
    std::string why;
    EXPECT_FALSE(ReadDeltaSigningKeyFile(dir / "missing.key", &why));
    EXPECT_NE(why.find("cannot be opened"), std::string::npos) << why;
}

}  // namespace
}  // namespace zorv::asset
