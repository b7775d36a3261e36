#pragma once
// Widget files shown as named layers over the game, apart from the screen
// stack: scripts show and hide them by path and poll their button clicks.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "screens/WidgetInstantiation.h"
#include "screens/WidgetTree.h"

namespace zorv::ui {

class WidgetLayer {
public:
    // Image path and a uv rectangle preset to 0, 0, 1, 1 -> texture, 0 when nothing loaded.
    using ImageLoader = std::function<uint64_t(const std::string&, std::array<float, 4>&)>;

    struct Entry {
        WidgetTree tree;
        std::vector<WidgetBinding> bindings;
        std::unordered_map<std::string, std::string> actions;  // button name -> click action
    };

    // True at once when the path is already shown. A file that cannot be read,
    // parsed or built is refused with one warning and changes nothing.
    bool Show(const std::string& path);
    void Hide(const std::string& path);
    // An empty path reloads every shown layer; reloaded layers move to the top.
    void Reload(const std::string& path);
    // A widget file changed on disk: a shown one is read again.
    void OnAssetChanged(const std::string& path);
    void Clear();
    // Re-binds, lays out in 1920 x 1080 and draws every layer, bottom first.
    void Draw(UIDrawContext& ctx);
    // Design units; true when a button of the topmost hit layer took the click.
    bool HandleClick(float x, float y);
    // True once per recorded click of that button or action name.
    bool ConsumeClick(const std::string& name);
    // Inserts an empty slot for an unknown path.
    std::unique_ptr<Entry>& GetEntry(const std::string& path) { return m_entries[path]; }
    void LoadImages(Widget* root);

    void SetImageLoader(ImageLoader loader) { m_imageLoader = std::move(loader); }
    // Scripts set these: past kMaxBindingValues keys a new one is refused, and
    // a value is cut to kMaxBindingValueBytes, with one warning each.
    void SetBindingValue(const std::string& key, std::string value);
    static constexpr size_t kMaxBindingValues = 1024;
    static constexpr size_t kMaxBindingValueBytes = 1024;
    size_t ShownCount() const { return m_order.size(); }
    const std::vector<std::string>& Order() const { return m_order; }

private:
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
    std::vector<std::string> m_order;  // bottom to top
    std::unordered_map<std::string, std::string> m_bindingValues;
    bool m_bindingCountReported = false;
    bool m_bindingCutReported = false;
    std::unordered_set<std::string> m_clicked;
    BindingResolver m_resolver;
    bool m_resolverInstalled = false;
    ImageLoader m_imageLoader;
};

}  // namespace zorv::ui
