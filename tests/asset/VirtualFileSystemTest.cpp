/*
 * Tests the virtual file system with real files: a test writes paks, delta paks and loose files to
 * a scratch folder, mounts them on the process-wide instance and reads names back. A name is
 * looked up in the delta layers, newest first, then in the paks by priority, then on disk, where
 * an open project bounds what a path may reach. Several tests patch the bytes of a well-formed pak
 * to reach a reader's refusal, and then look for its cause in the captured log. The DLC tests
 * drive the same overlay through the mount manager and its console commands. Since the instance
 * outlives each test, layers, paks, the overlay's base and the loose root have to be put back
 * before the next one.
 */
#include <algorithm>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/AssetStartup.h"
#include "asset/ContentDocumentScope.h"
#include "asset/DeltaPakTrust.h"
#include "asset/DlcConsoleCommands.h"
#include "asset/DlcMountManager.h"
#include "asset/PakSigning.h"
#include "core/ConsoleSystem.h"
#include "core/Sha256.h"
#include "asset/PakWriter.h"
#include "asset/EngineOwnFile.h"
#include "asset/VirtualFileSystem.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;
using test::ScratchDir;
using test::ToString;
using test::ToVector;

// Builds a delta with one entry whose payload starts at offset 0. For Modify with "delta a" the
// payload is 7 bytes and the entry says offset 0, size 7. A Remove entry gets no payload and size
// 0, whatever content is passed.
DeltaPak OneFileDelta(const std::string& name, DeltaEntryKind kind, const std::string& content) {
    DeltaPak d;
    d.parentId = "game.pak";
    if (kind != DeltaEntryKind::Remove) d.payload = ToVector(content);
    d.entries.push_back({name, kind, 0, kind == DeltaEntryKind::Remove ? 0 : content.size()});
    return d;
}

// Each test gets the process-wide file system back empty, inside a scratch
// folder that is also the current directory for loose files.
class VfsTest : public ::testing::Test {
protected:
    VfsTest() : cwd(dir.Path()) {}
    // Runs before the members are destroyed, so the paks are unmounted while their files still
    // exist. It does not touch the loose root: a test that sets one clears it itself.
    ~VfsTest() override {
        // The count is read once and one layer is popped per step. The paks have no such count:
        // the front one is unmounted until the list is empty.
        for (std::size_t n = vfs.Overlay().LayerCount(); n > 0; --n) vfs.Overlay().PopLayer();
        while (!vfs.Paks().empty()) vfs.Unmount(vfs.Paks().front().mountPath);
    }

    // Returns the full path, which is also the key Unmount takes. A failed write marks the test as
    // failed but still returns the path.
    std::string WritePak(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries,
                         bool compress = true) {
        PakWriter w;
        w.compress = compress;
        for (const auto& [name, content] : entries) w.AddBytes(name, content.data(), content.size());
        std::string path = dir / file;
        EXPECT_TRUE(WritePakFile(w, path));
        return path;
    }

    std::string Read(const std::string& path) {
        auto bytes = vfs.ReadFile(path);
        return bytes ? ToString(*bytes) : "<none>";
    }

    // Order matters here: cwd is made after dir, whose path it takes, and is destroyed before it.
    // The log comes first, so it covers the lifetime of the others.
    CapturedLog log;
    ScratchDir dir;
    test::CurrentDirectory cwd;
    // A reference to the shared instance, not a copy: whatever a test mounts stays there until it
    // is taken out.
    VirtualFileSystem& vfs = VirtualFileSystem::Get();
};

TEST_F(VfsTest, DeltaThenPaksThenLooseFiles) {
    // A long run of one letter compresses well, so reading content/b.txt back also covers
    // decompression.
    const std::string compressible(3000, 'z');
    // The four names are spread so that a different place decides each one: the delta for a.txt,
    // the pak for b.txt, the disk for c.txt, and a Remove entry for gone.txt, which both the pak
    // and the disk hold.
    test::WriteBytes(dir.Path() / "content/a.txt", "loose a");
    test::WriteBytes(dir.Path() / "content/b.txt", "loose b");
    test::WriteBytes(dir.Path() / "content/c.txt", "loose c");
    test::WriteBytes(dir.Path() / "content/gone.txt", "loose gone");
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"content/a.txt", "pak a"},
                                                   {"content/b.txt", compressible},
                                                   {"content/gone.txt", "pak gone"}}),
                             0));
    DeltaPak delta = OneFileDelta("content/a.txt", DeltaEntryKind::Modify, "delta a");
    delta.entries.push_back({"content/gone.txt", DeltaEntryKind::Remove, 0, 0});
    vfs.Overlay().PushLayer("dlc", delta);

    EXPECT_EQ(Read("content/a.txt"), "delta a");
    EXPECT_EQ(Read("content/b.txt"), compressible);
    EXPECT_EQ(Read("content/c.txt"), "loose c");
    // A Remove entry ends the search. Were it treated as "not in this layer", the pak's or the
    // loose copy would show through.
    EXPECT_EQ(Read("content/gone.txt"), "<none>");
    EXPECT_FALSE(vfs.Exists("content/gone.txt"));
    EXPECT_TRUE(vfs.Exists("content/a.txt"));
    EXPECT_TRUE(vfs.Exists("content/c.txt"));
    EXPECT_FALSE(vfs.Exists("content/none.txt"));
    EXPECT_EQ(Read("content/none.txt"), "<none>");

    // Backslashes resolve like slashes; case and dot segments do not.
    EXPECT_EQ(Read("content\\a.txt"), "delta a");
    EXPECT_EQ(Read("content\\b.txt"), compressible);
    EXPECT_EQ(Read("Content/B.txt"), "<none>");
    // The pak compares names as text, so "./content/b.txt" is not its entry. The disk does resolve
    // the dot, and the loose file answers.
    EXPECT_EQ(Read("./content/b.txt"), "loose b");

    // Taking the layers away one at a time uncovers the next source: first the pak's copies, then
    // the loose file.
    vfs.Overlay().PopLayer();
    EXPECT_EQ(Read("content/a.txt"), "pak a");
    EXPECT_EQ(Read("content/gone.txt"), "pak gone");
    vfs.Unmount(dir / "game.pak");
    EXPECT_EQ(Read("content/a.txt"), "loose a");
    // Falling through from one source to the next, or finding nothing, is normal and must not
    // warn.
    EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 0u) << log.Dump();
}

// The first occurrence of `from` in the bytes becomes `to` (same length).
void Patch(std::string& bytes, const std::string& from, const std::string& to) {
    std::size_t at = bytes.find(from);
    // A fatal assertion returns from this helper only; the calling test goes on with its bytes
    // unpatched.
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
}

// The file system looks up with "/" only, so pak and delta tables hold their
// names that way: what a writer is given with backslashes, and what older
// files (sealed ones too) hold with backslashes, reads by the "/" name.
TEST_F(VfsTest, BackslashEntryNamesReadByTheirSlashName) {
    const std::string compressible(4000, 'q');
    // The writer turns backslashes into slashes itself, so the bytes on disk are checked as well
    // as the lookup below.
    std::string written = WritePak("new.pak", {{"content\\new.txt", "new pak"}});
    std::string bytes = test::ReadBytes(written);
    EXPECT_NE(bytes.find("content/new.txt"), std::string::npos);
    EXPECT_EQ(bytes.find("content\\new.txt"), std::string::npos);

    // An older pak, signed, whose table holds backslashes.
    PakWriter w;
    // A signed pak ends in a seal, which the patching below has to renew.
    w.sign = true;
    w.compress = true;
    w.AddBytes("content/old.txt", "old pak", 7);
    w.AddBytes("content/deep/z.bin", compressible.data(), compressible.size());
    std::string older = dir / "older.pak";
    ASSERT_TRUE(WritePakFile(w, older));
    bytes = test::ReadBytes(older);
    Patch(bytes, "content/old.txt", "content\\old.txt");
    Patch(bytes, "content/deep/z.bin", "content\\deep\\z.bin");
    // The last 32 bytes are the seal, a SHA-256 digest of everything before them. Patching the
    // names made it stale, so it is cut off, computed over the patched bytes and appended again;
    // otherwise the check below would not give Valid.
    bytes.resize(bytes.size() - 32);
    core::Sha256::Digest seal = core::Sha256::Hash(bytes);
    bytes.append(reinterpret_cast<const char*>(seal.data()), seal.size());
    test::WriteBytes(older, bytes);
    ASSERT_EQ(VerifyPakSignature(older), PakSignatureStatus::Valid);

    ASSERT_TRUE(vfs.MountPak(written, 0));
    ASSERT_TRUE(vfs.MountPak(older, 0)) << log.Dump();
    for (const char* path : {"content/new.txt", "content\\new.txt"}) EXPECT_EQ(Read(path), "new pak");
    EXPECT_EQ(Read("content/old.txt"), "old pak");
    EXPECT_EQ(Read("content/deep/z.bin"), compressible);
    EXPECT_TRUE(vfs.Exists("content/deep/z.bin"));
    // Both paks have priority 0, so they keep their mount order and the older one is at index 1.
    // The names are sorted because the test does not depend on the order ListEntries gives.
    std::vector<std::string> names = vfs.Paks()[1].archive.ListEntries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"content/deep/z.bin", "content/old.txt"}));

    // An older delta pak with backslash names: its Remove hides the pak entry.
    DeltaPak delta = OneFileDelta("dlc/extra.txt", DeltaEntryKind::Add, "from dlc");
    delta.entries.push_back({"content/old.txt", DeltaEntryKind::Remove, 0, 0});
    // The delta is written with slashes and patched afterwards, so the parser is what has to
    // normalise the names. It must give back a delta equal to the one built above.
    ByteVector body = WriteDeltaPak(delta);
    std::string text = ToString(body);
    Patch(text, "dlc/extra.txt", "dlc\\extra.txt");
    Patch(text, "content/old.txt", "content\\old.txt");
    DeltaPakParseResult parsed = ParseDeltaPak(ToVector(text));
    ASSERT_EQ(parsed.status, DeltaPakStatus::Ok);
    EXPECT_EQ(parsed.pak, delta);
    vfs.Overlay().PushLayer("dlc", std::move(parsed.pak));
    EXPECT_EQ(Read("dlc/extra.txt"), "from dlc");
    EXPECT_FALSE(vfs.Exists("content/old.txt"));
    EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 0u) << log.Dump();
}

TEST_F(VfsTest, LayersNewestFirst) {
    vfs.Overlay().PushLayer("old", OneFileDelta("x.txt", DeltaEntryKind::Add, "old"));
    vfs.Overlay().PushLayer("new", OneFileDelta("x.txt", DeltaEntryKind::Remove, ""));
    // Layers count from 0 for the oldest, so "new" is index 1. Its Remove entry answers at once,
    // and "old" is not asked until the layer is popped.
    DeltaLookup l = vfs.Overlay().Lookup("x.txt");
    EXPECT_EQ(l.result, VfsLookupResult::Removed);
    EXPECT_EQ(l.layerIndex, 1u);
    EXPECT_EQ(l.source, "new");
    EXPECT_FALSE(vfs.Exists("x.txt"));
    vfs.Overlay().PopLayer();
    EXPECT_EQ(Read("x.txt"), "old");
    vfs.Overlay().PushLayer("newer", OneFileDelta("x.txt", DeltaEntryKind::Modify, "newer"));
    EXPECT_EQ(Read("x.txt"), "newer");

    // An entry of size 0 is a file that exists: the optional holds a value, and that value is an
    // empty vector.
    vfs.Overlay().PushLayer("empty", OneFileDelta("zero.txt", DeltaEntryKind::Add, ""));
    EXPECT_TRUE(vfs.Exists("zero.txt"));
    auto zero = vfs.ReadFile("zero.txt");
    ASSERT_TRUE(zero.has_value());
    EXPECT_TRUE(zero->empty());

    DeltaPak bad = OneFileDelta("bad.txt", DeltaEntryKind::Add, "abc");
    // The payload is 3 bytes long. With offset 2 and the largest 64-bit size the sum wraps round
    // to 1, which looks as if it fits, so a check on the plain sum would let the entry through.
    bad.entries[0].offset = 2;
    bad.entries[0].size = UINT64_MAX;  // offset + size would wrap
    vfs.Overlay().PushLayer("bad", bad);
    // The entry is found by its name, so it exists; its range is judged when it is read.
    EXPECT_TRUE(vfs.Exists("bad.txt"));
    EXPECT_FALSE(vfs.ReadFile("bad.txt").has_value());
    EXPECT_TRUE(log.Has("VFS: delta entry 'bad.txt' has out-of-range payload range"));

    EXPECT_EQ(vfs.Overlay().Lookup("nothing").result, VfsLookupResult::NotFound);
    // The base is a table the overlay can name as a source after its layers: based.txt is in no
    // layer, so the lookup gives the base's name and offset 5.
    vfs.Overlay().SetBase("base.pak", {{"based.txt", 5, 6}});
    DeltaLookup base = vfs.Overlay().Lookup("based.txt");
    EXPECT_EQ(base.result, VfsLookupResult::FoundInBase);
    EXPECT_EQ(base.source, "base.pak");
    EXPECT_EQ(base.offset, 5u);
    // Leaves the base without entries, since the fixture's destructor pops layers but does not
    // touch the base.
    vfs.Overlay().SetBase("", {});
    // A number outside the enum gets "?", so a log line can be built from an unexpected value.
    EXPECT_STREQ(VfsLookupResultName(7), "?");
    EXPECT_STREQ(VfsLookupResultName(3), "FoundInDelta");
}

TEST_F(VfsTest, PakPriorityAndMountOrder) {
    std::string low = WritePak("low.pak", {{"same.txt", "low"}});
    std::string high = WritePak("high.pak", {{"same.txt", "high"}});
    std::string second = WritePak("second.pak", {{"same.txt", "second"}});
    ASSERT_TRUE(vfs.MountPak(low, 0));
    ASSERT_TRUE(vfs.MountPak(high, 5));
    EXPECT_EQ(Read("same.txt"), "high");
    vfs.Unmount(high);
    ASSERT_TRUE(vfs.MountPak(second, 0));
    // Both remaining paks have priority 0, and the one mounted earlier answers. Priority decides
    // first, mount order breaks the tie.
    EXPECT_EQ(Read("same.txt"), "low");
    vfs.Unmount(low);
    EXPECT_EQ(Read("same.txt"), "second");
    // Unmounting a path that is not mounted changes nothing; second.pak stays.
    vfs.Unmount("not-mounted.pak");
    EXPECT_EQ(vfs.Paks().size(), 1u);
}

// A pak that holds the name settles the read even when its entry is damaged. Falling back to the
// next pak or to the loose file would hide the damage behind other content.
TEST_F(VfsTest, FirstPakHoldingANameAnswersAlone) {
    std::string damaged = WritePak("damaged.pak", {{"data.bin", std::string(2000, 'd')}});
    std::string intact = WritePak("intact.pak", {{"data.bin", "intact"}});
    test::WriteBytes(dir.Path() / "data.bin", "loose");
    std::string bytes = test::ReadBytes(damaged);
    // Overwrites 8 bytes inside the entry's compressed data. The pak still mounts, and the damage
    // shows up when the entry is decompressed.
    std::memset(bytes.data() + 32, 0xFF, 8);
    test::WriteBytes(damaged, bytes);
    // The higher priority puts the damaged pak before the intact one.
    ASSERT_TRUE(vfs.MountPak(damaged, 1));
    ASSERT_TRUE(vfs.MountPak(intact, 0));
    EXPECT_FALSE(vfs.ReadFile("data.bin").has_value());
    EXPECT_TRUE(log.Has("LZ4 decompress failed for entry 'data.bin'"));
}

TEST_F(VfsTest, MountFailuresAndDirectories) {
    // A missing pak fails without a warning, so a caller can try a path that may not exist. A file
    // that is there but is no pak gets a log line.
    EXPECT_FALSE(vfs.MountPak(dir / "missing.pak", 0));
    EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 0u);
    test::WriteBytes(dir.Path() / "bad.pak", std::string("XPAK") + std::string(40, '\0'));
    EXPECT_FALSE(vfs.MountPak(dir / "bad.pak", 0));
    // The slash binds before the plus signs, so the message ends in the full path.
    EXPECT_TRUE(log.Has("Invalid pak file: " + dir / "bad.pak"));
    EXPECT_TRUE(vfs.Paks().empty());

    std::filesystem::create_directories(dir.Path() / "folder");
    // A folder is no file: it neither exists nor reads here, though the disk has it.
    EXPECT_FALSE(vfs.Exists("folder"));
    EXPECT_FALSE(vfs.ReadFile("folder").has_value());
}

// Devices and pipes are never read: an endless or blocking source is refused
// with one line by the loose-file read, the pak mount and the DLC mount.
TEST_F(VfsTest, DevicesAndPipesAreRefusedWithOneLine) {
    // Opening a pipe that has no writer blocks, and /dev/zero has no end. The kind of file must be
    // known before the read begins; otherwise this test would hang instead of failing.
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_FALSE(vfs.ReadFile(path).has_value());
        EXPECT_TRUE(log.Has("VFS: refusing to read '" + path + "': not a regular file")) << log.Dump();
        EXPECT_FALSE(vfs.MountPak(path, 0));
        EXPECT_TRUE(log.Has("Invalid pak file: " + path + ": not a regular file")) << log.Dump();
        // One line from the read and one from the mount. This count comes before the DLC calls,
        // which log lines of their own.
        EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 2u) << log.Dump();
        // A manager of its own on the shared overlay; the refused mount leaves no layer behind.
        DlcMountManager manager{&vfs.Overlay()};
        EXPECT_EQ(DlcMountCommand(&manager, {"z", path}), "cannot read delta pak: " + path);
        EXPECT_FALSE(LoadDeltaPakFile(path).ok);
        EXPECT_TRUE(log.Has("not a regular file")) << log.Dump();
    }
}

// Relative loose paths look under the root first, then where they are, as long as that is inside the root.
TEST_F(VfsTest, LooseRootComesBeforeTheCurrentFolder) {
    std::filesystem::create_directories(dir.Path() / "game");
    test::WriteBytes(dir.Path() / "game" / "a.txt", "game a");
    test::WriteBytes(dir.Path() / "a.txt", "cwd a");
    test::WriteBytes(dir.Path() / "b.txt", "cwd b");
    vfs.SetLooseRoot((dir.Path() / "game").string());
    // "a.txt" is found under the root as game/a.txt. "game/a.txt" is not there, since no game/game
    // exists, so it is tried from the current folder, where it leads to a file inside the root.
    EXPECT_EQ(Read("a.txt"), "game a");
    EXPECT_EQ(Read("game/a.txt"), "game a");
    // The current folder's own files are not the open project's.
    EXPECT_EQ(Read("b.txt"), "<none>");
    EXPECT_EQ(Read(dir / "a.txt"), "<none>");
    // True because of the copy under the root, not the one in the current folder.
    EXPECT_TRUE(vfs.Exists("a.txt"));
    EXPECT_FALSE(vfs.Exists("c.txt"));
    vfs.SetLooseRoot({});
    EXPECT_EQ(Read("a.txt"), "cwd a");
}

// Names that read back by no name, or that two entries share once "\" is
// "/", are refused by the writer and, when a pak holds them, by the reader.
TEST_F(VfsTest, PakNamesAreNormalAndUnique) {
    // The last name in each case is the one refused, because the message is built from
    // names.back(). In a twin case the first name is accepted and the second collides with it.
    struct Case {
        const char* what;
        std::vector<std::string> names;
        const char* cause;
    } writes[] = {
        {"backslash twin", {"Data/a\\b.txt", "Data/a/b.txt"}, "another entry has the same name"},
        {"exact twin", {"G/x", "G/x"}, "another entry has the same name"},
        {"dot element", {"G/./x"}, "not a relative path inside the pak"},
        {"empty element", {"G//x"}, "not a relative path inside the pak"},
        {"folder name", {"x/"}, "not a relative path inside the pak"},
    };
    for (const Case& c : writes) {
        SCOPED_TRACE(c.what);
        log.Clear();
        PakWriter w;
        for (const std::string& name : c.names) w.AddBytes(name, "v", 1);
        const std::string path = dir / "refused.pak";
        EXPECT_FALSE(WritePakFile(w, path));
        // A refusal must leave no file, not even a partial one. The cases share one path, so a
        // file left by one would also fail the next.
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(log.Has("Refusing pak entry name '" + c.names.back() + "' for " + path + ": " + c.cause))
            << log.Dump();
    }

    // The same names in paks some other writer made.
    const struct {
        const char* from;
        const char* to;
        const char* cause;
    } reads[] = {
        {"G/b", "G/a", "entry name 'G/a' appears more than once"},
        {"G/b", "G\\a", "entry name 'G/a' appears more than once"},
        {"G/b", "G//", "entry name 'G//' is not a relative path inside the pak"},
        {"G/bb", "G/./", "entry name 'G/./' is not a relative path inside the pak"},
    };
    // The writer refuses such names, so a proper pak is written first and its second name is
    // patched in place. Each new name is as long as the old one: "G/bb" becomes "G/./", 4
    // characters for 4, and the rest of the pak stays where it was.
    for (const auto& r : reads) {
        SCOPED_TRACE(r.to);
        log.Clear();
        std::string bytes = test::ReadBytes(WritePak("other.pak", {{"G/a", "first"}, {std::string(r.from), "second"}}, false));
        Patch(bytes, r.from, r.to);
        test::WriteBytes(dir.Path() / "other.pak", bytes);
        // Read straight through PakArchive, so the cause comes from the reader and not from a
        // mount.
        PakArchive pak;
        EXPECT_FALSE(pak.ReadPakFile(dir / "other.pak"));
        EXPECT_TRUE(log.Has(r.cause)) << log.Dump();
    }
}

TEST_F(VfsTest, DeltaPaksWithUnknownKindsOrTwinNamesAreRefused) {
    const struct {
        const char* what;
        std::vector<DeltaEntry> entries;
        const char* cause;
    } cases[] = {
        {"kind 9", {{"a.txt", static_cast<DeltaEntryKind>(9), 0, 1}}, "entry 'a.txt' has the unknown kind 9"},
        {"kind 255", {{"a.txt", static_cast<DeltaEntryKind>(255), 0, 1}}, "entry 'a.txt' has the unknown kind 255"},
        {"twin", {{"a.txt", DeltaEntryKind::Add, 0, 1}, {"a.txt", DeltaEntryKind::Remove, 0, 0}},
         "entry name 'a.txt' appears more than once"},
        {"backslash twin", {{"d/a.txt", DeltaEntryKind::Add, 0, 1}, {"d\\a.txt", DeltaEntryKind::Modify, 0, 1}},
         "entry name 'd/a.txt' appears more than once"},
        {"dot element", {{"d/./a.txt", DeltaEntryKind::Add, 0, 1}}, "is not a relative path inside the pak"},
    };
    // WriteDeltaPak does not judge what it writes, so these deltas can be built with it. The
    // refusal is expected from LoadDeltaPak.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        DeltaPak delta;
        delta.parentId = "game.pak";
        // One byte of payload covers the entries of offset 0 and size 1, so their ranges are valid
        // and the kind or the name is the only cause left.
        delta.payload = ToVector("x");
        delta.entries = c.entries;
        EXPECT_FALSE(LoadDeltaPak(WriteDeltaPak(delta), "dlc.zdelta").ok);
        EXPECT_TRUE(log.Has(c.cause)) << log.Dump();
    }
}

// What a project or scene names stays inside the project folder, on disk and in paks.
TEST_F(VfsTest, ProjectPathsResolveInsideTheProject) {
    namespace fs = std::filesystem;
    const fs::path project = dir.Path() / "projects" / "Game";
    test::WriteBytes(project / "Scenes" / "Main.json", "{}");
    test::WriteBytes(dir.Path() / "secret.txt", "secret");
    // Three links: Out.json leads to a file outside the project, In.json to one inside it, and Up
    // to the folder above. Their spelling looks harmless, so they have to be followed to be
    // judged.
    fs::create_symlink(dir.Path() / "secret.txt", project / "Scenes" / "Out.json");
    fs::create_symlink(project / "Scenes" / "Main.json", project / "Scenes" / "In.json");
    fs::create_symlink(dir.Path(), project / "Up");
    vfs.SetLooseRoot(project.string());
    // Missing.json is accepted, as the resolver judges where a path leads and not whether a file
    // is there. "Scenes/../Scenes/Main.json" would end inside the project, but ".." is refused by
    // its spelling.
    const struct {
        std::string path;
        std::string cause;  // empty: accepted
    } cases[] = {
        {"Scenes/Main.json", ""},
        {"Scenes/In.json", ""},
        {"Scenes/Missing.json", ""},
        {"../../secret.txt", "the path leaves its folder (\"..\")"},
        {"Scenes/../Scenes/Main.json", "the path leaves its folder (\"..\")"},
        {(dir / "secret.txt"), "the path is absolute"},
        {"C:/secret.txt", "the path is absolute"},
        {"./Scenes/Main.json", "the path is not in normal form"},
        {"Scenes//Main.json", "the path is not in normal form"},
        {"", "the path is empty"},
        {"Scenes/Out.json", "it leads outside"},
        {"Up/secret.txt", "it leads outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        // The folder is relative to the current directory, which is the scratch folder. An
        // accepted path comes back as folder, slash and name, with links left as they were
        // written.
        const std::optional<std::string> found = vfs.ResolveProjectPath("projects/Game", c.path, &why);
        EXPECT_EQ(found.has_value(), c.cause.empty()) << why;
        if (found) EXPECT_EQ(*found, "projects/Game/" + c.path);
        else EXPECT_NE(why.find(c.cause), std::string::npos) << why;
    }
    // Inside a pak the name is the entry's; no loose file stands in for it.
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"Game/Scenes/Start.json", "{}"}}), 0));
    // Without a loose root the folder "Game" exists only as the front of the pak's entry name, and
    // the path is resolved against that.
    vfs.SetLooseRoot({});
    std::string why;
    EXPECT_EQ(vfs.ResolveProjectPath("Game", "Scenes/Start.json", &why), std::optional<std::string>("Game/Scenes/Start.json"));
    EXPECT_FALSE(vfs.ResolveProjectPath("Game", "../secret.txt", &why));
}

// A packaged game opens "Game/Game.zorvproj" from its pak, whose entries sit
// under "Game/": a name its content writes relative to the project reads the
// entry, as the loose file would in the project folder.
TEST_F(VfsTest, ProjectRelativeNamesReadThePaksEntriesOfTheProject) {
    // Both entries end in AI/Enemy.zorvbt with different content, so a match on the tail alone
    // could give "x".
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"Game/AI/Enemy.zorvbt", "tree"}, {"Other/AI/Enemy.zorvbt", "x"}}), 0));
    // This folder is not created on disk. Its last name, "Game", is what ties it to the entries
    // under "Game/", as the change to "Third" below shows.
    vfs.SetLooseRoot((dir.Path() / "Game").string());
    EXPECT_EQ(Read("AI/Enemy.zorvbt"), "tree");
    EXPECT_TRUE(vfs.Exists("AI/Enemy.zorvbt"));
    std::string why;
    // The resolver returns the entry's full name, which can be read without knowing the project.
    EXPECT_EQ(vfs.ResolveProjectPath({}, "AI/Enemy.zorvbt", &why), std::optional<std::string>("Game/AI/Enemy.zorvbt"));
    EXPECT_EQ(Read("Game/AI/Enemy.zorvbt"), "tree") << "the entry's own name still reads";
    EXPECT_EQ(Read("AI/Missing.zorvbt"), "<none>");
    // Another project's entries are not this one's.
    vfs.SetLooseRoot((dir.Path() / "Third").string());
    EXPECT_EQ(Read("AI/Enemy.zorvbt"), "<none>");
    vfs.SetLooseRoot({});
    // With no project open there is no name to put in front, and no entry is called plain
    // AI/Enemy.zorvbt.
    EXPECT_EQ(Read("AI/Enemy.zorvbt"), "<none>");
}

// While a project is open, whatever reader asks, nothing outside it answers:
// each spelling that leads out reads nothing, exists for no one and is said
// once with the document that named it; inside names, pak entries and full
// paths into the project still read.
TEST_F(VfsTest, ReadsStayInsideTheOpenProject) {
    namespace fs = std::filesystem;
    const fs::path project = dir.Path() / "projects" / "Game";
    test::WriteBytes(project / "Sounds" / "own.wav", "own");
    test::WriteBytes(project / "Sounds" / "take:2.wav", "take 2");
    test::WriteBytes(dir.Path() / "secret.wav", "secret");
    // A link inside the project to a file outside it, and below it one to a whole folder: the two
    // ways to leave without ".." or a full path.
    fs::create_symlink(dir.Path() / "secret.wav", project / "Sounds" / "inside.wav");
    fs::create_directory_symlink(dir.Path(), project / "Linked");
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"Packed/p.wav", "packed"}}), 0));
    vfs.SetLooseRoot(project.string());
    const struct {
        std::string path;
        std::string content;  // empty: refused with `cause`
        std::string cause;
    } cases[] = {
        {"Sounds/own.wav", "own", ""},
        {"Sounds/take:2.wav", "take 2", ""},  // a colon is part of the name
        {(project / "Sounds" / "own.wav").string(), "own", ""},
        {"Packed/p.wav", "packed", ""},
        {dir / "secret.wav", "", "the path is absolute"},
        {"../../secret.wav", "", "the path leaves its folder (\"..\")"},
        {"..\\..\\secret.wav", "", "the path leaves its folder (\"..\")"},
        {"Linked/secret.wav", "", "it leads outside '" + project.generic_string() + "'"},
        {"Sounds/inside.wav", "", "it leads outside '" + project.generic_string() + "'"},
        // In the current folder, but not in the project.
        {"secret.wav", "", "it leads outside '" + project.generic_string() + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The file system remembers which refusals it has reported. Setting the root again clears
        // that memory, so a case does not depend on those before it.
        vfs.SetLooseRoot(project.string());  // a project opened anew says its refusals again
        log.Clear();
        {
            // While this object lives, refusals name the script as the document that asked. The
            // four calls in the block must agree about the path.
            const ContentDocumentScope scope("Scripts/Play.lua");
            EXPECT_EQ(Read(c.path), c.content.empty() ? "<none>" : c.content);
            EXPECT_EQ(vfs.Exists(c.path), !c.content.empty());
            EXPECT_EQ(vfs.AdmitsPath(c.path), !c.content.empty());
            std::string refusal;
            EXPECT_EQ(vfs.ReadFile(c.path, 1024, &refusal).has_value(), !c.content.empty());
            // An accepted path has no refusal to look for, so the log checks are skipped.
            if (!c.content.empty()) continue;
            EXPECT_NE(refusal.find(c.cause), std::string::npos) << refusal;
        }
        // The logged path is in its normal form: "..\\..\\secret.wav" is reported with forward
        // slashes.
        const std::string line =
            "VFS: refusing to read '" + NormalizePath(c.path) + "' named by 'Scripts/Play.lua': " + c.cause;
        EXPECT_TRUE(log.Has(line)) << log.Dump();
        // Four calls were refused, but the log has a single warning.
        EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 1u) << log.Dump();
    }
    // Without a document the line names the file alone; without a project or pak, paths are the caller's own.
    vfs.SetLooseRoot(project.string());
    log.Clear();
    EXPECT_FALSE(vfs.Exists("../../secret.wav"));
    EXPECT_TRUE(log.Has("VFS: refusing to read '../../secret.wav': the path leaves its folder")) << log.Dump();
    vfs.SetLooseRoot({});
    // A mounted pak restricts paths just as an open project does, so it has to go as well before
    // the full path can be read.
    vfs.Unmount(vfs.Paks().front().mountPath);
    EXPECT_EQ(Read((dir / "secret.wav")), "secret");
}

// While a pak is mounted (or a project open), a scratch folder the engine made
// for itself reads as its own, through a model's folder rule too; a name that
// climbs out of it, or a folder that only begins with its name, does not.
TEST_F(VfsTest, AFolderOfTheEnginesOwnReadsWhileAPakIsMounted) {
    namespace fs = std::filesystem;
    // A second scratch folder, outside the one that serves as current folder and project, so its
    // files read only by the engine's own scope.
    ScratchDir scratch;
    const std::string own = scratch.Path().generic_string();
    test::WriteBytes(scratch.Path() / "model.gltf", "model");
    // This folder's path begins with the same text as the scratch folder's. A prefix check that
    // does not stop at a folder boundary would let it in.
    test::WriteBytes(scratch.Path().string() + "-twin/model.gltf", "twin");
    test::WriteBytes(scratch.Path().parent_path() / (scratch.Path().filename().string() + "-above.bin"), "above");
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"Packed/p.wav", "packed"}}), 0));
    const struct {
        std::string path;
        bool read;
    } cases[] = {
        {own + "/model.gltf", true},
        {own + "-twin/model.gltf", false},
        {own + "/../" + scratch.Path().filename().string() + "-above.bin", false},
        {"Packed/p.wav", true},
    };
    // The rule must give the same answers with a pak alone and with a project open on top.
    for (const bool projectOpen : {false, true}) {
        vfs.SetLooseRoot(projectOpen ? dir.Path().generic_string() : std::string());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path + (projectOpen ? " (project open)" : ""));
            // Asked before the scope begins, so a full path must not be read yet. The pak entry is
            // left out of this check, as it needs no scope.
            EXPECT_FALSE(c.path.starts_with("/") && vfs.ReadFile(c.path).has_value()) << "only in the engine's own scope";
            // Ends with each round of the loop, so the next case again starts without it.
            const EngineOwnFile scope(own);
            EXPECT_EQ(vfs.ReadFile(c.path).has_value(), c.read);
        }
        // The scope in the loop has ended; the resolver needs one of its own.
        const EngineOwnFile scope(own);
        std::string why;
        EXPECT_EQ(vfs.ResolveProjectPath(own, "model.gltf", &why), std::optional<std::string>(own + "/model.gltf")) << why;
    }
    vfs.SetLooseRoot({});
    // The twin folder and the file above lie beside the scratch folder, not in it, so they are
    // removed by hand.
    fs::remove_all(scratch.Path().string() + "-twin");
    fs::remove(scratch.Path().parent_path() / (scratch.Path().filename().string() + "-above.bin"));
}

// A console's paths are files on disk named from the current folder; a
// folder given keeps its files inside it too (a model's, for its buffers).
TEST_F(VfsTest, FilesAndFoldersFollowTheSameRule) {
    namespace fs = std::filesystem;
    const fs::path project = dir.Path() / "projects" / "Game";
    test::WriteBytes(project / "Models" / "hero.gltf", "{}");
    test::WriteBytes(project / "Other" / "shared.bin", "x");
    test::WriteBytes(dir.Path() / "outside.txt", "secret");
    // "away" leaves Models but stays in the project, while "Up" leaves the project. The first
    // tells the bound of a given folder from the bound of the project.
    fs::create_directory_symlink(project / "Other", project / "Models" / "away");
    fs::create_directory_symlink(dir.Path(), project / "Up");
    // The entry has the same name as a loose file outside the project, so the use passed in
    // decides whether outside.txt is accepted.
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"outside.txt", "in the pak"}}), 0));
    vfs.SetLooseRoot(project.string());
    const struct {
        std::string folder, path;
        PathUse use;
        std::string cause;  // empty: accepted
    } cases[] = {
        {"", "projects/Game/Curves/new.zorvcurve", PathUse::File, ""},
        {"", "projects/Game/Up/outside.txt", PathUse::File, "it leads outside"},
        // In the current folder, but not in the project.
        {"", "outside.txt", PathUse::File, "it leads outside '" + project.generic_string() + "'"},
        // The pak's entry answers for content, never for a file on disk.
        {"", "outside.txt", PathUse::Content, ""},
        {"", "../outside.txt", PathUse::File, "the path leaves its folder"},
        // A full path is typed for a file of the project only, and its links are followed as well.
        {"", (project / "Models" / "hero.gltf").string(), PathUse::File, ""},
        {"", (project / "Up" / "outside.txt").string(), PathUse::File, "it leads outside"},
        {"", (dir / "outside.txt"), PathUse::File, "the path is absolute"},
        {"", (project / "Models" / "hero.gltf").string(), PathUse::Content, "the path is absolute"},
        {"Models", "hero.gltf", PathUse::Content, ""},
        // Inside the project, but a link leads out of the model's folder.
        {"Models", "away/shared.bin", PathUse::Content, "it leads outside '" + (project / "Models").generic_string() + "'"},
        {"", "Models/away/shared.bin", PathUse::Content, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + " + " + c.path);
        std::string why;
        // The use is what separates the rows that repeat a path: hero.gltf by its full path is
        // accepted as a file and refused as content.
        const std::optional<std::string> found = vfs.ResolveProjectPath(c.folder, c.path, &why, c.use);
        EXPECT_EQ(found.has_value(), c.cause.empty()) << why;
        if (!found) {
            EXPECT_NE(why.find(c.cause), std::string::npos) << why;
        }
    }
    // Without a project the current folder is the project.
    vfs.SetLooseRoot({});
    std::string why;
    EXPECT_EQ(vfs.ResolveProjectPath({}, "outside.txt", &why, PathUse::File), std::optional<std::string>("outside.txt"));
    // By its spelling this path ends in projects/Game, but Up links to the scratch folder, so on
    // disk the ".." would climb to that folder's parent.
    EXPECT_FALSE(vfs.ResolveProjectPath({}, "projects/Game/Up/../outside.txt", &why, PathUse::File));
}

// Scene-named files follow the project rule only while a project or pak is open.
TEST_F(VfsTest, ScenePathsStayInsideAnOpenProjectOrPak) {
    test::WriteBytes(dir.Path() / "outside.zorvbt", "{}");
    // With no project and no pak open the path is accepted even with "..", and nothing is logged.
    EXPECT_TRUE(vfs.AllowsScenePath("behavior tree", "../outside.zorvbt")) << "no project: the caller's own path";
    EXPECT_TRUE(vfs.AllowsScenePath("behavior tree", (dir / "outside.zorvbt")));
    EXPECT_FALSE(log.Contains("Refusing"));

    const std::filesystem::path project = dir.Path() / "projects" / "Game";
    test::WriteBytes(project / "AI" / "tree.zorvbt", "{}");
    vfs.SetLooseRoot(project.string());
    EXPECT_TRUE(vfs.AllowsScenePath("behavior tree", "AI/tree.zorvbt"));
    EXPECT_FALSE(vfs.AllowsScenePath("behavior tree", "../../outside.zorvbt"));
    // The first argument is used only as the word for the file in the message, here "behavior
    // tree", so a reader can tell what was refused.
    EXPECT_EQ(log.Count("Refusing behavior tree '../../outside.zorvbt': the path leaves its folder (\"..\")"), 1u)
        << log.Dump();

    // A pak alone is an open project too.
    vfs.SetLooseRoot({});
    ASSERT_TRUE(vfs.MountPak(WritePak("game.pak", {{"Game/AI/tree.zorvbt", "{}"}}), 0));
    EXPECT_TRUE(vfs.AllowsScenePath("blueprint", "Game/AI/tree.zorvbt"));
    EXPECT_FALSE(vfs.AllowsScenePath("blueprint", (dir / "outside.zorvbt")));
    EXPECT_TRUE(log.Contains("Refusing blueprint '" + (dir / "outside.zorvbt") + "': the path is absolute"))
        << log.Dump();
}

TEST_F(VfsTest, ReadsHonourTheCallersSizeLimit) {
    // The limit counts as allowed: 100 bytes pass under 100 and are refused under 99, from the
    // disk and from a pak alike.
    test::WriteBytes(dir.Path() / "big.json", std::string(100, ' '));
    ASSERT_TRUE(vfs.MountPak(WritePak("big.pak", {{"in/pak.json", std::string(100, ' ')}}), 0));
    for (const char* path : {"big.json", "in/pak.json"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so that the loose file's line cannot pass for the pak's.
        log.Clear();
        EXPECT_FALSE(vfs.ReadFile(path, 99).has_value());
        EXPECT_TRUE(log.Has("larger than 99 bytes")) << log.Dump();
        EXPECT_TRUE(vfs.ReadFile(path, 100).has_value());
    }
}

// A part of a file reads the same from a loose file, a pak entry and a delta
// entry: only what lies in the file, with the file's whole size, under the
// caller's bound; only a loose file is read in parts.
TEST_F(VfsTest, RangesReadTheSameWhereverTheFileLies) {
    const std::string text = "0123456789";
    test::WriteBytes(dir.Path() / "loose/t.bin", text);
    ASSERT_TRUE(vfs.MountPak(WritePak("r.pak", {{"pak/t.bin", text}}), 0));
    vfs.Overlay().PushLayer("dlc", OneFileDelta("delta/t.bin", DeltaEntryKind::Add, text));
    struct Row {
        std::uint64_t offset, length;
        std::string bytes;
    };
    // The text has 10 bytes. Offset 8 with length 4 is cut to "89"; offsets 10 and 40 give an
    // empty part and no failure. The last row asks for the largest 64-bit length, which must be
    // cut to the file's size as well.
    const Row rows[] = {{0, 4, "0123"}, {3, 4, "3456"}, {8, 4, "89"}, {10, 4, ""}, {40, 4, ""}, {0, ~0ull, text}};
    for (const char* path : {"loose/t.bin", "pak/t.bin", "delta/t.bin"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(vfs.ReadsInParts(path), std::string(path) == "loose/t.bin");
        for (const Row& r : rows) {
            std::uint64_t size = 0;
            // The reported size is that of the whole file, 10, even where the part is shorter or
            // empty, so a caller can tell when it has reached the end.
            const std::optional<ByteVector> part = vfs.ReadFileRange(path, r.offset, r.length, 100, &size);
            ASSERT_TRUE(part.has_value()) << r.offset;
            EXPECT_EQ(ToString(*part), r.bytes) << r.offset;
            EXPECT_EQ(size, text.size());
        }
        std::string refusal;
        // The limit applies to the whole file: one byte is asked for, but the file's 10 bytes
        // exceed 9. The cause goes into the string, and the log check below shows that no warning
        // is written as well.
        EXPECT_FALSE(vfs.ReadFileRange(path, 0, 1, 9, nullptr, &refusal).has_value());
        EXPECT_EQ(refusal, "larger than 9 bytes");
    }
    EXPECT_FALSE(vfs.ReadFileRange("loose/none.bin", 0, 1, 100).has_value());
    EXPECT_EQ(log.CountAtLeast(core::LogLevel::Warning), 0u) << log.Dump();
    // Outside an open project nothing answers, and the refusal is said once.
    vfs.SetLooseRoot((dir.Path() / "loose").string());
    test::WriteBytes(dir.Path() / "outside.bin", text);
    EXPECT_FALSE(vfs.ReadFileRange("../outside.bin", 0, 4, 100).has_value());
    EXPECT_TRUE(log.Has("VFS: refusing to read '../outside.bin': the path leaves its folder")) << log.Dump();
    // Relative to the new root, t.bin is the loose file; offset 2 and length 2 give "23".
    EXPECT_EQ(ToString(vfs.ReadFileRange("t.bin", 2, 2, 100).value_or(ByteVector{})), "23");
    vfs.SetLooseRoot({});
}

// A pak entry is judged by the size its table declares, before a byte of it
// is read or decompressed: an entry declaring more than the reader takes is
// refused even when its stored bytes would never decode.
TEST_F(VfsTest, PakEntriesAreRefusedByTheirDeclaredSize) {
    const std::string path = WritePak("declared.pak", {{"in/scene.json", std::string(4000, 'x')}}, false);
    std::string bytes = test::ReadBytes(path);
    // Searched from the back to find the name in the table, after the stored data.
    const size_t name = bytes.rfind("in/scene.json");
    ASSERT_NE(name, std::string::npos);
    const std::uint64_t declared = 4000ull * 200;  // within what LZ4 could expand 4000 bytes to
    // Skips the 13 bytes of the name and the 16 after it, then overwrites the declared size,
    // lowest byte first. 800000 is 0x0C3500, so the bytes are 00, 35, 0C and five zeros.
    for (int i = 0; i < 8; ++i) bytes[name + 13 + 16 + i] = static_cast<char>(declared >> (8 * i));
    test::WriteBytes(path, bytes);
    ASSERT_TRUE(vfs.MountPak(path, 0));
    std::string refusal;
    // A caller that passes a string gets the cause there and the log stays quiet. The second read,
    // without one, is logged by the file system itself.
    EXPECT_FALSE(vfs.ReadFile("in/scene.json", declared - 1, &refusal).has_value());
    EXPECT_EQ(refusal, "larger than 799999 bytes");
    EXPECT_FALSE(log.Has("in/scene.json")) << "the caller names the refusal: " << log.Dump();
    EXPECT_FALSE(vfs.ReadFile("in/scene.json", declared - 1).has_value());
    EXPECT_TRUE(log.Has("VFS: refusing to read 'in/scene.json': larger than 799999 bytes")) << log.Dump();
    EXPECT_FALSE(log.Has("LZ4")) << "never decompressed";
    // Within the limit it is read, and its damage found.
    EXPECT_FALSE(vfs.ReadFile("in/scene.json", declared).has_value());
    EXPECT_TRUE(log.Has("LZ4 decompress failed for entry 'in/scene.json'")) << log.Dump();
}

TEST_F(VfsTest, ConcurrentReadsOfOnePak) {
    std::vector<std::pair<std::string, std::string>> entries;
    // The entries differ in letter and in length, from 5000 to 5015 bytes, so content mixed up
    // between threads shows as a mismatch.
    for (int i = 0; i < 16; ++i) entries.push_back({"f" + std::to_string(i), std::string(5000 + i, char('a' + i))});
    ASSERT_TRUE(vfs.MountPak(WritePak("many.pak", entries), 0));
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // 4 threads, 20 rounds and 16 entries make 1280 reads. The threads count mismatches in
            // an atomic, and the result is checked after they are joined.
            for (int round = 0; round < 20; ++round)
                for (const auto& [name, content] : entries)
                    if (auto b = vfs.ReadFile(name); !b || ToString(*b) != content) ++wrong;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Adds a manager bound to the shared overlay. It is destroyed before the base fixture's destructor
// runs, which then pops whatever layers are left.
class DlcMountManagerTest : public VfsTest {
protected:
    DlcMountManager manager{&vfs.Overlay()};
    std::vector<DlcMountEvent> events;
    // Called by the test that wants events and not by the fixture, since the listener test counts
    // on the ids it gets for its own listeners.
    void Listen() {
        manager.AddListener([this](const DlcMountEvent& e) { events.push_back(e); });
    }
};

TEST_F(DlcMountManagerTest, MountUnmountAndSwapKeepTheLayersInStep) {
    Listen();
    ASSERT_TRUE(manager.Mount("A", OneFileDelta("p.txt", DeltaEntryKind::Add, "from A")));
    ASSERT_TRUE(manager.Mount("B", OneFileDelta("p.txt", DeltaEntryKind::Add, "from B")));
    EXPECT_EQ(Read("p.txt"), "from B");
    EXPECT_EQ(manager.GetMountedLabels(), (std::vector<std::string>{"A", "B"}));
    // A refused mount must not push a layer: the label A is taken, and the count stays at 2.
    EXPECT_FALSE(manager.Mount("A", OneFileDelta("q.txt", DeltaEntryKind::Add, "again")));
    EXPECT_FALSE(manager.Mount("", OneFileDelta("q.txt", DeltaEntryKind::Add, "nameless")));
    EXPECT_EQ(vfs.Overlay().LayerCount(), 2u);

    // A swap replaces the layer where it stands: A keeps index 0 below B, and its revision goes
    // from 1 to 2.
    ASSERT_TRUE(manager.Swap("A", OneFileDelta("p.txt", DeltaEntryKind::Remove, "")));
    EXPECT_EQ(manager.GetRevision("A"), 2u);
    EXPECT_EQ(manager.IndexOf("A"), 0u);
    EXPECT_EQ(vfs.Overlay().LayerLabel(0), "A");
    EXPECT_EQ(Read("p.txt"), "from B") << "a swap keeps A below B";

    ASSERT_TRUE(manager.Unmount("B"));
    EXPECT_FALSE(vfs.Exists("p.txt")) << "A's Remove entry now decides";
    ASSERT_TRUE(manager.Unmount("A"));
    EXPECT_FALSE(manager.Unmount("A"));
    EXPECT_FALSE(manager.Swap("A", DeltaPak{}));
    EXPECT_EQ(vfs.Overlay().LayerCount(), 0u);

    // One event for each of the five calls that succeeded, none for the refused ones. An unmount
    // reports the index and revision the layer had before it went, as in A's last event with
    // revision 2.
    struct Expected {
        DeltaMountState kind;
        const char* label;
        std::uint32_t index, revision;
    } expected[] = {{DeltaMountState::DeltaMounted, "A", 0, 1},
                    {DeltaMountState::DeltaMounted, "B", 1, 1},
                    {DeltaMountState::DeltaSwapped, "A", 0, 2},
                    {DeltaMountState::DeltaUnmounted, "B", 1, 1},
                    {DeltaMountState::DeltaUnmounted, "A", 0, 2}};
    // Fatal, because the loop below indexes expected by the number of events.
    ASSERT_EQ(events.size(), std::size(expected));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events[i].label, expected[i].label) << i;
        EXPECT_EQ(events[i].index, expected[i].index) << i;
        EXPECT_EQ(events[i].revision, expected[i].revision) << i;
    }
    // For an unknown label the revision is 0, which no mounted one has since they start at 1, and
    // the index is the largest 32-bit value.
    EXPECT_EQ(manager.GetRevision("A"), 0u);
    EXPECT_EQ(manager.IndexOf("A"), 0xFFFFFFFFu);
    EXPECT_FALSE(manager.IsMounted("a")) << "labels are compared exactly";
    EXPECT_STREQ(DeltaMountStateName(2), "DeltaSwapped");
    EXPECT_STREQ(DeltaMountStateName(3), "?");
}

TEST_F(DlcMountManagerTest, ListenersAndShutdown) {
    int selfCalls = 0, otherCalls = 0;
    std::uint32_t self = 0;
    // The listener removes itself during its own call, so the manager must cope with its list
    // changing while it notifies. The second listener must still hear of that same mount.
    self = manager.AddListener([&](const DlcMountEvent&) {
        ++selfCalls;
        manager.RemoveListener(self);
    });
    // Ids start at 1, so the second listener gets 2.
    EXPECT_EQ(manager.AddListener([&](const DlcMountEvent&) { ++otherCalls; }), 2u);
    // An empty callback must not be called by the mounts below.
    manager.AddListener(nullptr);
    manager.RemoveListener(999);
    ASSERT_TRUE(manager.Mount("A", OneFileDelta("s.txt", DeltaEntryKind::Add, "x")));
    ASSERT_TRUE(manager.Mount("B", OneFileDelta("t.txt", DeltaEntryKind::Add, "y")));
    // The first listener left after mount A; the second heard both A and B.
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 2);

    // Removes the layers and the listeners but leaves the manager usable, as the mount of C shows.
    // The second listener's count stays at 2, so it is not told of the layers shutdown removes.
    manager.Shutdown();
    EXPECT_EQ(manager.Count(), 0u);
    EXPECT_EQ(vfs.Overlay().LayerCount(), 0u);
    EXPECT_FALSE(vfs.Exists("s.txt"));
    ASSERT_TRUE(manager.Mount("C", OneFileDelta("u.txt", DeltaEntryKind::Add, "z")));
    EXPECT_EQ(otherCalls, 2) << "shutdown drops the listeners";

    // Without an overlay the manager refuses to mount and unmount instead of following a null
    // pointer.
    DlcMountManager unbound;
    EXPECT_FALSE(unbound.Mount("A", DeltaPak{}));
    EXPECT_FALSE(unbound.Unmount("A"));
    EXPECT_TRUE(unbound.GetMountedLabels().empty());
}

TEST_F(DlcMountManagerTest, ConsoleCommands) {
    using Args = std::vector<std::string>;
    // Commands answer with text in every case, failures included, since the console shows what
    // they return.
    EXPECT_EQ(DlcMountCommand(nullptr, {"a", "b"}), "no DLC mount manager");
    EXPECT_EQ(DlcUnmountCommand(nullptr, {"a"}), "no DLC mount manager");
    EXPECT_EQ(DlcListCommand(nullptr, {}), "no DLC mount manager");
    EXPECT_EQ(DlcMountCommand(&manager, {"only-label"}), "usage: dlc.mount <label> <file>");
    EXPECT_EQ(DlcMountCommand(&manager, {"a", dir / "none.dpk"}), "cannot read delta pak: " + dir / "none.dpk");
    EXPECT_TRUE(log.Has("Delta pak '" + (dir / "none.dpk") + "' refused: cannot read the file"));
    EXPECT_EQ(DlcListCommand(&manager, {}), "no DLC mounted");

    DeltaPak delta = OneFileDelta("levels/one.txt", DeltaEntryKind::Add, "one");
    std::string unsignedPath = dir / "unsigned.dpk";
    test::WriteBytes(unsignedPath, ToString(WriteDeltaPak(delta)));
    // No public key is configured yet, so an unsigned delta is mounted, with a log line saying
    // that it is unsigned.
    EXPECT_EQ(DlcMountCommand(&manager, {"base", unsignedPath}), "mounted 'base' (1 entries)");
    EXPECT_TRUE(log.Has("dlc.mount: " + unsignedPath + " is not signed"));
    EXPECT_EQ(Read("levels/one.txt"), "one");
    EXPECT_EQ(DlcMountCommand(&manager, {"base", unsignedPath}), "mount failed (label already mounted?): base");

    std::string sealedPath = dir / "patch1.dpk";
    // The signed patch removes the file that "base" added. Mounted later, it lies above base and
    // decides.
    ByteVector sealed = SignDeltaPak(WriteDeltaPak(OneFileDelta("levels/one.txt", DeltaEntryKind::Remove, "")));
    test::WriteBytes(sealedPath, ToString(sealed));
    log.Clear();
    EXPECT_EQ(DlcMountCommand(&manager, {"patch1", sealedPath}), "mounted 'patch1' (1 entries)");
    EXPECT_FALSE(log.Has("is not signed"));
    EXPECT_FALSE(vfs.Exists("levels/one.txt"));
    EXPECT_EQ(DlcListCommand(&manager, {}), "mounted DLC (2): base patch1");

    // One flipped bit breaks the seal. The command refuses the file and mounts nothing, so
    // "broken" is absent from the later list.
    sealed[100] ^= 1;
    test::WriteBytes(sealedPath, ToString(sealed));
    EXPECT_EQ(DlcMountCommand(&manager, {"broken", sealedPath}),
              "signature does not match (the file was changed or damaged): " + sealedPath);

    // With a configured key the unsigned delta is refused before anything is mounted.
    DeltaSigningKeys keys = GenerateDeltaSigningKeys();
    ASSERT_TRUE(SetDeltaPakPublicKey(DeltaPublicKeyToHex(keys.publicKey)));
    EXPECT_EQ(DlcMountCommand(&manager, {"again", unsignedPath}),
              "no Ed25519 signature file '" + unsignedPath + ".sig': " + unsignedPath);
    // The signature is a separate file beside the delta. The delta's own bytes do not change, and
    // the same command now succeeds.
    ASSERT_TRUE(WriteDeltaPakSignatureFile(unsignedPath, keys.secretKey));
    EXPECT_EQ(DlcMountCommand(&manager, {"again", unsignedPath}), "mounted 'again' (1 entries)");
    SetDeltaPakPublicKey("");

    EXPECT_EQ(DlcUnmountCommand(&manager, Args{}), "usage: dlc.unmount <label>");
    EXPECT_EQ(DlcUnmountCommand(&manager, {"patch1"}), "unmounted 'patch1'");
    EXPECT_EQ(DlcUnmountCommand(&manager, {"patch1"}), "not mounted: patch1");

    // Registered commands ask for the manager on every call.
    DlcMountManager* current = &manager;
    // The command holds a function that returns the manager, not the manager itself, so setting
    // current to null is seen by the next dispatch.
    RegisterDlcConsoleCommands([&] { return current; });
    // patch1 was unmounted above and broken was refused, which leaves base and again in mount
    // order.
    EXPECT_EQ(core::ConsoleSystem::Instance().Dispatch("dlc.list"), "mounted DLC (2): base again");
    current = nullptr;
    EXPECT_EQ(core::ConsoleSystem::Instance().Dispatch("dlc.list"), "no DLC mount manager");
    // The registered function refers to a local variable of this test, so the commands must leave
    // the process-wide console before the test returns.
    for (const char* name : {"dlc.mount", "dlc.unmount", "dlc.list"}) core::ConsoleSystem::Instance().UnregisterCommand(name);
}

TEST_F(VfsTest, EngineStartupSteps) {
    std::unique_ptr<DlcMountManager> manager = StartDlcMountManager();
    ASSERT_TRUE(manager && manager->IsBound());
    EXPECT_TRUE(log.Has("DLC mount manager live (VFS delta overlay)"));
    ASSERT_TRUE(manager->Mount("dlc", OneFileDelta("x.txt", DeltaEntryKind::Add, "x")));
    // Takes the owning pointer by reference: it empties the overlay and sets the pointer to null,
    // so no manager is left that could be used after shutdown.
    StopDlcMountManager(manager);
    EXPECT_EQ(manager, nullptr);
    EXPECT_EQ(vfs.Overlay().LayerCount(), 0u);
    EXPECT_TRUE(log.Has("DLC mount manager shut down"));

    std::string pak = WritePak("game.pak", {{"a.txt", "a"}});
    EXPECT_TRUE(MountGamePak(pak));
    EXPECT_TRUE(log.Has("Mounted pak '" + pak + "'"));
    // Unlike MountPak, which is silent about a missing file, the startup step logs the failure,
    // since the game's own pak is expected to be there.
    EXPECT_FALSE(MountGamePak(dir / "none.pak"));
    EXPECT_TRUE(log.Has("Failed to mount pak '" + dir / "none.pak" + "'"));
}

}  // namespace
}  // namespace zorv::asset
