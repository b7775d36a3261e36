/*
 * Checks the editor's window title against a table of whole strings. Each title joins the scene's
 * file name, or Untitled without one, the project if it has a name, and a fixed ending; the star
 * of unsaved changes directly follows the scene.
 */
#include <gtest/gtest.h>

#include "app/editor/EditorWindowTitle.h"

namespace {

TEST(EditorWindowTitle, NamesTheSceneItsUnsavedMarkAndTheProject) {
    struct Case {
        const char* scene;
        bool modified;
        const char* project;
        const char* title;
    };
    const Case cases[] = {
        {"", false, "", "Untitled - ZorvEngine Editor"},
        {"", true, "Sample", "Untitled * - Sample - ZorvEngine Editor"},
        {"projects/Sample/Scenes/Main.json", false, "Sample", "Main.json - Sample - ZorvEngine Editor"},
        {"Main.json", true, "", "Main.json * - ZorvEngine Editor"},
        // A path that ends in a separator has no file name to show.
        {"Scenes/", false, "", "Untitled - ZorvEngine Editor"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zorv::app::EditorWindowTitle(c.scene, c.modified, c.project), c.title) << c.scene;
    }
}

}  // namespace
