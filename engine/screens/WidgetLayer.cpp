/*
 * Shows widget files over each other and turns clicks on their buttons into names that can be
 * polled. Show reads and checks a file, builds its tree and stores it in m_entries, while m_order
 * keeps the paths from bottom to top. Draw goes through that order forwards, refreshing bindings
 * from m_bindingValues before layout, and HandleClick goes through it backwards. Clicked names
 * collect in m_clicked until ConsumeClick or Clear removes them. m_entries and m_order describe
 * the same set of paths and have to be changed together.
 */
#include "screens/WidgetLayer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"

namespace zorv::ui {

using core::LogLevel;

bool WidgetLayer::Show(const std::string& path) {
    // A path already shown counts as success and is neither read again nor moved to the top.
    // count() is asked first because operator[] would add an empty entry for an unknown path.
    if (m_entries.count(path) && m_entries[path]) return true;
    if (std::string why; !asset::VirtualFileSystem::Get().Exists(path, &why)) {
        core::Log<"Asset">(LogLevel::Warning, "Widget {}: {}", core::LoggedName(path), why);
        return false;
    }
    std::string cause;
    const std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(path, kWidgetDocumentBounds.maxBytes, &cause);
    if (!bytes) {
        core::Log<"Asset">(LogLevel::Warning, "Widget {}: {}", path, cause.empty() ? std::string("cannot be read") : cause);
        return false;
    }
    // Counted and measured before anything is built: a small file of many tiny
    // values must not grow into gigabytes of document before the reader's own bounds.
    const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*bytes, kWidgetDocumentBounds, &cause);
    if (!parsed || !parsed->is_object()) {
        // Broken syntax and valid JSON that is not an object get the same message. Excess depth is
        // reworded in widget levels, and other causes keep the parser's text.
        if (parsed || core::IsJsonSyntaxError(cause)) cause = "not a widget file";
        else if (core::IsJsonTooDeep(cause))
            cause = "widgets nested deeper than " + std::to_string(kMaxWidgetFileDepth) + " levels";
        core::Log<"Asset">(LogLevel::Warning, "Widget {}: {}", path, cause);
        return false;
    }
    const nlohmann::json& document = *parsed;
    std::string error;
    std::optional<WidgetAsset> asset = WidgetAsset::FromJson(document, &error);
    if (!asset) {
        // A field of the wrong type: the file is refused, never half built.
        core::Log<"Asset">(LogLevel::Warning, "Widget {}: {}", path, error);
        return false;
    }
    InstantiatedWidget built = InstantiateWidget(*asset);
    // Reached when the file has no "root" or when the root's kind is unknown.
    if (!built.root) {
        core::Log<"Asset">(LogLevel::Warning, "Widget {}: it has no root widget", path);
        return false;
    }
    // The entry is completed before m_entries and m_order are touched, so the refusals above leave
    // the layer as it was.
    auto entry = std::make_unique<Entry>();
    entry->bindings = std::move(built.bindings);
    // The actions are gathered from the description because the runtime button is not given its
    // action. If two sibling buttons share a name, the first one's action stays: the stack visits
    // later siblings first, and each visit overwrites the one before.
    std::vector<const WidgetDesc*> stack{asset->root.get()};
    while (!stack.empty()) {
        const WidgetDesc* d = stack.back();
        stack.pop_back();
        if (d->kind == 6 && !d->buttonOnClickAction.empty()) entry->actions[d->name] = d->buttonOnClickAction;
        for (const auto& child : d->children) {
            if (child) stack.push_back(child.get());
        }
    }
    // Has to come before the move below, which leaves built.root null. The nodes keep their
    // addresses in the move, so the bindings still point at them.
    LoadImages(built.root.get());
    entry->tree.SetRoot(std::move(built.root));
    m_entries[path] = std::move(entry);
    m_order.push_back(path);
    return true;
}

// Without an image loader the images are left as they were built. The walk uses its own stack
// instead of recursion.
void WidgetLayer::LoadImages(Widget* root) {
    if (!root || !m_imageLoader) return;
    std::vector<Widget*> stack{root};
    while (!stack.empty()) {
        Widget* w = stack.back();
        stack.pop_back();
        if (ImageWidget* image = w->AsImage(); image && !image->imageTexturePath.empty()) {
            std::array<float, 4> uv{0.0f, 0.0f, 1.0f, 1.0f};
            const uint64_t texture = m_imageLoader(image->imageTexturePath, uv);
            // Zero means the loader failed; the image then keeps its texture and uvRect, and the
            // rest of the tree still loads.
            if (texture != 0) {
                image->texture = texture;
                image->uvRect = uv;
            } else {
                core::Log<"Asset">(LogLevel::Warning, "Widget image {} did not load", image->imageTexturePath);
            }
        }
        for (const auto& child : w->children) stack.push_back(child.get());
    }
}

// A path that is not shown changes nothing. Clicks already recorded stay in m_clicked.
void WidgetLayer::Hide(const std::string& path) {
    m_entries.erase(path);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), path), m_order.end());
}

void WidgetLayer::Reload(const std::string& path) {
    // The paths are copied first because Hide and Show both change m_order. An empty path selects
    // every shown file.
    std::vector<std::string> paths;
    for (const std::string& p : m_order) {
        if (path.empty() || p == path) paths.push_back(p);
    }
    for (const std::string& p : paths) {
        // Show returns at once for a path that is still shown, so the old entry must go first.
        Hide(p);
        (void)Show(p);
    }
}

void WidgetLayer::OnAssetChanged(const std::string& path) {
    // Only paths in m_order get through, which also keeps an empty path from reaching Reload,
    // where it would mean all files.
    if (std::find(m_order.begin(), m_order.end(), path) != m_order.end()) Reload(path);
}

void WidgetLayer::SetBindingValue(const std::string& key, std::string value) {
    auto it = m_bindingValues.find(key);
    if (it == m_bindingValues.end()) {
        // The limits on count and key length apply to new keys only; a known key can still be
        // updated when the table is full. The refusal is logged once.
        if (m_bindingValues.size() >= kMaxBindingValues || key.size() > kMaxBindingValueBytes) {
            if (!m_bindingCountReported)
                core::Log<"App">(LogLevel::Warning, "Widget values: a new key refused ({} keys of up to {} bytes kept)",
                                kMaxBindingValues, kMaxBindingValueBytes);
            m_bindingCountReported = true;
            return;
        }
        it = m_bindingValues.emplace(key, std::string()).first;
    }
    if (value.size() > kMaxBindingValueBytes) {
        // The cut must not split a UTF-8 character. While the first dropped byte is a continuation
        // byte, the cut moves back: with a limit of 4, "abc€" has one at index 4, so the cut moves
        // to 3 and leaves "abc".
        size_t end = kMaxBindingValueBytes;
        while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
        value.resize(end);
        if (!m_bindingCutReported)
            core::Log<"App">(LogLevel::Warning, "Widget values: values longer than {} bytes are cut", kMaxBindingValueBytes);
        m_bindingCutReported = true;
    }
    it->second = std::move(value);
}

// Binding values are kept, so files shown later still find them.
void WidgetLayer::Clear() {
    m_entries.clear();
    m_order.clear();
    m_clicked.clear();
}

void WidgetLayer::Draw(UIDrawContext& ctx) {
    if (m_order.empty()) return;
    if (!m_resolverInstalled) {
        // The lambda holds `this`, so the layer must stay at its address once it has drawn. An
        // unknown key resolves to an empty string.
        m_resolver = [this](std::string_view key) {
            const auto it = m_bindingValues.find(std::string(key));
            return it == m_bindingValues.end() ? std::string() : it->second;
        };
        m_resolverInstalled = true;
    }
    for (const std::string& path : m_order) {
        const auto it = m_entries.find(path);
        if (it == m_entries.end() || !it->second) continue;
        Entry& entry = *it->second;
        // Bindings come before layout so that a changed text is measured and drawn in the same
        // frame.
        ApplyBindings(entry.bindings, m_resolver);
        entry.tree.Layout(1920.0f, 1080.0f);
        entry.tree.Draw(ctx);
    }
}

bool WidgetLayer::HandleClick(float x, float y) {
    // Starts with the last path, which is drawn on top.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const auto found = m_entries.find(*it);
        if (found == m_entries.end() || !found->second) continue;
        Entry& entry = *found->second;
        Widget* hit = entry.tree.HitTest(x, y);
        if (!hit) continue;
        ButtonWidget* button = hit->AsButton();
        // The topmost tree with a hit ends the search. If the widget hit is no button, the click
        // is reported as unhandled and trees below are not tried.
        if (!button) return false;
        // The button's name and its action text are both recorded, so ConsumeClick can ask for
        // either. This happens before Click, so whatever Click runs already finds them.
        m_clicked.insert(button->name);
        if (const auto action = entry.actions.find(button->name); action != entry.actions.end())
            m_clicked.insert(action->second);
        button->Click();
        return true;
    }
    return false;
}

// Removes the name as it reports it: several clicks between two calls count as one, and a second
// call returns false until the next click.
bool WidgetLayer::ConsumeClick(const std::string& name) { return m_clicked.erase(name) > 0; }

}  // namespace zorv::ui
