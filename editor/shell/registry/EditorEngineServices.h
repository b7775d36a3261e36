#pragma once
// What the running engine offers the editor's windows, as one narrow service
// per engine module: the renderer, effects, the shown landscape, audio, the network session,
// streaming, downloadable content, the blueprint runtime and the project. The
// engine hands the editor one set when it starts it; each window takes what it
// needs from the editor context. A null service (a headless or test editor)
// is absent; a service asks its module on each use, as modules start and stop
// on their own.

#include <memory>

#include "editor/shell/services/AudioService.h"
#include "editor/shell/services/ContentService.h"
#include "editor/shell/services/EffectsService.h"
#include "editor/shell/services/LandscapeService.h"
#include "editor/shell/services/NetworkService.h"
#include "editor/shell/services/ProjectService.h"
#include "editor/shell/services/RenderService.h"
#include "editor/shell/services/ScriptRuntimeService.h"
#include "editor/shell/services/StreamingService.h"

namespace zorv::editor {

struct EditorEngineServices {
    std::shared_ptr<RenderService> renderer;
    std::shared_ptr<EffectsService> effects;
    std::shared_ptr<LandscapeService> landscape;
    std::shared_ptr<AudioService> audio;
    std::shared_ptr<NetworkService> network;
    std::shared_ptr<StreamingService> streaming;
    std::shared_ptr<ContentService> content;
    std::shared_ptr<ScriptRuntimeService> scripts;
    std::shared_ptr<ProjectService> project;
};

}  // namespace zorv::editor
