/*
 * Collects the images directly inside one folder, has PackTextureAtlas turn them into a PNG and a
 * JSON document next to them, and reports the outcome through a BuildProgress. The menu entry and
 * the console command both go through Run, which settles the folder and hands m_progress to
 * GenerateTextureAtlas; Draw shows that same object. An empty returned path is the failure signal
 * that Run and the console command test.
 */
#include "editor/content/TextureAtlasGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/Log.h"
#include "core/PathDisplay.h"
#include "editor/content/TextureAtlasPacker.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorToasts.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using core::LogLevel;

constexpr uint32_t kPadding = 2;
constexpr uint32_t kMaximumSize = 4096;

bool AcceptedImage(const fs::path& file) {
    // The extension is compared in lower case, so "Icon.PNG" is taken too. The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg" && extension != ".tga" && extension != ".bmp")
        return false;
    // Earlier outputs are never packed again.
    const std::string stem = file.stem().string();
    // The suffix alone decides: "ui_atlas.png" is skipped whoever made it, while "atlas.png" is
    // still packed.
    return stem.size() <= 5 || !stem.ends_with("_atlas");
}

}  // namespace

std::string GenerateTextureAtlas(const std::string& folder, BuildProgress& progress) {
    progress.Begin("Texture Atlas Generator");
    std::vector<std::string> images;
    std::error_code ec;
    // Subfolders are not entered. With the error_code overloads a folder that cannot be listed
    // does not throw; it ends the loop.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate code for each entry, so one unreadable file is skipped without ending the
        // loop through ec.
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || !AcceptedImage(it->path())) continue;
        images.push_back(core::MakeCwdRelativePath(it->path().string()));
    }
    // Directory order is unspecified. Sorting makes repeated runs pack alike, also for images that
    // tie in the packer's stable sort.
    std::sort(images.begin(), images.end());

    std::string name = fs::path(folder).filename().string();
    if (name.empty()) name = "Textures";
    const std::string base = (fs::path(folder) / (name + "_atlas")).string();
    asset::TextureAtlas atlas;
    std::vector<std::string> messages;
    const bool packed = !images.empty() && PackTextureAtlas(images, base, atlas, &messages, kPadding, kMaximumSize);
    // Passed on before the result is looked at, because a successful pack can also have left
    // sources out.
    for (const std::string& message : messages) {
        progress.AddDetail(message);
        core::Log<"Editor">(LogLevel::Warning, "Texture Atlas Generator: {}", message);
    }
    if (!packed) {
        progress.Finish(false, images.empty() ? "No images in " + folder : std::string("The atlas was not written"));
        return {};
    }
    const std::string jsonPath = core::MakeCwdRelativePath(base + ".atlas.json");
    char summary[300];
    // A long path cuts the summary at 299 characters; the returned jsonPath is not affected. The
    // count is of sprites, so three images of which two share a name report 2.
    std::snprintf(summary, sizeof(summary), "Packed %zu images into %s (%u x %u); widgets use \"%s#<image name>\"",
                  atlas.sprites.size(), (base + ".png").c_str(), atlas.width, atlas.height, jsonPath.c_str());
    progress.AddLogLine(summary);
    progress.SetProgress(1.0f);
    progress.Finish(true, summary);
    // Comes only after a successful pack, when both files are on disk.
    NotifyAssetFileSaved(jsonPath);
    core::Log<"Editor">(LogLevel::Info, "{}", summary);
    return jsonPath;
}

std::string TextureAtlasWindow::Run(EditorContext& context, const std::string& folder) {
    std::string chosen = folder;
    if (chosen.empty()) {
        if (std::optional<std::string> browsed = context.Browsing().CurrentAssetFolder()) chosen = *browsed;
    }
    const std::string json = GenerateTextureAtlas(chosen, m_progress);
    if (!json.empty()) context.Toasts().SetStatusMessage(m_progress.status);
    return json;
}

void TextureAtlasWindow::Draw(EditorContext&, ui::Gui& gui) { m_progress.Draw(gui); }

std::vector<EditorMenuEntry> TextureAtlasWindow::MenuEntries() {
    EditorMenuEntry entry;
    entry.menu = "Tools";
    entry.label = "Texture Atlas Generator";
    entry.after = "Generate LODs";
    entry.tooltip = "Pack the images of the Content Browser folder into one atlas";
    // The action keeps `this`, so the window must outlive the entries it hands out.
    entry.action = [this](EditorContext& context) { (void)Run(context, std::string()); };
    return {std::move(entry)};
}

std::vector<EditorConsoleCommand> TextureAtlasWindow::ConsoleCommands() {
    return {{"editor.tool", "Pack a folder's images into an atlas: editor.tool atlas [folder] (Tools > Texture Atlas Generator).",
             [this](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 // args[0] is the word "atlas" itself, so a typed folder makes two arguments.
                 if (args.size() > 2) return "usage: editor.tool atlas [folder]";
                 // The atlas is written into the folder: a typed one is the project's and stays inside it.
                 const std::string folder = args.size() == 2 ? ConsoleProjectPath(args[1]) : std::string();
                 // An empty folder skips the check and lets Run take the Content Browser's.
                 if (!folder.empty()) {
                     if (const std::string refusal = ConsolePathRefusal(folder); !refusal.empty()) return refusal;
                 }
                 const std::string json = Run(context, folder);
                 return json.empty() ? "atlas failed" : "atlas " + json;
             },
             "atlas"}};
}

}  // namespace zorv::editor
