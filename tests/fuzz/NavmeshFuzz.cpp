// The navigation grid of a scene's side document, loaded and queried.
#include <nlohmann/json.hpp>

#include "ai/NavMesh.h"
#include "tests/fuzz/FuzzSupport.h"

// Loads the document as a grid and, once the loader accepts it, runs nearest, containing and path
// queries with their results dropped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (document.is_discarded()) return 0;
    zorv::ai::NavMesh mesh;
    if (!mesh.FromJson(document)) return 0;
    // Opposite corners of a 2000 by 2000 square at height 0.
    const glm::vec3 a(-1000.0f, 0.0f, -1000.0f), b(1000.0f, 0.0f, 1000.0f);
    (void)mesh.FindNearestPolygon(a);
    (void)mesh.FindPolygonAt(b, 10.0f);
    (void)mesh.FindPolygonPath(a, b);
    return 0;
}
