/*
 * Moves the landscape between the editor and the scene's documents. Load ends either by adopting a
 * heightmap that passed its checks or by resetting the landscape, so nothing of the previous
 * scene's ground stays. Save changes only the "landscape" member of the side document, and
 * Landscape offers the heightmap only while it is in use.
 */
#include "editor/world/LandscapeSceneData.h"

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/world/EditorLandscape.h"
#include "world/DocumentFiles.h"
#include "world/SceneFile.h"
#include "world/SceneOFPA.h"

namespace zorv::editor {

using core::LogLevel;

void LandscapeSceneData::Load(EditorContext&, core::World&, const std::string& scenePath) {
    // `landscape` points into one of these two documents, so both must live until FromJson has
    // read it. The side document wins; the scene file is opened only when that has no landscape.
    nlohmann::json sidecar, scene;
    const nlohmann::json* landscape = nullptr;
    if (core::ReadSceneSidecar(scenePath, sidecar)) landscape = core::JsonMember(sidecar, "landscape");
    if (!landscape && core::LoadJsonDocument(scenePath, scene)) {
        landscape = core::JsonMember(scene, "landscape");
    }
    if (!landscape) {
        m_landscape->Reset();
        return;
    }
    bool ok = false;
    // Preset for a heightmap that reads well but has fewer than 2 cells on a side, where the
    // reader has no reason of its own to give.
    std::string why = "it is smaller than 2 x 2 cells";
    rhi::Heightmap heightmap = rhi::Heightmap::FromJson(*landscape, &ok, &why);
    if (!ok || heightmap.cellsX < 2 || heightmap.cellsZ < 2) {
        core::Log<"Editor">(LogLevel::Warning, "Scene '{}': its landscape was refused ({}); a flat one is used",
                            core::LoggedName(scenePath), core::LoggedName(why));
        m_landscape->Reset();
        return;
    }
    core::Log<"Editor">(LogLevel::Info, "Landscape {} x {} loaded with the scene", heightmap.cellsX, heightmap.cellsZ);
    m_landscape->Adopt(std::move(heightmap));
}

bool LandscapeSceneData::HasLevelData() const { return m_landscape->InUse(); }

bool LandscapeSceneData::Save(EditorContext&, const std::string& scenePath) {
    nlohmann::json sidecar;
    // Read first so that the other members survive the rewrite.
    if (!core::ReadSceneSidecar(scenePath, sidecar) || !sidecar.is_object()) sidecar = nlohmann::json::object();
    // When unused, an earlier value is erased. If there was none, the document is unchanged and
    // the save succeeds without writing.
    if (m_landscape->InUse()) sidecar["landscape"] = m_landscape->Heightmap().ToJson();
    else if (!sidecar.erase("landscape")) return true;
    if (!core::WriteSceneSidecar(scenePath, sidecar)) {
        core::Log<"Editor">(LogLevel::Warning, "Scene '{}': its landscape could not be written to the side document",
                            core::LoggedName(scenePath));
        return false;
    }
    return true;
}

const rhi::Heightmap* LandscapeSceneData::Landscape() const {
    return m_landscape->InUse() ? &m_landscape->Heightmap() : nullptr;
}

}  // namespace zorv::editor
