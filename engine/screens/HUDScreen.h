/*
 * Declares a screen whose state outlives its widgets. Values and timers are plain members that
 * persist between visits unless OnEnter resets them, while the node pointers are set only from
 * OnEnter to OnExit. Callers feed it through the setters, advance it with Update and paint it with
 * Draw. Setters that have no backing member, such as those for the status line, banner, dialogue
 * and markers, take effect only while it is entered.
 */
#pragma once
// The in-game heads-up display (screen id 5). It owns the game-facing state
// (values, queues, timers) and copies it into its widgets, which only draw.
// Every node access is guarded, so setters are safe while it is not entered.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::ui {
// Names are enough here because the class holds only pointers to these types. ui::Color is stored
// by value and so needs its full definition.
class CompassStripWidget;
class DamageOverlayWidget;
class KillfeedWidget;
class MinimapWidget;
class PanelWidget;
class ProgressBarWidget;
class ScreenFlashWidget;
class SquadStatusWidget;
class TextWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kHudScreenId = 5;

class HUDScreen final : public Screen {
public:
    HUDScreen() : Screen(kHudScreenId) {}

    void OnEnter() override;
    void OnExit() override;
    void Update(double dt) override;
    void Draw(ui::UIDrawContext& ctx) override;

    // Health and mana are fractions from 0 to 1; values outside are clamped.
    void SetHealth(float value);
    void SetMana(float value);
    void SetAmmo(int32_t value);
    void SetScore(int32_t value);
    void SetScoreLabel(std::string label);
    void SetStatusText(const std::string& text);
    void SetHeading(float degrees);
    void SetMinimapCenter(float x, float z);
    void SetMinimapRange(float range);
    void AddMinimapMarker(float x, float z, const ui::Color& color);
    void ClearMinimapMarkers();
    void SetObjective(std::string text);
    // The line as it stands, without the objective's brackets; hidden while empty.
    void SetObjectiveText(std::string text);
    void SetInteractionPrompt(std::string text);
    void SetBanner(const std::string& text, float seconds);
    void ShowNotification(const std::string& text, float seconds);
    // Counts older messages waiting behind the visible one too, not just what is on screen.
    size_t GetNotificationCount() const { return m_notifications.size(); }
    void SetVoiceText(const std::string& text);
    void SetDialogue(const std::string& speaker, const std::string& body, const std::vector<std::string>& choices);
    void AddKillfeedEntry(const std::string& text, const ui::Color& color);
    void ClearKillfeed();
    // Zero degrees marks the top of the screen and angles grow clockwise, so 90 is on the right.
    void AddDamageIndicator(float angleDegrees);
    // Status 1 draws as downed and 2 as out; other values draw the health bar. Members are only
    // appended, so a changed squad needs ClearSquad first.
    void AddSquadMember(std::string name, float health, uint8_t status, const ui::Color& color);
    void ClearSquad();
    void SetSquadVisible(bool visible);
    void StartScreenFlash(float seconds, const ui::Color& color);
    // Linear in time; the opacity drawn follows its square root.
    float GetFlashFraction() const;
    // Names: health, mana, score, ammo, minimap, compass, crosshair, voice (case-sensitive); false for others.
    bool SetElementVisible(const std::string& name, bool visible);
    // Index 0..7 of those names; null for others or while not entered.
    ui::Widget* GetElementWidget(int index) const;

    float Health() const { return m_health; }
    float Mana() const { return m_mana; }
    int32_t Score() const { return m_score; }

private:
    // In these records, remaining is in seconds and counts down in Update; an entry is removed
    // once it is no longer above zero.
    struct HudNotification { std::string text; float remaining; };
    struct HudDamageIndicator { float angle; float remaining; };
    struct HudKillfeedEntry { std::string text; ui::Color color; float remaining; };
    // Has no timer: a member stays until ClearSquad or the next OnEnter.
    struct HudSquadMember { std::string name; ui::Color color; float health; uint8_t status; };

    void BuildWidgetTree();
    void ApplyHiddenElements();
    void ClearNodeReferences();
    void UpdateNotifications(float dt);
    void UpdateDamageIndicators(float dt);
    void UpdateKillfeed(float dt);
    void UpdateScreenFlash(float dt);
    void UpdateSquadStatus();

    float m_health = 1.0f;
    float m_mana = 1.0f;
    int32_t m_ammo = 0;
    int32_t m_score = 0;
    // Oldest first, as is the killfeed; the newest entry is at the back.
    std::vector<HudNotification> m_notifications;
    std::string m_interactionPrompt;
    std::vector<HudDamageIndicator> m_damage;
    std::vector<HudKillfeedEntry> m_killfeed;
    std::vector<HudSquadMember> m_squad;
    bool m_squadVisible = false;
    // The text without brackets, whichever of the two objective setters stored it.
    std::string m_objective;
    std::string m_scoreLabel = "Gold";
    // Bit i set means the element with index i is switched off. It survives OnExit, so a choice
    // made once holds for later visits.
    uint8_t m_hiddenElements = 0;
    // Seconds left while positive.
    float m_bannerRemaining = 0.0f;  // -1: no expiry
    float m_heading = 0.0f;
    float m_flashRemaining = 0.0f;
    float m_flashDuration = 0.0f;
    ui::Color m_flashColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_voiceText;
    float m_minimapX = 0.0f, m_minimapZ = 0.0f;
    // Distance from the centre to the edge of the map, in the units of the marker positions; must
    // be above zero, as drawing divides by it.
    float m_minimapRange = 100.0f;

    // Non-owning pointers into the widget tree. A new one also has to be set in BuildWidgetTree
    // and nulled in ClearNodeReferences.
    ui::PanelWidget* m_healthPanel = nullptr;
    ui::PanelWidget* m_manaPanel = nullptr;
    ui::ProgressBarWidget* m_healthBar = nullptr;
    ui::ProgressBarWidget* m_manaBar = nullptr;
    ui::TextWidget* m_ammoText = nullptr;
    ui::TextWidget* m_goldText = nullptr;
    ui::TextWidget* m_cooldownText = nullptr;
    ui::MinimapWidget* m_minimap = nullptr;
    ui::KillfeedWidget* m_killfeedNode = nullptr;
    ui::SquadStatusWidget* m_squadNode = nullptr;
    ui::TextWidget* m_crosshair = nullptr;
    ui::TextWidget* m_banner = nullptr;
    ui::TextWidget* m_notificationText = nullptr;
    ui::PanelWidget* m_dialoguePanel = nullptr;
    ui::TextWidget* m_dialogueSpeaker = nullptr;
    ui::TextWidget* m_dialogueBody = nullptr;
    ui::TextWidget* m_dialogueChoices = nullptr;
    ui::TextWidget* m_objectiveText = nullptr;
    ui::TextWidget* m_voiceNode = nullptr;
    ui::CompassStripWidget* m_compass = nullptr;
    ui::TextWidget* m_compassText = nullptr;
    ui::TextWidget* m_interactionNode = nullptr;
    ui::DamageOverlayWidget* m_damageOverlay = nullptr;
    ui::TextWidget* m_damageIndicator = nullptr;
    ui::ScreenFlashWidget* m_flash = nullptr;
};

}  // namespace zorv::screens
