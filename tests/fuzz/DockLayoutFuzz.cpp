// Editor dock layouts (editor_dock_layout.json): a layout the dock space
// accepts is a tree its edits keep whole, and written back it reads again to
// the same document.
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "ui/DockSpace.h"

namespace {

void CollectPanels(const zorv::ui::DockNode* node, std::vector<std::string>& out) {
    if (!node) return;
    for (const std::string& panel : node->panels) out.push_back(panel);
    CollectPanels(node->child0.get(), out);
    CollectPanels(node->child1.get(), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorv::ui::DockSpace dock;
    if (!dock.LoadLayout(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    const std::string written = dock.SaveLayout();
    zorv::ui::DockSpace again;
    if (!again.LoadLayout(written)) zorv::fuzz::Broken("a dock layout written back does not read");
    if (again.SaveLayout() != written) zorv::fuzz::Broken("a dock layout written back reads differently");

    // The edits the editor makes on a loaded layout.
    std::vector<std::string> panels;
    CollectPanels(dock.root.get(), panels);
    for (const std::string& panel : panels) {
        if (!dock.HasPanel(panel)) zorv::fuzz::Broken("a loaded panel is not found");
        (void)dock.ActivatePanel(panel);
    }
    if (!panels.empty()) {
        dock.SplitPanel(panels.front(), 1, "fuzz.split", 0.7f);
        dock.AddPanel(panels.back(), "fuzz.tab");
        if (!dock.HasPanel("fuzz.split") || !dock.HasPanel("fuzz.tab")) zorv::fuzz::Broken("an added panel is lost");
        dock.RemovePanel(panels.front());
    }
    zorv::ui::DockSpace edited;
    if (!edited.LoadLayout(dock.SaveLayout())) zorv::fuzz::Broken("an edited dock layout does not read");
    return 0;
}
