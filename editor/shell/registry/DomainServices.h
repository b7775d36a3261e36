#pragma once
// What one editor domain offers the others without their knowing its windows:
// the tool mode, the content browser's folder, showing a blueprint node and
// the network readout. Owned by the editor object, handed out by the context.

#include "editor/shell/registry/BlueprintNodeShow.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "editor/shell/registry/EditorToolModes.h"
#include "editor/shell/registry/NetworkProfileReadout.h"

namespace zorv::editor {

struct DomainServices {
    EditorToolModes toolModes;
    ContentBrowsing browsing;
    BlueprintNodeShow blueprintNodes;
    NetworkProfileReadout networkProfile;
};

}  // namespace zorv::editor
