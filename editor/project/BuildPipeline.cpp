/*
 * Runs a build as a state machine: Start resets the run and picks a route, and each Tick advances
 * the current stage until Done or Failed. With both a project and an engine executable set, Start
 * goes directly to Package and launches a child process, which Tick then polls. Otherwise the
 * staged route begins at Validate, and the steps share `settings`, the counters and the list of
 * skipped files. Beside them, the pipeline records what it created, so that Cancel can tell its
 * own output from what the user already had.
 */
#include "editor/project/BuildPipeline.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "asset/AssetRegistry.h"
#include "core/Log.h"
#include "editor/project/BuildProgress.h"
#include "editor/project/BuildStaging.h"
#include "editor/project/CleanBuildOutputDialog.h"
#include "editor/project/PackageOutputFolder.h"
#include "editor/shell/registry/MessageLog.h"
#include "editor/project/PackagingRun.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
// Cuts the result at 1023 characters. The arguments go through C varargs, so a std::string must be
// passed as c_str() and integer types must match their format specifiers.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[1024];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

// A missing folder gives 0, and an error during the walk ends it with the sum so far, so the
// result serves for display.
uint64_t SumFileSizes(const std::string& folder) {
    uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_regular_file(e)) {
            const uint64_t size = it->file_size(e);
            // On failure file_size returns the largest value of its type, which would wrap the
            // total if it were added.
            if (!e) total += size;
        }
    }
    return total;
}
}  // namespace

const char* BuildConfigurationName(int32_t configuration) {
    switch (configuration) {
        case 0: return "Debug";
        case 1: return "Development";
        default: return "Shipping";
    }
}

const char* BuildCompressionName(int32_t compression) {
    switch (compression) {
        case 0: return "None";
        case 1: return "LZ4";
        default: return "Zstd";
    }
}

// The constructors and destructor are defined here because the header only forward-declares
// PackagerJob, and unique_ptr needs the complete type to delete it.
BuildPipeline::BuildPipeline() = default;
BuildPipeline::BuildPipeline(BuildSources sources) : m_sources(std::move(sources)) {}

BuildPipeline::~BuildPipeline() {
    // A running child would outlive the editor and its worker would touch a freed job.
    if (packagerJob) StopPackager(*packagerJob);
}

asset::AssetRegistry& BuildPipeline::Registry() const {
    return m_sources.registry ? *m_sources.registry : asset::AssetRegistry::Get();
}

void BuildPipeline::Start(const BuildSettings& newSettings, BuildProgress* newProgress) {
    // A packaging child still running would block the next launch's wait, or go on
    // writing beside a staged build: the newer build replaces it.
    if (packagerJob && packagerJob->worker.joinable() && !packagerJob->finished.load()) StopPackager(*packagerJob);
    // The settings are copied, so later edits by the caller do not reach a running build.
    // `progress` is kept as a bare pointer and must outlive the build.
    settings = newSettings;
    progress = newProgress;
    stage = BuildStage::Validate;
    cursor = 0;
    assetCount = 0;
    writtenFiles.clear();
    skippedFiles.clear();
    m_outputs.clear();
    m_createdFolders.clear();
    m_launchedPackager = false;
    if (progress) {
        progress->Begin("Building Project...");
        progress->SetProgress(0.0f);
        progress->AddLogLine("Build started");
    }
    // Both values are needed for the child process; with either one empty, the staged route below
    // is taken.
    if (!settings.projectPath.empty() && !settings.engineExecutable.empty()) {
        std::string refusal;
        // An empty optional means the folder was refused, with the reason in `refusal`. Fail then
        // ends the build before a child is launched, and the next Tick returns false.
        const std::optional<std::string> folder = ChoosePackageOutputFolder(settings.projectPath, settings.outputDir, refusal);
        // The folder the game goes to, however the settings left it.
        core::Log<"Editor">(LogLevel::Info, "Build pipeline started: output='{}'",
                            AbsoluteFolder(folder.value_or(settings.outputDir.empty()
                                                               ? PackagerDefaultOutputFolder(settings.projectPath)
                                                               : settings.outputDir)));
        if (!folder) {
            core::Log<"Editor">(LogLevel::Warning, "Build: {}", refusal);
            Fail(refusal);
            return;
        }
        // Only a folder other than the packager's own default is named to it.
        if (*folder != PackagerDefaultOutputFolder(settings.projectPath)) settings.outputDir = *folder;
        // Set before the launch, so that a Failed stage set during LaunchPackager is not
        // overwritten afterwards.
        stage = BuildStage::Package;
        LaunchPackager();
    } else {
        core::Log<"Editor">(LogLevel::Info, "Build pipeline started: output='{}'", AbsoluteFolder(settings.outputDir));
        std::error_code ec;
        // Has to be asked before ValidateStep creates the folder, or a new folder would look like
        // one the user had. For an existing folder, the missing sub-folders are noted: if Bin is
        // there but Content and Symbols are not, a cancel removes those two and keeps Bin.
        m_outputExisted = fs::exists(settings.outputDir, ec);
        for (const char* sub : {"/Content", "/Bin", "/Symbols"})
            if (m_outputExisted && !fs::exists(settings.outputDir + sub, ec)) m_createdFolders.push_back(settings.outputDir + sub);
    }
}

bool BuildPipeline::Tick() {
    // Both routes use the Package stage, and this flag tells them apart: polling the child here,
    // PackageStep for a staged build.
    if (stage == BuildStage::Package && m_launchedPackager) {
        PollPackager();
    } else {
        switch (stage) {
            case BuildStage::Validate: ValidateStep(); break;
            case BuildStage::CookAssets: CookAssetsStep(); break;
            case BuildStage::CopyBinaries: CopyBinariesStep(); break;
            case BuildStage::Compress: CompressStep(); break;
            case BuildStage::Package: PackageStep(); break;
            // Reached for Idle, Done and Failed. Idle needs the explicit false, because
            // IsFinished() is false for it and the return below would report a build under way.
            default: return false;
        }
    }
    return !IsFinished();
}

// The cursor belongs to the current stage, so each change of stage starts it again from 0.
void BuildPipeline::Step(BuildStage next) {
    stage = next;
    cursor = 0;
}

// Leaves files already written where they are; the removal of partial output belongs to Cancel.
// Callers must return right after it, or a later Step would replace the Failed stage.
void BuildPipeline::Fail(const std::string& text) {
    MessageLog::Append(MessageCategory::Build, MessageSeverity::Error, text, settings.outputDir);
    stage = BuildStage::Failed;
    if (progress) progress->Finish(false, text);
}

void BuildPipeline::Skip(const std::string& path, const std::string& cause) {
    skippedFiles.push_back(path + " (" + cause + ")");
}

void BuildPipeline::ValidateStep() {
    if (progress) {
        progress->SetStep("Validating project...");
        progress->SetProgress(0.05f);
    }
    std::error_code ec;
    fs::create_directories(settings.outputDir, ec);
    // Turns a path that exists but is not a directory into an ordinary error, so the branch below
    // handles both cases.
    if (!ec && !fs::is_directory(settings.outputDir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) {
        const std::string cause = ec.message();
        core::Log<"Editor">(LogLevel::Error, "Failed to create output directory: {}", cause);
        Fail("Failed to create output directory: " + cause);
        return;
    }
    const uint32_t count = static_cast<uint32_t>(Registry().Count());
    if (progress) progress->AddLogLine(Format("Validation passed. %u assets to cook.", count));
    core::Log<"Editor">(LogLevel::Info, "Build validation passed ({} assets)", count);
    Step(BuildStage::CookAssets);
}

// Changes no files: it reports what will happen to the content. The decision that counts is made
// in PackageStep, which compresses only for LZ4 together with the Pak format. LZ4 with Folder
// therefore gets the "uncompressed" line here.
void BuildPipeline::CompressStep() {
    if (progress) {
        progress->SetStep("Compressing assets...");
        progress->SetProgress(0.85f);
    }
    const char* name = BuildCompressionName(settings.compression);
    if (progress) {
        if (settings.compression == static_cast<int32_t>(BuildCompression::None)) progress->AddLogLine("  Compression: None");
        else if (settings.compression == static_cast<int32_t>(BuildCompression::LZ4) &&
                 settings.packageFormat == static_cast<int32_t>(PackageFormat::Pak))
            progress->AddLogLine("  Compression: LZ4 (applied at pak write)");
        else
            progress->AddLogLine(Format(
                "  Compression: %s requested but only LZ4-in-pak is implemented \xE2\x80\x94 content will be uncompressed", name));
    }
    core::Log<"Editor">(LogLevel::Info, "Compression stage complete (method={})", name);
    Step(BuildStage::Package);
}

void BuildPipeline::PackageStep() {
    if (progress) {
        progress->SetStep("Packaging...");
        progress->SetProgress(0.95f);
    }
    const std::string contentDir = settings.outputDir + "/Content";
    if (settings.packageFormat == static_cast<int32_t>(PackageFormat::Pak)) {
        const std::string pakPath = settings.outputDir + "/Content.pak";
        const bool compress = settings.compression == static_cast<int32_t>(BuildCompression::LZ4);
        if (PackageDirectoryAsPak(contentDir, pakPath, compress, settings.signPak)) {
            // The pak is recorded for a later clean-up, and the loose Content folder is deleted
            // only once the pak has been written. A failed pak leaves the loose files in place.
            m_outputs.push_back(pakPath);
            if (progress) progress->AddLogLine(Format("  Packed cooked content into %s", pakPath.c_str()));
            std::error_code ec;
            fs::remove_all(contentDir, ec);
        } else {
            // The game would have no content: the build has failed, whatever was staged.
            if (progress) progress->AddLogLine("  Pak packaging failed");
            core::Log<"Editor">(LogLevel::Error, "Pak packaging failed for {}", contentDir);
            Fail("Build failed: pak packaging failed for " + contentDir);
            return;
        }
    } else if (settings.packageFormat == static_cast<int32_t>(PackageFormat::Zip)) {
        if (progress)
            progress->AddLogLine("  ZIP packaging is not implemented \xE2\x80\x94 output left as folder structure (use Pak)");
        core::Log<"Editor">(LogLevel::Warning, "ZIP packaging requested but not implemented; leaving folder output");
    } else if (progress) {
        progress->AddLogLine("  Output as folder structure");
    }

    // Measured after Content has been removed, so packed content is not counted twice. 5,242,880
    // bytes are shown as 5.0 MB. The sum covers the whole output folder, including files from
    // before this build.
    const double megabytes = static_cast<double>(SumFileSizes(settings.outputDir)) / 1048576.0;
    // Files the build could not stage are named, and the result says it is incomplete.
    for (const std::string& skipped : skippedFiles) {
        core::Log<"Editor">(LogLevel::Warning, "Build: skipped {}", skipped);
        MessageLog::Append(MessageCategory::Build, MessageSeverity::Warning, "Skipped " + skipped, settings.outputDir);
        if (progress) progress->AddWarning("Skipped " + skipped);
    }
    const std::string text =
        skippedFiles.empty()
            ? Format("Build complete! %u assets cooked, output: %.1f MB", assetCount, megabytes)
            : Format("Build completed with warnings: %zu file(s) skipped, %u assets cooked, output: %.1f MB",
                     skippedFiles.size(), assetCount, megabytes);
    core::Log<"Editor">(skippedFiles.empty() ? LogLevel::Info : LogLevel::Warning, "{}", text);
    MessageLog::Append(MessageCategory::Build, skippedFiles.empty() ? MessageSeverity::Info : MessageSeverity::Warning, text,
                       settings.outputDir);
    // Skipped files still end in Done and Finish(true); the warnings and the wording of the text
    // carry the difference.
    stage = BuildStage::Done;
    if (progress) {
        progress->SetProgress(1.0f);
        progress->Finish(true, text);
    }
}

void BuildPipeline::Cancel() {
    // An idle or finished build is left alone, so a late cancel cannot delete a completed game.
    if (!IsRunning()) return;
    // The child is stopped before the clean-up, as it could otherwise write new files into a
    // folder being emptied.
    if (packagerJob && m_launchedPackager) StopPackager(*packagerJob);
    RemovePartialOutput();
    stage = BuildStage::Failed;
    if (progress) progress->Finish(false, "Build cancelled");
    core::Log<"Editor">(LogLevel::Info, "Build cancelled");
}

void BuildPipeline::RemovePartialOutput() {
    std::error_code ec;
    const std::string folder = m_launchedPackager ? PackagedGameFolder() : settings.outputDir;
    // Without a known folder there is nothing to remove, and the sub-paths below must not be
    // resolved against an empty name.
    if (folder.empty()) return;
    if (!m_outputExisted) {
        fs::remove_all(folder, ec);
        return;
    }
    // A folder the user had before keeps everything but what this build put there.
    for (const std::string& path : m_outputs) fs::remove(path, ec);
    for (const std::string& dir : m_createdFolders) fs::remove_all(dir, ec);
}

}  // namespace zorv::editor
