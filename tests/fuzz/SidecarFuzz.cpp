// A scene's side document, read as a scene load reads it, with the foliage it carries.
#include <nlohmann/json.hpp>

#include "effects/FoliageDB.h"
#include "tests/fuzz/FuzzSupport.h"
#include "world/DocumentFiles.h"
#include "world/SceneOFPA.h"

namespace {
// Kept at namespace scope because the capture-less hook below reads it and may stay installed
// after the call returns.
std::string g_document;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorv;
    g_document.assign(reinterpret_cast<const char*>(data), size);
    // The read hook ignores its path, so "level.json" need not exist: whatever name the reader
    // asks for gets the input bytes.
    core::SetDocumentFileHooks([](const std::string&, std::uint64_t) -> std::optional<std::string> { return g_document; },
                               [](const std::string&) { return true; });
    nlohmann::json sidecar;
    if (!core::ReadSceneSidecar("level.json", sidecar) || !sidecar.is_object()) return 0;
    if (auto foliage = sidecar.find("foliage"); foliage != sidecar.end()) {
        std::optional<rhi::FoliageDB> db = rhi::FoliageDB::FromJson(*foliage);
        // Foliage that is refused is a normal outcome; only accepted foliage has to survive ToJson
        // and a second FromJson.
        if (db && !rhi::FoliageDB::FromJson(db->ToJson())) zorv::fuzz::Broken("written foliage reads back");
    }
    return 0;
}
