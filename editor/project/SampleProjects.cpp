/*
 * Finds sample projects on disk, reads the texts shown for them and makes one ready to open.
 * FindSampleProjects scans the projects folder before the shipped folder, and that order lets a
 * sample already in the projects folder hide the shipped one of the same name. The copyFirst flag
 * set by the scan later tells PrepareSampleProject whether to open in place or copy. File system
 * errors are taken as error codes, so an unreadable folder shortens the list instead of throwing.
 */
#include "editor/project/SampleProjects.h"

#include <algorithm>
#include <optional>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
namespace fs = std::filesystem;

SampleProjectPeek PeekSampleProject(const std::string& projectFile) {
    SampleProjectPeek peek;
    const std::optional<nlohmann::json> parsed = core::ReadJsonDocumentFile(projectFile, core::kProjectFileBounds);
    // A file that cannot be used yields empty texts, not an error, so the sample can still be
    // listed.
    if (!parsed || !parsed->is_object()) return peek;
    const nlohmann::json& doc = *parsed;
    const auto settings = doc.find("settings");
    if (settings == doc.end() || !settings->is_object()) return peek;
    auto textOf = [&](const char* key) {
        const auto it = settings->find(key);
        return it != settings->end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    peek.description = textOf("description");
    peek.gameModule = textOf("gameModule");
    return peek;
}

void ScanSampleFolder(const std::string& folder, bool skipListed, std::vector<SampleProject>& list) {
    std::error_code ec;
    if (folder.empty()) return;
    // A missing or unreadable folder sets ec here, and the loop below does not run at all.
    fs::directory_iterator it(folder, ec), end;
    // An error while advancing ends the scan with what was found.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        // Links are passed over even when they lead to a folder. Each entry has its own error
        // code, so one unreadable entry does not end the scan.
        if (!it->is_directory(entryError) || it->is_symlink(entryError)) continue;
        const std::string name = it->path().filename().string();
        // Compares with everything gathered so far, which is why the projects folder has to be
        // scanned first.
        if (skipListed && std::any_of(list.begin(), list.end(), [&](const SampleProject& s) { return s.name == name; })) continue;
        std::error_code inner;
        fs::directory_iterator files(it->path(), inner);
        for (; !inner && files != end; files.increment(inner)) {
            std::error_code fileError;
            if (files->is_regular_file(fileError) && files->path().extension() == ".zorvproj") {
                // skipListed doubles as copyFirst: the scan that skips known names is the one over
                // the shipped folder.
                list.push_back({name, it->path().string(), files->path().string(), skipListed});
                break;
            }
        }
    }
}

std::vector<SampleProject> FindSampleProjects(const std::string& projectsFolder, const std::string& shippedFolder) {
    std::vector<SampleProject> samples;
    ScanSampleFolder(projectsFolder, false, samples);
    ScanSampleFolder(shippedFolder, true, samples);
    std::sort(samples.begin(), samples.end(), [](const SampleProject& a, const SampleProject& b) { return a.name < b.name; });
    return samples;
}

std::string PrepareSampleProject(const SampleProject& sample, const std::string& projectsFolder, std::string* message) {
    if (!sample.copyFirst) return sample.projectFile;
    const fs::path destination = fs::path(projectsFolder) / sample.name;
    const std::string projectName = fs::path(sample.projectFile).filename().string();
    std::error_code ec;
    // An earlier copy is opened again as it stands, so the user's edits in it survive. Nothing is
    // compared with the shipped sample.
    if (fs::exists(destination, ec)) return (destination / projectName).string();
    // The process id keeps two running editors from writing into the same partial folder. It lies
    // beside the destination, so the rename stays within one folder.
    const fs::path partial = fs::path(projectsFolder) / (".copying_" + sample.name + "_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left; otherwise skip_existing
    // would keep those old files.
    fs::remove_all(partial, ec);
    ec.clear();
    fs::create_directories(partial, ec);
    // Each step runs only if the one before succeeded, so ec holds the first failure when it is
    // tested below.
    if (!ec) fs::copy(sample.sourceFolder, partial, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (!ec) fs::rename(partial, destination, ec);
    if (ec) {
        // A separate code, so that the clean-up does not overwrite the reason logged from ec.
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
