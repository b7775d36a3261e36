// An editor test program knows the file kinds and bindings the editor's
// domains add when the editor starts, before any test reads them.

#include <gtest/gtest.h>

#include "editor/EditorSubsystems.h"
#include "editor/shell/registry/EditorRegistry.h"

namespace {

class EditorAssetKinds : public ::testing::Environment {
public:
    void SetUp() override {
        zorv::editor::EditorRegistry registry;
        zorv::editor::RegisterEditorSubsystems(registry);
    }
};

::testing::Environment* const kEditorAssetKinds = ::testing::AddGlobalTestEnvironment(new EditorAssetKinds);

}  // namespace
