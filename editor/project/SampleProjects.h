#pragma once
// The sample projects the editor can open: those under the working folder's
// "projects" folder open in place; those shipped with the program are copied
// into "projects" first, so the originals are never edited.

#include <string>
#include <vector>

namespace zorv::editor {

struct SampleProject {
    std::string name;
    std::string sourceFolder;
    std::string projectFile;
    bool copyFirst = false;
};

// "settings"."description" and "settings"."gameModule" of a project file; each
// empty when the file does not parse, or the key is missing or not a string.
struct SampleProjectPeek {
    std::string description;
    std::string gameModule;
};
SampleProjectPeek PeekSampleProject(const std::string& projectFile);

// Appends each sub-folder of `folder` holding a ".zorvproj" (the first the
// listing gives; the extension matched exactly). With skipListed (the shipped
// folder, copied first) a name already in the list is left out.
void ScanSampleFolder(const std::string& folder, bool skipListed, std::vector<SampleProject>& list);
// The working folder's samples and the shipped ones not named like them, by name in byte order.
std::vector<SampleProject> FindSampleProjects(const std::string& projectsFolder, const std::string& shippedFolder);

// The project file to open; empty with `message` set when the copy failed. A
// copy is made in a sibling folder and renamed into place only when complete,
// so a copy cut short is never mistaken for a finished one.
std::string PrepareSampleProject(const SampleProject& sample, const std::string& projectsFolder, std::string* message);

}  // namespace zorv::editor
