#pragma once
// Where no file dialog can be shown (no desktop portal, no dialog program, no
// display), a path is typed instead: a modal that says why, a field that has
// the keyboard from the moment it is asked for, the folder's entries to pick
// from, Cancel and the request's button. The editor draws the one prompt over
// whatever is in front (FileDialog's AskForPath opens it).

#include <array>
#include <string>
#include <vector>

#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class TypedPathPrompt {
public:
    // At most this many entries of a folder are listed.
    static constexpr std::size_t kListedEntries = 200;

    // Asks for the path `request` wanted, the field empty; `why` says what kept
    // the dialog away. An earlier question still open is dropped.
    void Ask(const FileDialogRequest& request, std::string why, PathUse use);
    // While asking: the modal. Once a path is taken (the button, Enter, a
    // double-click on an entry) the modal closes and the path goes to `use`,
    // made absolute.
    void Draw(ui::Gui& gui);
    // Drops the question without an answer.
    void Close();
    bool IsAsking() const { return m_open; }
    const std::string& Title() const { return m_request.title; }
    // The button that takes the path: Save, Choose or Open.
    std::string Action() const;
    // The first line of the modal.
    std::string Message() const;

private:
    // The folder whose entries are listed for what is typed so far.
    std::string ListedFolder() const;
    bool Matches(const platform::FolderEntry& entry) const;
    void DrawEntries(ui::Gui& gui, std::string& taken);
    // `inPopup`: the modal is drawn now and closes with the answer.
    void Take(std::string path, ui::Gui* inPopup);

    bool m_open = false;
    bool m_wasShown = false;
    bool m_focus = false;
    bool m_openForTyping = false;  // asked since the last Draw: the keyboard goes to the field
    FileDialogRequest m_request;
    std::string m_why;
    PathUse m_use;
    std::array<char, 1024> m_buffer{};
    std::string m_listedFolder;
    bool m_listed = false;
    bool m_more = false;
    std::vector<platform::FolderEntry> m_entries;
};

}  // namespace zorv::editor
