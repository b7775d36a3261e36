#pragma once
// The Pellmoor sample city game ("PellmoorSlice"): one object holding the
// whole game. Initialize builds the city in a fixed order, Update runs the
// topics in a fixed order while playing, and Shutdown hands back everything
// it registered with the engine's services.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ai/CrowdSimulation.h"
#include "ai/NavGrid.h"
#include "ai/NavMesh.h"
#include "anim/ClipStateMachine.h"
#include "game/GameModule.h"
#include "game/pellmoor/CharacterRig.h"
#include "game/pellmoor/DrivingMath.h"
#include "game/pellmoor/MissionTable.h"
#include "game/pellmoor/MotionMatchedCharacter.h"
#include "game/pellmoor/HudLines.h"
#include "game/pellmoor/PellmoorAudioMix.h"
#include "game/pellmoor/PellmoorCarAudio.h"
#include "game/pellmoor/PellmoorComponents.h"
#include "game/pellmoor/PellmoorSoundBank.h"
#include "game/pellmoor/PellmoorSoundLoops.h"
#include "game/pellmoor/PlayerMotion.h"
#include "game/pellmoor/PropImport.h"
#include "physics/VehicleDescription.h"
#include "platform/ActionPresses.h"
#include "physics/VehicleManager.h"
#include "rhi/assets/RuntimeLODGroup.h"
#include "world/EntityID.h"

namespace zorv::screens {
class HUDScreen;
class MenuScreen;
}

namespace zorv::game {

struct RoadNode {
    glm::vec3 position{0.0f};
    std::vector<uint32_t> lanes;  // outgoing
};

// One way, offset to the right of the centre line.
struct Lane {
    uint32_t from = 0;
    uint32_t to = 0;
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
};

struct TrafficLightRef {
    EntityID light{};
    bool alongX = false;
};

struct BuildingFootprint {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

enum class GamePhase : uint8_t { Title = 0, Playing = 1, InMenu = 2 };

class PellmoorSlice final : public IGameModule {
public:
    static constexpr const char* kModuleName = "PellmoorSlice";
    static constexpr uint32_t kRandomSeed = 625341585u;
    static constexpr int32_t kMaxCrowd = 500;
    // Where the player starts and comes back after being wasted or busted.
    static constexpr glm::vec3 kPlayerStart{0.0f, 0.95f, 0.0f};
    // How near a pickup the player must come to take it.
    static constexpr float kPickupReach = 1.6f;
    static constexpr const char* kInputContextName = "PellmoorGameplay";
    static constexpr const char* kCommands[4] = {"g.carmesh", "g.start", "g.addcash", "g.profile"};

    PellmoorSlice();
    ~PellmoorSlice() override;

    bool Initialize(const GameContext& context) override;
    void Update(double fixedDt) override;
    void Shutdown() override;

    // The game's one generator: every random choice of the game draws from it, in call order.
    float Random01();

    void ApplySettings();
    void UpdateTitleOrbit(float dt);
    void ApplyCarMesh(bool useModel);
    // One car with its body, vehicle settings, mesh, headlight and five light and snow parts; appended to the cars.
    EntityID SpawnCar(const glm::vec3& position, const glm::quat& rotation, const glm::vec4& paint);
    // What the vehicle manager gets when a car is first driven.
    static physics::VehicleDescription CarVehicleSettings();

    // Crowd size for a device tier (-1 none, 0 low, 1 medium, 2 high).
    static int32_t CrowdSizeForTier(int32_t tier);
    // The "--peds" value as a crowd size: a decimal integer in 0..500; anything else is absent.
    static std::optional<int32_t> ParseCrowdOverride(std::string_view text);

    GamePhase GetPhase() const { return m_gamePhase; }
    void SetPhase(GamePhase phase);
    int32_t GetCrowdSize() const { return m_crowdSize; }
    double GetTotalTime() const { return m_totalTime; }
    float GetTitleOrbitAngle() const { return m_titleOrbitAngle; }
    int32_t GetChaseCamera() const { return m_chaseCamera; }
    EntityID GetSun() const { return m_sun; }
    EntityID GetLightning() const { return m_lightning; }
    const std::vector<EntityID>& GetCars() const { return m_cars; }
    uint32_t GetActiveCarMesh() const { return m_activeCarMesh; }
    const ai::NavMesh& GetWalkMesh() const { return m_walkMesh; }
    const std::vector<RoadNode>& GetRoadNodes() const { return m_roadNodes; }
    const std::vector<Lane>& GetLanes() const { return m_lanes; }
    const std::vector<EntityID>& GetRoadEntities() const { return m_roadEntities; }
    const std::vector<TrafficLightRef>& GetTrafficLights() const { return m_trafficLights; }
    const std::vector<BuildingFootprint>& GetFootprints() const { return m_footprints; }
    const std::vector<EntityID>& GetSnowCaps() const { return m_snowCaps; }
    const std::vector<EntityID>& GetPedestrians() const { return m_pedestrians; }
    const std::vector<EntityID>& GetPickups() const { return m_pickups; }
    const std::vector<EntityID>& GetStreetLights() const { return m_streetLights; }
    const ai::NavGrid& GetNavGrid() const { return m_navGrid; }
    const ai::CrowdSimulation& GetCrowd() const { return m_crowd; }
    EntityID GetPlayer() const { return m_player; }
    int32_t GetPlayerCharacter() const { return m_playerCharacter; }
    EntityID GetGround() const { return m_ground; }
    bool IsPlayerGrounded() const { return m_grounded; }
    float GetStunTimer() const { return m_stunTimer; }
    const OnFootTuning& GetOnFootTuning() const { return m_onFoot; }
    const FollowCameraState& GetFollowCamera() const { return m_followCamera; }
    // Where the weapons aim from and along: the camera pivot and its unit forward of the last camera step.
    const glm::vec3& GetAimPivot() const { return m_aimPivot; }
    const glm::vec3& GetAimForward() const { return m_aimForward; }

    // A random point on the ring between the radii around the centre, kept inside the city square.
    glm::vec3 FindSpawnPoint(const glm::vec3& center, float minRadius, float maxRadius);
    EntityID SpawnPedestrian(const glm::vec3& center);
    EntityID PlacePickup(const glm::vec3& position, PickupKind kind, float amount);
    const GameContext& GetContext() const { return m_context; }

    // Weather, day and night, ambient particles.
    struct FallingParticle {
        EntityID entity{};
        float fallSpeed = 0.0f;  // m/s
        float phase = 0.0f;      // sway, radians
    };
    struct PuddleRipple {
        EntityID entity{};
        float age = 1.0f;
        float lifetime = 1.0f;
    };
    struct Puff {
        EntityID entity{};
        float remaining = 0.0f;
        float lifetime = 1.0f;
        glm::vec3 velocity{0.0f};
        glm::vec3 baseScale{1.0f};
        glm::vec3 color{1.0f};
        uint8_t kind = 0;  // 0 vapour and smoke, 1 fire
    };
    // Switches to weather state 0..4: the engine's sky blends over 5 s, fog follows, the HUD names it.
    void ApplyWeather(int32_t state);
    // One vapour puff rising from the position along the direction.
    void SpawnBreathPuff(const glm::vec3& position, const glm::vec3& direction);
    int32_t GetWeatherState() const { return m_weatherState; }
    float GetWeatherTimer() const { return m_weatherTimer; }
    float GetRoadWetness() const { return roads.wetness; }
    float GetSnowCover() const { return roads.snowCover; }
    bool AreReflectionsOn() const { return m_reflectionsOn; }
    float GetTrafficLightClock() const { return m_trafficLightClock; }
    float GetTimeOfDay() const { return m_timeOfDay; }
    int32_t GetDayPhaseShown() const { return m_dayPhaseShown; }
    float GetRainLevel() const { return m_rainLevel; }
    float GetSnowfallLevel() const { return roads.snowfall; }
    float GetLightningFlash() const { return m_lightningFlash; }
    const std::vector<FallingParticle>& GetRainPool() const { return m_rainPool; }
    const std::vector<FallingParticle>& GetSnowPool() const { return m_snowPool; }
    const std::vector<PuddleRipple>& GetRipplePool() const { return m_ripplePool; }
    const std::vector<Puff>& GetPuffs() const { return m_puffs; }
    // Sound state: what has been synthesised, what loops, the radio and the smoothed weather levels.
    const SoundBank& GetSounds() const { return m_sounds; }
    const SoundLoops& GetSoundLoops() const { return m_loops; }
    int32_t GetRadioStation() const { return m_radio.station; }
    float GetWindLevel() const { return m_windLevel; }
    float GetThunderDelay() const { return m_thunderDelay; }
    // Characters and street life.
    int32_t GetPedCasualties() const { return m_pedCasualties; }
    uint32_t GetPedStep() const { return m_pedStep; }
    // Takes the pedestrian out of the crowd and the world; a replacement is the caller's.
    void RemovePedestrian(EntityID pedestrian);

    // Settings group.
    float mouseSensitivity = 1.0f;
    bool invertLookY = false;
    float fieldOfView = 60.0f;
    float exposure = -2.0f;
    float volume = 1.0f;

private:
    // Start-up topics, in the order Initialize runs them.
    void LoadProfile();
    void InstallInputBindings();
    void RemoveInputBindings();
    // The actions that act once a press, in the order of the game's press table.
    enum class Press : uint8_t { EnterExit, Jump, Radio, Weather, Weapon1, Weapon2, Weapon3 };
    // The presses since the last step, taken at each step and frame end (Update, DrawHud).
    void TakePresses();
    bool Pressed(Press action) const { return ((m_pressed >> static_cast<uint32_t>(action)) & 1u) != 0; }
    // A model from the asset folder as one static mesh (0 when there is none); its texture, 0 when none.
    uint32_t ImportProp(const std::string& name, const PropFrame& frame, uint32_t& texture, rhi::MeshData* copy);
    void BuildGround();
    void BuildRoadNetwork();
    void BuildRoads();
    void BuildTrafficLights();
    void CreatePlayer();
    void CreateBuildingMesh();
    void BuildBuildings();
    void BuildNavGrid();
    void CreateCarMesh();
    void LoadCarModel(rhi::Renderer& renderer, const char* path);
    // The "g.carmesh" console command.
    std::string CarMeshCommand(const std::vector<std::string>& args);
    EntityID SpawnTrafficCar(uint32_t lane, const glm::vec4& paint);
    void SetupSunAndCamera();
    void CreatePedMesh();
    void SetupPlayerCharacter();
    // The player through the motion-matching controller when the project ships a motion library.
    void SetupMotionPlayer();
    void StopMotionPlayer();
    // One controller step for the requested velocity; true when a traversal move placed the player.
    bool StepMotionPlayer(float dt, const glm::vec3& requested, bool allowTraversal);
    void SetupCrowd();
    void SpawnPedestrians(int32_t count);
    void PlacePickups();
    void PlaceMissionGiver();
    void PlaceGunShop();
    void PlaceStreetLights();
    void AddLane(uint32_t from, uint32_t to);
    void CreateSnowPool();
    void CreateRainPool();
    void CreateRipplePool();
    void CreateTireTrackPool();
    void CreateLightning();
    void SetupMenus();

    // Per-step topics, in the order Update runs them while playing.
    void HandleEnterExit();
    void UpdateTrafficLightLamps(float dt);
    void UpdateCars(float dt);
    void HoldCarsStill(float dt);
    int32_t CarVehicle(EntityID car);  // the car's vehicle slot, made on first use; -1 without a body
    void UpdatePlayerOnFoot(float dt);
    void UpdatePlayerModel(float dt);
    void UpdatePedestrians(float dt);
    void KeepWalkersOnPavements(float dt);
    // One character's animation step and its skinned mesh written (GPU bones or CPU vertices).
    void UpdatePedAnimation(anim::ClipStateMachine& machine, uint32_t mesh, float dt, float speed, bool grounded,
                            bool dead, float scale, float waveWeight, float wavePhase);
    void SkinPedPose(uint32_t mesh, const anim::Pose& pose, float scale);
    void UpdatePolicePresence(float dt);
    void UpdatePickups(float dt);
    void UpdateDayNight(float dt);
    void UpdateWeapons(float dt);
    void UpdatePuffs(float dt);
    void UpdateCarAudio(float dt);
    void UpdateCrowdAudio(float dt);
    void UpdateSirenAudio(float dt);
    void UpdateAmbienceAudio(float dt);
    void UpdateWeatherCycle(float dt);
    void UpdateWeatherAudio(float dt);
    void UpdateSnowParticles(float dt);
    void UpdateRainParticles(float dt);
    void UpdateRipples(float dt);
    void UpdateWeatherSurfaces(float dt);
    void UpdatePlayerHealth(float dt);
    void UpdateMissionProgress(float dt);
    void UpdateFollowCamera(float dt);

    // Shutdown topics.
    void SaveProfile();
    // Moves a profile that did not load whole aside; when it cannot, the saves leave it alone.
    void KeepDamagedProfile(const std::string& path);
    void StopAllLoops();

    // Sound: one-shots, the generators (each fills only its empty buffers) and the listener.
    bool AudioReady() const;
    void PlaySound(const SoundBuffer& buffer, float volume, float pitch);
    void GenerateAmbienceSounds();
    void GenerateCrowdSounds();
    void GenerateStepSounds();
    void GenerateSirenSound();
    void GenerateWeatherSounds();
    // The player's car when driving, else the player; false when that entity has no Transform.
    bool ListenerPosition(glm::vec3& position) const;
    void PlayFootsteps(float horizontalSpeed, bool sprinting, float dt);

    GameContext m_context;
    bool m_inputContextAdded = false;
    platform::ActionPresses m_pressTaker{{"EnterExit", "Jump", "Radio", "Weather", "Weapon1", "Weapon2", "Weapon3"}};
    uint32_t m_pressed = 0;
    bool m_profileHeldBack = false;

    EntityID m_player{};
    int32_t m_playerCharacter = -1;
    std::vector<EntityID> m_cars;
    EntityID m_currentCar{};
    bool m_inCar = false;
    GamePhase m_gamePhase = GamePhase::Title;

    uint32_t m_proceduralCarMesh = 0;
    uint32_t m_modelCarMesh = 0;
    uint32_t m_activeCarMesh = 0;
    uint32_t m_carPaletteTexture = 0;
    bool m_carMeshIsModel = false;

    // The two parked cars, kept for a new game to put back.
    std::vector<EntityID> m_initialCars;
    std::vector<glm::vec4> m_initialCarColors;
    std::vector<glm::vec3> m_initialCarPositions;
    std::vector<glm::quat> m_initialCarRotations;

    ai::NavMesh m_walkMesh;

    uint32_t m_randomSeed = kRandomSeed;
    int32_t m_crowdSize = kMaxCrowd;
    int32_t m_pedCasualties = 0;

    std::vector<RoadNode> m_roadNodes;
    std::vector<Lane> m_lanes;
    std::vector<EntityID> m_roadEntities;  // roads and intersections
    std::vector<EntityID> m_snowCaps;
    EntityID m_ground{};
    std::vector<BuildingFootprint> m_footprints;
    ai::NavGrid m_navGrid;
    glm::vec3 m_navGridOffset{28.0f, 0.0f, 28.0f};
    std::vector<TrafficLightRef> m_trafficLights;
    uint32_t m_buildingMesh = 0;
    uint32_t m_buildingTexture = 0;
    uint32_t m_pedMesh = 0;
    uint32_t m_pedTexture = 0;
    ai::CrowdSimulation m_crowd;
    std::vector<EntityID> m_pedestrians;
    std::vector<EntityID> m_pickups;
    std::vector<EntityID> m_streetLights;

    EntityID m_lightning{};

    int32_t m_chaseCamera = -1;
    OnFootTuning m_onFoot;
    bool m_grounded = false;
    float m_stunTimer = 0.0f;  // no control while positive
    FollowCameraState m_followCamera;
    glm::vec3 m_aimPivot{0.0f};
    glm::vec3 m_aimForward{0.0f, 0.0f, 1.0f};
    float m_titleOrbitAngle = 0.0f;

    double m_totalTime = 0.0;
    EntityID m_sun{};
    float m_timeOfDay = 0.38f;

    // Menus, game flow, economy and the saved profile.
public:
    static constexpr uint8_t kTitleMenuId = 1;
    static constexpr uint8_t kPauseMenuId = 3;
    static constexpr uint8_t kSettingsMenuId = 4;
    static constexpr uint8_t kHudScreenId = 5;
    static constexpr uint8_t kGunShopMenuId = 13;
    static constexpr uint8_t kInfoPageId = 14;
    static const std::vector<std::string>& HowToPlayLines();
    static const std::vector<std::string>& CreditsLines();

    void InputStep() override;
    void DrawHud() override;
    // Hands the frame's input to the open menu; Escape or Start while playing pauses.
    void RouteMenuInput();
    void StartGame();
    void NewGame();
    void PauseGame();
    void ResumeGame();
    void QuitToTitle();
    void OpenSettings();
    void CloseSettings();
    void ShowHowToPlay();
    void ShowCredits();
    void ShowInfoPage(const std::string& pageTitle, const std::vector<std::string>& lines);
    void CloseInfoPage();
    // Puts everything play changes back to the start; progression and settings stay.
    void ResetWorld();
    void OpenGunShop();
    void CloseGunShop();
    // Queued on the engine's HUD screen; nothing shows without one.
    void ShowMessage(const std::string& text, float seconds);

    // Cash saturates at the 32-bit range and earnings at the 64-bit range instead of wrapping.
    void AddCash(int32_t amount);
    bool SpendCash(int32_t amount);
    int32_t RankIndexFor() const;
    std::string RankName() const;
    void CheckRank();
    void BuyWeapon(int32_t slot, int32_t price, const char* message);
    void BuyArmour();
    void RefillAmmo();

    std::string ProfilePath() const;

    int32_t cash = 0;
    int64_t earnings = 0;
    int32_t rankIndex = -1;  // last announced, -1 until the first check
    bool rankComplete = false;
    bool ownsPistol = true;
    bool ownsShotgun = false;
    bool ownsSmg = false;
    int32_t missionsCompleted = 0;
    int32_t bestStreak = 0;
    bool introShown = false;
    bool profileFound = false;
    float armour = 0.0f;
    int32_t ammo[3] = {180, 40, 240};

private:
    void BuildTitleMenu();
    void BuildPauseMenu();
    void BuildSettingsMenu();
    void BuildGunShopMenu();
    void BuildInfoPage();
    // The screen manager outlives the game: its menus must not call back into it.
    void ReleaseMenus();
    void RegisterMenuCommands();
    std::string StartCommand();
    std::string AddCashCommand(const std::vector<std::string>& args);
    std::string ProfileCommand() const;
    std::string ProgressSubtitle() const;

    bool m_backHeld = false;
    screens::MenuScreen* m_titleMenu = nullptr;
    screens::MenuScreen* m_pauseMenu = nullptr;
    screens::MenuScreen* m_settingsMenu = nullptr;
    screens::MenuScreen* m_gunShopMenu = nullptr;
    screens::MenuScreen* m_infoPage = nullptr;
    // Weather, day and night, ambient particles.
    void SpawnParticlePool(std::vector<FallingParticle>& pool, size_t count, const glm::vec3& scale,
                           const glm::vec4& color, const glm::vec3& emissive, float slowest, float fastest,
                           const char* name);
    // The smoothed rain and snowfall levels, the lightning timer and the flash on the lights; needs no audio.
    void UpdateWeatherLevels(float dt);
    void ApplyLightningFlash(float dt);
    // Visible breath in cold weather from the player's position p.
    void UpdateBreath(float dt, const glm::vec3& p);
    void UpdateFallingParticles(std::vector<FallingParticle>& pool, float dt, float intensity, float fullIntensity,
                                float sway, float drift);
    // The player's car when driving, else the player; the origin when that has no Transform.
    glm::vec3 FollowedPosition() const {
        glm::vec3 p(0.0f);
        (void)ListenerPosition(p);
        return p;
    }
    void ShowHudBanner(const char* text, float seconds);
    int32_t m_weatherState = 0;
    float m_weatherTimer = 45.0f;
    bool m_reflectionsOn = false;
    float m_trafficLightClock = 0.0f;
    int32_t m_dayPhaseShown = -1;
    // Sound.
    SoundBank m_sounds;
    SoundLoops m_loops;
    RadioState m_radio;
    float m_windLevel = 0.0f;
    float m_rainLevel = 0.0f;
    float m_lightningTimer = 2.0f;
    float m_thunderDelay = -1.0f;  // none pending
    float m_lightningFlash = 0.0f;
    float m_breathTimer = 0.0f;
    std::vector<FallingParticle> m_rainPool;
    std::vector<FallingParticle> m_snowPool;
    std::vector<PuddleRipple> m_ripplePool;
    std::vector<Puff> m_puffs;
    float m_screamCooldown = 0.0f;
    float m_footstepTimer = 0.0f;
    bool m_wasGrounded = true;
    bool m_footToggle = false;
    // ---- Driving, traffic and police drivers ----
public:
    // Road surface the weather leaves behind, 0..1 each: written by the weather, read by the drivers.
    struct RoadConditions {
        float wetness = 0.0f;
        float snowCover = 0.0f;
        float snowfall = 0.0f;
    } roads;

    // The nearest enterable car strictly within the radius of the player, or the null entity.
    EntityID FindNearestCar(float radius) const;
    // Destroys a car with its lights, beacon, vehicle and body and drops it from the car and police lists.
    void RemoveCar(EntityID car);
    LightPhase TrafficLightState(bool alongX) const;
    // A random outgoing lane of the lane's end node, avoiding a U-turn when there is a choice.
    uint32_t ChooseNextLane(uint32_t lane);
    // A car nobody drives stands in the lane.
    bool LaneBlocked(uint32_t lane) const;
    // "g.traffic": where the traffic and the people are, and whether the cars kept driving.
    std::string TrafficCommand() const;
    // "g.traffic run" first starts the street life when no title menu exists to start it.
    std::string TrafficCommandLine(const std::vector<std::string>& args);
    bool IsInCar() const { return m_inCar; }
    EntityID GetCurrentCar() const { return m_currentCar; }
    const std::vector<EntityID>& GetPolice() const { return m_police; }
    const std::vector<EntityID>& GetTireTracks() const { return m_tireTracks; }
    const physics::VehicleManager& GetVehicles() const { return m_vehicles; }
    bool IsAquaplaneWarningShown() const { return m_aquaplaneWarning; }

private:
    void DriveTrafficCar(EntityID car, int32_t slot, uint32_t body, float dt);
    // Puts a traffic car stood still for long on a free lane out of the player's sight; false when
    // there is none or the player could see it go.
    bool RelocateTrafficCar(EntityID car, uint32_t body);
    // Out of the player's sight: far from them or behind the camera.
    bool OutOfSight(const glm::vec3& p) const;
    void DrivePoliceCar(EntityID car, int32_t slot, uint32_t body, float dt);
    void SetTurnSignal(EntityID indicator, const glm::vec3& position, const glm::quat& rotation,
                       const glm::vec3& offset, bool lit);
    void PlaceTireTrack(const glm::vec3& position, const glm::quat& rotation);
    void PlayDoorSound();
    // Combat, police and effects operations the drivers call.
    void ExplodeCar(EntityID car);
    void SpawnSmokePuff(const glm::vec3& position, float intensity, bool fireAllowed);
    void SpawnShotTracer(const glm::vec3& from, const glm::vec3& to, const glm::vec3& tracer, const glm::vec3& flash);
    void DamagePlayer(float amount);

    physics::VehicleManager m_vehicles;
    uint32_t m_junctionTickets = 0;
    std::vector<EntityID> m_police;
    std::vector<EntityID> m_tireTracks;
    uint32_t m_tireTrackCursor = 0;
    bool m_aquaplaneWarning = false;
    // Characters and street life.
    rhi::RuntimeLODGroup m_pedLods;
    bool m_pedHasLods = false;
    CharacterRig m_rig;
    uint32_t m_playerMesh = 0;
    bool m_gpuSkinning = false;
    anim::ClipStateMachine m_playerStateMachine;
    std::unique_ptr<MotionMatchedCharacter> m_motionPlayer;  // null: the state machine animates the player
    bool m_motionPosesRig = false;  // the library's skeleton is the rig's, so its pose skins the player
    std::vector<uint32_t> m_crowdMeshes;
    std::vector<anim::ClipStateMachine> m_crowdStateMachines;
    anim::AnimParams m_animParams;
    float m_playerFacing = 0.0f;
    uint32_t m_pedStep = 0;
    std::vector<glm::mat4> m_skinScratch;
    rhi::MeshData m_skinnedScratch;

    // Missions, their objective checks, the markers and the gun shop's place.
public:
    // Where the mission giver stands and hidden markers are parked; the gun shop's spot.
    static glm::vec3 GiverSpot() { return {8.0f, 0.0f, 0.0f}; }
    static glm::vec3 GunShopSpot() { return {-8.0f, 0.0f, 0.0f}; }

    EntityID CreateMarker(const glm::vec3& position, const glm::vec3& colour, float height);
    // Moves a live marker in x and z and shows or hides it; anything else is left alone.
    void SetMarker(EntityID marker, const glm::vec3& position, bool visible);
    void StartMission(int32_t index);
    void ReachCheckpoint();
    void EndMission(bool passed, bool announce);
    // A running mission ends without a word; the cycle starts again at the first mission.
    void ResetMissions();
    bool IsPlayerAtGunShop() const;
    // 0 with no heat, else the heat rounded up, at most 5.
    int32_t WantedStars() const;

    EntityID missionGiverMarker{};
    EntityID missionTargetMarker{};
    EntityID passengerMarker{};
    EntityID missionTargetCar{};
    EntityID gunShopMarker{};
    MissionPhase missionPhase = MissionPhase::Idle;
    MissionKind missionKind = MissionKind::Delivery;
    int32_t nextMission = 0;
    int32_t checkpointIndex = 0;
    int32_t missionGoal = 0;
    int32_t killsAtStart = 0;
    int32_t copKillsAtStart = 0;
    float holdTime = 0.0f;
    float missionTimeLeft = 0.0f;
    float missionCooldown = 0.0f;
    int32_t missionReward = 0;
    int32_t streak = 0;
    std::string missionName;
    std::vector<glm::vec3> missionCheckpoints;
    // The wanted level and the kill counters: combat raises them, missions read and force them.
    float heat = 0.0f;
    float unseenTimer = 0.0f;
    int32_t starsLastSeen = 0;
    int32_t killCount = 0;
    int32_t copKillCount = 0;

private:
    enum class Cue : uint8_t { Alert, Chime, PickupChime };
    // One-shot jingles of the missions and the shop.
    void PlayCue(Cue cue, float volume, float pitch);
    // ---- HUD ----
public:
    // The on-foot status line without stars: the rank and what the next one takes.
    std::string RankStatusText() const;
    // What the HUD reads of the combat and mission topics.
    float HudHealth() const;
    int32_t HudWeaponSlot() const;
    int32_t HudWantedStars() const;
    bool HudAtGunShop() const;
    HudMission HudMissionState() const;

private:
    void FillHudStatus(screens::HUDScreen& hud, const HudMission& mission);
    void FillHudMinimap(screens::HUDScreen& hud, const HudMission& mission);

    // ---- Combat, police and wanted level; health and arrest ----
public:
    float health = 100.0f;
    uint8_t GetCurrentWeapon() const { return m_weapon; }
    float GetFireCooldown() const { return m_fireCooldown; }
    float GetHitCooldown() const { return m_hitCooldown; }
    float GetArrestTimer() const { return m_arrestTimer; }
    float GetUnseenTimer() const { return unseenTimer; }
    float GetDispatchTimer() const { return m_dispatchTimer; }
    struct ShotEffect {
        EntityID entity{};
        float remaining = 0.0f;  // s
    };
    const std::vector<ShotEffect>& GetShotEffects() const { return m_shotEffects; }
    void SelectWeapon(uint8_t weapon);
    void FireWeapon();
    // Kind 2 is busted, anything else wasted.
    void RespawnPlayer(int32_t kind);
    void DispatchPolice();
    // The lane whose start is horizontally nearest the point (the first on ties, 0 without lanes).
    uint32_t NearestLane(const glm::vec3& point) const;
    // The pedestrian cue: at most one scream a quarter second, quieter with distance.
    void PlayScream(const glm::vec3& position);

private:
    EntityID SpawnShotEffect(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                             const glm::vec3& color, float life);
    // Knocks a standing pedestrian down with the given launch and counts the kill.
    void KnockDownPedestrian(EntityID pedestrian, const glm::vec3& position, const glm::vec3& velocity,
                             const glm::vec3& direction);
    // The buffer of a one-shot, its group synthesised first when a sound can play at all.
    const SoundBuffer& SoundFor(GameSound sound);
    // Puts the weapons, wanted level, counters, effects and police back to a fresh start.
    void ResetCombat();
    uint8_t m_weapon = 0;
    float m_fireCooldown = 0.0f;
    std::vector<ShotEffect> m_shotEffects;
    float m_hitCooldown = 0.0f;
    float m_dispatchTimer = 0.0f;
    float m_arrestTimer = 0.0f;
    float m_heartbeatTimer = 0.0f;
};

}  // namespace zorv::game
