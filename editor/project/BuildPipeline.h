#pragma once
// Turns the editor's content into a packaged game, one stage step per editor
// frame on the main thread: a staged build (validate, cook, binaries,
// compress, package) without a project, or a packaging run of the engine's
// own "--package" child process with one. Reports into a progress model and
// the message log. Main thread only; a packaging run adds one worker thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zorv::asset {
class AssetRegistry;
}

namespace zorv::editor {

class BuildProgress;
struct PackagerJob;

enum class BuildStage : uint8_t { Idle = 0, Validate, CookAssets, CopyBinaries, Compress, Package, Done, Failed };
enum class BuildConfiguration : int32_t { Debug = 0, Development = 1, Shipping = 2 };
enum class PackageFormat : int32_t { Folder = 0, Zip = 1, Pak = 2 };
enum class BuildCompression : int32_t { None = 0, LZ4 = 1, Zstd = 2 };

// "Debug", "Development", "Shipping"; "None", "LZ4", "Zstd". Out of range: the last.
const char* BuildConfigurationName(int32_t configuration);
const char* BuildCompressionName(int32_t compression);

struct BuildSettings {
    std::string outputDir = "Build/";
    std::string productName;
    std::string productVersion = "1.0.0";
    int32_t targetPlatform = 0;
    int32_t buildConfig = static_cast<int32_t>(BuildConfiguration::Shipping);
    int32_t compression = static_cast<int32_t>(BuildCompression::LZ4);
    int32_t packageFormat = static_cast<int32_t>(PackageFormat::Folder);
    bool keepUnusedPacks = true;
    std::string shaderSourceDir;
    std::string projectPath;
    std::string engineExecutable;
    std::string exeName;
    bool runAfterBuild = false;
    bool signPak = false;
};

// Where a staged build takes its content and binaries from.
struct BuildSources {
    asset::AssetRegistry* registry = nullptr;  // null: the process's registry
    std::string assetsFolder = "Assets";       // copied when the registry is empty
    std::string executablePath;                // empty: the running program
    // Starts the packaged game's launcher; empty: run.sh through setsid.
    bool (*launchGame)(const std::string& runScript) = nullptr;
};

class BuildPipeline {
public:
    BuildPipeline();
    explicit BuildPipeline(BuildSources sources);
    ~BuildPipeline();
    BuildPipeline(const BuildPipeline&) = delete;
    BuildPipeline& operator=(const BuildPipeline&) = delete;

    // `progress` is not owned and may be null (no progress texts then).
    void Start(const BuildSettings& settings, BuildProgress* progress);
    // One step of the current stage; true until the build is Done or Failed.
    bool Tick();
    // Ends a running build as Failed and removes what it wrote.
    void Cancel();
    bool IsFinished() const { return stage == BuildStage::Done || stage == BuildStage::Failed; }
    bool IsRunning() const { return stage != BuildStage::Idle && !IsFinished(); }

    void WriteManifest();
    // Build and Run: the packaged game's launcher, started on its own.
    void RunPackagedGame();
    // The child-process arguments of a project packaging run.
    std::vector<std::string> PackagerArguments() const;
    // Where Build and Run looks for the packaged game.
    std::string PackagedGameFolder() const;

    BuildSettings settings;
    BuildProgress* progress = nullptr;
    BuildStage stage = BuildStage::Idle;
    uint32_t cursor = 0;
    uint32_t assetCount = 0;
    std::vector<std::string> writtenFiles;
    std::unique_ptr<PackagerJob> packagerJob;
    // Files a staged build could not write or copy, each "path (cause)".
    std::vector<std::string> skippedFiles;

private:
    void Step(BuildStage next);
    void ValidateStep();
    void CookAssetsStep();
    void CopyBinariesStep();
    void CompressStep();
    void PackageStep();
    void LaunchPackager();
    void PollPackager();
    void Fail(const std::string& text);
    void Skip(const std::string& path, const std::string& cause);
    void RemovePartialOutput();
    asset::AssetRegistry& Registry() const;

    BuildSources m_sources;
    bool m_launchedPackager = false;
    // Whether the output folder was there before this build; if not, a cancel removes it whole.
    bool m_outputExisted = true;
    // Everything this build wrote, for a cancel inside a folder that existed before.
    std::vector<std::string> m_outputs;
    // Sub-folders of an existing output folder that this build created.
    std::vector<std::string> m_createdFolders;
};

}  // namespace zorv::editor
