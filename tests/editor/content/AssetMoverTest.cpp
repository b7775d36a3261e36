// Moving and renaming assets on disk: the refusals leave every file as it
// was, a move rewrites the quoted references in the project's text files (a
// ".scene" too) and nothing else, a model takes its side files along, and a
// file that cannot be replaced stays whole and is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/content/AssetMover.h"
#include "tests/core/ReadOnlyFolder.h"
#include "tests/editor/content/MoveFolder.h"

namespace zorv::editor {
namespace {

using test::MoveFolder;
namespace fs = std::filesystem;

// Runs the rewriting on plain strings, without a disk. The count returned and the resulting text
// are both checked, since the count feeds the numbers reported after a move.
TEST(AssetMoverText, RewritesOnlyWholeQuotedPathsAndFolderPrefixes) {
    struct Case {
        const char* text;
        const char* oldPath;
        const char* newPath;
        // For a folder, a match may also go on with '/' after the old path, which covers the files
        // below it. For a file, the closing quote must follow at once.
        bool folder;
        const char* expected;
        unsigned count;
    };
    // In the folder case three of the four paths match: the folder itself and the two files below
    // it. "Assets/Older/x.png" starts with the same letters but has neither '/' nor a quote after
    // "Assets/Old". The last case shows that backslashes are not treated as slashes.
    const Case cases[] = {
        {R"({"a": "Assets/Tex/wood.png", "b": 'Assets/Tex/wood.png'})", "Assets/Tex/wood.png", "Assets/Wood/wood.png", false,
         R"({"a": "Assets/Wood/wood.png", "b": 'Assets/Wood/wood.png'})", 2},
        // Unquoted, longer and mixed-quote texts are not references.
        {R"(Assets/Tex/wood.png "Assets/Tex/wood.png.meta" "Assets/Tex/wood.png')", "Assets/Tex/wood.png", "Assets/W/w.png", false,
         R"(Assets/Tex/wood.png "Assets/Tex/wood.png.meta" "Assets/Tex/wood.png')", 0},
        {R"(["Assets/Old", "Assets/Old/x.png", "Assets/Older/x.png", 'Assets/Old/y/z.lua'])", "Assets/Old", "Assets/New", true,
         R"(["Assets/New", "Assets/New/x.png", "Assets/Older/x.png", 'Assets/New/y/z.lua'])", 3},
        // A file is no folder: its path with '/' after it is left alone.
        {R"("Assets/a.png/b")", "Assets/a.png", "Assets/c.png", false, R"("Assets/a.png/b")", 0},
        // The same path counts without changing anything (the reference search).
        {R"("Assets/a.png" "Assets/a.png")", "Assets/a.png", "Assets/a.png", false, R"("Assets/a.png" "Assets/a.png")", 2},
        {R"("Assets\Tex\wood.png")", "Assets/Tex/wood.png", "Assets/W/wood.png", false, R"("Assets\Tex\wood.png")", 0},
    };
    for (const Case& c : cases) {
        // The rewriting works in place, so each case gets its own copy of the literal.
        std::string text = c.text;
        EXPECT_EQ(RewriteQuotedReferences(text, c.oldPath, c.newPath, c.folder), c.count) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(AssetMoverText, ReplaceAllNeverRevisitsWhatItInserted) {
    std::string text = "aXa";
    // The search goes on behind the inserted text. Starting again inside it would find the new "a"
    // each time and never end.
    EXPECT_EQ(ReplaceAll(text, "a", "aa"), 2u);
    EXPECT_EQ(text, "aaXaa");
    // An empty search text would match at every position, so it replaces nothing and counts as
    // zero.
    EXPECT_EQ(ReplaceAll(text, "", "b"), 0u);
    EXPECT_EQ(text, "aaXaa");
}

TEST(AssetMoverText, ScanFiltersByExtensionAndFolderName) {
    struct Case {
        const char* name;
        bool read;
    };
    // The extension is compared as a whole and without regard to case: "a.JSON" is read, while
    // ".zor" is not accepted for being the beginning of ".zorv".
    const Case files[] = {{"a.json", true}, {"a.JSON", true},    {"Level.scene", true}, {"a.zorvproj", true},
                          {"b.zorvmat", true}, {"c.zorv", true}, {"d.zor", false},      {"e.png", false},
                          {"f.lua", true},   {"g.datatable", true}, {"noext", false},   {"h.matinst", true}};
    for (const Case& c : files) EXPECT_EQ(IsReferenceFile(c.name), c.read) << c.name;
    // Only the last part of the path decides, in any case of letters. It has to be the whole name,
    // which is why "Builds" is scanned although "Build" is skipped.
    for (const char* skipped : {".git", "Build", "DIST", "binaries", "Intermediate", "node_modules"})
        EXPECT_TRUE(IsSkippedScanFolder(fs::path("p") / skipped)) << skipped;
    for (const char* scanned : {"Saved", "Builds", "Assets"}) EXPECT_FALSE(IsSkippedScanFolder(scanned)) << scanned;
}

class AssetMoverDisk : public MoveFolder {};

TEST_F(AssetMoverDisk, RefusalsChangeNothing) {
    Write("Assets/a.png", "A");
    Write("Assets/b.png", "B");
    Write("Assets/Rock.png", "ROCK");
    // The two rocks need a file system that tells letter case apart; elsewhere this write would
    // replace the file above.
    Write("Assets/rock.png", "other rock");
    Write("Assets/Props/chair.json", "{}");
    Write("Assets/ref.json", R"({"t": "Assets/a.png"})");
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    // Each refusal names its reason. A target that ends in '/' has an empty name. For it"s/a.png
    // the message gives the folder and not the file, since every new part of the path is checked
    // and not just the last.
    const Case cases[] = {
        {"Assets/a.png", "Assets/a.png", "The name did not change"},
        {"Assets/missing.png", "Assets/c.png", "Not found: Assets/missing.png"},
        {"Assets/a.png", "Assets/b.png", "Already exists: Assets/b.png"},
        // Only letter case differs, but here the new name is another file: never replaced.
        {"Assets/Rock.png", "Assets/rock.png", "Already exists: Assets/rock.png"},
        {"Assets/Props", "Assets/Props/Old", "A folder cannot move into itself"},
        {"Assets/a.png", "Assets/", "Not a valid name: "},
        {"Assets/a.png", "Assets/a:b.png", "Not a valid name: a:b.png"},
        {"Assets/a.png", "Assets/a\"b.png", "Not a valid name: a\"b.png"},
        // A quote would end the reference it is rewritten into.
        {"Assets/a.png", "Assets/it's.png", "Not a valid name: it's.png"},
        {"Assets/a.png", "Assets/it\"s/a.png", "Not a valid name: it\"s"},
        {"Assets/a.png", "Assets/line\nbreak.png", "Not a valid name: line\nbreak.png"},
    };
    for (const Case& c : cases) {
        const AssetMoveResult result = MoveAssetOnDisk(c.from, c.to, ".");
        EXPECT_FALSE(result.ok) << c.from << " -> " << c.to;
        EXPECT_EQ(result.error, c.error) << c.from << " -> " << c.to;
        EXPECT_TRUE(result.updatedFiles.empty());
    }
    // The contents are compared after all the cases have run in the same folder, so a refusal that
    // still moved or rewrote something would show here.
    EXPECT_EQ(Read("Assets/a.png"), "A");
    EXPECT_EQ(Read("Assets/b.png"), "B");
    EXPECT_EQ(Read("Assets/Rock.png"), "ROCK");
    EXPECT_EQ(Read("Assets/rock.png"), "other rock");
    EXPECT_EQ(Read("Assets/ref.json"), R"({"t": "Assets/a.png"})");
    EXPECT_FALSE(fs::exists("Assets/Props/Old"));
    // The refusal comes before the target's parent folder is created, so no empty folder is left
    // behind.
    EXPECT_FALSE(fs::exists("Assets/it\"s"));
}

TEST_F(AssetMoverDisk, CaseOnlyRenameGoesThroughATemporaryName) {
    Write("Assets/Rock.png", "ROCK");
    Write("Assets/level.scene", R"({"mesh": "Assets/Rock.png"})");
    // Where letter case is ignored, the new name already seems to exist because it is the same
    // file. Going through a second name avoids that clash.
    const AssetMoveResult result = MoveAssetOnDisk("Assets/Rock.png", "Assets/rock.png", ".");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Read("Assets/rock.png"), "ROCK");
    EXPECT_FALSE(fs::exists("Assets/Rock.png"));
    // The name used in between must not remain once the rename is done.
    EXPECT_FALSE(fs::exists("Assets/Rock.png.renaming"));
    EXPECT_EQ(Read("Assets/level.scene"), R"({"mesh": "Assets/rock.png"})");
}

TEST_F(AssetMoverDisk, FolderMoveRewritesEveryReferringFileItReads) {
    Write("Assets/Old/x.png", "X");
    Write("Assets/Older/x.png", "Y");
    // Each copy of this text holds two references to the moved folder, "a" and "c". The one to
    // "Assets/Older" must stay, as it only shares the first letters.
    const std::string refs = R"({"a": "Assets/Old/x.png", "b": "Assets/Older/x.png", "c": "Assets/Old"})";
    const std::string moved = R"({"a": "Assets/New/x.png", "b": "Assets/Older/x.png", "c": "Assets/New"})";
    Write("Scenes/Main.scene", refs);
    Write("Scenes/Main.json", refs);
    Write("Game.zorvproj", refs);
    // One reference in single quotes, the form a script may use.
    Write("Scripts/boot.lua", "load('Assets/Old/x.png')");
    Write("Saved/autosave.json", refs);
    Write("Assets/notes.png", refs);  // not a text file the scan reads
    Write("Build/out.json", refs);
    // The skipped folder lies two levels down, so the names are checked at every depth and not
    // only at the top.
    Write("deep/a/node_modules/pkg.json", refs);
    // At the size limit: not read.
    std::string big = refs;
    // The padding makes the file one byte longer than the limit while the references stay at its
    // start. They would be rewritten if the file were read.
    big.resize(kMaxReferenceFileBytes + 1, ' ');
    Write("Assets/big.json", big);
    // A link to a file the scan leaves alone stays a link, and what it names is not changed through it.
    fs::create_symlink("../Build/out.json", "Scenes/linked.json");

    const AssetMoveResult result = MoveAssetOnDisk("Assets/Old", "Assets/New", ".");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.newPath, "Assets/New");
    EXPECT_EQ(Read("Assets/New/x.png"), "X");
    for (const char* file : {"Scenes/Main.scene", "Scenes/Main.json", "Game.zorvproj", "Saved/autosave.json"})
        EXPECT_EQ(Read(file), moved) << file;
    EXPECT_EQ(Read("Scripts/boot.lua"), "load('Assets/New/x.png')");
    for (const char* file : {"Assets/notes.png", "Build/out.json", "deep/a/node_modules/pkg.json"}) EXPECT_EQ(Read(file), refs) << file;
    // Comparing the beginning is enough, as everything behind it is blanks.
    EXPECT_EQ(Read("Assets/big.json").substr(0, refs.size()), refs);
    EXPECT_TRUE(fs::is_symlink("Scenes/linked.json"));
    // Five files change: the four that hold refs, and boot.lua.
    EXPECT_EQ(result.updatedFiles.size(), 5u);
    // Four files with two references each and one in boot.lua make nine.
    EXPECT_EQ(result.referenceCount, 2 * 4 + 1);
    EXPECT_TRUE(result.failedFiles.empty());
    // Moving it to a sibling whose name starts the same is no move into itself.
    EXPECT_TRUE(MoveAssetOnDisk("Assets/New", "Assets/NewOld", ".").ok);
}

TEST_F(AssetMoverDisk, ModelTakesItsSideFilesAndCopiesSharedOnes) {
    // The image paths are relative to the model's folder. Each covers another case: wood.png
    // belongs to this model alone, shared.png is also used by table.gltf, kept.png has a namesake
    // at the target, and the data: entry lies inside the model and names no file.
    Write("Assets/Props/chair.gltf",
          R"({"buffers": [{"uri": "chair.bin"}], "images": [{"uri": "tex/wood.png"}, {"uri": "tex/shared.png"},
              {"uri": "kept.png"}, {"uri": "data:image/png;base64,AAAA"}]})");
    Write("Assets/Props/table.gltf", R"({"images": [{"uri": "tex/shared.png"}]})");
    Write("Assets/Props/chair.bin", "BIN");
    Write("Assets/Props/tex/wood.png", "WOOD");
    Write("Assets/Props/tex/shared.png", "SHARED");
    Write("Assets/Props/kept.png", "OLD KEPT");
    Write("Assets/Furniture/kept.png", "NEW KEPT");

    ASSERT_TRUE(MoveAssetOnDisk("Assets/Props/chair.gltf", "Assets/Furniture/chair.gltf", ".").ok);
    EXPECT_TRUE(fs::exists("Assets/Furniture/chair.gltf"));
    EXPECT_EQ(Read("Assets/Furniture/chair.bin"), "BIN");
    EXPECT_EQ(Read("Assets/Furniture/tex/wood.png"), "WOOD");
    // Files that no other model uses are moved, so nothing of them stays at the old place.
    EXPECT_FALSE(fs::exists("Assets/Props/chair.bin"));
    EXPECT_FALSE(fs::exists("Assets/Props/tex/wood.png"));
    // table.gltf still uses it: copied, not moved.
    EXPECT_EQ(Read("Assets/Furniture/tex/shared.png"), "SHARED");
    EXPECT_EQ(Read("Assets/Props/tex/shared.png"), "SHARED");
    // One already at the target stays, and so does the source.
    EXPECT_EQ(Read("Assets/Furniture/kept.png"), "NEW KEPT");
    EXPECT_EQ(Read("Assets/Props/kept.png"), "OLD KEPT");

    // A rename in place moves no side files.
    ASSERT_TRUE(MoveAssetOnDisk("Assets/Furniture/chair.gltf", "Assets/Furniture/seat.gltf", ".").ok);
    // The model stays in the same folder, so its relative paths still lead to the files where they
    // are.
    EXPECT_TRUE(fs::exists("Assets/Furniture/chair.bin"));
}

TEST_F(AssetMoverDisk, UnwritableFolderLeavesEveryFileWholeAndSaysSo) {
    Write("Assets/a.png", "A");
    Write("Locked/uses.json", R"({"t": "Assets/a.png"})");
    Write("Open/uses.json", R"({"t": "Assets/a.png"})");
    Write("Stuck/b.png", "B");
    {
        // The guard lives only inside this block, so the first lock ends before the second part
        // begins.
        const zorv::test::ReadOnlyFolder locked("Locked");
        if (!locked.Refuses()) GTEST_SKIP() << "this process cannot make a folder unwritable";
        const AssetMoveResult result = MoveAssetOnDisk("Assets/a.png", "Assets/c.png", ".");
        // The move counts as done even though one referring file could not be updated; that file
        // is reported in failedFiles instead.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(Read("Locked/uses.json"), R"({"t": "Assets/a.png"})");
        EXPECT_EQ(Read("Open/uses.json"), R"({"t": "Assets/c.png"})");
        // The leading "./" comes from the root "." that was passed in, as the scan builds its
        // paths from it.
        EXPECT_EQ(result.failedFiles, std::vector<std::string>{"./Locked/uses.json"});
        EXPECT_EQ(result.updatedFiles, std::vector<std::string>{"./Open/uses.json"});
        // The reference in the locked file is not counted: only files that were really replaced
        // add to the number.
        EXPECT_EQ(result.referenceCount, 1);
        // Nothing but the original may lie in the folder, so a failed replacement leaves no
        // half-written file beside it.
        for (const auto& entry : fs::directory_iterator("Locked")) EXPECT_EQ(entry.path().filename(), "uses.json");
    }
    // An item in an unwritable folder cannot move: said, and nothing changes.
    const zorv::test::ReadOnlyFolder stuck("Stuck");
    // An ASSERT is enough here, since a process that can write to locked folders has already been
    // skipped above.
    ASSERT_TRUE(stuck.Refuses());
    const AssetMoveResult result = MoveAssetOnDisk("Stuck/b.png", "Assets/b.png", ".");
    EXPECT_FALSE(result.ok);
    // Only the beginning is compared, because the reason behind it can differ from system to
    // system.
    EXPECT_TRUE(result.error.starts_with("Could not move: ")) << result.error;
    EXPECT_EQ(Read("Stuck/b.png"), "B");
    EXPECT_FALSE(fs::exists("Assets/b.png"));
}

}  // namespace
}  // namespace zorv::editor
