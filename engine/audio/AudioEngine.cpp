/*
 * Plays sounds through miniaudio and keeps the tables of clips and live instances behind integer
 * handles. A path given to PlaySound is sorted by extension: a cue is parsed and handed to the
 * evaluator, a synth document is rendered to samples for PlayBuffer, and other paths become a clip
 * for Play. Both play calls build an instance in the state's sound table, route it into a bus
 * group and raise the peak meters. Initialize has to succeed before a sound can start, Update must
 * run regularly to drop finished instances, and Shutdown tears everything down in dependency
 * order.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "audio/AudioGraph.h"
#include "audio/SoundCueEvaluator.h"
#include "audio/SoundCueGraph.h"
#include "audio/SynthSoundGraph.h"
#include "audio/SynthSoundRenderer.h"
#include "audio/private/AudioEngineState.h"
#include "audio/private/AudioFileLayer.h"
#include "audio/private/AudioProbeMemory.h"
#include "core/Log.h"
#include "core/LoggedName.h"

namespace zorv::audio {
namespace {

using core::LogLevel;

// An index past the last bus falls back to 0, Master, so the result can index the bus arrays
// without a further check.
uint8_t BusIndex(uint8_t bus) { return bus < kAudioBusCount ? bus : 0; }

// miniaudio logs from its own threads; the category log accepts any thread.
void LogBridge(void*, ma_uint32 level, const char* message) {
    // A null message becomes empty text, and trailing line ends are cut so that a bare newline
    // logs nothing.
    std::string_view text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return;
    // Errors and warnings both come out as warnings; debug messages match neither branch and are
    // dropped.
    if (level == MA_LOG_LEVEL_ERROR || level == MA_LOG_LEVEL_WARNING) {
        core::Log<"Audio">(LogLevel::Warning, "[miniaudio] {}", text);
    } else if (level == MA_LOG_LEVEL_INFO) {
        core::Log<"Audio">(LogLevel::Info, "[miniaudio] {}", text);
    }
}

// Frees the miniaudio objects but leaves the table entry, which the caller erases or clears. A
// second call does nothing because active is already false.
void ReleaseInstance(AudioSoundInstance& instance) {
    if (!instance.active) return;
    // The sound goes before the buffer, since it reads from that buffer as its data source.
    ma_sound_uninit(&instance.sound);
    if (instance.ownsBuffer) ma_audio_buffer_uninit(&instance.buffer);
    instance.active = false;
    instance.ownsBuffer = false;
}

// Expects an initialised sound and runs before it starts, so the first mixed block already has
// these levels.
void ApplyPlayParams(AudioEngineState& state, ma_sound& sound, const AudioPlayParams& params) {
    // A non-finite level plays at the default rather than poisoning the mix.
    const bool volumeOk = AcceptFiniteLevel(state, LevelSetter::PlayVolume, "Play (volume)", params.volume);
    ma_sound_set_volume(&sound, volumeOk ? params.volume : 1.0f);
    // miniaudio ignores a pitch of 0 or less: the sound keeps 1.0.
    const bool pitchOk = AcceptFiniteLevel(state, LevelSetter::PlayPitch, "Play (pitch)", params.pitch);
    ma_sound_set_pitch(&sound, pitchOk ? params.pitch : 1.0f);
    ma_sound_set_looping(&sound, params.looping ? MA_TRUE : MA_FALSE);
}

// miniaudio 0.11.25's resource manager reads a freed node when a file it loads
// for the first time fails to open or decode, so a clip's file passes the
// engine's own decode check before miniaudio first sees it.
// Sound files have a size bound of their own, and what a header states is
// checked against the bytes it came with before miniaudio sizes anything by it.
ma_result ProbeClipFile(const std::string& path, bool streaming) {
    std::string refusal;
    // Two failures are told apart here: a filled refusal means the file was turned down and is
    // logged, while no bytes and no refusal means there is nothing to read.
    std::optional<asset::ByteVector> bytes = asset::VirtualFileSystem::Get().ReadFile(path, kMaxAudioFileBytes, &refusal);
    if (!refusal.empty()) {
        core::Log<"Audio">(LogLevel::Error, "Refusing sound '{}': {}", core::LoggedName(path), refusal);
        return MA_ACCESS_DENIED;
    }
    if (!bytes) return MA_DOES_NOT_EXIST;
    if (const std::string header = CheckWaveHeader(bytes->data(), bytes->size()); !header.empty()) {
        core::Log<"Audio">(LogLevel::Error, "Refusing sound '{}': {}", core::LoggedName(path), header);
        return MA_INVALID_FILE;
    }
    AudioProbeInfo info;
    const ma_result probed = ProbeAudioMemory(bytes->data(), bytes->size(), info);
    const uint64_t decoded = info.frameCount * info.channels * sizeof(float);
    // Streaming clips skip this bound because they are never decoded whole. The frame count is
    // also tested alone, because a huge count could wrap the 64-bit product: 2^62 mono frames
    // times 4 bytes comes out as 0.
    if (probed == MA_SUCCESS && !streaming && info.channels != 0 &&
        (info.frameCount > kMaxDecodedAudioBytes || decoded > kMaxDecodedAudioBytes)) {
        core::Log<"Audio">(LogLevel::Error, "Refusing sound '{}': decoded it would take {} frames of {} channels, over the {} bytes a decoded sound may",
                           core::LoggedName(path), info.frameCount, info.channels, kMaxDecodedAudioBytes);
        return MA_OUT_OF_MEMORY;
    }
    // A decode failure is not logged here; Play reports the returned code together with the path.
    return probed;
}

// Play passes a raw selector, so a value outside the enum gives nullopt and the sound keeps
// miniaudio's default model.
std::optional<ma_attenuation_model> AttenuationModel(uint8_t selector) {
    switch (static_cast<AudioAttenuation>(selector)) {
        case AudioAttenuation::Linear: return ma_attenuation_model_linear;
        case AudioAttenuation::Inverse: return ma_attenuation_model_inverse;
        case AudioAttenuation::None: return ma_attenuation_model_none;
    }
    return std::nullopt;
}

// Cue and synth documents: graphs of a few hundred nodes. A mod's file past
// these is refused before anything is built from it.
std::optional<nlohmann::json> ReadSoundDocument(const std::string& path, std::string* why) {
    // The bounds are 1 MiB of text, 32 levels of nesting and 65536 values.
    constexpr core::DocumentBounds kSoundDocumentBounds{.maxBytes = 1u << 20, .maxDepth = 32, .maxValues = 64u << 10};
    return asset::ReadJsonDocument(path, kSoundDocumentBounds, why);
}

}  // namespace

bool IsSoundCuePath(std::string_view path) {
    constexpr std::string_view kExtension = ".zorvcue";
    // Without this check the subtraction below would wrap for a path shorter than the extension.
    if (path.size() < kExtension.size()) return false;
    const std::string_view tail = path.substr(path.size() - kExtension.size());
    for (size_t i = 0; i < kExtension.size(); ++i) {
        // The cast matters because std::tolower is undefined for negative values, which a plain
        // char holds for non-ASCII bytes. For "a/Hit.ZorvCue" the tail is ".ZorvCue", which
        // matches once lowered.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
    }
    return true;
}

bool IsSynthSoundPath(std::string_view path) {
    constexpr std::string_view kExtension = ".zorvmeta";
    // The same guard as in IsSoundCuePath: the tail is only cut from a path at least as long as
    // the extension.
    if (path.size() < kExtension.size()) return false;
    const std::string_view tail = path.substr(path.size() - kExtension.size());
    for (size_t i = 0; i < kExtension.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kExtension[i]) return false;
    }
    return true;
}

// Constructor and destructor are defined here because the header only forward-declares
// AudioEngineState, and unique_ptr needs the complete type to delete it.
AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() { Shutdown(); }

// The state exists from early in Initialize, so the pointer alone does not mean ready; the flag is
// set last.
bool AudioEngine::IsInitialized() const { return m_state && m_state->initialised; }

// A call on a running engine keeps the current settings, ignores the new config and still returns
// true.
bool AudioEngine::Initialize(const AudioEngineConfig& config) {
    if (IsInitialized()) {
        core::Log<"Audio">(LogLevel::Warning, "AudioEngine already initialized");
        return true;
    }
    m_state = std::make_unique<AudioEngineState>();
    AudioEngineState& s = *m_state;
    // The engine config below keeps a pointer to this member, so it must live in the state and
    // outlast the engine.
    s.fileLayer = MakeAudioFileLayer();

    // The log is optional: if it or its callback cannot be set up, logReady stays false and the
    // engine starts without it.
    if (!config.noDevice && ma_log_init(nullptr, &s.log) == MA_SUCCESS) {
        if (ma_log_register_callback(&s.log, ma_log_callback_init(LogBridge, nullptr)) == MA_SUCCESS) {
            s.logReady = true;
        } else {
            ma_log_uninit(&s.log);
        }
    }

    ma_engine_config engineConfig = ma_engine_config_init();
    engineConfig.pResourceManagerVFS = &s.fileLayer;
    if (s.logReady) engineConfig.pLog = &s.log;
    // With no device there is nothing to take a format from, so the config must supply channels
    // and rate. With a device the first attempt leaves both to miniaudio.
    if (config.noDevice) {
        engineConfig.noDevice = MA_TRUE;
        engineConfig.channels = config.channels;
        engineConfig.sampleRate = config.sampleRate;
    }
    ma_result result = ma_engine_init(&engineConfig, &s.engine);
    // The second attempt asks for the configured format explicitly. In no-device mode that format
    // was already used, so there is no retry.
    if (result != MA_SUCCESS && !config.noDevice) {
        core::Log<"Audio">(LogLevel::Warning, "Engine init failed ({}); retrying at {} Hz / {} ch",
                           static_cast<int>(result), config.sampleRate, config.channels);
        engineConfig.channels = config.channels;
        engineConfig.sampleRate = config.sampleRate;
        result = ma_engine_init(&engineConfig, &s.engine);
    }
    if (result != MA_SUCCESS) {
        core::Log<"Audio">(LogLevel::Error, "Failed to initialize miniaudio engine (error: {})",
                           static_cast<int>(result));
        if (s.logReady) ma_log_uninit(&s.log);
        // Dropping the state makes IsInitialized false, and a later Initialize starts from
        // scratch.
        m_state.reset();
        return false;
    }

    for (uint8_t bus = 0; bus < kAudioBusCount; ++bus) {
        // The parent is null, so each group feeds the engine output directly. Bus 0 is a sibling
        // of the others, which is why BusGate has to apply a Master mute to each of them.
        result = ma_sound_group_init(&s.engine, 0, nullptr, &s.busGroups[bus]);
        if (result != MA_SUCCESS) {
            core::Log<"Audio">(LogLevel::Error, "Failed to initialize sound group for bus {} (error: {})", bus,
                               static_cast<int>(result));
            // Only the groups before the failed one exist: a failure at bus 2 releases 0 and 1.
            for (uint8_t made = 0; made < bus; ++made) ma_sound_group_uninit(&s.busGroups[made]);
            ma_engine_uninit(&s.engine);
            if (s.logReady) ma_log_uninit(&s.log);
            m_state.reset();
            return false;
        }
        ma_sound_group_set_volume(&s.busGroups[bus], s.busVolume[bus]);
    }

    s.masterVolume = config.masterVolume;
    ma_engine_set_volume(&s.engine, s.masterVolume);
    // Set only after the engine and all groups exist, since the other methods use them as soon as
    // IsInitialized is true.
    s.initialised = true;
    core::Log<"Audio">(LogLevel::Info, "AudioEngine initialized (sampleRate={}, channels={}, noDevice={})",
                       config.sampleRate, config.channels, config.noDevice);
    return true;
}

void AudioEngine::Shutdown() {
    if (!IsInitialized()) return;
    AudioEngineState& s = *m_state;
    // Order matters from here on: sounds go before the groups they are routed into, groups before
    // their engine, and the engine before the log it writes to.
    s.streams.clear();
    for (auto& [handle, instance] : s.sounds) ReleaseInstance(instance);
    s.sounds.clear();
    s.clips.clear();
    // The cached handles named clips of this state; a later state counts from 1 again.
    m_clipPathCache.clear();
    m_synthCache.clear();
    for (ma_sound_group& group : s.busGroups) ma_sound_group_uninit(&group);
    ma_engine_uninit(&s.engine);
    s.initialised = false;
    core::Log<"Audio">(LogLevel::Info, "AudioEngine shut down");
    if (s.logReady) ma_log_uninit(&s.log);
    m_state.reset();
}

// Only registers the path. The file is first opened by Play, so a handle from here does not prove
// that the file exists or decodes.
AudioClipHandle AudioEngine::LoadClip(const AudioClipDesc& desc) {
    if (!IsInitialized()) {
        core::Log<"Audio">(LogLevel::Error, "Cannot load clip: engine not initialized");
        return 0;
    }
    const AudioClipHandle handle = m_state->nextClipHandle++;
    m_state->clips[handle] = AudioClipRecord{desc.path, desc.streaming};
    core::Log<"Audio">(LogLevel::Info, "Loaded audio clip '{}' (handle={}, streaming={})", core::LoggedName(desc.path), handle,
                       desc.streaming);
    return handle;
}

AudioClipHandle AudioEngine::ClipForPath(const std::string& path) {
    if (!IsInitialized() || path.empty()) return 0;
    if (auto it = m_clipPathCache.find(path); it != m_clipPathCache.end()) return it->second;
    AudioClipHandle handle = 0;
    if (asset::VirtualFileSystem::Get().Exists(path)) handle = LoadClip(AudioClipDesc{path, false});
    if (handle == 0) core::Log<"Audio">(LogLevel::Warning, "Cannot load sound '{}'", core::LoggedName(path));
    // The 0 for a missing file is cached as well, so a file that appears later is not picked up
    // until Shutdown clears this cache.
    m_clipPathCache.emplace(path, handle);
    return handle;
}

AudioSoundHandle AudioEngine::Play(AudioClipHandle clip, const AudioPlayParams& params) {
    if (!IsInitialized()) {
        core::Log<"Audio">(LogLevel::Error, "Cannot play: engine not initialized");
        return 0;
    }
    AudioEngineState& s = *m_state;
    auto clipIt = s.clips.find(clip);
    if (clipIt == s.clips.end()) {
        core::Log<"Audio">(LogLevel::Error, "Cannot play: invalid clip handle {}", clip);
        return 0;
    }
    const uint8_t bus = BusIndex(params.bus);
    const AudioSoundHandle handle = s.nextSoundHandle++;
    // The instance is created in the table first and initialised in place, because miniaudio links
    // to a sound by address and it must not move afterwards. Each failure path must erase the
    // entry again.
    AudioSoundInstance& instance = s.sounds[handle];
    instance.bus = bus;
    AudioClipRecord& record = clipIt->second;
    // The probe reads and checks the whole file, so it runs only until one succeeds. After a
    // failure verified stays false and the next Play probes again.
    ma_result result = record.verified ? MA_SUCCESS : ProbeClipFile(record.path, record.streaming);
    if (result == MA_SUCCESS) {
        record.verified = true;
        // A streamed clip is decoded piece by piece while it plays; the other kind is decoded in
        // full on load.
        const ma_uint32 flags = record.streaming ? MA_SOUND_FLAG_STREAM : MA_SOUND_FLAG_DECODE;
        result = ma_sound_init_from_file(&s.engine, record.path.c_str(), flags, &s.busGroups[bus], nullptr,
                                         &instance.sound);
    }
    if (result != MA_SUCCESS) {
        core::Log<"Audio">(LogLevel::Error, "Failed to init sound from '{}' (error: {})", core::LoggedName(record.path),
                           static_cast<int>(result));
        s.sounds.erase(handle);
        return 0;
    }
    // From here on ReleaseInstance will uninitialise the sound, so the flag may only be set once
    // the init has succeeded.
    instance.active = true;
    ApplyPlayParams(s, instance.sound, params);
    if (params.spatialized) {
        ma_sound_set_spatialization_enabled(&instance.sound, MA_TRUE);
        ma_sound_set_position(&instance.sound, params.x, params.y, params.z);
        ma_sound_set_min_distance(&instance.sound, params.minDistance);
        ma_sound_set_max_distance(&instance.sound, params.maxDistance);
        if (auto model = AttenuationModel(params.attenuation)) ma_sound_set_attenuation_model(&instance.sound, *model);
    } else {
        // miniaudio spatializes sounds by default, so a flat sound has to switch it off
        // explicitly.
        ma_sound_set_spatialization_enabled(&instance.sound, MA_FALSE);
    }
    const ma_result started = ma_sound_start(&instance.sound);
    // The instance stays in the table after a failed start, so the handle is still good for
    // ResumeSound or StopSound; only the peak meters are left alone.
    if (started != MA_SUCCESS) {
        core::Log<"Audio">(LogLevel::Warning, "Failed to start sound (error: {})", static_cast<int>(started));
        return handle;
    }
    RaisePeaks(bus, params.volume);
    return handle;
}

// Needs a live state, which both callers check. Looping sounds never count as finished, and a
// paused sound stays because it has not reached its end.
void AudioEngine::ReclaimFinishedSounds() {
    auto& sounds = m_state->sounds;
    for (auto it = sounds.begin(); it != sounds.end();) {
        AudioSoundInstance& instance = it->second;
        if (instance.active && !ma_sound_is_looping(&instance.sound) && ma_sound_at_end(&instance.sound)) {
            ReleaseInstance(instance);
            // erase returns the next entry, so the loop advances without touching the removed one.
            it = sounds.erase(it);
        } else {
            ++it;
        }
    }
}

AudioSoundHandle AudioEngine::PlayBuffer(const float* samples, uint32_t frameCount, uint32_t sampleRate,
                                         const AudioPlayParams& params) {
    if (!IsInitialized() || samples == nullptr || frameCount == 0) return 0;
    // Clearing here keeps finished buffers, each with its own copy of samples, from piling up when
    // many are played between two updates.
    ReclaimFinishedSounds();
    AudioEngineState& s = *m_state;
    const uint8_t bus = BusIndex(params.bus);
    const AudioSoundHandle handle = s.nextSoundHandle++;
    AudioSoundInstance& instance = s.sounds[handle];
    instance.bus = bus;
    ma_audio_buffer_config bufferConfig = ma_audio_buffer_config_init(ma_format_f32, 1, frameCount, samples, nullptr);
    // The init call above takes no rate, so it is set separately; miniaudio needs it to resample
    // to the engine's rate.
    bufferConfig.sampleRate = sampleRate;
    if (ma_audio_buffer_init_copy(&bufferConfig, &instance.buffer) != MA_SUCCESS) {
        s.sounds.erase(handle);
        return 0;
    }
    instance.ownsBuffer = true;
    if (ma_sound_init_from_data_source(&s.engine, &instance.buffer, 0, &s.busGroups[bus], &instance.sound) !=
        MA_SUCCESS) {
        // Freed directly, because ReleaseInstance skips an instance that is not yet active.
        ma_audio_buffer_uninit(&instance.buffer);
        s.sounds.erase(handle);
        return 0;
    }
    instance.active = true;
    ApplyPlayParams(s, instance.sound, params);
    // Buffer sounds are always flat: the position, distances and attenuation in params are not
    // used.
    ma_sound_set_spatialization_enabled(&instance.sound, MA_FALSE);
    (void)ma_sound_start(&instance.sound);
    RaisePeaks(bus, params.volume);
    return handle;
}

// An empty result means nothing started, whether through a bad path, a refused document or a
// failed play.
std::vector<AudioSoundHandle> AudioEngine::PlaySound(const std::string& path, const AudioPlayParams& params,
                                                     const SoundCueParams& cueParams) {
    if (path.empty() || !IsInitialized()) return {};
    if (IsSoundCuePath(path)) {
        // A cue file is parsed on its first play only, so later edits to it are not seen through
        // this cache.
        auto it = m_cueCache.find(path);
        if (it == m_cueCache.end()) {
            std::shared_ptr<const SoundCueGraph> graph;
            std::string why;
            if (std::optional<nlohmann::json> document = ReadSoundDocument(path, &why)) {
                std::optional<SoundCueGraph> parsed;
                if (document->is_object()) parsed = SoundCueGraph::FromJson(*document);
                if (parsed) {
                    // A cue from a mod may loop back on itself: said once, and the loop is cut when played.
                    if (const uint32_t loop = FindSoundCueCycle(*parsed))
                        core::Log<"Audio">(LogLevel::Warning, "Sound cue {}: node {} leads back to itself; the loop is not followed", path, loop);
                    graph = std::make_shared<const SoundCueGraph>(std::move(*parsed));
                } else {
                    core::Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", path, "not a sound cue file");
                }
            } else {
                // The parser's detail is replaced by a short text for syntax errors; other
                // reasons, such as a broken bound, are logged as they are.
                core::Log<"Audio">(LogLevel::Warning, "Sound cue {}: {}", path,
                                   core::IsJsonSyntaxError(why) ? "not a sound cue file" : why);
            }
            // A null graph is stored for a bad document, so later plays return empty at the check
            // below without reading or logging again.
            it = m_cueCache.emplace(path, std::move(graph)).first;
        }
        if (!it->second) return {};
        // The cache keeps the graph alive even if a play reaches back into PlaySound.
        std::shared_ptr<const SoundCueGraph> graph = it->second;
        // The evaluator receives the engine itself, so it can start sounds through it while this
        // call is still running.
        return SoundCueEvaluator::Evaluate(*this, *graph, params, cueParams);
    }
    if (IsSynthSoundPath(path)) {
        const std::shared_ptr<const std::vector<float>> samples = SynthSoundForPath(path);
        // Covers both a document that could not be used, cached as null, and a render that gave no
        // samples.
        if (!samples || samples->empty()) return {};
        const AudioSoundHandle sound = PlayBuffer(samples->data(), static_cast<uint32_t>(samples->size()),
                                                  kSynthSoundRate, params);
        if (sound == 0) return {};
        return {sound};
    }
    const AudioClipHandle clip = ClipForPath(path);
    if (clip == 0) return {};
    const AudioSoundHandle sound = Play(clip, params);
    if (sound == 0) return {};
    return {sound};
}

// A synth document renders once per path, like a clip registers once; a bad
// document is remembered as empty so it is reported only once.
std::shared_ptr<const std::vector<float>> AudioEngine::SynthSoundForPath(const std::string& path) {
    auto it = m_synthCache.find(path);
    if (it != m_synthCache.end()) return it->second;
    std::shared_ptr<const std::vector<float>> samples;
    std::string why;
    if (std::optional<nlohmann::json> document = ReadSoundDocument(path, &why)) {
        std::optional<SynthSoundGraph> graph;
        if (document->is_object()) graph = SynthSoundGraph::FromJson(*document);
        if (graph) {
            if (const uint32_t loop = FindSynthSoundCycle(*graph))
                core::Log<"Audio">(LogLevel::Warning, "Synth sound {}: node {} reads itself through its inputs; that input is silent", path, loop);
            // The renderer sets this when it gives up early; the samples are still cached and
            // played.
            bool cutShort = false;
            samples = std::make_shared<const std::vector<float>>(
                RenderSynthSound(*graph, kSynthSoundRate, kSynthSoundSeconds, &cutShort));
            if (cutShort)
                core::Log<"Audio">(LogLevel::Warning, "Synth sound {}: too many node evaluations per sample; the rest is silent", path);
        } else {
            core::Log<"Audio">(LogLevel::Warning, "Synth sound {}: {}", path, "not a synth sound file");
        }
    } else {
        core::Log<"Audio">(LogLevel::Warning, "Synth sound {}: {}", path,
                           core::IsJsonSyntaxError(why) ? "not a synth sound file" : why);
    }
    m_synthCache.emplace(path, samples);
    return samples;
}

// Removes the instance, so the handle is dead afterwards and further calls with it do nothing.
// PauseSound is the way to stop and continue later.
void AudioEngine::StopSound(AudioSoundHandle sound) {
    if (!IsInitialized()) return;
    auto it = m_state->sounds.find(sound);
    if (it == m_state->sounds.end() || !it->second.active) return;
    ma_sound_stop(&it->second.sound);
    ReleaseInstance(it->second);
    m_state->sounds.erase(it);
}

// ma_sound_stop keeps the read position, so ResumeSound goes on from the same place.
void AudioEngine::PauseSound(AudioSoundHandle sound) {
    if (!IsInitialized()) return;
    auto it = m_state->sounds.find(sound);
    if (it != m_state->sounds.end() && it->second.active) ma_sound_stop(&it->second.sound);
}

void AudioEngine::ResumeSound(AudioSoundHandle sound) {
    if (!IsInitialized()) return;
    auto it = m_state->sounds.find(sound);
    if (it != m_state->sounds.end() && it->second.active) (void)ma_sound_start(&it->second.sound);
}

// False for a paused sound too, even though its handle is still valid.
bool AudioEngine::IsSoundPlaying(AudioSoundHandle sound) const {
    if (!IsInitialized()) return false;
    auto it = m_state->sounds.find(sound);
    return it != m_state->sounds.end() && it->second.active && ma_sound_is_playing(&it->second.sound);
}

// A non-finite value leaves the current volume unchanged, unlike at play start, where it becomes
// 1.0.
void AudioEngine::SetSoundVolume(AudioSoundHandle sound, float volume) {
    if (!IsInitialized() || !AcceptFiniteLevel(*m_state, LevelSetter::Sound, "SetSoundVolume", volume)) return;
    auto it = m_state->sounds.find(sound);
    if (it != m_state->sounds.end() && it->second.active) ma_sound_set_volume(&it->second.sound, volume);
}

void AudioEngine::SetSoundPitch(AudioSoundHandle sound, float pitch) {
    if (!IsInitialized() || !AcceptFiniteLevel(*m_state, LevelSetter::Pitch, "SetSoundPitch", pitch)) return;
    auto it = m_state->sounds.find(sound);
    if (it != m_state->sounds.end() && it->second.active)
        ma_sound_set_pitch(&it->second.sound, std::max(pitch, 0.01f));
}

void AudioEngine::SetSoundPosition(AudioSoundHandle sound, const glm::vec3& position) {
    if (!IsInitialized()) return;
    auto it = m_state->sounds.find(sound);
    if (it != m_state->sounds.end() && it->second.active)
        ma_sound_set_position(&it->second.sound, position.x, position.y, position.z);
}

// Counts table entries, so paused sounds and finished ones not yet reclaimed are included.
size_t AudioEngine::GetActiveSoundCount() const { return m_state ? m_state->sounds.size() : 0; }

size_t AudioEngine::GetClipCount() const { return m_state ? m_state->clips.size() : 0; }

void AudioEngine::SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    if (!IsInitialized()) return;
    ma_engine_listener_set_position(&m_state->engine, 0, position.x, position.y, position.z);
    ma_engine_listener_set_direction(&m_state->engine, 0, forward.x, forward.y, forward.z);
    ma_engine_listener_set_world_up(&m_state->engine, 0, up.x, up.y, up.z);
}

// Asks the engine itself, because with a device the rate may differ from the configured one.
uint32_t AudioEngine::GetSampleRate() const {
    return IsInitialized() ? ma_engine_get_sample_rate(&m_state->engine) : 0;
}

uint32_t AudioEngine::GetChannels() const { return IsInitialized() ? ma_engine_get_channels(&m_state->engine) : 0; }

// The buffer must hold frameCount times GetChannels() floats. The result counts frames, not
// samples, and is 0 on failure.
uint32_t AudioEngine::ReadFrames(float* out, uint32_t frameCount) {
    if (!IsInitialized() || out == nullptr || frameCount == 0) return 0;
    ma_uint64 read = 0;
    if (ma_engine_read_pcm_frames(&m_state->engine, out, frameCount, &read) != MA_SUCCESS) return 0;
    return static_cast<uint32_t>(read);
}

void AudioEngine::SetSuspended(bool suspended) {
    if (!IsInitialized()) return;
    const ma_result result = suspended ? ma_engine_stop(&m_state->engine) : ma_engine_start(&m_state->engine);
    if (result != MA_SUCCESS) {
        core::Log<"Audio">(LogLevel::Warning, "AudioEngine::SetSuspended({}) failed ({})", suspended,
                           static_cast<int>(result));
    }
}

void AudioEngine::Update(float seconds) {
    if (!m_state) return;
    // Finished one-shots go every frame, not only when a buffer is played next.
    if (m_state->initialised) ReclaimFinishedSounds();
    // A negative step would make the factor exceed 1 and let the peaks grow.
    if (seconds <= 0.0f) return;
    // The decay depends on elapsed time, not on frame rate: a step of 1/60 s keeps about 90% of a
    // peak, and half a second leaves about 5%.
    const float decay = std::exp(-6.0f * seconds);
    for (float& peak : m_state->busPeak) {
        peak *= decay;
        // Snaps to zero, since multiplying alone would only creep towards it. A peak of 1.0 gets
        // there after about 1.5 seconds.
        if (peak < 0.0001f) peak = 0.0f;
    }
}

// The pointer is kept without ownership, so the graph must stay alive until null is attached or
// the engine shuts down. Shutdown drops it along with the state.
void AudioEngine::AttachGraph(AudioGraph* graph) {
    if (!m_state) return;
    m_state->graph = graph;
    core::Log<"Audio">(LogLevel::Info, "Audio graph {} to engine", graph != nullptr ? "attached" : "detached");
}

void AudioEngine::RenderGraph(uint32_t frameCount) {
    if (!IsInitialized() || m_state->graph == nullptr) return;
    // The block only ever grows. After 512 frames and then 256, it still holds 512 entries and
    // only the first 256 come from the latest render.
    if (m_graphScratch.size() < frameCount) m_graphScratch.resize(frameCount, 0.0f);
    m_state->graph->Render(m_graphScratch.data(), frameCount, static_cast<float>(GetSampleRate()));
}

}  // namespace zorv::audio
