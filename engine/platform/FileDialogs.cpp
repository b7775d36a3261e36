#include "platform/FileDialogs.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_events.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_timer.h>

#include "platform/FileSystem.h"
#include "platform/private/X11ErrorFilter.h"

namespace zorv::platform {

namespace {

// SDL takes extensions without the wildcard: "*.take;*.json" -> "take;json",
// and "*" or "*.*" for all files.
std::string ToSdlPattern(const std::string& pattern) {
    std::string out;
    std::size_t start = 0;
    while (start <= pattern.size()) {
        std::size_t end = pattern.find(';', start);
        if (end == std::string::npos) end = pattern.size();
        std::string part = pattern.substr(start, end - start);
        while (!part.empty() && part.front() == ' ') part.erase(0, 1);
        while (!part.empty() && part.back() == ' ') part.pop_back();
        if (part == "*.*") part = "*";
        else if (part.rfind("*.", 0) == 0) part.erase(0, 2);
        else if (part.rfind('.', 0) == 0) part.erase(0, 1);
        if (part == "*") return "*";
        if (!part.empty()) {
            if (!out.empty()) out.push_back(';');
            out += part;
        }
        start = end + 1;
    }
    return out.empty() ? "*" : out;
}

struct DialogResult {
    std::mutex mutex;
    std::string path;
    std::string failure;  // under the mutex
    std::atomic<bool> failed{false};
    std::atomic<bool> done{false};
};

// Dialogs run on the main thread only.
FileDialogAnswer g_answer;
bool g_lastFailed = false;
std::string g_lastFailure;

std::string SdlError() {
    const char* why = SDL_GetError();
    return (why && *why) ? std::string(why) : std::string("unknown error");
}

// The caller learns why from LastFileDialogFailure; the line on stderr stays for programs without a log.
void Failed(const char* operation, std::string why) {
    g_lastFailed = true;
    g_lastFailure = std::move(why);
    std::fprintf(stderr, "[PAL] %s: %s\n", operation, g_lastFailure.c_str());
}

// The callback may come on another thread (the portal or zenity helpers).
void SDLCALL OnDialogClosed(void* userdata, const char* const* filelist, int /*filter*/) {
    auto* result = static_cast<DialogResult*>(userdata);
    if (!filelist) {
        std::lock_guard lock(result->mutex);
        result->failure = SdlError();
        result->failed.store(true);
    } else if (filelist[0]) {
        std::lock_guard lock(result->mutex);
        result->path = filelist[0];
    }
    result->done.store(true);
}

std::string RunDialog(SDL_FileDialogType type, const std::vector<FileDialogFilter>& filters,
                      const std::string& location, const std::string& title) {
    g_lastFailed = false;
    g_lastFailure.clear();
    if (g_answer) {
        const std::optional<std::string> answer = g_answer(title);
        if (!answer) {
            g_lastFailed = true;
            g_lastFailure = "no file dialog answers here";
        }
        return answer ? NormalizePath(*answer) : std::string();
    }
    if (const char* answer = std::getenv("ZORV_FILE_DIALOG_ANSWER")) return NormalizePath(answer);
    // Video is reference-counted in SDL; this keeps it alive for the dialog
    // and fails cleanly where there is no display.
    detail::InstallX11ErrorFilter();
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        Failed("SDL_InitSubSystem(video) for a file dialog", "no display: " + SdlError());
        return {};
    }
    // Names and patterns stay alive, in list order, until the callback fired.
    std::vector<std::string> patterns;
    std::vector<SDL_DialogFileFilter> sdlFilters;
    patterns.reserve(filters.size());
    sdlFilters.reserve(filters.size());
    for (const FileDialogFilter& f : filters) patterns.push_back(ToSdlPattern(f.pattern));
    for (std::size_t i = 0; i < filters.size(); ++i)
        sdlFilters.push_back(SDL_DialogFileFilter{filters[i].name.c_str(), patterns[i].c_str()});

    SDL_PropertiesID props = SDL_CreateProperties();
    if (!props) {
        Failed("SDL_CreateProperties for a file dialog", SdlError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {};
    }
    SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_TITLE_STRING, title.c_str());
    if (!sdlFilters.empty()) {
        SDL_SetPointerProperty(props, SDL_PROP_FILE_DIALOG_FILTERS_POINTER, sdlFilters.data());
        SDL_SetNumberProperty(props, SDL_PROP_FILE_DIALOG_NFILTERS_NUMBER, static_cast<Sint64>(sdlFilters.size()));
    }
    if (!location.empty()) SDL_SetStringProperty(props, SDL_PROP_FILE_DIALOG_LOCATION_STRING, location.c_str());
    SDL_SetBooleanProperty(props, SDL_PROP_FILE_DIALOG_MANY_BOOLEAN, false);

    DialogResult result;
    SDL_ShowFileDialogWithProperties(type, OnDialogClosed, &result, props);
    // SDL dialogs are asynchronous; the desktop portal needs the event pump
    // running on this thread until the answer arrives.
    while (!result.done.load()) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    SDL_DestroyProperties(props);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::lock_guard lock(result.mutex);
    if (result.failed.load()) Failed("SDL_ShowFileDialogWithProperties", result.failure);
    return result.path.empty() ? std::string() : NormalizePath(result.path);
}

// An initial folder is only used when it exists; otherwise the desktop picks.
std::string ExistingFolder(const std::string& folder) {
    return (!folder.empty() && IsDirectory(folder)) ? folder : std::string();
}

}  // namespace

void SetFileDialogAnswer(FileDialogAnswer answer) { g_answer = std::move(answer); }
bool LastFileDialogFailed() { return g_lastFailed; }
const std::string& LastFileDialogFailure() { return g_lastFailure; }

std::string ShowOpenFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title) {
    return RunDialog(SDL_FILEDIALOG_OPENFILE, filters, ExistingFolder(initialFolder), title);
}

std::string ShowSaveFileDialog(const std::vector<FileDialogFilter>& filters, const std::string& initialFolder,
                               const std::string& title, const std::string& defaultFileName) {
    std::string location = ExistingFolder(initialFolder);
    if (!defaultFileName.empty()) location = location.empty() ? defaultFileName : location + "/" + defaultFileName;
    return RunDialog(SDL_FILEDIALOG_SAVEFILE, filters, location, title);
}

std::string ShowFolderDialog(const std::string& initialFolder, const std::string& title) {
    return RunDialog(SDL_FILEDIALOG_OPENFOLDER, {}, ExistingFolder(initialFolder), title);
}

}  // namespace zorv::platform
