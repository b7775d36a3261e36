// CurveEditor: "editor.curve", which makes, edits and saves a document as the
// window does and reports its curves and keys.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/animation/CurveEditor.h"

namespace zorv::editor {

// Builds the single console command "editor.curve" from a list of verbs, most of them lambdas
// defined here. A verb checks its word count first, args[0] being the verb itself, then parses its
// words, works on the same document and selection as the window, and answers with text. Words that
// do not parse get the usage or a "no ..." reply and leave the document as it was. The lambdas
// hold this, so the editor must outlive the commands; they copy the helper lambdas, which are
// locals of this function.
std::vector<EditorConsoleCommand> CurveEditor::ConsoleCommands() {
    auto number = [](const std::string& text, float& out) { return ParseConsoleFloat(text, out); };
    // Curve numbers are parsed as floats, so they must be whole and in range: with two curves "0"
    // and "1" pass, while "1.5", "-1" and "2" are refused. The tests come before the cast because
    // converting an out-of-range float to size_t is undefined.
    auto curveIndex = [this, number](const std::string& text, size_t& out) {
        float f = 0.0f;
        if (!number(text, f) || f < 0.0f || f != std::floor(f) || f >= static_cast<float>(m_document.curves.size())) return false;
        out = static_cast<size_t>(f);
        return true;
    };
    auto type = [this](const AssetEditorVerbCall& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        for (int t = 0; t < 3; ++t)
            if (call.args[1] == kCurveTypeNames[t]) {
                // The position in kCurveTypeNames is taken as the enum value, so the table and
                // CurveType must keep the same order. SetType marks the document dirty itself.
                SetType(static_cast<CurveType>(t));
                return std::string("type ") + kCurveTypeNames[t];
            }
        return "no curve type " + call.args[1];
    };
    auto add = [this](const AssetEditorVerbCall& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        if (!AddCurve()) return "too many curves";
        // Reads the name back from the last curve, which relies on AddCurve appending.
        return "added " + std::string(m_document.curves.back().Name());
    };
    auto name = [this, curveIndex](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        if (call.args.size() < 3) return call.usage;
        if (!curveIndex(call.args[1], c)) return "no curve " + call.args[1];
        m_document.curves[c].SetName(call.Rest(2));
        // SetName acts on the curve alone, so the editor has to be told of the change here. The
        // reply then quotes the stored name, not the typed one.
        MarkDirty();
        return "named " + std::string(m_document.curves[c].Name());
    };
    auto key = [this, curveIndex, number](const AssetEditorVerbCall& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        size_t c = 0;
        if (args.size() < 4 || args.size() > 7) return call.usage;
        if (!curveIndex(args[1], c)) return "no curve " + args[1];
        CurveKey key;
        if (!number(args[2], key.time) || !number(args[3], key.value)) return call.usage;
        if (args.size() >= 5) {
            const auto name = std::find(std::begin(kCurveInterpNames), std::end(kCurveInterpNames), args[4]);
            if (name == std::end(kCurveInterpNames)) return "no interpolation " + args[4];
            // The offset in the name table becomes the enum value, so both must list the
            // interpolations in the same order.
            key.interp = static_cast<CurveInterp>(name - std::begin(kCurveInterpNames));
        }
        // The tangents are optional; a word left out keeps the value CurveKey starts with. All
        // words are parsed before AddKey, so a bad last word adds no key.
        if ((args.size() >= 6 && !number(args[5], key.in)) || (args.size() == 7 && !number(args[6], key.out))) return call.usage;
        // The curve index was checked above, so a refusal here means the key limit.
        if (!AddKey(c, key)) return "too many keys";
        // AddKey has selected the new key, so this is its zero-based place among the keys, and the
        // count includes it: a third key landing last gives "key 2 of 3".
        return "key " + std::to_string(m_selectedKey) + " of " + std::to_string(m_document.curves[c].keys.size());
    };
    auto keys = [this, curveIndex](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        if (call.args.size() != 2) return call.usage;
        if (!curveIndex(call.args[1], c)) return "no curve " + call.args[1];
        // What the graph and the key panel show, for a console user or a script to check.
        std::string text = std::to_string(m_document.curves[c].keys.size()) + " keys";
        // Bounds the reply, not the count in front of it: 40 keys give "40 keys", 32 items and "
        // ...".
        constexpr size_t kListed = 32;
        for (size_t k = 0; k < m_document.curves[c].keys.size() && k < kListed; ++k) {
            const CurveKey& key = m_document.curves[c].keys[k];
            char item[160];
            // The modulo keeps the table lookup in range for any stored interpolation value.
            std::snprintf(item, sizeof(item), "%s(%.3f, %.3f, in %.3f, out %.3f, %s)", k ? " " : ": ", static_cast<double>(key.time),
                          static_cast<double>(key.value), static_cast<double>(key.in), static_cast<double>(key.out),
                          kCurveInterpNames[static_cast<size_t>(key.interp) % 3]);
            text += item;
        }
        if (m_document.curves[c].keys.size() > kListed) text += " ...";
        if (static_cast<size_t>(m_selectedCurve) == c && m_selectedKey >= 0) text += "; selected " + std::to_string(m_selectedKey);
        return text;
    };
    auto eval = [this, curveIndex, number](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        float a = 0.0f;
        if (call.args.size() != 3 || !curveIndex(call.args[1], c) || !number(call.args[2], a)) return call.usage;
        char text[64];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(m_document.curves[c].Evaluate(a)));
        return text;
    };
    AssetEditorVerb close = CloseVerb();
    // Keeps the words and help of CloseVerb but replaces its action, so that extra words get the
    // usage.
    close.run = [this](const AssetEditorVerbCall& call) { return call.args.size() == 1 ? RequestCloseReply() : call.usage; };
    return {VerbCommand({"editor.curve",
                         "Make and save a curve document as the Curve Editor does: editor.curve open|type|add|name|key|keys|eval|save|close.",
                         "the curve editor is not open",
                         {OpenVerb("(new)", [this] { return " (" + std::to_string(m_document.curves.size()) + " curves)"; }),
                          {"type", "Float|Vec3|Color", type},
                          {"add", "", add},
                          {"name", "<curve> <name>", name},
                          {"key", "<curve> <time> <value> [Linear|Constant|Cubic] [in] [out]", key},
                          {"keys", "<curve>", keys},
                          {"eval", "<curve> <time>", eval},
                          SaveVerb(),
                          std::move(close)}})};
}

}  // namespace zorv::editor
