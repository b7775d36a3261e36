// EditorApp: what a person reads on screen, as console commands: the texts of
// the last frame drawn and the words in it no one could read.

#include "editor/shell/app/EditorApp.h"

#include "ui/Gui.h"
#include "ui/TextOverlapCheck.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

// Both commands read the draw list of m_drawnGui, so they answer for the last frame drawn and not
// for the state the editor has reached since.
std::vector<EditorConsoleCommand> EditorApp::ReadingCommands() {
    std::vector<EditorConsoleCommand> commands;
    // Such as the frame-rate figures.
    commands.push_back({"editor.drawn", "The texts the last drawn frame shows that contain the words: editor.drawn <text>.",
                        [this](EditorContext&, const Args& args) -> std::string {
                            if (args.empty()) return "usage: editor.drawn <text>";
                            std::string wanted;
                            // The words are joined by single spaces into one phrase to look for,
                            // so "editor.drawn Build All" looks for "Build All" and not for either
                            // word.
                            for (const std::string& word : args) wanted += (wanted.empty() ? "" : " ") + word;
                            if (!m_drawnGui) return "nothing drawn yet";
                            // A wrapped text is read whole, as a person reads its lines.
                            std::vector<std::string> texts;
                            for (const ui::DrawCommand& command : m_drawnGui->drawList.commands) {
                                // As<TextCmd> is valid only for a text command, so the kind is
                                // tested first.
                                if (command.Kind() != ui::DrawCommandKind::Text) continue;
                                const ui::TextCmd& text = command.As<ui::TextCmd>();
                                // A piece that continues the text before it is added to that
                                // entry, with JoinsAfter giving what belongs between them. A
                                // phrase broken over two lines is then still found. The test for
                                // an empty list guards back(), which needs an entry.
                                if (text.joins != 0 && !texts.empty())
                                    texts.back() += ui::JoinsAfter(text) + text.text;
                                else
                                    texts.push_back(text.text);
                            }
                            std::string found;
                            // Matches any part of a text, with upper and lower case kept apart,
                            // and returns the whole text: "Nav" finds "Build Navigation", "nav"
                            // does not.
                            for (const std::string& text : texts)
                                if (text.find(wanted) != std::string::npos) found += (found.empty() ? "" : "; ") + text;
                            return found.empty() ? "no drawn text contains " + wanted : found;
                        }});
    // Text over text, cut by its widget, past the edge.
    commands.push_back({"editor.textclash", "Text the last drawn frame shows over other text, outside its widget or past the window.",
                        [this](EditorContext&, const Args&) -> std::string {
                            // The font is dereferenced for the check below, so a gui without one
                            // counts as nothing drawn.
                            if (!m_drawnGui || m_drawnGui->font == nullptr) return "nothing drawn yet";
                            const ui::Gui& gui = *m_drawnGui;
                            // The rectangle is the whole window, from the origin to the display
                            // size, against which text past the edge is judged.
                            const std::vector<ui::TextClashFinding> found =
                                ui::FindTextClashes(gui.drawList, *gui.font, {0.0f, 0.0f, gui.displayWidth, gui.displayHeight});
                            if (found.empty()) return std::string("no text clashes");
                            std::string reply = std::to_string(found.size()) + " text clash(es): ";
                            // The count in front is the full one, but at most 40 findings are
                            // described: with 55 found the reply says 55 and lists the first 40.
                            for (size_t i = 0; i < found.size() && i < 40; ++i) reply += (i ? "; " : "") + ui::DescribeTextClash(found[i]);
                            return reply;
                        }});
    return commands;
}

}  // namespace zorv::editor
