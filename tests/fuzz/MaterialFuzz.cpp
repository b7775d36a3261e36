// Material documents (".zorvmat"): the compiled section that reads writes back
// to a section that reads to the same record.
#include <nlohmann/json.hpp>

#include "rhi/assets/MaterialLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

// Ends quietly unless the document is an object with a readable "compiled" section, then takes the
// record through writer, text and reader and aborts if the second record's JSON differs from the
// first's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using zorv::rhi::MaterialRecord;
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size);
    if (!document.is_object()) return 0;
    const auto compiled = document.find("compiled");
    if (compiled == document.end()) return 0;
    MaterialRecord record;
    if (!zorv::rhi::ReadCompiledMaterial(*compiled, record)) return 0;
    const nlohmann::json written = zorv::rhi::MaterialToJson(record);
    // The trip through text matters: nlohmann dumps NaN and infinity as null, which comparing
    // in-memory values would not show.
    const nlohmann::json reread = nlohmann::json::parse(written.dump(), nullptr, false);
    MaterialRecord again;
    if (!zorv::rhi::ReadCompiledMaterial(reread, again)) zorv::fuzz::Broken("a material written back does not read");
    if (zorv::rhi::MaterialToJson(again) != written) {
        zorv::fuzz::Broken("a material changed on the way through its file");
    }
    return 0;
}
