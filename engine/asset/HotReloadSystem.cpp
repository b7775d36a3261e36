#include "asset/HotReloadSystem.h"

#include <algorithm>
#include <filesystem>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/Time.h"

namespace zorv::asset {
namespace {

using core::LogLevel;

// std::filesystem's rule: the last component from its last "." (not a name
// that only starts with one, nor "." or ".."); both separators count.
std::string ExtensionOf(const std::string& path) {
    std::size_t separator = path.find_last_of("/\\");
    std::string_view name = separator == std::string::npos ? std::string_view(path)
                                                           : std::string_view(path).substr(separator + 1);
    if (name == "." || name == "..") return {};
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return std::string(name.substr(dot));
}

// A kind is found whatever the case of its extension, so RED.PNG is watched as .png is.
bool HasExtension(const std::vector<std::string>& extensions, const std::string& extension) {
    return std::any_of(extensions.begin(), extensions.end(), [&extension](const std::string& known) {
        return std::equal(known.begin(), known.end(), extension.begin(), extension.end(), [](char a, char b) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            return lower(a) == lower(b);
        });
    });
}

// The notes of own writes kept at most, for a program that writes many files no watch reports.
constexpr std::size_t kMaxOwnWrites = 4096;

std::string AbsoluteNormal(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path whole = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : whole).lexically_normal().generic_string();
}

// The file's size and last write time; false when it cannot be looked at.
bool StateOf(const std::string& path, std::uintmax_t& size, std::int64_t& written) {
    std::error_code sizeError, timeError;
    size = std::filesystem::file_size(path, sizeError);
    const auto time = std::filesystem::last_write_time(path, timeError);
    written = static_cast<std::int64_t>(time.time_since_epoch().count());
    return !sizeError && !timeError;
}

}  // namespace

HotReloadSystem& HotReloadSystem::Get() {
    static HotReloadSystem instance;
    return instance;
}

void HotReloadSystem::WatchDirectory(const std::string& directory, const std::vector<std::string>& extensions,
                                     ReloadCallback callback) {
    DirectoryWatchEntry& entry = m_watches[directory];
    entry.extensions = extensions;
    entry.callback = std::move(callback);
    std::string why;
    // A second registration keeps the watch the first one made.
    if (!m_watcher.IsWatching(directory) &&
        !m_watcher.AddWatch(
            directory, [this, directory](const FileChangeEvent& event) { OnChange(directory, event); }, true, &why)) {
        core::Log<"Core">(LogLevel::Warning, "Hot-reload: cannot watch '{}' ({}); nothing there is reloaded",
                          core::LoggedName(directory), why);
        m_watches.erase(directory);  // no watch to end later either
        return;
    }
    core::Log<"Core">(LogLevel::Info, "Hot-reload: watching '{}' for {} extensions", directory, extensions.size());
}

bool HotReloadSystem::UnwatchDirectory(const std::string& directory) {
    if (m_watches.erase(directory) == 0) return false;
    (void)m_watcher.RemoveWatch(directory);
    // Paths are the registered folder, "/", the name.
    std::erase_if(m_pending, [&](const PendingReload& p) {
        return p.path.size() > directory.size() && p.path.compare(0, directory.size(), directory) == 0 &&
               p.path[directory.size()] == '/';
    });
    core::Log<"Core">(LogLevel::Info, "Hot-reload: no longer watching '{}'", directory);
    return true;
}

void HotReloadSystem::OnChange(const std::string& directory, const FileChangeEvent& event) {
    if (event.kind == FileChangeKind::Deleted) return;
    auto watch = m_watches.find(directory);
    if (watch == m_watches.end()) return;
    if (!HasExtension(watch->second.extensions, ExtensionOf(event.path))) return;
    const double now = platform::GetTimeSeconds();
    for (PendingReload& p : m_pending) {
        if (p.path == event.path) {
            p.lastChangeTime = now;
            return;
        }
    }
    m_pending.push_back({event.path, now});
}

void HotReloadSystem::NoteOwnWrite(const std::string& path) {
    FileState state;
    if (!StateOf(path, state.size, state.written)) return;
    if (m_ownWrites.size() >= kMaxOwnWrites) m_ownWrites.clear();
    m_ownWrites[AbsoluteNormal(path)] = state;
}

bool HotReloadSystem::IsOwnWrite(const std::string& path) {
    const auto it = m_ownWrites.find(AbsoluteNormal(path));
    if (it == m_ownWrites.end()) return false;
    const FileState noted = it->second;
    m_ownWrites.erase(it);
    FileState now;
    return StateOf(path, now.size, now.written) && now.size == noted.size && now.written == noted.written;
}

void HotReloadSystem::Poll() {
    m_watcher.Poll();
    if (m_pending.empty()) return;
    const double now = platform::GetTimeSeconds();
    std::vector<std::string> due;
    std::erase_if(m_pending, [&](PendingReload& p) {
        if (now - p.lastChangeTime < static_cast<double>(m_debounceSeconds)) return false;
        due.push_back(std::move(p.path));
        return true;
    });
    for (const std::string& path : due) {
        // A file written under a passing name and renamed (an import's trial copy) has nothing to reload.
        std::error_code gone;
        if (!std::filesystem::exists(path, gone)) continue;
        if (!m_ownWrites.empty() && IsOwnWrite(path)) {
            core::Log<"Core">(LogLevel::Info, "Hot-reload: '{}' is as this program wrote it; nothing is read again",
                              core::LoggedName(path));
            continue;
        }
        // Paths come from the watcher as registered folder + "/" + name, so a
        // plain prefix test finds their watch.
        for (auto& [directory, watch] : m_watches) {
            if (path.compare(0, directory.size(), directory) != 0) continue;
            if (HasExtension(watch.extensions, ExtensionOf(path))) {
                core::Log<"Core">(LogLevel::Info, "Hot-reload: reloading '{}'", core::LoggedName(path));
                ReloadCallback callback = watch.callback;
                if (callback) callback(path);
            }
            break;
        }
    }
}

namespace {
// The folder the shader watch was made on, for its end.
std::string g_shaderWatchFolder;
}  // namespace

void WatchShaderSources(const std::string& folder, std::function<void(const std::string&)> reloadShaders) {
    UnwatchShaderSources();
    // Without sources beside the program, the folder it runs in may hold them;
    // one that is absent is watched all the same and never reloads.
    const std::string watched = folder.empty() ? std::string("engine/rhi/private/vulkan/shaders") : folder;
    HotReloadSystem::Get().WatchDirectory(
        watched, {".vert", ".frag", ".glsl", ".comp"},
        [reload = std::move(reloadShaders)](const std::string& path) {
            if (reload) reload(path);
            core::Log<"Rendering">(LogLevel::Info, "Shaders reloaded via hot-reload");
        });
    g_shaderWatchFolder = watched;
    core::Log<"App">(LogLevel::Info, "Hot-reload system initialized");
}

void UnwatchShaderSources() {
    if (g_shaderWatchFolder.empty()) return;
    (void)HotReloadSystem::Get().UnwatchDirectory(g_shaderWatchFolder);
    g_shaderWatchFolder.clear();
}

}  // namespace zorv::asset
