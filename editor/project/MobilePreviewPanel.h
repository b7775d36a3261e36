#pragma once
// The "Mobile Preview" dock window: a mobile tier's render profile, cook
// configuration, validation and video-memory estimate, and a preview that
// applies the profile's console lines to the running renderer and undoes them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/MobileDeviceProfiles.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

struct MobilePreviewReport {
    platform::MobileTier tier = platform::MobileTier::Medium;
    platform::MobileRenderProfile profile;
    platform::MobileCookConfig cookConfig;
    std::uint32_t previewWidth = 0;
    std::uint32_t previewHeight = 0;
    std::vector<core::BudgetCheck> validation;
    std::uint64_t vramBytes = 0;
};

class MobilePreviewPanel : public EditorPanel {
public:
    MobilePreviewPanel();

    std::string_view Name() const override { return "Mobile Preview"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The same tier keeps the current profile, edits included.
    void SetTier(platform::MobileTier tier);
    void RestoreDefaults();
    MobilePreviewReport BuildReport() const;
    // Runs the profile's console lines, keeping each known variable's previous value.
    void StartPreview();
    // Puts the kept values back, last first.
    void StopPreview();

    platform::MobileTier Tier() const { return m_tier; }
    platform::MobileRenderProfile& Profile() { return m_profile; }
    const std::vector<std::pair<std::string, std::string>>& SavedValues() const { return m_savedValues; }
    bool Previewing() const { return !m_savedValues.empty(); }

private:
    platform::MobileTier m_tier = platform::MobileTier::Medium;
    platform::MobileRenderProfile m_profile;
    platform::MobileCookConfig m_cookConfig;
    std::uint32_t m_previewWidth = 1920;
    std::uint32_t m_previewHeight = 1080;
    std::vector<std::pair<std::string, std::string>> m_savedValues;
};

// "Tier: %s    Preview: %ux%u    VRAM est: %.2f MB".
std::string MobilePreviewSummary(const MobilePreviewReport& report);

}  // namespace zorv::editor
