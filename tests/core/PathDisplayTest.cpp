// Display paths relative to the current folder, and lexical containment.
#include "core/PathDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace zorv::core {
namespace {

// The base folder is a fixed string, so the table gives the same answers wherever the tests run.
// Dots and repeated slashes are resolved first and containment is judged after: "/work/proj/../x"
// becomes "/work/x", which lies outside and stays absolute. "/work/projects/z" shares the letters
// of "/work/proj" but not the whole element, so it is not shortened. A path that comes in relative
// stays relative and is only tidied.
TEST(PathDisplay, RelativeToTheFolderWhenInsideElseAbsolute) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/work/proj/Content/a.png", "Content/a.png"},
        {"/work/proj", "."},
        {"/work/proj/", "."},
        {"/work/other/b.txt", "/work/other/b.txt"},
        {"/work/proj/../x", "/work/x"},
        {"/work/projects/z", "/work/projects/z"},
        {"a/./b/", "a/b"},
        {"./a", "a"},
        {"a\\b", "a/b"},
        {"/", "/"},
        {"//srv///x/", "/srv/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeRelativePathTo(c.path, "/work/proj"), c.expected) << c.path;

    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(MakeCwdRelativePath(cwd + "/sub/file.txt"), "sub/file.txt");
    EXPECT_EQ(MakeCwdRelativePath(cwd), ".");
}

// A user's path enters in one normal form: never empty, never holding "..",
// a relative one short when it lies below the current folder.
TEST(PathDisplay, AUsersPathIsMadeNormalWhereItEnters) {
    const std::string cwd = std::filesystem::current_path().generic_string();
    const std::string parent = std::filesystem::current_path().parent_path().generic_string();
    // The folder's own name lets a case climb out and come back in: "../" + name + "/x" resolves
    // below the current folder and must shorten to "x".
    const std::string name = std::filesystem::current_path().filename().generic_string();
    const struct {
        std::string path, expected;
    } cases[] = {
        {"Game.zorvproj", "Game.zorvproj"},
        {"./projects/Game/", "projects/Game"},
        {".", cwd},
        {"", cwd},
        {"./", cwd},
        {"../" + name + "/x", "x"},
        {"../elsewhere/Game.zorvproj", parent + "/elsewhere/Game.zorvproj"},
        {cwd + "/a/../b", cwd + "/b"},
        {"/srv//x/../y/", "/srv/y"},
    };
    // An absolute input stays absolute even below the current folder, as cwd + "/a/../b" shows,
    // and the current folder itself comes back as its full path rather than ".".
    for (const auto& c : cases) EXPECT_EQ(MakeUserPath(c.path), c.expected) << c.path;
}

TEST(PathDisplay, InsideGoesByWholeElements) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"/a/b", "/a/b", true},          {"/a/b/c", "/a/b", true},     {"/a/bc", "/a/b", false},
        {"/a", "/a/b", false},           {"/a/b/../c", "/a/b", false}, {"/a/b/x/../../../etc", "/a/b", false},
        {"rel/x", "/a", false},          {"build/out", "build", true},
    };
    // A folder counts as inside itself. "/a/b/../c" begins with the folder's text yet resolves to
    // "/a/c", so it is outside.
    for (const Case& c : cases) EXPECT_EQ(IsPathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

}  // namespace
}  // namespace zorv::core
