/*
 * Shows one image and edits the import settings stored beside it. AssetEditorScreen holds the path
 * and the open and save flow; the overrides here map the image to its sidecar and turn m_document
 * into bytes and back. Widgets change m_document.working directly, and SyncDirty, run at the start
 * of each drawn frame, passes the difference from the saved settings on to the base. The image
 * facts and the preview are rebuilt in OnOpened, and the preview again in OnSaved. Preview
 * textures come through the callbacks in m_preview, which may be unset.
 */
#include "editor/content/TextureEditor.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/shell/asseteditors/AssetFileSavedHook.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ImageLoader.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;

namespace {

constexpr std::string_view kSidecarSuffix = ".texsettings";

// The position of an entry is the byte stored in the settings, so reordering these lists would
// change what existing sidecars mean.
constexpr const char* kColorSpaces[] = {"Auto (by material slot)", "sRGB (color)", "Linear (data)"};
constexpr const char* kFormats[] = {"Default (BC7 desktop, ASTC/ETC2 mobile)", "Uncompressed (RGBA8)"};
// Runs parallel to kMaxSizeValues: entry i here is the label of value i there, and both need the
// same length and order.
constexpr const char* kMaxSizes[] = {"No limit", "256", "512", "1024", "2048", "4096"};
constexpr uint32_t kMaxSizeValues[] = {0, 256, 512, 1024, 2048, 4096};
constexpr const char* kFilters[] = {"Nearest (pixel art)", "Bilinear", "Trilinear"};
constexpr const char* kWraps[] = {"Repeat", "Clamp", "Mirror"};

// A limit outside the list, such as 300, shows as "No limit"; the stored value stays until another
// entry is picked.
int32_t TextureEditorMaxSizeIndex(uint32_t value) {
    for (int32_t i = 1; i < 6; ++i) {
        if (kMaxSizeValues[i] == value) return i;
    }
    return 0;
}

// A stored byte outside a combo's entries shows as the first entry rather than reading past the list.
bool TextureEditorByteCombo(ui::Gui& gui, const char* label, uint8_t& value, const char* const* items, int32_t count) {
    int32_t index = value < count ? value : 0;
    // The byte is written only on a pick, so merely drawing the combo does not modify the
    // document.
    if (!gui.Combo(label, &index, items, count)) return false;
    value = static_cast<uint8_t>(index);
    return true;
}

// "brick.png.texsettings" gives "brick.png"; any other path comes back as it is, and so does a
// bare ".texsettings".
std::string TextureEditorImageOf(const std::string& path) {
    if (path.size() > kSidecarSuffix.size() && path.ends_with(kSidecarSuffix)) return path.substr(0, path.size() - kSidecarSuffix.size());
    return path;
}

}  // namespace

// The base gets the image path, while the status message repeats the path as it was asked for.
bool TextureEditor::Open(EditorContext& context, const std::string& path, bool saveAfterOpen) {
    if (!AssetEditorScreen::Open(context, TextureEditorImageOf(path), saveAfterOpen)) return false;
    context.Toasts().SetStatusMessage("Opened " + path);
    return true;
}

void TextureEditor::Open(const std::string& path) { AssetEditorScreen::Open(TextureEditorImageOf(path)); }

// This mapping lets Path() stay the image while the sidecar is the file that is read and written.
std::string TextureEditor::DocumentFile(const std::string& path) const { return rhi::GetTextureSettingsPath(path); }

bool TextureEditor::WriteDocument(std::string& bytes, std::string&) const {
    bytes = m_document.Write();
    return true;
}

bool TextureEditor::ReadDocument(const std::string& file, const std::string& bytes, std::string& why) {
    if (!m_document.Read(bytes)) {
        why = "not a texture settings document";
        core::Log<"Editor">(LogLevel::Warning, "TextureEditor: '{}' is {}", core::LoggedName(file),
                            core::LoggedName(why));
        return false;
    }
    return true;
}

bool TextureEditor::RestoreDocument(const std::string& bytes) { return m_document.Restore(bytes); }

// Only an existing sidecar can make this fail. Without one the image is opened and the result is
// true, even if its pixels turn out unreadable.
bool TextureEditor::OpenInPlace(const std::string& path) {
    const std::string image = TextureEditorImageOf(path);
    if (platform::PathExists(DocumentFile(image))) return LoadFromFile(image);
    Open(image);
    return true;
}

void TextureEditor::NewDocument() { m_document.New(); }

// Code that changes the working settings outside Draw can call this to update the flag at once, as
// Reimport does; otherwise the next drawn frame does it.
void TextureEditor::SyncDirty() { FollowDocumentEdits(IsModified()); }

// Opened or loaded: the image's facts and the view afresh; the settings are already read.
void TextureEditor::OnOpened() {
    const std::string& image = Path();
    // Everything is cleared before the early return, so an untitled document shows nothing of the
    // previous image.
    m_previewId = kNoTexture;
    m_previewHandle = 0;
    m_width = m_height = m_channels = 0;
    m_fileSize = 0;
    m_showR = m_showG = m_showB = m_showA = true;
    m_zoom = 1.0f;
    if (image.empty()) {
        m_fileName.clear();
        return;
    }
    const size_t slash = image.find_last_of("/\\");
    m_fileName = slash == std::string::npos ? image : image.substr(slash + 1);
    if (platform::IsRegularFile(image)) {
        std::error_code ec;
        const uintmax_t size = std::filesystem::file_size(image, ec);
        m_fileSize = ec ? ~0ull : static_cast<uint64_t>(size);
    }
    int w = 0, h = 0, channels = 0;
    // Decoded only to learn the size and channel count; the pixels are freed at once, since the
    // preview has its own texture. An unreadable image leaves the three at 0 and the editor still
    // opens.
    if (uint8_t* pixels = rhi::LoadImageRGBA8(image, w, h, channels)) {
        rhi::FreeImage(pixels);
        m_width = static_cast<uint32_t>(std::max(w, 0));
        m_height = static_cast<uint32_t>(std::max(h, 0));
        m_channels = static_cast<uint32_t>(std::max(channels, 0));
    } else {
        core::Log<"Editor">(LogLevel::Warning, "TextureEditor: '{}' is not a readable image", core::LoggedName(image));
    }
    RefreshPreview();
    core::Log<"Editor">(LogLevel::Info, "TextureEditor: opened '{}' ({}x{})", core::LoggedName(image), m_width,
                        m_height);
}

void TextureEditor::OnSaved() {
    core::Log<"Editor">(LogLevel::Info, "Texture: saved '{}'", rhi::GetTextureSettingsPath(Path()));
    m_document.MarkSaved();
    // The reload comes before RefreshPreview, so the id and handle are fetched after it.
    if (m_preview.reload) (void)m_preview.reload(Path());
    RefreshPreview();
}

void TextureEditor::RefreshPreview() {
    // Reset first, so each early return below leaves "no preview": DrawPreview tests the handle
    // for 0, and PreviewId() gives kNoTexture.
    m_previewId = kNoTexture;
    m_previewHandle = 0;
    if (!m_preview.load || Path().empty()) return;
    // Always sRGB: the preview shows colour, whatever the setting says.
    const uint32_t id = m_preview.load(Path(), true);
    if (id == 0) return;
    m_previewId = id;
    m_previewHandle = m_preview.handle ? m_preview.handle(id) : 0;
}

bool TextureEditor::Save(const std::string& path) {
    // Untitled, after a sidecar it could not read: no image to save the settings of.
    if (Path().empty()) return false;
    const std::string target = path.empty() ? Path() : path;
    const std::string sidecar = rhi::GetTextureSettingsPath(target);
    // Tested before any write, so a read-only target gets its own log line and the document stays
    // modified.
    if (platform::IsWriteProtected(sidecar)) {
        core::Log<"Editor">(LogLevel::Warning, "Texture: could not write '{}': the file or its folder is read-only",
                            core::LoggedName(sidecar));
        return false;
    }
    const bool own = target == Path();
    // Another image's sidecar is replaced only when it holds settings (or nothing).
    if (!own && platform::IsRegularFile(sidecar)) {
        // 64u << 10 is 65536, far more than a few settings need.
        const std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(sidecar, 64u << 10);
        const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        rhi::TextureSettings probe;
        // A file that could not be read is refused as well. An empty one is accepted, as there is
        // nothing in it to lose.
        if (!bytes || (!text.empty() && !rhi::ParseTextureSettings(text, probe))) {
            core::Log<"Editor">(LogLevel::Warning,
                                "Texture: could not write '{}': it is not a texture settings document",
                                core::LoggedName(sidecar));
            return false;
        }
    }
    // Only the image's own sidecar goes through the base class. A copy for another image is
    // written straight from the working settings and leaves m_document alone, so unsaved edits
    // still count as unsaved here.
    if (!(own ? SaveToFile(target) : rhi::SaveTextureSettings(target, m_document.working))) {
        core::Log<"Editor">(LogLevel::Warning, "Texture: could not write '{}'", core::LoggedName(sidecar));
        return false;
    }
    if (!own) {
        core::Log<"Editor">(LogLevel::Info, "Texture: saved '{}'", core::LoggedName(sidecar));
        NotifyAssetFileSaved(sidecar);
    }
    return true;
}

void TextureEditor::Reimport() {
    if (Path().empty()) return;
    if (m_preview.reload) (void)m_preview.reload(Path());
    // Both are copies because opening reads the document again and sets the path anew; a reference
    // to either could change during the call.
    const rhi::TextureSettings working = m_document.working;
    const std::string image = Path();
    AssetEditorScreen::Open(image);
    // The edits go back on top of the freshly read settings, so IsModified() compares them with
    // what is on disk now.
    m_document.working = working;
    SyncDirty();
}

TextureEditor::GameSize TextureEditor::SizeInGame(uint32_t width, uint32_t height, const rhi::TextureSettings& settings) {
    GameSize size{width, height, 1};
    // The cook's own rule, so the figure is what a packaged game gets.
    const uint32_t passes = rhi::CountMaxSizeHalvings(width, height, settings.maxSize);
    for (uint32_t i = 0; i < passes; ++i) {
        // A side of 3 or less becomes 1, so no side is halved down to 0. Two passes take 2048 x
        // 512 to 512 x 128.
        size.width = size.width > 3 ? size.width / 2 : 1;
        size.height = size.height > 3 ? size.height / 2 : 1;
    }
    if (settings.generateMips) {
        // One level for each halving of the longer edge down to 1, plus the full size: 512 x 128
        // has 9 halvings and so 10 mips. A size of 0 keeps the single level.
        for (uint32_t edge = std::max(size.width, size.height); edge > 1; edge /= 2) ++size.mips;
    }
    return size;
}

std::string TextureEditor::FileSizeText(uint64_t bytes) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB"};
    double value = static_cast<double>(bytes);
    int unit = 0;
    // Stops at GB, the last unit: 1536 bytes give "1.5 KB", and 2048 GB stays "2048.0 GB".
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%.1f %s", value, kUnits[unit]);
    return text;
}

std::vector<std::string> TextureEditor::InfoLines() const {
    char line[160];
    std::vector<std::string> lines;
    std::snprintf(line, sizeof(line), "Image: %u x %u, %u channel%s", m_width, m_height, m_channels, m_channels == 1 ? "" : "s");
    lines.emplace_back(line);
    // Uses the working settings, so the figures follow an edit before it is saved.
    const GameSize game = SizeInGame(m_width, m_height, m_document.working);
    std::snprintf(line, sizeof(line), "In game: %u x %u, %u mip%s", game.width, game.height, game.mips, game.mips == 1 ? "" : "s");
    lines.emplace_back(line);
    lines.push_back("File: " + FileSizeText(m_fileSize));
    // Must stay the last line: DrawDetails draws the last one dimmed as the state of the document.
    lines.emplace_back(IsModified() ? "Settings changed (Save applies them)" : "Settings saved");
    return lines;
}

void TextureEditor::DrawToolbar(ui::Gui& gui) {
    const float w = gui.displayWidth;
    gui.Text("Texture Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    gui.Text((m_fileName.empty() ? std::string("(no texture)") : m_fileName) + (IsModified() ? " *" : ""));
    // Places the buttons from the right edge: they are 270 wide together, which leaves 60 for the
    // gaps and the margin.
    gui.SameLineAt(w - 330.0f);
    if (gui.SizedButton("Open...", {70.0f, 24.0f})) {
        // Asks first over unsaved setting edits.
        (void)AskForPath({false, {{"Images", "*.png;*.jpg;*.jpeg;*.tga;*.bmp;*.hdr"}, {"All Files", "*.*"}}, ".", "Open Texture", {}},
                         [this](const std::string& chosen) { (void)RequestOpen(core::MakeCwdRelativePath(chosen)); });
    }
    gui.SameLine();
    if (gui.SizedButton("Save", {60.0f, 24.0f}) && !Path().empty()) (void)Save({});
    gui.SameLine();
    if (gui.SizedButton("Reimport", {80.0f, 24.0f})) Reimport();
    gui.SameLine();
    if (gui.SizedButton("Close", {60.0f, 24.0f})) (void)RequestClose();
    gui.Separator();
}

void TextureEditor::DrawPreview(ui::Gui& gui, float width, float height) {
    if (Path().empty()) {
        gui.TextDisabled("No texture open. Double-click an image in the Content Browser, or use Open...");
        return;
    }
    gui.Checkbox("R", &m_showR);
    gui.SameLine();
    gui.Checkbox("G", &m_showG);
    gui.SameLine();
    gui.Checkbox("B", &m_showB);
    gui.SameLine();
    gui.Checkbox("A", &m_showA);
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    gui.PushItemWidth(120.0f);
    gui.SliderFloat("Zoom", &m_zoom, 0.1f, 8.0f);
    gui.PopItemWidth();
    gui.Separator();

    // The room left after margins and the controls above, kept at 32 or more in a tiny window.
    const float a = std::max(width - 32.0f, 32.0f), b = std::max(height - 120.0f, 32.0f);
    // An image of unknown size counts as square, which avoids dividing by zero.
    const float e = m_width == 0 || m_height == 0 ? 1.0f : static_cast<float>(m_width) / static_cast<float>(m_height);
    float rw, rh;
    // Fits the image into a x b and then applies the zoom. In 800 x 600 a square image is limited
    // by the height and gets 600 x 600; one of 2048 x 512 has e = 4 and gets 800 x 200.
    if (b < a / e) {
        rh = m_zoom * b;
        rw = m_zoom * b * e;
    } else {
        rw = m_zoom * a;
        rh = m_zoom * a / e;
    }
    rw = std::max(rw, 16.0f);
    rh = std::max(rh, 16.0f);
    // Reserves the space in the layout. The rectangle has to be read right after it, before
    // another widget becomes the last item.
    gui.Dummy({rw, rh});
    const ui::Rect r = gui.lastItemRect;
    gui.drawList.FillRect(r, {0.1f, 0.1f, 0.12f, 1.0f});
    // A checkerboard shows through transparent texels; the squares are cut at the edges.
    constexpr float kSquare = 16.0f;
    // The extra 1 covers a cut last square: a width of 40 gives 3 columns, the last 8 wide. The
    // cap of 4096 bounds the loop at any size.
    const int columns = static_cast<int>(std::min(r.w / kSquare + 1.0f, 4096.0f));
    const int rows = static_cast<int>(std::min(r.h / kSquare + 1.0f, 4096.0f));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The other squares are left as the background already filled.
            if (((row + column) & 1) == 0) continue;
            const float x = r.x + column * kSquare, y = r.y + row * kSquare;
            const float sw = std::min(kSquare, r.x + r.w - x), sh = std::min(kSquare, r.y + r.h - y);
            if (sw > 0.0f && sh > 0.0f) gui.drawList.FillRect({x, y, sw, sh}, {0.2f, 0.2f, 0.24f, 1.0f});
        }
    }
    if (m_previewHandle != 0) {
        // A channel switched off is tinted to 0. Alpha goes to 0.3 instead, so the image fades but
        // can still be seen.
        const ui::Color tint{m_showR ? 1.0f : 0.0f, m_showG ? 1.0f : 0.0f, m_showB ? 1.0f : 0.0f, m_showA ? 1.0f : 0.3f};
        gui.drawList.DrawImage(r, m_previewHandle, {0.0f, 0.0f, 1.0f, 1.0f}, tint);
    } else {
        gui.TextDisabled("(the image did not load)");
    }
}

void TextureEditor::DrawDetails(ui::Gui& gui) {
    if (Path().empty()) return;
    if (gui.CollapsingHeader("Info")) {
        const std::vector<std::string> lines = InfoLines();
        // Written as i + 1 < size because size() - 1 would wrap round on an empty list.
        for (size_t i = 0; i + 1 < lines.size(); ++i) gui.Text(lines[i]);
        gui.TextDisabled(lines.back());
    }
    if (gui.CollapsingHeader("Color")) {
        TextureEditorByteCombo(gui, "Color Space", m_document.working.srgb, kColorSpaces, 3);
        gui.TextDisabled("Auto: base color / emissive are sRGB, normal / ORM are linear.");
    }
    if (gui.CollapsingHeader("Compression")) {
        TextureEditorByteCombo(gui, "Format", m_document.working.compression, kFormats, 2);
        gui.Checkbox("Generate Mipmaps", &m_document.working.generateMips);
        int32_t index = TextureEditorMaxSizeIndex(m_document.working.maxSize);
        // The index is checked before it reads the table; entry 0 stores 0, which means no limit.
        if (gui.Combo("Max Size", &index, kMaxSizes, 6) && index >= 0 && index < 6) m_document.working.maxSize = kMaxSizeValues[index];
        gui.TextDisabled("The cook applies these to packaged games.");
    }
    if (gui.CollapsingHeader("Sampling")) {
        TextureEditorByteCombo(gui, "Filter", m_document.working.filter, kFilters, 3);
        TextureEditorByteCombo(gui, "Wrap", m_document.working.wrap, kWraps, 3);
    }
}

void TextureEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    SyncDirty();
    const float w = gui.displayWidth, h = gui.displayHeight;
    gui.Begin("##TextureEditor", {0.0f, 0.0f, w, h}, 1 | 2);
    DrawToolbar(gui);
    // Asked again because the toolbar's Close may have ended the document in this very frame. End
    // still has to run to match Begin.
    if (IsOpen()) {
        // 364 is the details pane's 340 plus 24 for spacing, and 48 is kept for the toolbar. The
        // minimum of 1 keeps the sizes positive in a small window.
        const float pw = std::max(w - 364.0f, 1.0f), ph = std::max(h - 48.0f, 1.0f);
        gui.BeginChild("##Tex_Preview", {pw, ph}, true);
        DrawPreview(gui, pw, ph);
        gui.EndChild();
        gui.SameLine();
        gui.BeginChild("##Tex_Details", {340.0f, ph}, true);
        DrawDetails(gui);
        gui.EndChild();
    }
    gui.End();
}

// The renderer's textures, when the program has a renderer.
void TextureEditor::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    // A source set earlier through SetPreviewSource is kept. Without a renderer the callbacks stay
    // empty, and RefreshPreview then leaves no preview.
    if (m_preview.load || !engine->renderer) return;
    // The callbacks hold a pointer to the engine services, which must outlive them. Each call
    // looks at the renderer again, so one that has gone gives 0, the failure value.
    m_preview.load = [engine](const std::string& path, bool srgb) { return engine->renderer ? engine->renderer->LoadTexture(path, srgb) : 0u; };
    m_preview.reload = [engine](const std::string& path) { return engine->renderer ? engine->renderer->ReloadTexture(path) : 0u; };
    m_preview.handle = [engine](uint32_t id) { return engine->renderer ? engine->renderer->TextureHandle(id) : uint64_t{0}; };
}

}  // namespace zorv::editor
