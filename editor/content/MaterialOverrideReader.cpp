#include "editor/content/MaterialOverrideReader.h"

#include <nlohmann/json.hpp>

namespace zorv::editor {

void ReadOverridePair(const nlohmann::json& document, const char* name, bool* overridden, float value[2]) {
    if (!document.is_object()) return;
    auto overrides = document.find("overrides");
    if (overrides == document.end() || !overrides->is_object()) return;
    auto entry = overrides->find(name);
    if (entry == overrides->end() || !entry->is_object()) return;
    auto flag = entry->find("override");
    if (overridden) *overridden = flag != entry->end() && flag->is_boolean() && flag->get<bool>();
    auto v = entry->find("value");
    if (v == entry->end() || !v->is_array() || v->size() != 2) return;
    if (!(*v)[0].is_number() || !(*v)[1].is_number()) return;
    if (value) {
        value[0] = (*v)[0].get<float>();
        value[1] = (*v)[1].get<float>();
    }
}

}  // namespace zorv::editor
