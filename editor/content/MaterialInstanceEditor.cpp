#include "editor/content/MaterialInstanceEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetReferenceGraph.h"
#include "editor/content/LoggedJsonFile.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "editor/content/MaterialOverrideReader.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {

void MaterialInstanceEditor::Draw(EditorContext& context, ui::Gui& gui) {
    m_world = context.World();
    AssetEditorScreen::Draw(context, gui);
}

void MaterialInstanceEditor::Draw(ui::Gui& gui) {
    if (m_world) Draw(*m_world, gui);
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

void CopyParent(const std::string& text, std::array<char, 256>& parent) {
    parent.fill('\0');
    std::memcpy(parent.data(), text.data(), std::min(text.size(), parent.size() - 1));
}

}  // namespace

void ReadOverride(const json& document, const char* name, bool& flag, float* value, size_t count, std::vector<std::string>* skipped) {
    const auto skip = [&](const std::string& what) {
        if (skipped) skipped->push_back(what);
    };
    if (document.is_object()) {
        if (const auto overrides = document.find("overrides"); overrides != document.end() && overrides->is_object()) {
            if (const auto e = overrides->find(name); e != overrides->end() && !e->is_object()) skip(name);
        }
    }
    const json* entry = OverrideEntry(document, name);
    if (!entry) return;
    flag = OverrideFlag(*entry);
    if (const auto f = entry->find("override"); f != entry->end() && !f->is_boolean()) skip(std::string(name) + ".override");
    const auto v = entry->find("value");
    if (v == entry->end()) return;
    if (count == 2) {
        bool fits = v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number();
        if (!fits) skip(std::string(name) + ".value");
        ReadOverridePair(document, name, &flag, value);
        return;
    }
    if (count == 1) {
        if (v->is_number()) value[0] = core::JsonToFloat(*v);
        else skip(std::string(name) + ".value");
        return;
    }
    bool fits = v->is_array() && v->size() == count;
    for (size_t i = 0; fits && i < count; ++i) fits = (*v)[i].is_number();
    if (!fits) {
        skip(std::string(name) + ".value");
        return;
    }
    for (size_t i = 0; i < count; ++i) value[i] = core::JsonToFloat((*v)[i]);
}


std::string MaterialInstanceEditor::Parent() const { return std::string(m_parent.data(), strnlen(m_parent.data(), m_parent.size())); }

void MaterialInstanceEditor::NewDocument() {
    m_parent.fill('\0');
    m_overrides = MaterialInstanceOverrides{};
}

void MaterialInstanceEditor::OnOpened() {
    // Only a read instance names a parent; a new one at a missing file has no references yet.
    if (!Path().empty() && platform::PathExists(Path())) DeclareReferences();
    core::Log<"Editor">(LogLevel::Info, "MaterialInstanceEditor: opened '{}'",
                        Path().empty() ? std::string("(new)") : core::LoggedName(Path()));
}

bool MaterialInstanceEditor::Deserialize(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::vector<std::string> skipped;
    std::string parent;
    if (const auto p = document.find("parent"); p != document.end()) {
        if (p->is_string()) parent = p->get<std::string>();
        else skipped.emplace_back("parent");
    }
    if (const auto o = document.find("overrides"); o != document.end() && !o->is_object()) skipped.emplace_back("overrides");
    MaterialInstanceOverrides overrides;
    for (const Row& row : Rows(overrides)) ReadOverride(document, row.key, *row.on, row.value, row.count, &skipped);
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

void MaterialInstanceEditor::DeclareReferences() const {
    const std::string parent = Parent();
    AssetReferenceGraph::Instance().SetReferences(core::MakeCwdRelativePath(Path()),
                                             parent.empty() ? std::vector<std::string>() : std::vector<std::string>{parent});
}

json MaterialInstanceEditor::Serialize() const {
    MaterialInstanceOverrides record = m_overrides;
    json overrides = json::object();
    for (const Row& row : Rows(record)) {
        json value;
        if (row.count == 1) {
            value = static_cast<double>(row.value[0]);
        } else {
            value = json::array();
            for (size_t i = 0; i < row.count; ++i) value.push_back(static_cast<double>(row.value[i]));
        }
        overrides[row.key] = json{{"override", *row.on}, {"value", value}};
    }
    return json{{"parent", Parent()}, {"overrides", overrides}};
}

bool MaterialInstanceEditor::Save(const std::string& path) {
    const std::string target =
        ChooseAssetSavePath(path, Path(), "Material Instance", "*.matinst;*.json", "MyMaterial.matinst");
    return !target.empty() && SaveToFile(target);
}

void MaterialInstanceEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "MaterialInstance: saved to '{}'", core::LoggedName(Path()));
    DeclareReferences();
}

void MaterialInstanceEditor::ApplyToScene(core::World& world) {
    if (Path().empty()) return;
    world.Each<MaterialComponent>([&](EntityID, MaterialComponent& c) {
        if (core::TextOf(c.path) == Path()) c.applied = false;
    });
    rhi::MaterialLibrary::Instance().Invalidate(Path());
}

void MaterialInstanceEditor::Draw(core::World& world, ui::Gui& gui) {
    if (!IsOpen()) return;
    gui.Begin("##MatInstEditor", {0.0f, 0.0f, gui.displayWidth, gui.displayHeight}, 1 | 2);
    gui.Text("Material Instance Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    // A long path gives up its middle to the buttons, not drawn under them.
    const float buttonsX = HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth - 280.0f, 0.0f,
                                          {{"Save", 60.0f}, {"Apply", 60.0f}, {"Close", 60.0f}});
    const float pathRoom = buttonsX - (gui.lastItemRect.x + gui.lastItemRect.w - gui.GetWindowPos().x) - 2.0f * gui.style.sameLineSpacing;
    gui.Text(ui::ElideMiddle(gui, Path().empty() ? std::string("(new)") : Path(), 0, pathRoom));
    gui.SameLineAt(buttonsX);
    if (HeaderButton(gui, "Save", 60.0f, 24.0f)) {
        (void)Save({});
        ApplyToScene(world);
    }
    gui.SameLine();
    if (HeaderButton(gui, "Apply", 60.0f, 24.0f)) ApplyToScene(world);
    gui.SameLine();
    // With unsaved changes the frame asks first; the rest of the frame is drawn either way.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) (void)RequestClose();
    gui.Separator();
    bool edited = false;
    if (gui.CollapsingHeader("Parent Material")) {
        edited |= gui.InputText("Parent##mat", m_parent.data(), static_cast<uint32_t>(m_parent.size()));
        gui.TextDisabled("Instance inherits everything from its parent except checked overrides.");
    }
    if (gui.CollapsingHeader("Parameter Overrides")) {
        for (const Row& row : Rows(m_overrides)) {
            edited |= gui.Checkbox(row.label, row.on);
            gui.SameLineAt(220.0f);
            if (!*row.on) {
                gui.TextDisabled("(inherited)");
                continue;
            }
            // To the window's right edge: a full row from x = 220 would run off it, and the slider's top end with it.
            gui.SetNextItemWidth(-1.0f);
            switch (row.widget) {
                case Widget::Color4: edited |= gui.ColorEdit4(row.id, row.value); break;
                case Widget::Color3: edited |= gui.ColorEdit3(row.id, row.value); break;
                case Widget::Slider: edited |= gui.SliderFloat(row.id, row.value, row.min, row.max); break;
                case Widget::Drag2: edited |= gui.DragFloat2(row.id, row.value, 0.01f, row.min, row.max); break;
            }
        }
    }
    if (edited) MarkDirty();
    gui.End();
}

std::string MaterialInstanceEditor::Describe() {
    std::string text = "parent '" + Parent() + "'; overrides:";
    size_t on = 0;
    for (const Row& row : Rows(m_overrides)) {
        if (!*row.on) continue;
        ++on;
        text += " " + std::string(row.key);
        for (size_t i = 0; i < row.count; ++i) {
            char number[32];
            std::snprintf(number, sizeof(number), " %g", static_cast<double>(row.value[i]));
            text += number;
        }
        text += ";";
    }
    if (on == 0) text += " none";
    return text;
}

std::vector<EditorConsoleCommand> MaterialInstanceEditor::ConsoleCommands() {
    auto parent = [this](const AssetEditorVerbCall& call) {
        CopyParent(call.Rest(), m_parent);
        MarkDirty();
        return std::string("parent set");
    };
    // As the window's Save: the scene then reads the written file.
    auto save = [this](EditorContext& context, const std::string& path) {
        if (!Save(path)) return false;
        if (core::World* world = context.World()) ApplyToScene(*world);
        return true;
    };
    auto apply = [this](const AssetEditorVerbCall& call) -> std::string {
        if (Path().empty()) return "not applied: the instance has no file yet";
        if (core::World* world = call.context.World()) ApplyToScene(*world);
        return "applied " + Path();
    };
    // set and inherit name a parameter of the rows the window shows.
    auto row = [this](const AssetEditorVerbCall& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        const std::string& verb = args[0];
        if (args.size() < 2) return call.usage;
        for (const Row& row : Rows(m_overrides)) {
            if (args[1] != row.key) continue;
            if (verb == "inherit") {
                *row.on = false;
                MarkDirty();
                return "inherited";
            }
            if (args.size() != 2 + row.count) return "expected " + std::to_string(row.count) + " value(s)";
            float values[4] = {};
            for (size_t i = 0; i < row.count; ++i) {
                char* end = nullptr;
                values[i] = std::strtof(args[2 + i].c_str(), &end);
                if (*end != '\0' || args[2 + i].empty() || !std::isfinite(values[i])) return call.usage;
                // The slider's range where the screen has one.
                if (row.widget == Widget::Slider || row.widget == Widget::Drag2) values[i] = std::clamp(values[i], row.min, row.max);
            }
            *row.on = true;
            std::copy(values, values + row.count, row.value);
            MarkDirty();
            return "override set";
        }
        return "no parameter " + args[1];
    };
    return {VerbCommand({"editor.matinst",
                         "Edit the material instance as its editor does: editor.matinst open|parent|set|inherit|save|close.",
                         "the material instance editor is not open",
                         {OpenVerb("(new)"), {"parent", "[path]", parent}, {"set", "<parameter> <values...>", row},
                          {"inherit", "<parameter>", row}, {"show", "", [this](const AssetEditorVerbCall&) { return Describe(); }},
                          SaveVerb("not saved", save), {"apply", "", apply}, CloseVerb()}})};
}

}  // namespace zorv::editor
