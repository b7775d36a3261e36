/*
 * Previews a mobile tier in the editor by holding that tier's render profile and cook settings,
 * reporting on them and applying the profile through console variables. SetTier and
 * RestoreDefaults change only the held settings; StartPreview pushes them to the console and saves
 * the values it replaces, and StopPreview puts those back. BuildReport gathers the current state
 * for both the window and the console verbs, so the two show the same figures.
 */
#include "editor/project/MobilePreviewPanel.h"

#include <cstdio>
#include <string_view>

#include "core/Budgets.h"
#include "core/ConsoleSystem.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/EditorContext.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

// Byte counts are divided by this for display: 3145728 bytes print as 3.00 MB.
constexpr double kMebibyte = 1048576.0;

const char* OnOff(bool on) { return on ? "on" : "off"; }

// The arguments go straight to snprintf, so they must be types its format takes: C strings, not
// std::string. Results are cut at 511 characters.
template <class... Args>
std::string PreviewText(const char* format, Args... args) {
    char text[512];
    std::snprintf(text, sizeof(text), format, args...);
    return text;
}

}  // namespace

std::string MobilePreviewSummary(const MobilePreviewReport& report) {
    return PreviewText("Tier: %s    Preview: %ux%u    VRAM est: %.2f MB", platform::MobileTierName(report.tier),
                  report.previewWidth, report.previewHeight, static_cast<double>(report.vramBytes) / kMebibyte);
}

// Both initialisers read m_tier, so it has to be declared ahead of them in the class: members are
// initialised in declaration order.
MobilePreviewPanel::MobilePreviewPanel()
    : m_profile(platform::GetMobileRenderProfile(m_tier)), m_cookConfig(platform::GetMobileCookConfig(m_tier)) {}

// Choosing the current tier again changes nothing; RestoreDefaults is the way to fetch its presets
// anew. A running preview keeps the old tier's console values until StartPreview is called again.
void MobilePreviewPanel::SetTier(platform::MobileTier tier) {
    if (tier == m_tier) return;
    m_tier = tier;
    RestoreDefaults();
}

void MobilePreviewPanel::RestoreDefaults() {
    m_profile = platform::GetMobileRenderProfile(m_tier);
    m_cookConfig = platform::GetMobileCookConfig(m_tier);
}

// Validation and the memory estimate are worked out afresh on each call from the held profile, so
// the report needs no invalidation when the tier changes.
MobilePreviewReport MobilePreviewPanel::BuildReport() const {
    MobilePreviewReport report;
    report.tier = m_tier;
    report.profile = m_profile;
    report.cookConfig = m_cookConfig;
    report.previewWidth = m_previewWidth;
    report.previewHeight = m_previewHeight;
    report.validation = platform::ValidateMobileRenderProfile(m_profile);
    report.vramBytes = platform::EstimateMobileVramBytes(m_profile, m_previewWidth, m_previewHeight);
    return report;
}

// Each profile line is a variable name, a space and a value. The name alone is dispatched first to
// read the present value, and only then the whole line to set the new one; the other order would
// save the preview's own value.
void MobilePreviewPanel::StartPreview() {
    // Re-applying starts from the values the preview replaced, so they are kept once.
    if (!m_savedValues.empty()) StopPreview();
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    for (const std::string& line : platform::MobileRenderProfileToCVars(m_profile)) {
        const std::string name = line.substr(0, line.find(' '));
        const std::string reply = console.Dispatch(name);
        // A reply such as "name = 3" has its value 3 characters past the match. Replies without "
        // = " add nothing to the saved values.
        const size_t equals = reply.find(" = ");
        if (equals != std::string::npos) {
            // Only the value's own line: anything after it is not part of the value to restore.
            std::string value = reply.substr(equals + 3);
            // With a reply of "name = 3\nmore text" this keeps "3", so the line sent on restore
            // holds just the name and the value.
            value = value.substr(0, value.find_first_of("\r\n"));
            m_savedValues.emplace_back(name, std::move(value));
        }
        (void)console.Dispatch(line);
    }
}

void MobilePreviewPanel::StopPreview() {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // Restores in reverse order, so that if a name was saved twice, its earliest value is written
    // last and wins.
    for (auto it = m_savedValues.rbegin(); it != m_savedValues.rend(); ++it) (void)console.Dispatch(it->first + " " + it->second);
    // An empty list makes a second StopPreview do nothing and lets the next StartPreview save
    // current values again.
    m_savedValues.clear();
}

void MobilePreviewPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    static constexpr ui::Color kFailHeader{0.95f, 0.45f, 0.40f, 1.0f};
    static constexpr ui::Color kFailRow{0.95f, 0.55f, 0.45f, 1.0f};
    static constexpr ui::Color kPass{0.40f, 0.85f, 0.40f, 1.0f};
    // Built before the buttons are handled, so a tier picked in this frame shows in the figures
    // from the next one.
    const MobilePreviewReport report = BuildReport();
    const platform::MobileRenderProfile& p = report.profile;
    const platform::MobileCookConfig& c = report.cookConfig;

    gui.Text("Mobile Preview");
    gui.TextDisabled(MobilePreviewSummary(report));
    gui.Separator();

    gui.Text("Tier preset");
    if (gui.SizedButton("Low", {80.0f, 22.0f})) SetTier(platform::MobileTier::Low);
    gui.SameLine();
    if (gui.SizedButton("Medium", {80.0f, 22.0f})) SetTier(platform::MobileTier::Medium);
    gui.SameLine();
    if (gui.SizedButton("High", {80.0f, 22.0f})) SetTier(platform::MobileTier::High);
    gui.SameLine();
    if (gui.SizedButton("Restore Defaults", {180.0f, 22.0f})) RestoreDefaults();

    if (!Previewing()) {
        if (gui.SizedButton("Preview in Viewport", {180.0f, 24.0f})) StartPreview();
    } else {
        // Both clicks are only noted here and acted on after the whole row is drawn, so the row
        // stays complete in the frame of the click. Stop is tested first and wins over Re-apply.
        const bool stop = gui.SizedButton("Stop Preview", {180.0f, 24.0f});
        gui.SameLine();
        const bool reapply = gui.SizedButton("Re-apply", {90.0f, 24.0f});
        gui.SameLine();
        gui.TextDisabled("previewing");
        if (stop) StopPreview();
        else if (reapply) StartPreview();
    }
    gui.TextDisabled("Shadow-map size and the lite scene shader need --mobile-tier at launch.");
    gui.Separator();

    gui.Text("Render profile");
    gui.TextDisabled(PreviewText("Lights: %u    Shadow casters: %u    Shadow res: %u", p.maxDynamicLights, p.maxShadowCasters,
                            p.shadowResolution));
    gui.TextDisabled(PreviewText("Render scale: %.2f    MSAA: %ux    Particles/sys: %u", static_cast<double>(p.renderScale),
                            p.msaaSamples, p.maxParticlesPerSystem));
    gui.TextDisabled(PreviewText("Features: Bloom %s    TAA %s    VolFog %s    SSR %s    Radiant %s    Micromesh %s    RT %s",
                            OnOff(p.bloom), OnOff(p.taa), OnOff(p.volumetricFog), OnOff(p.ssr), OnOff(p.radiant),
                            OnOff(p.micromesh), OnOff(p.rayTracing)));
    gui.Separator();

    gui.Text("Cook config");
    gui.TextDisabled(PreviewText("Max texture: %u    Color: %s    Normal: %s", c.maxTextureSize,
                            platform::MobileTextureFormatName(c.colorFormat), platform::MobileTextureFormatName(c.normalFormat)));
    gui.TextDisabled(PreviewText("Audio: %u Hz @ %u-bit    Per-texture budget: %.2f MB", c.audioSampleRate, c.audioBitsPerSample,
                            static_cast<double>(c.perTextureBudgetBytes) / kMebibyte));
    gui.Separator();

    gui.Text("Profile validation");
    // The count and the rows below come from the same validation result in the report, so they
    // describe the same profile state.
    const unsigned failing = core::CountFailedChecks(report.validation);
    if (failing == 0) {
        gui.TextColored(kPass, "all checks pass");
        return;
    }
    gui.TextColored(kFailHeader, PreviewText("%u failing checks:", failing));
    for (const core::BudgetCheck& row : core::CollectFailedChecks(report.validation)) {
        gui.TextColored(kFailRow, "  " + row.name + " \xE2\x80\x94 " + row.detail);
    }
}

// The verbs call the same methods as the window's buttons and capture this panel by pointer, so
// the command must not be run after the panel is gone.
std::vector<EditorConsoleCommand> MobilePreviewPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.mobile";
    table.verbs = {
        {"tier", "Low|Medium|High",
         [this](const Call& call) -> std::string {
             const std::vector<std::string>& args = call.args;
             // args[0] is the verb itself, so a tier call has exactly two arguments; the verbs
             // without a parameter check for one.
             if (args.size() != 2) return "usage: editor.mobile tier Low|Medium|High";
             for (platform::MobileTier tier :
                  {platform::MobileTier::Low, platform::MobileTier::Medium, platform::MobileTier::High}) {
                 // Compared exactly against the tier's own name, so a different spelling or letter
                 // case ends in the "no tier" answer.
                 if (args[1] != platform::MobileTierName(tier)) continue;
                 SetTier(tier);
                 // The report is built after SetTier, so the answer describes the tier just
                 // chosen.
                 return MobilePreviewSummary(BuildReport());
             }
             return "no tier " + args[1];
         }},
        {"restore", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             RestoreDefaults();
             return MobilePreviewSummary(BuildReport());
         }},
        {"preview", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             // Repeating the verb while a preview runs first restores the saved values, as
             // StartPreview does for Re-apply. The number returned counts the saved values, not
             // the profile lines sent.
             StartPreview();
             return "previewing " + std::string(platform::MobileTierName(m_tier)) + ", " +
                    std::to_string(m_savedValues.size()) + " values saved";
         }},
        {"stop", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             if (!Previewing()) return "not previewing";
             // Taken before StopPreview, which empties the list; read afterwards it would be 0.
             const size_t restored = m_savedValues.size();
             StopPreview();
             return "restored " + std::to_string(restored) + " values";
         }},
        {"report", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             return MobilePreviewSummary(BuildReport());
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Mobile Preview window")};
}

}  // namespace zorv::editor
