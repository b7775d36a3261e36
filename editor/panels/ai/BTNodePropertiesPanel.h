#pragma once
// The behaviour-tree editor's properties column: the selected node's kind and
// the widgets of its parameters. Every edit marks the document changed, once
// per frame. Holds no state of its own; main thread only.

#include <string>

namespace zorv::ui {
class Gui;
struct Rect;
}  // namespace zorv::ui

namespace zorv::editor {

class BehaviorTreeEditor;

class BTNodePropertiesPanel {
public:
    // Bytes of the message field, and of every other text field, terminator included.
    static constexpr unsigned kMessageBytes = 256;
    static constexpr unsigned kFieldBytes = 128;

    // The column at `rect` for the editor's selected node.
    static void Draw(BehaviorTreeEditor& editor, ui::Gui& gui, const ui::Rect& rect);
    // What the column shows, one line: "Type: Wait; Duration (s) = 1.5".
    static std::string Describe(BehaviorTreeEditor& editor);
    // Sets the field the column labels `label` as its widget would (the slider's
    // range, the field's length); the reply says what was stored or why not.
    static std::string SetField(BehaviorTreeEditor& editor, const std::string& label, const std::string& value);
};

}  // namespace zorv::editor
