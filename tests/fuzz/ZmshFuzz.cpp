// Cooked models: a model that reads must write back to bytes that read again.
#include "rhi/assets/ZmshFormat.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const zorv::rhi::ModelData model = zorv::rhi::DeserializeModel(data, size, &error);
    if (!error.empty()) return 0;
    const std::vector<std::uint8_t> again = zorv::rhi::SerializeModel(model);
    std::string againError;
    (void)zorv::rhi::DeserializeModel(again.data(), again.size(), &againError);
    if (!againError.empty()) zorv::fuzz::Broken("a model that read does not read back after writing");
    return 0;
}
