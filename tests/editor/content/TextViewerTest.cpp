// The text viewer: lines read and written back, the caret keys, find and
// replace, line colouring, and saves that must not lose a file: placeholders
// of unread files, write-protected files and failed writes keep the document
// modified and the old file whole, and only written files reach the saved-file hook.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/content/TextLanguage.h"
#include "editor/content/TextViewer.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "platform/InputCodes.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using platform::KeyCode;

// Reads in binary mode, so line feeds and carriage returns reach the comparisons exactly as they
// lie on the disk. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes are written before the next line opens the file. Zero bytes inside `text` are written too,
// since its length comes from the string.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Collects the saved-file hook's paths while alive.
struct SavedPaths {
    // In the order of the saves; a path saved twice is listed twice.
    std::vector<std::string> paths;
    // The hook holds a pointer to this object, so the object has to stay where it was built until
    // the destructor clears the hook.
    SavedPaths() {
        (void)SetAssetFileSavedHook([this](const std::string& p) { paths.push_back(p); });
    }
    // Installs an empty function, so no later save calls into a destroyed object. A hook set
    // before this one is not put back.
    ~SavedPaths() { (void)SetAssetFileSavedHook({}); }
};

// One frame of input with a single key press and neither text nor modifiers, so only the key's own
// action can change the document.
void Press(TextViewer& viewer, KeyCode key) {
    ui::GuiInput input;
    input.keyPressed[static_cast<int>(key)] = 1;
    viewer.HandleInput(input);
}

TEST(TextViewer, ReadsLinesAndWritesThemBackWithoutAFinalNewline) {
    struct Case {
        const char* file;
        std::vector<std::string> lines;
        const char* saved;
    };
    // A final line feed ends a line and does not start another, so "\n\n" is two empty lines and
    // is written back as the single "\n" between them. An empty file still has one line for the
    // caret to stand on, and a carriage return before a line feed is dropped.
    const Case cases[] = {
        {"a\nb\n", {"a", "b"}, "a\nb"},
        {"", {""}, ""},
        {"x\r\ny", {"x", "y"}, "x\ny"},
        {"\n\n", {"", ""}, "\n"},
    };
    test::TempFolder folder("text_viewer_lines");
    SavedPaths saved;
    for (const Case& c : cases) {
        const std::string path = folder / "notes.txt";
        Write(path, c.file);
        TextViewer viewer;
        viewer.Open(path);
        EXPECT_TRUE(viewer.IsOpen());
        EXPECT_EQ(viewer.Lines(), c.lines) << c.file;
        EXPECT_FALSE(viewer.IsPlaceholder());
        // Nothing was edited, yet the save writes the file: the first case goes from "a\nb\n" to
        // "a\nb".
        ASSERT_TRUE(viewer.Save());
        EXPECT_EQ(ReadAll(path), c.saved);
    }
    // The hook ran once for each of the four saves, even though they all wrote the same path.
    EXPECT_EQ(saved.paths.size(), std::size(cases));
    EXPECT_EQ(saved.paths.front(), folder / "notes.txt");

    Write(folder / "empty.txt", "");
    TextViewer viewer;
    viewer.Open(folder / "empty.txt");
    // The status line counts lines and columns from 1, while SetCursor, CursorLine and
    // CursorColumn count from 0.
    EXPECT_EQ(viewer.StatusText(), "Ln 1, Col 1 | Plain Text | 1 lines | Saved");
}

// Both limits are inclusive: exactly 1 MiB opens without a warning and exactly 10 MiB still opens,
// while one byte more moves the file to the next treatment. A refused file gets its own log line
// and not the large-file warning.
TEST(TextViewer, TheSizeDecidesBetweenLoadingWarningAndRefusing) {
    test::TempFolder folder("text_viewer_sizes");
    constexpr uint64_t kMiB = 1ull << 20;
    struct Case {
        uint64_t bytes;
        bool shown;
        bool warned;
    };
    const Case cases[] = {
        {kMiB, true, false},
        {kMiB + 1, true, true},
        {10 * kMiB, true, true},
        {10 * kMiB + 1, false, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder / "sized.txt";
        {
            // Lines of 63 bytes and a line feed, the last one cut short: it keeps its partial line.
            std::string text(static_cast<size_t>(c.bytes), 'a');
            // Line feeds go to offsets 63, 127, 191 and so on, so each full line takes 64 bytes of
            // the file.
            for (size_t i = 63; i < text.size(); i += 64) text[i] = '\n';
            Write(path, text);
        }
        test::CapturedLog log;
        TextViewer viewer;
        viewer.Open(path);
        EXPECT_EQ(viewer.IsPlaceholder(), !c.shown) << c.bytes;
        EXPECT_EQ(log.Has("Large file opened: sized.txt"), c.warned) << c.bytes << "\n" << log.Dump();
        if (c.shown) {
            // Rounds up, so that a partial block counts as a line: 1 MiB gives 16384 lines, and 1
            // MiB + 1 gives 16385.
            EXPECT_EQ(viewer.Lines().size(), (c.bytes + 63) / 64) << c.bytes;
            // What is left after the full blocks is the last line: one 'a' for 1 MiB + 1. With no
            // remainder, the file ends in a line feed and the last line is a full one of 63.
            EXPECT_EQ(viewer.Lines().back(), std::string(c.bytes % 64 ? c.bytes % 64 : 63, 'a')) << c.bytes;
        } else {
            EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"(File too large to display \u2014 over 10 MB)",
                                                                 "(Use an external editor for this file)"}));
            EXPECT_TRUE(log.Has("TextViewer: not showing '" + path + "': it is larger than 10485760 bytes")) << log.Dump();
        }
    }
    {
        test::CapturedLog log;
        TextViewer viewer;
        viewer.Open(folder / "big.txt.missing");
        EXPECT_TRUE(log.Has("TextViewer: could not open '" + (folder / "big.txt.missing") + "': No such file or directory"))
            << log.Dump();
        // The same viewer is used again, so a failed Open must leave it able to take another path.
        // A folder is refused with a reason of its own but shows the same placeholder line.
        viewer.Open(folder.Path().string());
        EXPECT_TRUE(log.Has("TextViewer: could not open '" + folder.Path().string() + "': not a regular file")) << log.Dump();
        EXPECT_EQ(viewer.Lines(), std::vector<std::string>{"(Failed to open file)"});
    }
}

TEST(TextViewer, BytesThatAreNotUtf8AreKeptAsTheyAre) {
    test::TempFolder folder("text_viewer_bytes");
    const std::string path = folder / "odd.lua";
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 13 bytes are 6 and a line feed, 3 and a line feed, then 2.
    const std::string bytes = std::string("\xff\xfe-- \xc3\n\x80\x00z\n\xe2\x82", 13);
    Write(path, bytes);
    TextViewer viewer;
    viewer.Open(path);
    ASSERT_FALSE(viewer.IsPlaceholder());
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"\xff\xfe-- \xc3", std::string("\x80\x00z", 3), "\xe2\x82"}));
    // The caret walks the broken sequences byte by byte and typing lands between them.
    viewer.SetCursor(2, 1);
    // Moves from column 1 to column 2, the end of the line, although the two bytes are only the
    // start of a three-byte UTF-8 sequence. The "!" therefore lands after both of them.
    Press(viewer, KeyCode::Right);
    ui::GuiInput typed;
    typed.text = "!";
    viewer.HandleInput(typed);
    EXPECT_EQ(viewer.Lines()[2], "\xe2\x82!");
    ASSERT_TRUE(viewer.Save());
    // The file had no final line feed to lose, so the saved bytes are the original ones plus the
    // typed character.
    EXPECT_EQ(ReadAll(path), bytes + "!");
}

TEST(TextViewer, KeysEditBytesAndTheEdgesChangeNothing) {
    test::TempFolder folder("text_viewer_keys");
    const std::string path = folder / "keys.txt";
    Write(path, "ab\ncd");
    TextViewer viewer;
    viewer.Open(path);
    // Backspace at the very start and Delete at the very end change nothing.
    Press(viewer, KeyCode::Backspace);
    EXPECT_FALSE(viewer.IsDirty());
    // Column 2 is just past the "d" of the last line, so Delete has neither a byte nor a following
    // line to take.
    viewer.SetCursor(1, 2);
    Press(viewer, KeyCode::Delete);
    EXPECT_FALSE(viewer.IsDirty());
    EXPECT_EQ(viewer.Lines(), (std::vector<std::string>{"ab", "cd"}));

    struct Step {
        KeyCode key;
        const char* typed;
        std::vector<std::string> lines;
        uint32_t line;
        int32_t column;
    };
    viewer.SetCursor(0, 1);
    // Each row starts from the document and caret the row before left behind, so the order
    // matters. Enter at column 2 splits "aXb" into "aX" and "b"; Backspace at column 0 joins them
    // again and puts the caret at the seam, column 2. Delete at the end of a line pulls the next
    // line up, and Left at the start and Down on the last line stay put.
    const Step steps[] = {
        {KeyCode::Unknown, "X", {"aXb", "cd"}, 0, 2},
        {KeyCode::Enter, "", {"aX", "b", "cd"}, 1, 0},
        {KeyCode::Backspace, "", {"aXb", "cd"}, 0, 2},
        {KeyCode::End, "", {"aXb", "cd"}, 0, 3},
        {KeyCode::Delete, "", {"aXbcd"}, 0, 3},
        {KeyCode::Right, "", {"aXbcd"}, 0, 4},
        {KeyCode::Home, "", {"aXbcd"}, 0, 0},
        {KeyCode::Left, "", {"aXbcd"}, 0, 0},
        {KeyCode::Down, "", {"aXbcd"}, 0, 0},
    };
    for (const Step& s : steps) {
        ui::GuiInput input;
        input.text = s.typed;
        // Unknown marks a row that only types text; no key is pressed for it.
        if (s.key != KeyCode::Unknown) input.keyPressed[static_cast<int>(s.key)] = 1;
        viewer.HandleInput(input);
        EXPECT_EQ(viewer.Lines(), s.lines) << static_cast<int>(s.key);
        EXPECT_EQ(viewer.CursorLine(), s.line) << static_cast<int>(s.key);
        EXPECT_EQ(viewer.CursorColumn(), s.column) << static_cast<int>(s.key);
    }
    EXPECT_TRUE(viewer.IsDirty());
    // Ctrl+S saves through the keys too.
    ui::GuiInput save;
    save.ctrl = 1;
    save.keyPressed[static_cast<int>(KeyCode::S)] = 1;
    viewer.HandleInput(save);
    EXPECT_FALSE(viewer.IsDirty());
    EXPECT_EQ(ReadAll(path), "aXbcd");
}

TEST(TextViewer, FindsForwardOnlyAndReplacesWithoutSearchingTheInsertedText) {
    test::TempFolder folder("text_viewer_find");
    const std::string path = folder / "find.txt";
    Write(path, "aaa\nfoo\nbar\nfoo");
    test::CapturedLog log;
    TextViewer viewer;
    viewer.Open(path);
    viewer.SetFindText("foo");
    viewer.FindNext();
    EXPECT_EQ(viewer.FoundLine(), 1);
    viewer.FindNext();
    EXPECT_EQ(viewer.FoundLine(), 3);
    // From the last line nothing is found, and the mark is cleared; no wrap to the top.
    viewer.FindNext();
    EXPECT_EQ(viewer.FoundLine(), -1);
    viewer.SetFindText("aaa");
    viewer.FindNext();
    EXPECT_EQ(viewer.FoundLine(), -1);

    viewer.SetCursor(0, 0);
    viewer.SetFindText("bar");
    viewer.SetReplaceText("baz");
    viewer.FindNext();
    viewer.Replace();
    EXPECT_EQ(viewer.Lines()[2], "baz");
    EXPECT_TRUE(viewer.IsDirty());

    viewer.SetFindText("a");
    viewer.SetReplaceText("aa");
    EXPECT_EQ(viewer.ReplaceAll(), 4u);  // three in "aaa", one in "baz"
    // Each of the three letters became two, giving six. Were the inserted "aa" searched again, it
    // would match each time and the replacing would not end.
    EXPECT_EQ(viewer.Lines()[0], "aaaaaa");
    EXPECT_TRUE(log.Has("Replaced 4 occurrences"));
    viewer.SetFindText("nowhere");
    // A search text that occurs nowhere is not an error: the count is 0 and is logged like any
    // other.
    EXPECT_EQ(viewer.ReplaceAll(), 0u);
    EXPECT_TRUE(log.Has("Replaced 0 occurrences"));
}

TEST(TextViewer, ColoursLinesByTheFirstRuleThatMatches) {
    struct Case {
        const char* path;
        const char* line;
        ui::Color color;
    };
    const ui::Color def{0.85f, 0.85f, 0.85f, 1.0f}, comment{0.4f, 0.7f, 0.4f, 1.0f}, string{0.8f, 0.6f, 0.3f, 1.0f},
        keyword{0.4f, 0.6f, 0.9f, 1.0f}, key{0.6f, 0.8f, 0.9f, 1.0f};
    // The order of the rules shows in the JSON rows: a line that starts with a quote after its
    // blanks takes the string colour even though it holds a key, while one starting with a brace
    // takes the key colour. A keyword needs no space after it, as "function(a)" shows.
    const Case cases[] = {
        {"a.lua", "  -- note", comment},       {"a.lua", "local x = 1", keyword}, {"a.lua", "print(x)", def},
        {"a.lua", "function(a)", keyword},     {"a.lua", " \t ", def},            {"a.json", "  \"a\": 1", string},
        {"a.json", "{\"a\": 1}", key},          {"a.json", "// c", comment},       {"a.frag", "uniform vec4 c;", keyword},
        {"a.frag", "'x'", string},             {"a.txt", "-- note", def},         {"noextension", "local x", def},
        {"a.LUA", "local x", def},
    };
    test::TempFolder folder("text_viewer_colours");
    for (const Case& c : cases) {
        TextViewer viewer;
        // None of these files exists, so Open falls back to its placeholder; the colours still
        // follow the language taken from the path.
        viewer.Open(folder / c.path);
        const ui::Color got = viewer.LineColor(c.line);
        EXPECT_TRUE(got.r == c.color.r && got.g == c.color.g && got.b == c.color.b && got.a == 1.0f) << c.path << ": " << c.line;
    }
    // Everything after the path's last dot is the extension, case and all; without a dot the whole path.
    using L = TextLanguage;
    // In "a.b/lua" the last dot belongs to the folder, so the extension is "b/lua" and matches
    // nothing, while the bare "lua" counts as its own extension.
    const std::pair<const char*, TextLanguage> languages[] = {
        {"a.b/lua", L::Plain},         {"lua", L::Lua},       {"scripts/door.lua", L::Lua}, {"fx/sky.frag", L::Shader},
        {"shaders/sky.comp", L::Shader}, {"a.hlsl", L::Shader}, {"a.glsl", L::Shader},       {"a.vert", L::Shader},
        {"archive.tar.json", L::Json}, {"DATA.JSON", L::Plain}, {"a.Lua", L::Plain},         {"trailing.", L::Plain},
        {"", L::Plain},
    };
    for (const auto& [path, language] : languages) EXPECT_EQ(DetectTextLanguage(path), language) << path;
    // The viewer keeps the language of the file it opened.
    TextViewer viewer;
    viewer.Open(folder / "door.lua");
    EXPECT_EQ(viewer.Syntax(), static_cast<uint8_t>(TextLanguage::Lua));
}

TEST(TextViewer, SavesThatWouldLoseTheFileAreRefusedAndKeepTheDocumentModified) {
    test::TempFolder folder("text_viewer_refused");
    test::CapturedLog log;
    SavedPaths saved;

    // A file that could not be read shows a placeholder, which never replaces it.
    const std::string big = folder / "big.txt";
    {
        // Seeking to the limit and writing one byte there makes the file exactly one byte too
        // large without producing 10 MiB of text.
        std::ofstream out(big, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(TextViewer::kMaxFileBytes));
        out.put('x');
    }
    struct Placeholder {
        std::string path;
        std::vector<std::string> lines;
    };
    const Placeholder placeholders[] = {
        {folder / "missing.txt", {"(Failed to open file)"}},
        {folder.Path().string(), {"(Failed to open file)"}},
        {big, {"(File too large to display \u2014 over 10 MB)", "(Use an external editor for this file)"}},
    };
    for (const Placeholder& p : placeholders) {
        TextViewer viewer;
        viewer.Open(p.path);
        EXPECT_EQ(viewer.Lines(), p.lines) << p.path;
        EXPECT_TRUE(viewer.IsPlaceholder());
        // The typing marks the placeholder as modified, so the save below is refused for a
        // document that has something to write.
        ui::GuiInput typed;
        typed.text = "x";
        viewer.HandleInput(typed);
        EXPECT_FALSE(viewer.Save()) << p.path;
        EXPECT_TRUE(viewer.IsDirty());
    }
    // The refused save must not create the missing file out of the placeholder's text.
    EXPECT_FALSE(fs::exists(folder / "missing.txt"));
    EXPECT_EQ(fs::file_size(big), TextViewer::kMaxFileBytes + 1);
    EXPECT_EQ(log.Count("was not read; not saving over it"), std::size(placeholders));

    // A read-only file, a file in a read-only folder, and a file a folder took the place of.
    const std::string locked = folder / "locked.txt";
    Write(locked, "old");
    ::chmod(locked.c_str(), 0444);
    fs::create_directories(folder / "sealed");
    const std::string sealed = (folder.Path() / "sealed" / "in.txt").string();
    Write(sealed, "old");
    const std::string gone = folder / "gone.txt";
    Write(gone, "old");
    struct Failure {
        std::string path;
        const char* message;
    };
    const Failure failures[] = {
        {locked, "the file or its folder is read-only"},
        {sealed, "the file or its folder is read-only"},
        {gone, "the write failed, the file is unchanged"},
    };
    for (const Failure& f : failures) {
        TextViewer viewer;
        viewer.Open(f.path);
        ASSERT_EQ(viewer.Lines(), std::vector<std::string>{"old"});
        ui::GuiInput typed;
        typed.text = "new ";
        viewer.HandleInput(typed);
        // Sealed only after Open has read the old text. The file itself stays writable, so it is
        // the folder's missing write permission alone that has to stop the save.
        if (f.path == sealed) ::chmod((folder.Path() / "sealed").c_str(), 0555);
        if (f.path == gone) {
            fs::remove(gone);
            // The child keeps the folder from being empty, so a plain remove cannot clear it out
            // of the way, and the check below sees that it survived.
            fs::create_directories(fs::path(gone) / "inside");
        }
        EXPECT_FALSE(viewer.Save()) << f.path;
        EXPECT_TRUE(viewer.IsDirty()) << f.path;
        EXPECT_NE(viewer.StatusText().find("Modified"), std::string::npos);
        EXPECT_TRUE(viewer.StatusText().ends_with(std::string(" | Not saved: ") + f.message)) << viewer.StatusText();
        EXPECT_TRUE(log.Has("TextViewer: could not save '" + f.path + "': " + f.message)) << log.Dump();
        if (f.path != gone) EXPECT_EQ(ReadAll(f.path), "old");
        else EXPECT_TRUE(fs::is_directory(fs::path(gone) / "inside"));
    }
    ::chmod((folder.Path() / "sealed").c_str(), 0755);
    ::chmod(locked.c_str(), 0644);
    // The hook was set before the first placeholder was opened, so this covers all six refused
    // saves.
    EXPECT_TRUE(saved.paths.empty());
    EXPECT_FALSE(log.Has("File saved"));
}

TEST(TextViewer, TheExternalEditorIsCodeUnlessThePreferencesNameAnother) {
    test::TempFolder folder("text_viewer_external");
    const char* before = std::getenv("ZORV_USER_DATA_ROOT");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable. Afterwards `before` only tells whether the variable was set at all.
    const std::string restore = before ? before : "";
    ::setenv("ZORV_USER_DATA_ROOT", folder.Path().c_str(), 1);
    const std::string prefs = (folder.Path() / "Quarnel" / "editor_prefs.json").string();
    fs::create_directories(folder.Path() / "Quarnel");
    struct Case {
        const char* prefs;  // null: no file
        const char* command;
    };
    // A value that is not a string, a document that is not an object and text that does not parse
    // all fall back to "code", the same as having no file.
    const Case cases[] = {
        {nullptr, "code"},
        {R"({"externalEditor": "kate"})", "kate"},
        {R"({"externalEditor": 7})", "code"},
        {R"(["kate"])", "code"},
        {"{not json", "code"},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous case; removing one that does not exist is no error. The
        // command has to be read afresh on each call for the cases to differ.
        fs::remove(prefs);
        if (c.prefs) Write(prefs, c.prefs);
        EXPECT_EQ(TextViewer::ExternalEditorCommand(), c.command) << (c.prefs ? c.prefs : "(none)");
    }
    // A variable that was not set is unset again, not left as an empty string, which later readers
    // could tell apart.
    if (before) ::setenv("ZORV_USER_DATA_ROOT", restore.c_str(), 1);
    else ::unsetenv("ZORV_USER_DATA_ROOT");
}

// The external editor gets the path as one argument: quotes and shell syntax
// in a file name are only characters of the name.
TEST(TextViewer, TheExternalEditorGetsThePathAsOneArgumentAndNoShellReadsIt) {
    // The viewer is given a bare file name below, and the file is then looked for in this folder,
    // so the relative path has to resolve here.
    test::InTemporaryFolder here("text_viewer_argv");
    const char* before = std::getenv("ZORV_USER_DATA_ROOT");
    const std::string restore = before ? before : "";
    ::setenv("ZORV_USER_DATA_ROOT", here.Folder().c_str(), 1);
    fs::create_directories(here.Folder() / "Quarnel");
    // "touch" stands in for the editor: it makes the file it is handed.
    Write((here.Folder() / "Quarnel" / "editor_prefs.json").string(), R"({"externalEditor": "touch"})");
    // Split at its spaces, the name would become several files and the full one would not appear;
    // read by a shell, the $( ) or the backticks would create the "pwned" files.
    const std::string name = "it's \"q\" $(touch pwned) `touch pwned2`.txt";
    TextViewer viewer;
    viewer.Open(name);
    ASSERT_TRUE(viewer.OpenInExternalEditor());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The editor runs as a process of its own, so the file may appear after the call returns. The
    // loop looks every 20 ms and gives up after 20 seconds.
    while (!fs::exists(here.Folder() / name) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(fs::exists(here.Folder() / name));
    // Checked after the named file exists: a shell runs its substitutions before the command
    // itself, so by now their files would be there too.
    EXPECT_FALSE(fs::exists(here.Folder() / "pwned"));
    EXPECT_FALSE(fs::exists(here.Folder() / "pwned2"));
    if (before) ::setenv("ZORV_USER_DATA_ROOT", restore.c_str(), 1);
    else ::unsetenv("ZORV_USER_DATA_ROOT");
}

}  // namespace
}  // namespace zorv::editor
