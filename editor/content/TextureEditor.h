#pragma once
// The whole-window texture editor's view: a source image's preview, facts and
// its document, the settings of its ".texsettings" sidecar (colour space,
// compression, mips, size limit, filter, wrap). The image itself is never
// changed. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/content/TextureSettingsDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/EditorPanel.h"
#include "rhi/assets/TextureSettings.h"

namespace zorv::editor {

// The renderer's texture calls the preview needs; unset in a headless editor.
struct TexturePreviewSource {
    std::function<uint32_t(const std::string& path, bool srgb)> load;  // 0 on failure
    std::function<uint32_t(const std::string& path)> reload;          // every texture loaded from the path
    std::function<uint64_t(uint32_t id)> handle;                       // 0 for an unknown id
};

// The document is the image's sidecar: Path() is the image, the file written
// its ".texsettings". A sidecar that cannot be read opens an untitled document.
class TextureEditor : public AssetEditorScreen {
public:
    static constexpr uint32_t kNoTexture = 0xFFFFFFFFu;

    TextureEditor() : AssetEditorScreen(asset::AssetType::Texture) {}
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::Texture); }
    void Start(EditorContext& context) override;
    // A sidecar's path opens its image. With `saveAfterOpen` the sidecar is
    // written first; a failed write leaves the screen inactive.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    using AssetEditorScreen::Draw;

    void Open(const std::string& path);
    // The working settings to the sidecar of `path`, or of the open image when
    // empty; written whole through a temporary file. Another image's sidecar
    // takes a copy and the document stays this image's. False (logged) keeps them unsaved.
    bool Save(const std::string& path);
    // Reads the image and the sidecar again, keeping unsaved setting edits.
    void Reimport();
    void RefreshPreview();
    void Draw(ui::Gui& gui) override;

    void SetPreviewSource(TexturePreviewSource source) { m_preview = std::move(source); }

    rhi::TextureSettings& Working() { return m_document.working; }
    const rhi::TextureSettings& Saved() const { return m_document.saved; }
    bool IsModified() const { return m_document.IsModified(); }
    const std::string& ImagePath() const { return Path(); }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t Channels() const { return m_channels; }
    uint64_t FileSize() const { return m_fileSize; }
    uint32_t PreviewId() const { return m_previewId; }

    struct GameSize {
        uint32_t width = 0, height = 0, mips = 1;
    };
    // The size the cook keeps for `settings` and its mip count.
    static GameSize SizeInGame(uint32_t width, uint32_t height, const rhi::TextureSettings& settings);
    // Bytes as "%.1f %s" in B, KB, MB or GB.
    static std::string FileSizeText(uint64_t bytes);
    // The details pane's lines (Info section), as drawn.
    std::vector<std::string> InfoLines() const;

    // "editor.texture": the open image's settings and buttons from the console.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    bool WriteDocument(std::string& bytes, std::string& why) const override;
    bool ReadDocument(const std::string& file, const std::string& bytes, std::string& why) override;
    // An undone edit: the settings as they were, the saved ones left as they are.
    bool RestoreDocument(const std::string& bytes) override;
    std::string DocumentFile(const std::string& path) const override;
    void NewDocument() override;
    // Open...'s read: an image without settings yet opens on the defaults.
    bool OpenInPlace(const std::string& path) override;
    void OnOpened() override;
    void OnSaved() override;

private:
    // The frame's dirty flag follows whether the working settings differ from the saved ones,
    // and each change of them is an edit the undo history takes.
    void SyncDirty();
    void DrawToolbar(ui::Gui& gui);
    void DrawPreview(ui::Gui& gui, float width, float height);
    void DrawDetails(ui::Gui& gui);

    std::string m_fileName;
    uint32_t m_width = 0, m_height = 0, m_channels = 0;
    uint64_t m_fileSize = 0;
    uint32_t m_previewId = kNoTexture;
    uint64_t m_previewHandle = 0;
    TexturePreviewSource m_preview;
    TextureSettingsDocument m_document;
    bool m_showR = true, m_showG = true, m_showB = true, m_showA = true;
    float m_zoom = 1.0f;
};

}  // namespace zorv::editor
