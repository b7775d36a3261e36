#pragma once
// One-file-per-actor scenes (a folder with "manifest.json" and one
// "actor_<index>.json" per entity), the path dispatchers, and scene sidecars.
// Each save writes its actors into "generation_<n>" and switches the manifest
// to it last; manifests without "generation" list actors beside themselves.

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "world/EntityID.h"

namespace zorv::core {

class World;

// True when the path ends with ".ofpa" (case-sensitive) or names an existing folder.
bool IsOFPAPath(const std::string& path);

// `skippedActors`, when given, counts the listed actor files of a folder scene
// that could not be read and were left out (0 for a scene file).
bool LoadScenePath(World& world, const std::string& path, size_t* skippedActors = nullptr);
bool SaveScenePath(World& world, const std::string& path);

// Every actor file and the manifest are written atomically; true only when all
// were. The manifest is only replaced once every actor file is written; older
// generations are removed after it.
bool SaveSceneOFPA(World& world, const std::string& folder);
// Reads the manifest and every listed actor first; the world is only changed
// once all of them are read. Manifest entries must be plain actor file names
// ("actor_<digits>.json"); others are refused with a warning.
bool LoadSceneOFPA(World& world, const std::string& folder, size_t* skippedActors = nullptr);
// The per-entity step of SaveSceneOFPA: writes the actor file and lists it in the
// manifest's "actors"; on failure logs, sets `failed` and lists nothing.
void WriteOFPAActorFile(const std::string& folder, World& world, EntityID e, nlohmann::json& manifest, bool& failed);

// True for "actor_" + decimal digits (no leading zero unless "0") + ".json".
bool IsOFPAActorFileName(const std::string& name);

// A folder scene's sidecar is folder/sidecar.json; a file scene's is
// folder/<stem>.sidecar.json.
std::string SidecarPathFor(const std::string& scenePath);
bool WriteSceneSidecar(const std::string& scenePath, const nlohmann::json& document);
// Sidecars nested deeper than this are refused.
inline constexpr int kMaxSidecarDepth = 64;
// False without a message when the scene has no sidecar; with one when it is
// unreadable, not JSON or nested too deep.
bool ReadSceneSidecar(const std::string& scenePath, nlohmann::json& out);

}  // namespace zorv::core
