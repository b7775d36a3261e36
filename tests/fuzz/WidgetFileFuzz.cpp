// Widget files (.zorvwidget): a file the loader accepts is built into a
// runtime tree, and written back it reads again to the same document.
#include <nlohmann/json.hpp>

#include "screens/WidgetInstantiation.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nlohmann::json document = zorv::fuzz::ParseDocument(data, size, 2 * static_cast<int>(zorv::ui::kMaxWidgetFileDepth) + 16);
    if (!document.is_object()) return 0;
    std::string error;
    const std::optional<zorv::ui::WidgetAsset> asset = zorv::ui::WidgetAsset::FromJson(document, &error);
    if (!asset) return 0;
    zorv::ui::InstantiatedWidget built = zorv::ui::InstantiateWidget(*asset);
    zorv::ui::ApplyBindings(built.bindings, [](std::string_view key) { return std::string(key); });
    if (built.root) built.root->Layout({0.0f, 0.0f, 1920.0f, 1080.0f});
    const nlohmann::json written = asset->ToJson();
    const std::optional<zorv::ui::WidgetAsset> again =
        zorv::ui::WidgetAsset::FromJson(nlohmann::json::parse(written.dump()), &error);
    if (!again) zorv::fuzz::Broken("a widget file written back does not read");
    if (again->ToJson() != written) zorv::fuzz::Broken("a widget file written back reads differently");
    return 0;
}
