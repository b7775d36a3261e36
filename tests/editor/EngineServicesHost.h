#pragma once
// An editor started only to hand a window drawn on its own the engine
// services, as the editor hands its windows theirs when it starts them. Its
// preferences go to the user data folder the test set; stop it (reset) before
// that folder goes.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "world/World.h"

namespace zorv::test {

struct EngineServicesHost {
    // Starts `window` (a panel or an asset editor) as the editor does, with `services`.
    template <class Window>
    void Start(Window& window, editor::EditorEngineServices services) {
        editor::EditorHost host;
        host.fileDialog = editor::DesktopFileDialog;
        host.engine = std::move(services);
        app = std::make_unique<editor::EditorApp>();
        ASSERT_TRUE(app->Initialize(&world, std::move(host)));
        window.Start(app->Context());
    }
    void reset() { app.reset(); }

    core::World world;
    std::unique_ptr<editor::EditorApp> app;
};

}  // namespace zorv::test
