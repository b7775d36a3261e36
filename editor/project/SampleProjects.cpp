#include "editor/project/SampleProjects.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "core/Log.h"

namespace zorv::editor {

using core::LogLevel;
namespace fs = std::filesystem;

namespace {
void Collect(const std::string& folder, bool copyFirst, std::vector<SampleProject>& out) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    std::vector<SampleProject> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
        for (const auto& file : fs::directory_iterator(entry.path(), ec)) {
            if (file.is_regular_file(ec) && file.path().extension() == ".zorvproj") {
                found.push_back({entry.path().filename().string(), entry.path().string(), file.path().string(), copyFirst});
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const SampleProject& a, const SampleProject& b) { return a.name < b.name; });
    out.insert(out.end(), found.begin(), found.end());
}
}  // namespace

std::vector<SampleProject> FindSampleProjects(const std::string& projectsFolder, const std::string& shippedFolder) {
    std::vector<SampleProject> samples;
    Collect(projectsFolder, false, samples);
    Collect(shippedFolder, true, samples);
    return samples;
}

std::string PrepareSampleProject(const SampleProject& sample, const std::string& projectsFolder, std::string* message) {
    if (!sample.copyFirst) return sample.projectFile;
    const fs::path destination = fs::path(projectsFolder) / sample.name;
    const std::string projectName = fs::path(sample.projectFile).filename().string();
    std::error_code ec;
    if (fs::exists(destination, ec)) return (destination / projectName).string();
    const fs::path partial = fs::path(projectsFolder) / (".copying_" + sample.name + "_" + std::to_string(::getpid()));
    fs::remove_all(partial, ec);
    ec.clear();
    fs::create_directories(partial, ec);
    if (!ec) fs::copy(sample.sourceFolder, partial, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (!ec) fs::rename(partial, destination, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        const std::string text = "Could not copy the sample to " + fs::absolute(destination, ignored).string();
        core::Log<"Editor">(LogLevel::Error, "{}: {}", text, ec.message());
        if (message) *message = text;
        return {};
    }
    return (destination / projectName).string();
}

}  // namespace zorv::editor
