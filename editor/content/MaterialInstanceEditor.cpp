#include "editor/content/MaterialInstanceEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/shell/ConsoleWords.h"
#include "editor/shell/AssetFileSavedHook.h"
#include "editor/shell/EditorContext.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

void MaterialInstanceEditor::Start(EditorContext& context) {
    SetSaveDialog([&context](const std::string& title, const std::string& defaultName) {
        return context.SaveFileDialog(title, defaultName);
    });
}

bool MaterialInstanceEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    Open(path);
    if (saveAfterOpen && !Save(path)) return false;
    context.SetUiMode(UiMode());
    return true;
}

void MaterialInstanceEditor::Draw(EditorContext& context, ui::Gui& gui) {
    if (core::World* world = context.World()) Draw(*world, gui);
}

using core::LogLevel;
using nlohmann::json;

namespace {

enum class Widget : uint8_t { Color4, Color3, Slider, Drag2 };

struct Row {
    const char* key;
    const char* label;
    const char* id;
    Widget widget;
    float min, max;
    bool* on;
    float* value;
    size_t count;
};

template <size_t N>
Row MakeRow(const char* key, const char* label, const char* id, Widget widget, float min, float max, MaterialOverride<N>& o) {
    return {key, label, id, widget, min, max, &o.on, o.value.data(), N};
}

// In document and window order.
std::vector<Row> Rows(MaterialInstanceOverrides& o) {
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

// The entry of a parameter; null when the document has none that is an object.
const json* OverrideEntry(const json& document, const char* name) {
    if (!document.is_object()) return nullptr;
    const auto overrides = document.find("overrides");
    if (overrides == document.end() || !overrides->is_object()) return nullptr;
    const auto entry = overrides->find(name);
    return entry != overrides->end() && entry->is_object() ? &*entry : nullptr;
}

bool OverrideFlag(const json& entry) {
    const auto flag = entry.find("override");
    return flag != entry.end() && flag->is_boolean() && flag->get<bool>();
}

// Vectors take their value only with exactly their number of components.
void ReadVectorOverride(const json& document, const char* name, bool& flag, float* value, size_t count) {
    const json* entry = OverrideEntry(document, name);
    if (!entry) return;
    flag = OverrideFlag(*entry);
    const auto v = entry->find("value");
    if (v == entry->end() || !v->is_array() || v->size() != count) return;
    for (const json& component : *v) {
        if (!component.is_number()) return;
    }
    for (size_t i = 0; i < count; ++i) value[i] = (*v)[i].get<float>();
}

}  // namespace

void ReadFloatOverride(const json& document, const char* name, bool& flag, float& value) {
    const json* entry = OverrideEntry(document, name);
    if (!entry) return;
    flag = OverrideFlag(*entry);
    const auto v = entry->find("value");
    if (v != entry->end() && v->is_number()) value = static_cast<float>(v->get<double>());
}

std::string MaterialInstanceEditor::Parent() const { return std::string(m_parent.data(), strnlen(m_parent.data(), m_parent.size())); }

void MaterialInstanceEditor::Open(const std::string& path) {
    m_open = true;
    m_path = path;
    m_parent.fill('\0');
    m_overrides = MaterialInstanceOverrides{};
    if (!path.empty() && platform::PathExists(path)) (void)Load(path);
    core::Log<"Editor">(LogLevel::Info, "MaterialInstanceEditor: opened '{}'", path.empty() ? std::string("(new)") : path);
}

bool MaterialInstanceEditor::Load(const std::string& path) {
    const std::optional<std::string> text = platform::ReadRegularFile(path);
    if (!text) {
        core::Log<"Editor">(LogLevel::Warning, "MaterialInstance: failed to open '{}' for read", path);
        return false;
    }
    json document = json::parse(*text, nullptr, false);
    if (document.is_discarded()) {
        core::Log<"Editor">(LogLevel::Warning, "MaterialInstance: parse error '{}': not a JSON document", path);
        return false;
    }
    std::string parent;
    if (document.is_object()) {
        if (const auto p = document.find("parent"); p != document.end() && p->is_string()) parent = p->get<std::string>();
    }
    const size_t n = std::min(parent.size(), m_parent.size() - 1);
    m_parent.fill('\0');
    std::memcpy(m_parent.data(), parent.data(), n);
    MaterialInstanceOverrides& o = m_overrides;
    ReadVectorOverride(document, "baseColor", o.baseColor.on, o.baseColor.value.data(), 4);
    ReadFloatOverride(document, "metallic", o.metallic.on, o.metallic.value[0]);
    ReadFloatOverride(document, "roughness", o.roughness.on, o.roughness.value[0]);
    ReadFloatOverride(document, "ao", o.ao.on, o.ao.value[0]);
    ReadVectorOverride(document, "emissive", o.emissive.on, o.emissive.value.data(), 3);
    ReadFloatOverride(document, "transmission", o.transmission.on, o.transmission.value[0]);
    ReadVectorOverride(document, "tiling", o.tiling.on, o.tiling.value.data(), 2);
    ReadFloatOverride(document, "ior", o.ior.on, o.ior.value[0]);
    ReadFloatOverride(document, "clearcoat", o.clearcoat.on, o.clearcoat.value[0]);
    ReadFloatOverride(document, "thinFilmThickness", o.thinFilmThickness.on, o.thinFilmThickness.value[0]);
    ReadFloatOverride(document, "anisotropy", o.anisotropy.on, o.anisotropy.value[0]);
    ReadFloatOverride(document, "subsurface", o.subsurface.on, o.subsurface.value[0]);
    ReadFloatOverride(document, "hair", o.hair.on, o.hair.value[0]);
    ReadFloatOverride(document, "cloth", o.cloth.on, o.cloth.value[0]);
    ReadFloatOverride(document, "eye", o.eye.on, o.eye.value[0]);
    ReadFloatOverride(document, "dispersion", o.dispersion.on, o.dispersion.value[0]);
    m_path = path;
    DeclareReferences();
    return true;
}

void MaterialInstanceEditor::DeclareReferences() const {
    const std::string parent = Parent();
    AssetReferenceGraph::Instance().SetReferences(core::MakeCwdRelativePath(m_path),
                                             parent.empty() ? std::vector<std::string>() : std::vector<std::string>{parent});
}

bool MaterialInstanceEditor::Save(const std::string& path) {
    std::string target = !path.empty() ? path : m_path;
    if (target.empty() && m_saveDialog) target = m_saveDialog("Save Asset", "MyMaterial.matinst");
    if (target.empty()) return false;
    json overrides = json::object();
    for (const Row& row : Rows(m_overrides)) {
        json value;
        if (row.count == 1) {
            value = static_cast<double>(row.value[0]);
        } else {
            value = json::array();
            for (size_t i = 0; i < row.count; ++i) value.push_back(static_cast<double>(row.value[i]));
        }
        overrides[row.key] = json{{"override", *row.on}, {"value", value}};
    }
    const json document{{"parent", Parent()}, {"overrides", overrides}};
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!platform::WriteFileAtomic(target, document.dump(2, ' ', false, json::error_handler_t::replace))) {
        core::Log<"Editor">(LogLevel::Error, "MaterialInstance: failed to open '{}' for write", target);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "MaterialInstance: saved to '{}'", target);
    m_path = target;
    DeclareReferences();
    NotifyAssetFileSaved(target);
    return true;
}

void MaterialInstanceEditor::Apply(core::World& world) {
    if (m_path.empty()) return;
    world.Each<MaterialComponent>([&](EntityID, MaterialComponent& c) {
        if (core::TextOf(c.path) == m_path) c.applied = false;
    });
    rhi::MaterialLibrary::Instance().Invalidate(m_path);
}

void MaterialInstanceEditor::Draw(core::World& world, ui::Gui& gui) {
    if (!m_open) return;
    gui.Begin("##MatInstEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text("Material Instance Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    gui.Text(m_path.empty() ? std::string("(new)") : m_path);
    gui.SameLineAt(gui.displayWidth - 280.0f);
    if (gui.SizedButton("Save", {60.0f, 24.0f})) {
        (void)Save({});
        Apply(world);
    }
    gui.SameLine();
    if (gui.SizedButton("Apply", {60.0f, 24.0f})) Apply(world);
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) m_open = false;
    gui.Separator();
    if (gui.CollapsingHeader("Parent Material")) {
        (void)gui.InputText("Parent##mat", m_parent.data(), static_cast<uint32_t>(m_parent.size()));
        gui.TextDisabled("Instance inherits everything from its parent except checked overrides.");
    }
    if (gui.CollapsingHeader("Parameter Overrides")) {
        for (const Row& row : Rows(m_overrides)) {
            (void)gui.Checkbox(row.label, row.on);
            gui.SameLineAt(220.0f);
            if (!*row.on) {
                gui.TextDisabled("(inherited)");
                continue;
            }
            switch (row.widget) {
                case Widget::Color4: (void)gui.ColorEdit4(row.id, row.value); break;
                case Widget::Color3: (void)gui.ColorEdit3(row.id, row.value); break;
                case Widget::Slider: (void)gui.SliderFloat(row.id, row.value, row.min, row.max); break;
                case Widget::Drag2: (void)gui.DragFloat2(row.id, row.value, 0.01f, row.min, row.max); break;
            }
        }
    }
    gui.End();
}

std::vector<EditorConsoleCommand> MaterialInstanceEditor::ConsoleCommands() {
    const char* usage =
        "usage: editor.matinst open [path] | parent [path] | set <parameter> <values...> | inherit <parameter> | save [path] | close";
    return {{"editor.matinst",
             "Edit the material instance as its editor does: editor.matinst open|parent|set|inherit|save|close.",
             [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 const std::string rest = JoinConsoleWords(args, 1);
                 const std::string& verb = args[0];
                 if (verb == "open") {
                     (void)Open(context, rest, false);
                     return "opened " + (m_path.empty() ? std::string("(new)") : m_path);
                 }
                 if (!m_open) return "the material instance editor is not open";
                 if (verb == "parent") {
                     m_parent.fill('\0');
                     std::memcpy(m_parent.data(), rest.data(), std::min(rest.size(), m_parent.size() - 1));
                     return "parent set";
                 }
                 if (verb == "save") return Save(rest) ? "saved " + m_path : std::string("not saved");
                 if (verb == "close") {
                     m_open = false;
                     return "closed";
                 }
                 if ((verb != "set" && verb != "inherit") || args.size() < 2) return usage;
                 for (const Row& row : Rows(m_overrides)) {
                     if (args[1] != row.key) continue;
                     if (verb == "inherit") {
                         *row.on = false;
                         return "inherited";
                     }
                     if (args.size() != 2 + row.count) return "expected " + std::to_string(row.count) + " value(s)";
                     float values[4] = {};
                     for (size_t i = 0; i < row.count; ++i) {
                         char* end = nullptr;
                         values[i] = std::strtof(args[2 + i].c_str(), &end);
                         if (*end != '\0' || args[2 + i].empty() || !std::isfinite(values[i])) return usage;
                         // The slider's range where the screen has one.
                         if (row.widget == Widget::Slider || row.widget == Widget::Drag2) values[i] = std::clamp(values[i], row.min, row.max);
                     }
                     *row.on = true;
                     std::copy(values, values + row.count, row.value);
                     return "override set";
                 }
                 return "no parameter " + args[1];
             }}};
}

}  // namespace zorv::editor
