/*
 * Converts a material instance between its JSON form and a fixed parent field plus a set of typed
 * overrides. One row table binds each JSON key to the flag and floats it stands for, and reading
 * and writing both walk that table, so they cover the same parameters. A read fills local copies,
 * gathers the names of members it could not take, and replaces the document only when nothing was
 * wrong. Writing emits the shapes the read accepts: a bare number for one float, an array for
 * more.
 */
#include "editor/content/MaterialInstanceDocument.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "editor/content/MaterialOverrideReader.h"
#include "editor/shell/widgets/FixedBuffer.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

using Widget = MaterialInstanceWidget;

// The row points into the override instead of copying it, so it is usable only while that override
// stays in place. N comes from the argument's type, which gives baseColor a count of 4 and tiling
// 2 without stating it in the table.
template <size_t N>
MaterialInstanceRow MakeRow(const char* key, const char* label, const char* id, Widget widget, float min, float max, MaterialOverride<N>& o) {
    return {key, label, id, widget, min, max, &o.on, o.value.data(), N};
}

// The entry of a parameter; null when the document has none that is an object.
const json* OverrideEntry(const json& document, const char* name) {
    if (!document.is_object()) return nullptr;
    const auto overrides = document.find("overrides");
    if (overrides == document.end() || !overrides->is_object()) return nullptr;
    const auto entry = overrides->find(name);
    return entry != overrides->end() && entry->is_object() ? &*entry : nullptr;
}

// The type test must come before get<bool>(), which throws on any other type. A 1 or the text
// "true" therefore reads as off.
bool OverrideFlag(const json& entry) {
    const auto flag = entry.find("override");
    return flag != entry.end() && flag->is_boolean() && flag->get<bool>();
}

// Clearing the whole array first removes the tail of a longer earlier path. At most 255 bytes are
// copied, so the last byte stays zero as the terminator: a path of 300 bytes keeps its first 255.
void CopyParent(const std::string& text, std::array<char, 256>& parent) {
    parent.fill('\0');
    std::memcpy(parent.data(), text.data(), std::min(text.size(), parent.size() - 1));
}

}  // namespace

// The keys are the names stored in files, so renaming one makes existing entries under the old
// name go unread. The two colour rows carry 0 to 0 because their widgets take no range. A new
// parameter needs a member in the overrides and a row here; without the row it is neither read,
// written nor shown. The rows must not outlive the overrides passed in.
std::vector<MaterialInstanceRow> MaterialInstanceRows(MaterialInstanceOverrides& o) {
    return {
        MakeRow("baseColor", "Base Color", "##bc", Widget::Color4, 0.0f, 0.0f, o.baseColor),
        MakeRow("metallic", "Metallic", "##met", Widget::Slider, 0.0f, 1.0f, o.metallic),
        MakeRow("roughness", "Roughness", "##rgh", Widget::Slider, 0.0f, 1.0f, o.roughness),
        MakeRow("ao", "AO", "##ao", Widget::Slider, 0.0f, 1.0f, o.ao),
        MakeRow("emissive", "Emissive", "##em", Widget::Color3, 0.0f, 0.0f, o.emissive),
        MakeRow("transmission", "Transmission", "##trn", Widget::Slider, 0.0f, 1.0f, o.transmission),
        MakeRow("ior", "IOR", "##ior", Widget::Slider, 1.0f, 3.0f, o.ior),
        MakeRow("clearcoat", "Clearcoat", "##cc", Widget::Slider, 0.0f, 1.0f, o.clearcoat),
        MakeRow("thinFilmThickness", "Thin-Film", "##tf", Widget::Slider, 0.0f, 1000.0f, o.thinFilmThickness),
        MakeRow("anisotropy", "Anisotropy", "##aniso", Widget::Slider, 0.0f, 1.0f, o.anisotropy),
        MakeRow("subsurface", "Subsurface", "##sss", Widget::Slider, 0.0f, 2.0f, o.subsurface),
        MakeRow("hair", "Hair", "##hair", Widget::Slider, 0.0f, 100.0f, o.hair),
        MakeRow("cloth", "Cloth", "##cloth", Widget::Slider, 0.0f, 1.0f, o.cloth),
        MakeRow("eye", "Eye", "##eye", Widget::Slider, 0.0f, 1.0f, o.eye),
        MakeRow("dispersion", "Dispersion", "##disp", Widget::Slider, 0.0f, 0.2f, o.dispersion),
        MakeRow("tiling", "Tiling", "##til", Widget::Drag2, 0.01f, 100.0f, o.tiling),
    };
}

void ReadOverride(const json& document, const char* name, bool& flag, float* value, size_t count, std::vector<std::string>* skipped) {
    const auto skip = [&](const std::string& what) {
        if (skipped) skipped->push_back(what);
    };
    // OverrideEntry answers null both for a missing entry and for one that is not an object. This
    // extra look tells them apart, so that only the second is reported.
    if (document.is_object()) {
        if (const auto overrides = document.find("overrides"); overrides != document.end() && overrides->is_object()) {
            if (const auto e = overrides->find(name); e != overrides->end() && !e->is_object()) skip(name);
        }
    }
    const json* entry = OverrideEntry(document, name);
    if (!entry) return;
    // The flag is set before the value is examined. An entry of just {"override": true} switches
    // the parameter on and keeps the value the caller had.
    flag = OverrideFlag(*entry);
    if (const auto f = entry->find("override"); f != entry->end() && !f->is_boolean()) skip(std::string(name) + ".override");
    const auto v = entry->find("value");
    if (v == entry->end()) return;
    // ReadOverridePair keeps the old pair on a bad shape without saying so, hence the same test
    // here to report it. The flag it writes again comes from the same entry and is the same.
    if (count == 2) {
        bool fits = v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number();
        if (!fits) skip(std::string(name) + ".value");
        ReadOverridePair(document, name, &flag, value);
        return;
    }
    if (count == 1) {
        if (!v->is_number()) skip(std::string(name) + ".value");
        ReadScalarOverride(document, name, flag, value[0]);
        return;
    }
    // The size is settled before any element is indexed, and the loop stops at the first element
    // that is not a number.
    bool fits = v->is_array() && v->size() == count;
    for (size_t i = 0; fits && i < count; ++i) fits = (*v)[i].is_number();
    if (!fits) {
        skip(std::string(name) + ".value");
        return;
    }
    // Copying starts only after every element has passed, so a bad array never leaves a
    // half-replaced value.
    for (size_t i = 0; i < count; ++i) value[i] = core::JsonToFloat((*v)[i]);
}

// The length is bounded by the array, so a field without a terminator would still not be read past
// its end.
std::string MaterialInstanceDocument::Parent() const { return std::string(m_parent.data(), strnlen(m_parent.data(), m_parent.size())); }

void MaterialInstanceDocument::SetParent(const std::string& path) { CopyParent(path, m_parent); }

void MaterialInstanceDocument::New() {
    m_parent.fill('\0');
    m_overrides = MaterialInstanceOverrides{};
}

bool MaterialInstanceDocument::Read(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // From here on everything is gathered in locals; the members are assigned only after the last
    // check, which keeps the open document intact on failure.
    std::vector<std::string> skipped;
    std::string parent;
    // A missing parent is accepted and reads as empty; only one of another type is reported.
    if (const auto p = document.find("parent"); p != document.end()) {
        if (p->is_string()) parent = p->get<std::string>();
        else skipped.emplace_back("parent");
    }
    // ReadOverride treats such an "overrides" as having no entries and reports nothing, so it is
    // named here.
    if (const auto o = document.find("overrides"); o != document.end() && !o->is_object()) skipped.emplace_back("overrides");
    MaterialInstanceOverrides overrides;
    // The rows point into the local overrides, which start at their defaults, so a parameter
    // missing from the file is off at its default and does not keep the previous document's value.
    for (const MaterialInstanceRow& row : MaterialInstanceRows(overrides)) ReadOverride(document, row.key, *row.on, row.value, row.count, &skipped);
    // This must precede CopyParent, which would cut a long path silently. It also returns first
    // when there are skipped members too.
    if (std::string misfit = FixedBufferMisfit(m_parent, parent); !misfit.empty()) {
        why = "\"parent\" " + misfit;
        return false;
    }
    if (!skipped.empty()) {
        // What Save writes back would lose every member it could not take.
        std::string names;
        for (const std::string& name : skipped) names += (names.empty() ? "" : ", ") + name;
        why = "members of the wrong JSON type: " + names;
        return false;
    }
    CopyParent(parent, m_parent);
    m_overrides = overrides;
    return true;
}

// The row table needs a mutable object and this method is const, so it works on a copy.
json MaterialInstanceDocument::ToJson() const {
    MaterialInstanceOverrides record = m_overrides;
    json overrides = json::object();
    for (const MaterialInstanceRow& row : MaterialInstanceRows(record)) {
        json value;
        if (row.count == 1) {
            value = static_cast<double>(row.value[0]);
        } else {
            value = json::array();
            for (size_t i = 0; i < row.count; ++i) value.push_back(static_cast<double>(row.value[i]));
        }
        // Overrides that are off are written with their value too, so a value set before switching
        // to the parent's survives a save and a reload.
        overrides[row.key] = json{{"override", *row.on}, {"value", value}};
    }
    return json{{"parent", Parent()}, {"overrides", overrides}};
}

}  // namespace zorv::editor
