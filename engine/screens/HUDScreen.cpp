/*
 * Runs the in-game display by keeping game values in members and mirroring them into widgets.
 * Setters store a value and, if the tree exists, push it at once; lists such as the killfeed,
 * squad and damage marks are handed over by the next Update instead. Update also counts down the
 * timers that expire notifications, banners, killfeed rows and flashes. OnEnter resets part of the
 * state, builds the tree from what remains and then applies the hidden bits. OnExit drops the node
 * pointers before the tree, after which the setters fall back to storing only, or to nothing where
 * no member backs them.
 */
#include "screens/HUDScreen.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "screens/ContentWidgets.h"
#include "screens/HudWidgets.h"

namespace zorv::screens {

using core::LogLevel;
using ui::Color;
using ui::kHidden;
using ui::kVisible;

namespace {

// The position in this array is also the bit number in m_hiddenElements and the index
// GetElementWidget switches on, so the three must change together.
constexpr const char* kElementNames[8] = {"health", "mana", "score", "ammo", "minimap", "compass", "crosshair", "voice"};
// The position of "voice" in the array above, which SetVoiceText needs to test the hidden bit
// directly.
constexpr uint8_t kVoiceBit = 7;
constexpr float kKillfeedSeconds = 6.0f;
constexpr size_t kKillfeedMax = 6;
constexpr float kDamageSeconds = 0.4f;

// Expects degrees in 0 to 360 and splits them into 45 degree sectors centred on the points: 100
// gives E, 30 gives NE. North straddles zero, so it is the fallthrough for values below 22.5 and
// from 337.5 up.
const char* CompassPoint(float h) {
    if (h >= 22.5f && h < 67.5f) return "NE";
    if (h >= 67.5f && h < 112.5f) return "E";
    if (h >= 112.5f && h < 157.5f) return "SE";
    if (h >= 157.5f && h < 202.5f) return "S";
    if (h >= 202.5f && h < 247.5f) return "SW";
    if (h >= 247.5f && h < 292.5f) return "W";
    if (h >= 292.5f && h < 337.5f) return "NW";
    return "N";
}

// Hands the node to the parent and returns a non-owning pointer of the concrete type, which is
// valid only as long as the tree lives.
template <typename T>
T* Attach(ui::Widget& parent, std::unique_ptr<T> node, ui::Rect rect) {
    node->bounds = rect;
    return static_cast<T*>(parent.AddChild(std::move(node)));
}

ui::TextWidget* AddTextAt(ui::Widget& parent, const char* name, ui::Rect rect, float size, const Color& color,
                        std::string text = {}) {
    auto* t = Attach(parent, std::make_unique<ui::TextWidget>(std::move(text), name), rect);
    t->textFontSize = size;
    t->textColor = color;
    return t;
}

void Show(ui::Widget* node, bool shown) {
    if (node) node->visibility = shown ? kVisible : kHidden;
}

}  // namespace

// Health, ammo, the notification, killfeed and squad lists and the flash start afresh, so values
// given for them before entry are lost. Mana, heading, minimap view, voice line, squad visibility
// and hidden bits carry over. The resets come before BuildWidgetTree because it copies members
// into the new nodes.
void HUDScreen::OnEnter() {
    Screen::OnEnter();
    m_health = 1.0f;
    m_ammo = 0;
    m_notifications.clear();
    m_killfeed.clear();
    m_squad.clear();
    m_flashRemaining = 0.0f;
    m_flashDuration = 0.0f;
    BuildWidgetTree();
    // Needs the nodes, so it runs after the build.
    ApplyHiddenElements();
    core::Log<"App">(LogLevel::Info, "HUDScreen: entered");
}

void HUDScreen::OnExit() {
    Screen::OnExit();
    // Must precede ReleaseTree, so that no setter can find a pointer to a freed node.
    ClearNodeReferences();
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "HUDScreen: exited");
}

// Has to name each node pointer that BuildWidgetTree sets. One left out would dangle after the
// release and still pass the null checks in the setters.
void HUDScreen::ClearNodeReferences() {
    m_healthPanel = m_manaPanel = m_dialoguePanel = nullptr;
    m_healthBar = m_manaBar = nullptr;
    m_ammoText = m_goldText = m_cooldownText = m_crosshair = m_banner = m_notificationText = nullptr;
    m_dialogueSpeaker = m_dialogueBody = m_dialogueChoices = m_objectiveText = m_voiceNode = nullptr;
    m_compassText = m_interactionNode = m_damageIndicator = nullptr;
    m_minimap = nullptr;
    m_killfeedNode = nullptr;
    m_squadNode = nullptr;
    m_compass = nullptr;
    m_damageOverlay = nullptr;
    m_flash = nullptr;
}

// Creates the nodes at fixed places on the 1920 x 1080 canvas and seeds them from the members. The
// tree is assembled under a local root and handed to the screen in one step at the end.
void HUDScreen::BuildWidgetTree() {
    auto root = std::make_unique<ui::PanelWidget>("HUDRoot");
    // Stays valid through the final move, since moving the unique_ptr does not move the panel
    // itself.
    ui::PanelWidget& r = *root;
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};

    m_healthPanel = Attach(r, std::make_unique<ui::PanelWidget>("HealthPanel"), {20, 20, 300, 40});
    m_healthPanel->panelBg = {0, 0, 0, 0.5f};
    m_healthPanel->padding = {5, 5, 5, 5};
    m_healthBar = static_cast<ui::ProgressBarWidget*>(m_healthPanel->AddChild(std::make_unique<ui::ProgressBarWidget>("HealthBar")));
    m_healthBar->progressBarColor = {0.3f, 0.85f, 0.4f, 1.0f};
    m_healthBar->progressBgColor = {0.05f, 0.16f, 0.07f, 1.0f};
    m_healthBar->SetValue(m_health);

    m_manaPanel = Attach(r, std::make_unique<ui::PanelWidget>("ManaPanel"), {20, 65, 300, 30});
    m_manaPanel->panelBg = {0, 0, 0, 0.5f};
    m_manaPanel->padding = {4, 5, 4, 5};
    m_manaBar = static_cast<ui::ProgressBarWidget*>(m_manaPanel->AddChild(std::make_unique<ui::ProgressBarWidget>("ManaBar")));
    m_manaBar->progressBarColor = {0.3f, 0.7f, 1.0f, 1.0f};
    m_manaBar->progressBgColor = {0.02f, 0.08f, 0.2f, 1.0f};
    m_manaBar->SetValue(m_mana);

    m_goldText = AddTextAt(r, "GoldText", {20, 100, 200, 25}, 20, {1.0f, 0.85f, 0.2f, 1.0f}, "Gold: 0");
    m_cooldownText = AddTextAt(r, "CooldownText", {20, 128, 400, 20}, 16, {0.8f, 0.8f, 0.8f, 1.0f});
    m_ammoText = AddTextAt(r, "AmmoText", {1700, 1020, 200, 40}, 24, white, "Ammo: " + std::to_string(m_ammo));
    m_ammoText->anchor = 8;

    m_minimap = Attach(r, std::make_unique<ui::MinimapWidget>("MinimapPanel"), {1670, 20, 230, 230});
    m_minimap->panelBg = {0.07f, 0.09f, 0.12f, 0.85f};
    m_minimap->panelBorder = {0.55f, 0.6f, 0.75f, 1.0f};
    m_minimap->panelBorderThickness = 1.5f;
    // The heading, centre and range may have been set while there was no minimap node, so the
    // stored values are replayed here.
    m_minimap->SetHeading(m_heading);
    m_minimap->SetCenter(m_minimapX, m_minimapZ);
    m_minimap->SetRange(m_minimapRange);

    m_killfeedNode = Attach(r, std::make_unique<ui::KillfeedWidget>("Killfeed"), {1620, 262, 280, 170});
    m_squadNode = Attach(r, std::make_unique<ui::SquadStatusWidget>("SquadStatus"), {20, 160, 250, 180});
    m_squadNode->SetEnabled(m_squadVisible ? 1 : 0);

    m_crosshair = AddTextAt(r, "Crosshair", {950, 530, 20, 20}, 32, white, "+");
    m_crosshair->anchor = 4;
    m_banner = AddTextAt(r, "BannerText", {160, 330, 1600, 80}, 64, {1.0f, 0.95f, 0.8f, 1.0f});
    m_banner->centered = true;
    // Starts hidden until SetBanner supplies text.
    m_banner->visibility = kHidden;
    m_notificationText = AddTextAt(r, "NotificationText", {660, 900, 600, 30}, 20, {1.0f, 0.9f, 0.3f, 1.0f});
    m_notificationText->anchor = 7;
    m_notificationText->visibility = kHidden;

    m_dialoguePanel = Attach(r, std::make_unique<ui::PanelWidget>("DialoguePanel"), {360, 800, 1200, 200});
    m_dialoguePanel->panelBg = {0.05f, 0.05f, 0.1f, 0.85f};
    m_dialoguePanel->panelBorder = {0.4f, 0.4f, 0.6f, 1.0f};
    m_dialoguePanel->panelBorderThickness = 2;
    m_dialoguePanel->visibility = kHidden;
    // Child rectangles are written in canvas coordinates, not relative to the panel: 375, 810 lies
    // 15 right of and 10 below the panel corner at 360, 800.
    m_dialogueSpeaker = AddTextAt(*m_dialoguePanel, "DialogueSpeaker", {375, 810, 400, 28}, 22, {0.9f, 0.8f, 0.3f, 1.0f});
    m_dialogueBody = AddTextAt(*m_dialoguePanel, "DialogueBody", {375, 845, 1170, 80}, 18, white);
    m_dialogueChoices = AddTextAt(*m_dialoguePanel, "DialogueChoices", {375, 940, 1170, 50}, 16, {0.6f, 0.9f, 1.0f, 1.0f});

    m_objectiveText = AddTextAt(r, "ObjectiveText", {360, 20, 1200, 30}, 20, {0.9f, 0.85f, 0.5f, 1.0f});
    m_objectiveText->centered = true;
    m_objectiveText->anchor = 1;
    m_objectiveText->visibility = kHidden;
    m_voiceNode = AddTextAt(r, "VoiceText", {20, 1010, 900, 30}, 22, {0.55f, 0.9f, 0.7f, 1.0f}, m_voiceText);
    m_voiceNode->anchor = 6;
    // Looks only at the text. If the voice element is switched off, ApplyHiddenElements hides it
    // again right after the build.
    Show(m_voiceNode, !m_voiceText.empty());

    m_compass = Attach(r, std::make_unique<ui::CompassStripWidget>("CompassStrip"), {810, 55, 300, 22});
    m_compass->heading = m_heading;
    m_compassText = AddTextAt(r, "CompassText", {910, 78, 100, 18}, 13, {0.7f, 0.7f, 0.8f, 1.0f});
    m_compassText->visibility = kHidden;
    m_interactionNode = AddTextAt(r, "InteractionPrompt", {760, 860, 400, 30}, 22, {1.0f, 1.0f, 1.0f, 0.9f});
    m_interactionNode->anchor = 7;
    m_interactionNode->visibility = kHidden;
    m_damageOverlay = Attach(r, std::make_unique<ui::DamageOverlayWidget>("DamageOverlay"), {0, 0, 1920, 1080});
    m_damageIndicator = AddTextAt(r, "DamageIndicator", {920, 480, 80, 40}, 36, {1.0f, 0.1f, 0.1f, 0.9f});
    m_damageIndicator->visibility = kHidden;
    m_flash = Attach(r, std::make_unique<ui::ScreenFlashWidget>("ScreenFlash"), {0, 0, 1920, 1080});

    ReplaceRoot(std::move(root));
}

ui::Widget* HUDScreen::GetElementWidget(int index) const {
    switch (index) {
        case 0: return m_healthPanel;
        case 1: return m_manaPanel;
        case 2: return m_goldText;
        case 3: return m_ammoText;
        case 4: return m_minimap;
        case 5: return m_compass;
        case 6: return m_crosshair;
        case 7: return m_voiceNode;
        default: return nullptr;
    }
}

// Only ever hides. Nodes whose bit is clear keep the visibility the build gave them, so an empty
// voice line stays hidden.
void HUDScreen::ApplyHiddenElements() {
    for (int i = 0; i < 8; ++i) {
        if (m_hiddenElements & (1u << i)) Show(GetElementWidget(i), false);
    }
}

// Works without a tree too: the bit is kept, the result is still true, and the next OnEnter
// applies it. Hiding "ammo", index 3, sets bit value 8.
bool HUDScreen::SetElementVisible(const std::string& name, bool visible) {
    for (int i = 0; i < 8; ++i) {
        if (name != kElementNames[i]) continue;
        if (visible) {
            // The bit operators promote to int, hence the cast back to eight bits.
            m_hiddenElements = static_cast<uint8_t>(m_hiddenElements & ~(1u << i));
        } else {
            m_hiddenElements = static_cast<uint8_t>(m_hiddenElements | (1u << i));
        }
        Show(GetElementWidget(i), visible);
        return true;
    }
    return false;
}

void HUDScreen::Draw(ui::UIDrawContext& ctx) {
    // Layout runs before each draw, so changes made to the widgets since the last frame are placed
    // before they are painted.
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

// Takes a fraction, not points: 1.3 is stored as 1 and -0.2 as 0. The stored value is the clamped
// one, which Health() returns.
void HUDScreen::SetHealth(float value) {
    m_health = std::clamp(value, 0.0f, 1.0f);
    if (m_healthBar) m_healthBar->SetValue(m_health);
}

void HUDScreen::SetMana(float value) {
    m_mana = std::clamp(value, 0.0f, 1.0f);
    if (m_manaBar) m_manaBar->SetValue(m_mana);
}

void HUDScreen::SetAmmo(int32_t value) {
    m_ammo = value;
    if (m_ammoText) m_ammoText->text = "Ammo: " + std::to_string(value);
}

void HUDScreen::SetScore(int32_t value) {
    m_score = value;
    if (m_goldText) m_goldText->text = m_scoreLabel + ": " + std::to_string(value);
}

// Goes through SetScore to rewrite the line with the new label and the unchanged number.
void HUDScreen::SetScoreLabel(std::string label) {
    m_scoreLabel = std::move(label);
    SetScore(m_score);
}

// No member keeps this text, so a call without a tree has no effect and the line is blank after
// each entry.
void HUDScreen::SetStatusText(const std::string& text) {
    if (m_cooldownText) m_cooldownText->text = text;
}

// One heading feeds the minimap arrow, the compass strip and the text line. The number is cut
// toward zero, not rounded, so 359.9 reads "NW" or "N" by its sector but shows 359; the two
// trailing bytes are the degree sign in UTF-8.
void HUDScreen::SetHeading(float degrees) {
    m_heading = degrees;
    if (m_minimap) m_minimap->SetHeading(degrees);
    if (m_compass) m_compass->heading = degrees;
    if (m_compassText) {
        m_compassText->text = std::string(CompassPoint(degrees)) + "  " +
                              std::to_string(static_cast<long long>(std::trunc(degrees))) + "\xC2\xB0";
    }
}

void HUDScreen::SetMinimapCenter(float x, float z) {
    m_minimapX = x;
    m_minimapZ = z;
    if (m_minimap) m_minimap->SetCenter(x, z);
}

void HUDScreen::SetMinimapRange(float range) {
    m_minimapRange = range;
    if (m_minimap) m_minimap->SetRange(range);
}

// Markers live only in the widget. They are dropped when there is no tree and go away with it on
// exit, so the caller has to add them again after entry.
void HUDScreen::AddMinimapMarker(float x, float z, const Color& c) {
    if (m_minimap) m_minimap->AddMarker({x, z, c.r, c.g, c.b, c.a});
}

void HUDScreen::ClearMinimapMarkers() {
    if (m_minimap) m_minimap->ClearMarkers();
}

// Shares m_objective and the node with SetObjectiveText, so the later call wins. The brackets go
// only into the widget: "Find the key" is stored as given and shown as "[ Find the key ]".
void HUDScreen::SetObjective(std::string text) {
    m_objective = std::move(text);
    if (!m_objectiveText) return;
    m_objectiveText->text = m_objective.empty() ? std::string() : "[ " + m_objective + " ]";
    Show(m_objectiveText, !m_objective.empty());
}

void HUDScreen::SetObjectiveText(std::string text) {
    m_objective = std::move(text);
    if (!m_objectiveText) return;
    m_objectiveText->text = m_objective;
    Show(m_objectiveText, !m_objective.empty());
}

void HUDScreen::SetInteractionPrompt(std::string text) {
    m_interactionPrompt = std::move(text);
    if (!m_interactionNode) return;
    m_interactionNode->text = m_interactionPrompt;
    Show(m_interactionNode, !m_interactionPrompt.empty());
}

// An empty text hides the banner at once. Without a tree the call is dropped, as no member keeps
// the text.
void HUDScreen::SetBanner(const std::string& text, float seconds) {
    if (!m_banner) return;
    m_banner->text = text;
    Show(m_banner, !text.empty());
    // Update counts down only positive times, so -1 keeps the banner up until another call
    // replaces it. Zero or negative seconds ask for that.
    m_bannerRemaining = seconds > 0.0f ? seconds : -1.0f;
}

// The newest message is shown at once while older ones keep counting down behind it. With A for 5
// seconds and then B for 2, B shows for 2 seconds and A returns for its remaining 3.
void HUDScreen::ShowNotification(const std::string& text, float seconds) {
    m_notifications.push_back({text, seconds});
    if (!m_notificationText) return;
    m_notificationText->text = text;
    Show(m_notificationText, true);
}

void HUDScreen::SetVoiceText(const std::string& text) {
    // An equal text is already in the node, because the build seeds it from m_voiceText.
    if (text == m_voiceText) return;
    m_voiceText = text;
    if (!m_voiceNode) return;
    m_voiceNode->text = text;
    // New speech must not bring back a line the player interface has switched off, so the hidden
    // bit is checked along with the text.
    Show(m_voiceNode, !text.empty() && !(m_hiddenElements & (1u << kVoiceBit)));
}

// Empty speaker and body together close the panel; either one alone opens it. Nothing is stored,
// so a dialogue does not survive an exit.
void HUDScreen::SetDialogue(const std::string& speaker, const std::string& body,
                            const std::vector<std::string>& choices) {
    if (!m_dialoguePanel) return;
    if (speaker.empty() && body.empty()) {
        Show(m_dialoguePanel, false);
        return;
    }
    Show(m_dialoguePanel, true);
    if (m_dialogueSpeaker) m_dialogueSpeaker->text = speaker;
    if (m_dialogueBody) m_dialogueBody->text = body;
    if (!m_dialogueChoices) return;
    if (choices.empty()) {
        m_dialogueChoices->text = "[Press E to continue]";
        return;
    }
    std::string line;
    // Numbers start at 1 for the reader, so Yes and No become "[1] Yes  [2] No".
    for (size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) line += "  ";
        line += "[" + std::to_string(i + 1) + "] " + choices[i];
    }
    m_dialogueChoices->text = std::move(line);
}

void HUDScreen::AddKillfeedEntry(const std::string& text, const Color& color) {
    m_killfeed.push_back({text, color, kKillfeedSeconds});
    // New entries go to the back, so the surplus at the front is the oldest. With seven entries
    // the range covers exactly one.
    if (m_killfeed.size() > kKillfeedMax) m_killfeed.erase(m_killfeed.begin(), m_killfeed.end() - kKillfeedMax);
}

void HUDScreen::ClearKillfeed() {
    m_killfeed.clear();
    // Empties the widget now instead of leaving the old rows up until the next Update.
    if (m_killfeedNode) m_killfeedNode->ClearRows();
}

// Each hit has its own timer, so several marks can be up at once, and the overlay gets them at the
// next Update.
void HUDScreen::AddDamageIndicator(float angleDegrees) { m_damage.push_back({angleDegrees, kDamageSeconds}); }

void HUDScreen::AddSquadMember(std::string name, float health, uint8_t status, const Color& color) {
    m_squad.push_back({std::move(name), color, health, status});
}

void HUDScreen::ClearSquad() {
    m_squad.clear();
    if (m_squadNode) m_squadNode->ClearRows();
}

void HUDScreen::SetSquadVisible(bool visible) {
    m_squadVisible = visible;
    if (m_squadNode) m_squadNode->SetEnabled(visible ? 1 : 0);
}

void HUDScreen::StartScreenFlash(float seconds, const Color& color) {
    // A tiny positive duration stands in for zero or less. It keeps the divisor in
    // GetFlashFraction above zero and lets the flash run out almost at once.
    const float duration = seconds > 0.0f ? seconds : 0.0001f;
    m_flashDuration = duration;
    m_flashRemaining = duration;
    m_flashColor = color;
}

// The share of the flash still to run, 1 at the start and 0 when idle. With 0.15 of 0.6 seconds
// left it gives 0.25. Writing the tests as negated comparisons also sends NaN to 0.
float HUDScreen::GetFlashFraction() const {
    if (!(m_flashRemaining > 0.0f) || !(m_flashDuration > 0.0f)) return 0.0f;
    return std::clamp(m_flashRemaining / m_flashDuration, 0.0f, 1.0f);
}

void HUDScreen::Update(double dt) {
    const float step = static_cast<float>(dt);
    UpdateNotifications(step);
    // The banner timer runs only while the node exists and the time is positive, which leaves the
    // -1 case alone.
    if (m_banner && m_bannerRemaining > 0.0f) {
        m_bannerRemaining -= step;
        if (m_bannerRemaining <= 0.0f) Show(m_banner, false);
    }
    UpdateDamageIndicators(step);
    UpdateKillfeed(step);
    UpdateScreenFlash(step);
    UpdateSquadStatus();
}

void HUDScreen::UpdateNotifications(float dt) {
    if (m_notifications.empty()) return;
    for (HudNotification& n : m_notifications) n.remaining -= dt;
    // Expired entries may sit anywhere in the list, since each message brings its own duration.
    std::erase_if(m_notifications, [](const HudNotification& n) { return !(n.remaining > 0.0f); });
    if (!m_notificationText) return;
    if (m_notifications.empty()) {
        m_notificationText->text.clear();
        Show(m_notificationText, false);
    } else {
        // The last entry is the newest one left, so an older message reappears when a shorter,
        // newer one ends.
        m_notificationText->text = m_notifications.back().text;
        Show(m_notificationText, true);
    }
}

void HUDScreen::UpdateDamageIndicators(float dt) {
    for (HudDamageIndicator& d : m_damage) d.remaining -= dt;
    std::erase_if(m_damage, [](const HudDamageIndicator& d) { return !(d.remaining > 0.0f); });
    if (!m_damageOverlay) return;
    std::vector<ui::DamageIndicator> list;
    list.reserve(m_damage.size());
    // Intensity falls in a straight line from 1 to 0 over the mark's life: 0.1 seconds left of 0.4
    // gives 0.25.
    for (const HudDamageIndicator& d : m_damage) list.push_back({d.angle, std::clamp(d.remaining / kDamageSeconds, 0.0f, 1.0f)});
    // Sent even when the list is empty, otherwise the last expired mark would stay on screen.
    m_damageOverlay->SetIndicators(std::move(list));
}

void HUDScreen::UpdateKillfeed(float dt) {
    if (m_killfeed.empty()) {
        if (m_killfeedNode) m_killfeedNode->ClearRows();
        return;
    }
    for (HudKillfeedEntry& e : m_killfeed) e.remaining -= dt;
    std::erase_if(m_killfeed, [](const HudKillfeedEntry& e) { return !(e.remaining > 0.0f); });
    if (!m_killfeedNode) return;
    std::vector<ui::KillfeedRow> rows;
    rows.reserve(m_killfeed.size());
    // Walks backwards so that the newest entry gets the top row.
    for (auto it = m_killfeed.rbegin(); it != m_killfeed.rend(); ++it) {
        // Full strength until the last 1.5 seconds, then a linear fade: 0.75 seconds left gives
        // 0.5.
        const float fade = std::clamp(it->remaining < 1.5f ? it->remaining / 1.5f : 1.0f, 0.0f, 1.0f);
        rows.push_back({it->text, it->color.r, it->color.g, it->color.b, it->color.a, fade});
    }
    m_killfeedNode->SetRows(std::move(rows));
}

void HUDScreen::UpdateScreenFlash(float dt) {
    if (m_flashRemaining > 0.0f) {
        m_flashRemaining -= dt;
        if (m_flashRemaining < 0.0f) m_flashRemaining = 0.0f;
    }
    if (m_flash) {
        // The square root holds the flash bright at first and drops it quickly at the end: a
        // quarter of the time left still gives half strength. The colour's alpha goes into the
        // first argument and the colour is passed with alpha 1, because the widget's draw
        // multiplies the two. This runs at zero as well, which clears the last frame of the flash.
        m_flash->Set(std::sqrt(GetFlashFraction()) * m_flashColor.a, {m_flashColor.r, m_flashColor.g, m_flashColor.b, 1.0f});
    }
}

void HUDScreen::UpdateSquadStatus() {
    if (!m_squadNode) return;
    m_squadNode->SetEnabled(m_squadVisible ? 1 : 0);
    std::vector<ui::SquadRow> rows;
    rows.reserve(m_squad.size());
    // Rows are rebuilt from m_squad on each Update, so members added since the last one appear
    // here. Health is passed unclamped, as the widget clamps it when drawing.
    for (const HudSquadMember& m : m_squad) rows.push_back({m.name, m.color.r, m.color.g, m.color.b, 1.0f, m.health, m.status});
    m_squadNode->SetRows(std::move(rows));
}

}  // namespace zorv::screens
