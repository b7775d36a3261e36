/*
 * Builds live widgets from WidgetDesc records and later feeds changing values into them.
 * CreateWidgetFromDesc makes a node, copies the common fields, records its bindings and then
 * recurses into its children. ApplyBindings goes through the recorded list, expands each template
 * with the resolver and sets the result on the widget. The bindings hold plain pointers into the
 * built tree, so they may be applied only while that tree lives.
 */
#include "screens/WidgetInstantiation.h"

#include <cerrno>
#include <cstdlib>

#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::ui {

namespace {

// Picks the class for each kind and fills in that kind's own fields; the caller sets the common
// ones. ApplyOne casts widgets by the same kind codes without a check, so the class made for kind
// 3, 4, 7, 8 or 9 must stay in step with the cast there.
std::unique_ptr<Widget> MakeNode(const WidgetDesc& d) {
    switch (d.kind) {
        case 0: {
            auto w = std::make_unique<PanelWidget>(d.name);
            w->panelBg = d.panelBg;
            w->panelBorder = d.panelBorder;
            w->panelBorderThickness = d.panelBorderThickness;
            return w;
        }
        case 1: {
            auto w = std::make_unique<BoxWidget>(d.boxDirection, d.name);
            w->boxSpacing = d.boxSpacing;
            return w;
        }
        case 2: {
            // A description built in code can hold a negative count, and casting -1 directly would
            // ask for 4294967295 columns.
            auto w = std::make_unique<GridWidget>(static_cast<uint32_t>(d.gridColumns < 0 ? 0 : d.gridColumns),
                                                  d.name);
            w->SetSpacing(d.gridHSpacing, d.gridVSpacing);
            return w;
        }
        case 3: {
            auto w = std::make_unique<TextWidget>(d.text, d.name);
            w->textFontSize = d.textFontSize;
            w->textColor = d.textColor;
            return w;
        }
        case 4: {
            auto w = std::make_unique<ProgressBarWidget>(d.name);
            w->SetValue(d.progressValue);
            w->progressBarColor = d.progressBarColor;
            w->progressBgColor = d.progressBgColor;
            return w;
        }
        case 5: {
            auto w = std::make_unique<ImageWidget>(d.name);
            w->SetTint(d.imageTint);
            // Only the path is set here; WidgetLayer::LoadImages fills in the texture and its uv
            // rectangle afterwards.
            w->SetTexturePath(d.imageTexturePath);
            return w;
        }
        case 6:
            // The click action stays with the file's owner, looked up by the button's name.
            return std::make_unique<ButtonWidget>(d.buttonText, d.name);
        case 7: {
            auto w = std::make_unique<CheckboxWidget>(d.checkboxLabel, d.name);
            w->SetChecked(d.checkboxChecked);
            return w;
        }
        case 8: {
            auto w = std::make_unique<SliderWidget>(d.sliderLabel, d.sliderMin, d.sliderMax, d.name);
            w->SetValue(d.sliderValue);
            return w;
        }
        case 9: {
            auto w = std::make_unique<TextInputWidget>(d.textInputLabel, d.name);
            // The length limit is set before the text, so it is already in place when SetText
            // runs.
            w->textInputMaxLength = d.textInputMaxLength;
            w->SetText(d.textInputValue);
            return w;
        }
        default:
            return nullptr;
    }
}

// strtof over the whole string; trailing characters are ignored.
bool ParseNumber(const std::string& s, float& out) {
    if (s.empty()) return false;
    // strtof sets errno on a range error but does not clear it, so a value left by an earlier call
    // would be mistaken for a failure.
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // "abc" consumes nothing and "1e50" does not fit a float; both are refused with `out`
    // unchanged, while "75%" gives 75.
    if (end == s.c_str() || errno == ERANGE) return false;
    out = v;
    return true;
}

// The pointer leads into the binding's own map and is valid as long as that map is not changed.
const std::string* Property(const WidgetBinding& b, const char* name) {
    const auto it = b.properties.find(name);
    return it == b.properties.end() ? nullptr : &it->second;
}

// Each kind takes one property, and other property names are ignored. Text is replaced even by an
// empty expansion, while a progress bar or slider keeps its last value when the expansion is not a
// number.
void ApplyOne(const WidgetBinding& b, const BindingResolver& resolver) {
    if (!b.widget) return;
    switch (b.kind) {
        case 3:
            if (const std::string* t = Property(b, "text"))
                static_cast<TextWidget*>(b.widget)->text = ExpandBindingTemplate(*t, resolver);
            break;
        case 4:
            if (const std::string* t = Property(b, "value")) {
                float v = 0.0f;
                if (ParseNumber(ExpandBindingTemplate(*t, resolver), v))
                    static_cast<ProgressBarWidget*>(b.widget)->SetValue(v);
            }
            break;
        case 7:
            if (const std::string* t = Property(b, "checked")) {
                const std::string s = ExpandBindingTemplate(*t, resolver);
                // The comparison is exact, without trimming. Anything else, including the empty
                // string of an unknown key, clears the check mark.
                static_cast<CheckboxWidget*>(b.widget)->SetChecked(s == "1" || s == "true" || s == "True" ||
                                                                   s == "TRUE");
            }
            break;
        case 8:
            if (const std::string* t = Property(b, "value")) {
                float v = 0.0f;
                if (ParseNumber(ExpandBindingTemplate(*t, resolver), v))
                    static_cast<SliderWidget*>(b.widget)->SetValue(v);
            }
            break;
        case 9:
            if (const std::string* t = Property(b, "text"))
                static_cast<TextInputWidget*>(b.widget)->SetText(ExpandBindingTemplate(*t, resolver));
            break;
        default:
            break;
    }
}

// Strips spaces and tabs only and returns a view into the same text, which is empty if nothing
// else was there.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::unique_ptr<Widget> CreateWidgetFromDesc(const WidgetDesc& desc, std::vector<WidgetBinding>& bindings) {
    std::unique_ptr<Widget> node = MakeNode(desc);
    if (!node) return nullptr;
    node->bounds = {desc.bounds[0], desc.bounds[1], desc.bounds[2], desc.bounds[3]};
    node->padding = {desc.padding[0], desc.padding[1], desc.padding[2], desc.padding[3]};
    node->margin = {desc.margin[0], desc.margin[1], desc.margin[2], desc.margin[3]};
    node->anchor = desc.anchor;
    node->visibility = desc.visibility;
    // Recorded before the children, which gives the list its parent-first order. The pointer
    // survives the return and AddChild, since moving a unique_ptr does not move the node.
    if (!desc.bindings.empty()) bindings.push_back({node.get(), desc.kind, desc.bindings});
    for (const auto& child : desc.children) {
        // An unknown kind gives null here, which AddChild ignores, so its siblings are still
        // built.
        if (child) (void)node->AddChild(CreateWidgetFromDesc(*child, bindings));
    }
    return node;
}

InstantiatedWidget InstantiateWidget(const WidgetAsset& asset) {
    InstantiatedWidget out;
    if (!asset.root) return out;
    out.root = CreateWidgetFromDesc(*asset.root, out.bindings);
    // Bindings are not handed out without the tree they point into.
    if (!out.root) out.bindings.clear();
    return out;
}

void ApplyBindings(const std::vector<WidgetBinding>& bindings, const BindingResolver& resolver) {
    for (const WidgetBinding& b : bindings) ApplyOne(b, resolver);
}

// With hp resolving to 75, "HP {{ hp }}/100" finds the markers at 3 and 9, looks up "hp",
// continues at 11 and gives "HP 75/100". Resolved values are not scanned again, so markers inside
// them stay as text.
std::string ExpandBindingTemplate(std::string_view text, const BindingResolver& resolver) {
    std::string out;
    size_t pos = 0;
    // pos never passes the end of the text, so the unsigned subtraction cannot wrap. Fewer than
    // two characters cannot hold a marker.
    while (text.size() - pos >= 2) {
        const size_t open = text.find("{{", pos);
        if (open == std::string_view::npos) break;
        const size_t close = text.find("}}", open + 2);
        // An opening marker without a closing one is kept as literal text by the final append.
        if (close == std::string_view::npos) break;
        out.append(text.substr(pos, open - pos));
        if (resolver) out += resolver(Trim(text.substr(open + 2, close - open - 2)));
        pos = close + 2;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace zorv::ui
