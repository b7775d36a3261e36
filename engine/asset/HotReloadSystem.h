#pragma once
// Calls back when a file with a watched extension below a watched folder was
// created or modified and has then stayed unchanged for half a second.
// Process-wide; main thread only; polled once per frame.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "asset/FileWatcher.h"

namespace zorv::asset {

class HotReloadSystem {
public:
    using ReloadCallback = std::function<void(const std::string&)>;

    static HotReloadSystem& Get();

    // Registers or re-registers a folder (extensions with their dot, matched
    // byte for byte). A folder that cannot be watched says so once and never reloads.
    void WatchDirectory(const std::string& directory, const std::vector<std::string>& extensions,
                        ReloadCallback callback);
    // Ends a folder's watch (exactly as registered) and drops its queued
    // changes; false when the folder is not watched.
    bool UnwatchDirectory(const std::string& directory);
    void Poll();
    // The program itself wrote `path` (an editor's save, an import) and has
    // told what holds it: the watch's report of that same write (the file's
    // size and time unchanged since) reloads nothing.
    void NoteOwnWrite(const std::string& path);

    float DebounceSeconds() const { return m_debounceSeconds; }
    std::size_t PendingCount() const { return m_pending.size(); }

private:
    struct DirectoryWatchEntry {
        std::vector<std::string> extensions;
        ReloadCallback callback;
    };
    struct PendingReload {
        std::string path;
        double lastChangeTime = 0.0;
    };

    void OnChange(const std::string& directory, const FileChangeEvent& event);
    // Whether `path` is as the program's own last write of it left it (the note is used up).
    bool IsOwnWrite(const std::string& path);

    FileWatcher m_watcher;
    std::unordered_map<std::string, DirectoryWatchEntry> m_watches;
    std::vector<PendingReload> m_pending;
    struct FileState {
        std::uintmax_t size = 0;
        std::int64_t written = 0;
    };
    std::unordered_map<std::string, FileState> m_ownWrites;  // by absolute normal path
    float m_debounceSeconds = 0.5f;
};

// The engine's shader watch on `folder` (the engine's own shader sources,
// found from the program's path; empty: "engine/rhi/private/vulkan/shaders"
// below the working folder), ".vert", ".frag", ".glsl" and ".comp"; each due change calls
// `reloadShaders` with the changed file (the shader library's ReloadAll, then
// the pipelines that read that file) and logs the reload.
void WatchShaderSources(const std::string& folder, std::function<void(const std::string&)> reloadShaders);
// Ends that watch (the renderer it rebuilds is going away).
void UnwatchShaderSources();

}  // namespace zorv::asset
