#include "editor/project/PackagingRun.h"

#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/project/BuildPipeline.h"
#include "editor/project/BuildProgress.h"
#include "editor/project/CleanBuildOutputDialog.h"
#include "editor/shell/registry/MessageLog.h"
#include "platform/Shell.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {
bool StartRunScript(const std::string& runScript) { return platform::StartInNewSession({runScript}); }
}  // namespace

PackagerJob::~PackagerJob() {
    if (worker.joinable()) StopPackager(*this);
    platform::ChildProcess::Destroy(std::move(process));
}

void StopPackager(PackagerJob& job) {
    if (job.process) job.process->Kill();
    if (job.worker.joinable()) job.worker.join();
}

void RunPackagerJob(PackagerJob& job, std::vector<std::string> arguments) {
    if (!job.process || !job.process->Start(arguments)) {
        {
            std::lock_guard lock(job.mutex);
            job.lines.push_back("ERROR: could not start the packager");
        }
        job.finished.store(true);
        return;
    }
    std::string line;
    while (job.process->ReadLine(line)) {
        std::lock_guard lock(job.mutex);
        job.lines.push_back(line);
    }
    job.exitCode = static_cast<int32_t>(job.process->Wait());
    job.finished.store(true);
}

void RoutePackagerLine(BuildProgress& progress, const std::string& line) {
    if (line.find("[debug]") != std::string::npos) return;
    if (line.find("[error]") != std::string::npos) progress.AddDetail(line);
    else if (line.find("[warning]") != std::string::npos) progress.AddWarning(line);
    else progress.AddLogLine(line);
}

std::vector<std::string> BuildPipeline::PackagerArguments() const {
    std::vector<std::string> arguments{settings.engineExecutable, "--headless", "--package=" + settings.projectPath};
    if (!settings.outputDir.empty()) arguments.push_back("--out=" + settings.outputDir);
    if (!settings.exeName.empty()) arguments.push_back("--exe-name=" + settings.exeName);
    if (!settings.keepUnusedPacks) arguments.push_back("--package-unused-packs=skip");
    return arguments;
}

std::string BuildPipeline::PackagedGameFolder() const {
    if (!settings.outputDir.empty()) return settings.outputDir;
    return "dist/" + fs::path(settings.projectPath).stem().string();
}

void BuildPipeline::LaunchPackager() {
    if (packagerJob && packagerJob->worker.joinable()) packagerJob->worker.join();
    packagerJob = std::make_unique<PackagerJob>();
    std::error_code ec;
    m_outputExisted = fs::exists(PackagedGameFolder(), ec);
    const std::vector<std::string> arguments = PackagerArguments();
    if (progress) progress->AddLogLine("Running the project packager (--package)...");
    std::string joined;
    for (const std::string& argument : arguments) joined += (joined.empty() ? "" : " ") + argument;
    core::Log<"Editor">(LogLevel::Info, "Build: {}", joined);
    m_launchedPackager = true;
    try {
        packagerJob->worker = std::thread(RunPackagerJob, std::ref(*packagerJob), arguments);
    } catch (const std::system_error& error) {
        // No thread: the run ends at the next poll as one that could not start.
        core::Log<"Editor">(LogLevel::Error, "Build: cannot start the packager thread: {}", error.what());
        packagerJob->lines.push_back("ERROR: could not start the packager");
        packagerJob->finished.store(true);
    }
}

void BuildPipeline::PollPackager() {
    PackagerJob& job = *packagerJob;
    const bool finished = job.finished.load();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(job.mutex);
        lines.swap(job.lines);
    }
    if (progress)
        for (const std::string& line : lines) RoutePackagerLine(*progress, line);
    if (!finished) return;
    if (job.worker.joinable()) job.worker.join();
    const int32_t code = job.exitCode;
    stage = code == 0 ? BuildStage::Done : BuildStage::Failed;
    m_launchedPackager = false;
    const std::string text = code == 0 ? "Packaged to " + AbsoluteFolder(PackagedGameFolder())
                                       : "Packaging failed (exit " + std::to_string(code) + ")";
    if (progress) {
        progress->SetProgress(1.0f);
        progress->Finish(code == 0, text);
    }
    MessageLog::Append(MessageCategory::Build, code == 0 ? MessageSeverity::Info : MessageSeverity::Error, text,
                       PackagedGameFolder());
    core::Log<"Editor">(LogLevel::Info, "Build finished: {} (exit {})", code == 0 ? "ok" : "FAILED", code);
    if (code == 0 && settings.runAfterBuild) RunPackagedGame();
}

void BuildPipeline::RunPackagedGame() {
    std::error_code ec;
    const fs::path absolute = fs::absolute(PackagedGameFolder(), ec);
    const std::string folder = (ec ? fs::path(PackagedGameFolder()) : absolute.lexically_normal()).string();
    const std::string script = folder + "/run.sh";
    if (!fs::is_regular_file(script, ec)) {
        if (progress) progress->AddWarning("Build and Run: no run.sh in " + folder);
        core::Log<"Editor">(LogLevel::Warning, "Build and Run: no run.sh in {}", folder);
        return;
    }
    const bool started = m_sources.launchGame ? m_sources.launchGame(script) : StartRunScript(script);
    if (!started) {
        if (progress) progress->AddWarning("Build and Run: could not start " + script);
        core::Log<"Editor">(LogLevel::Warning, "Build and Run: could not start {}", script);
        return;
    }
    if (progress) progress->AddLogLine("Launched " + script);
    core::Log<"Editor">(LogLevel::Info, "Launched {}", script);
}

}  // namespace zorv::editor
