// Each handler asks the engine for the voice objects on every call: they are
// created later in start-up and are absent without audio or a network.

#include "app/voice/VoiceCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/interfaces/AudioMixing.h"
#include "app/engine/Engine.h"
#include "app/voice/VoiceControl.h"
#include "app/voice/VoiceModule.h"
#include "app/voice/VoiceSession.h"
#include "audio/VoiceChat.h"
#include "core/ConsoleSystem.h"
#include "core/ConsoleVerbs.h"
#include "core/ConsoleVariables.h"
#include "core/NumberParse.h"
#include "platform/Input.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

// Most handlers return one of these two as soon as the object they need is missing, before reading
// their arguments. The audio reply also stands in when VoiceControl or the module itself cannot be
// found.
constexpr const char* kNoAudio = "voice: no audio engine";
constexpr const char* kNoSession = "voice: no network session";

// An unregistered variable reads as "?", so replies can still be put together, as in "threshold ?
// dB".
std::string VariableText(const char* name) {
    const core::ConsoleVariable* variable = core::CVarRegistry::Instance().Find(name);
    return variable ? variable->ToString() : "?";
}

// A silent audio engine ("--nosound") opens no microphone.
bool IsSilent(const Engine& engine) {
    // With no AudioMixing published the engine counts as not silent, so the real device list is
    // asked for.
    const AudioMixing* audio = engine.Published<AudioMixing>();
    return audio && audio->IsSilent();
}

// Lists the machine's microphones; needs no audio engine.
std::string Devices(Engine& engine) {
    const std::vector<audio::CaptureDeviceInfo> devices =
        audio::Microphone::ListCaptureDevices(IsSilent(engine));
    if (devices.empty()) return "no microphones";
    std::string out;
    for (const audio::CaptureDeviceInfo& device : devices) {
        // The break goes before every name but the first, which leaves no empty line at the end.
        if (!out.empty()) out += '\n';
        out += device.name + (device.isDefault ? "  (default)" : "");
    }
    return out;
}

// Without arguments this only reports the state. Otherwise the first word switches the microphone
// and the remaining words name a device.
std::string Mic(Engine& engine, const Args& args) {
    audio::VoiceChat* voice = engine.FindVia(&VoiceModule::GetVoiceChat);
    if (!voice) return kNoAudio;
    if (args.empty()) return voice->microphone.IsOpen() ? "on: " + voice->GetMicrophoneName() : "off";
    return core::RunOnOrOff(args, {"on", "1"}, [&](bool on) -> std::string {
        VoiceControl* control = engine.FindVia(&VoiceModule::GetVoiceControl);
        if (!control) return kNoAudio;
        // Permission is granted on "on" and not withdrawn on "off", which only disables the
        // microphone.
        if (on) control->SetAllowed(true);
        // Device names may contain spaces, so the words after the first are joined again: "on USB
        // Headset" stores "USB Headset". This comes before the Update below, so that the
        // microphone is opened with the new device.
        if (args.size() > 1) core::CVarRegistry::Instance().SetFromString("voice.Device", core::JoinWords(args, 1));
        control->SetEnabled(on);
        // Applies at once rather than at the next frame.
        control->Update(0.0f, platform::Input::Instance(), true);
        if (!on) return "microphone off";
        // Enabling is only a request and opening can fail, so the reply depends on whether the
        // microphone is open after the update.
        return voice->microphone.IsOpen() ? "microphone on: " + voice->GetMicrophoneName()
                                          : "no microphone could be opened";
    });
}

// Turns the echo test on or off, with an optional delay in milliseconds that is handed on as a
// count of 20 ms frames. The default of 200 ms gives 200 / 20 = 10 frames.
std::string Loopback(Engine& engine, const Args& args) {
    audio::VoiceChat* voice = engine.FindVia(&VoiceModule::GetVoiceChat);
    if (!voice) return kNoAudio;
    return core::RunOnOrOff(args, {"1", "on"}, [&](bool on) -> std::string {
        int64_t delayMs = 200;
        if (args.size() > 1) {
            // Ten seconds of delay is far past any echo test.
            std::string refusal;
            const std::optional<int64_t> delay =
                core::ParseArgument<int64_t>("voice.loopback: delay ms", args[1], 0, 10000, refusal);
            // A bad delay returns here, before the control or the loopback has been touched.
            if (!delay) return refusal;
            // Keeps the delay at one frame or more: 0 and 10 both become 20, which is 1 frame,
            // while the top value of 10000 gives 500.
            delayMs = std::max<int64_t>(*delay, 20);
        }
        VoiceControl* control = engine.FindVia(&VoiceModule::GetVoiceControl);
        if (!control) return kNoAudio;
        // Hearing yourself needs an open microphone, so switching the test on also grants
        // permission; switching it off leaves that permission in place.
        if (on) control->SetAllowed(true);
        control->SetLoopbackTest(on);
        // The division drops a partial frame, so 210 ms also gives 10 frames.
        voice->SetLoopback(on, static_cast<uint32_t>(std::min<int64_t>(delayMs / 20, 0xFFFFFFFFll)));
        return on ? "loopback on" : "loopback off";
    });
}

// The mode lives in the voice.Mode variable, not in the voice chat object, which is looked up here
// only to see that audio exists.
std::string Mode(Engine& engine, const Args& args) {
    if (!engine.FindVia(&VoiceModule::GetVoiceChat)) return kNoAudio;
    // Reads the variable on each call, so after a change the reply shows what was stored. Only "1"
    // counts as open mic; any other text, even the "?" of a missing variable, is reported as
    // push-to-talk.
    const auto reply = [] { return std::string(VariableText("voice.Mode") == "1" ? "open mic" : "push-to-talk"); };
    if (args.empty()) return reply();
    return core::RunOnOrOff(args, {"open"}, [&reply](bool open) {
        core::CVarRegistry::Instance().SetFromString("voice.Mode", open ? "1" : "0");
        return reply();
    });
}

// Without an argument push-to-talk is released, as when the key comes up.
std::string PushToTalk(Engine& engine, const Args& args) {
    if (!engine.FindVia(&VoiceModule::GetVoiceChat)) return kNoAudio;
    return core::RunOnOrOff(args, {"1", "on"}, [&engine](bool held) {
        if (VoiceControl* control = engine.FindVia(&VoiceModule::GetVoiceControl)) control->SetPushToTalkHeld(held);
        return std::string(held ? "talking" : "released");
    });
}

// Without an argument it reports the current value; with one it stores the value first. The
// variable's own parser decides what is a number.
std::string Threshold(Engine& engine, const Args& args) {
    if (!engine.FindVia(&VoiceModule::GetVoiceChat)) return kNoAudio;
    // Taken before the attempt to store, so a refusal can name the value that was in force when
    // the command came.
    const std::string reply = "threshold " + VariableText("voice.Threshold") + " dB";
    if (!args.empty() && !core::CVarRegistry::Instance().SetFromString("voice.Threshold", args[0]))
        return "voice.threshold: '" + args[0] + "' is not a number; " + reply;
    // Read again instead of reusing reply, which still holds the old value after a successful
    // change.
    return "threshold " + VariableText("voice.Threshold") + " dB";
}

// Follows the same pattern as Threshold: the old value goes with a refusal, a fresh read with
// success.
std::string Gain(Engine& engine, const Args& args) {
    if (!engine.FindVia(&VoiceModule::GetVoiceChat)) return kNoAudio;
    const std::string reply = "gain " + VariableText("voice.InputGain");
    if (!args.empty() && !core::CVarRegistry::Instance().SetFromString("voice.InputGain", args[0]))
        return "voice.gain: '" + args[0] + "' is not a number; " + reply;
    return "gain " + VariableText("voice.InputGain");
}

// Channels are bits: 1 for all, 2 for team, 4 for proximity. Only the first argument is read, so a
// combination has to be one word: "team+proximity" gives 2 | 4 = 6, and the reply is "team
// proximity".
std::string Channels(Engine& engine, const Args& args) {
    VoiceSession* session = engine.FindVia(&VoiceModule::GetVoiceSession);
    if (!session) return kNoSession;
    if (!args.empty()) {
        const std::string& word = args[0];
        int mask = 0;
        if (word.size() >= 3 && word.find("all") != std::string::npos) mask |= 1;
        if (word.size() >= 4 && word.find("team") != std::string::npos) mask |= 2;
        // The short form is searched for, so "prox" and "proximity" both set this bit.
        if (word.size() >= 4 && word.find("prox") != std::string::npos) mask |= 4;
        session->SetChannels(mask);
    }
    // Asks the session again, so the reply names the channels it holds and not just the ones
    // requested.
    const uint8_t mask = session->GetChannels();
    std::string out;
    if (mask & 1) out += "all ";
    if (mask & 2) out += "team ";
    if (mask & 4) out += "proximity";
    return out;
}

// Mutes or unmutes one speaker by id. The id is checked before the session is changed, and a
// refused id gets the reason followed by the usage text.
std::string Mute(Engine& engine, const Args& args) {
    VoiceSession* session = engine.FindVia(&VoiceModule::GetVoiceSession);
    if (!session) return kNoSession;
    constexpr const char* kUsage = "usage: voice.mute <speaker id> [0|1]";
    if (args.empty()) return kUsage;
    // The whole word must be a speaker id: a prefix read would mute speaker 0 for "abc".
    std::string refusal;
    const std::optional<uint32_t> id = core::ParseArgument<uint32_t>(
        "voice.mute: speaker id", args[0], 0, std::numeric_limits<uint32_t>::max(), refusal);
    if (!id) return refusal + "; " + kUsage;
    // Muting is the default, and only a second word of exactly "0" unmutes: "7" and "7 1" mute
    // speaker 7, "7 0" lets them be heard again.
    const bool muted = args.size() < 2 || args[1] != "0";
    session->SetPeerMuted(*id, muted);
    return (muted ? "muted " : "unmuted ") + args[0];
}

// Builds one line from the session's counters and the ids now talking. The relay's counters are
// added only where the session has a relay.
std::string Net(Engine& engine) {
    VoiceSession* session = engine.FindVia(&VoiceModule::GetVoiceSession);
    if (!session) return kNoSession;
    char line[512];
    // The casts make each counter match %llu whatever integer type lies behind it, since a
    // mismatch in a variadic call is undefined behaviour.
    std::snprintf(line, sizeof line, "sent %llu (%llu bytes), received %llu, muted %llu, talking:",
                  static_cast<unsigned long long>(session->FramesSent()),
                  static_cast<unsigned long long>(session->BytesSent()),
                  static_cast<unsigned long long>(session->FramesReceived()),
                  static_cast<unsigned long long>(session->FramesMuted()));
    // Copied into a string because the list of talking ids has no fixed length, and because the
    // buffer is used again for the relay text.
    std::string out = line;
    for (uint32_t id : session->GetTalkingPeers(0.3f)) out += " " + std::to_string(id);
    if (const net::VoiceRelay* relay = session->GetRelay()) {
        std::snprintf(line, sizeof line,
                      " | relay: in %llu out %llu (%llu bytes), dropped unknown %llu malformed %llu rate %llu blocked %llu, "
                      "players %zu",
                      static_cast<unsigned long long>(relay->framesIn),
                      static_cast<unsigned long long>(relay->framesOut),
                      static_cast<unsigned long long>(relay->bytesOut),
                      static_cast<unsigned long long>(relay->droppedUnknown),
                      static_cast<unsigned long long>(relay->droppedMalformed),
                      static_cast<unsigned long long>(relay->droppedRate),
                      static_cast<unsigned long long>(relay->droppedBlocked), relay->PeerCount());
        out += line;
    }
    return out;
}

std::string Status(Engine& engine) {
    audio::VoiceChat* voice = engine.FindVia(&VoiceModule::GetVoiceChat);
    if (!voice) return kNoAudio;
    const audio::VoiceChatStats stats = voice->GetStats();
    // Each sent frame stands for 20 ms, and bits per millisecond equal kbit/s. For 50 frames and
    // 4000 bytes that is 32000 bits over 1000 ms, or 32 kbit/s. Time in which nothing was sent
    // does not lower the figure, and with no frames sent the rate is 0 instead of a division by
    // zero.
    const double rate = stats.framesSent ? static_cast<double>(stats.bytesSent) * 8.0 /
                                               (static_cast<double>(stats.framesSent) * 20.0)
                                         : 0.0;
    // Held in a local so that the pointer from c_str() stays valid through the formatting call.
    const std::string name = voice->GetMicrophoneName();
    char line[512];
    // The size limit matters because the device name has no known length; text that does not fit
    // is cut off, not written past the buffer.
    std::snprintf(line, sizeof line,
                  "mic %s (%s), %s, loopback %s, level %.1f dB, transmitting %s | captured %llu sent %llu (%llu bytes, "
                  "%.1f kbit/s) received %llu played %llu concealed %llu speakers %u dropped %llu",
                  voice->microphone.IsOpen() ? "on" : "off", name.c_str(),
                  voice->gate.openMic ? "open mic" : "push-to-talk", voice->IsLoopbackEnabled() ? "on" : "off",
                  static_cast<double>(stats.levelDb), stats.transmitting ? "yes" : "no",
                  static_cast<unsigned long long>(stats.framesCaptured),
                  static_cast<unsigned long long>(stats.framesSent), static_cast<unsigned long long>(stats.bytesSent),
                  rate, static_cast<unsigned long long>(stats.packetsReceived),
                  static_cast<unsigned long long>(stats.framesPlayed),
                  static_cast<unsigned long long>(stats.framesConcealed), stats.talkers,
                  static_cast<unsigned long long>(voice->GetDroppedFrames()));
    return line;
}

// Generates a sine tone and puts it in the module's tone buffer as microphone input. Without
// arguments it is one second at 440 Hz.
std::string Inject(Engine& engine, const Args& args) {
    audio::VoiceChat* voice = engine.FindVia(&VoiceModule::GetVoiceChat);
    if (!voice) return kNoAudio;
    std::string refusal;
    double seconds = 1.0;
    if (!args.empty()) {
        // Any finite length parses, and the clamp below then settles it: 30 becomes 10 and -1
        // becomes 0. The frequency further down is refused outright when out of range.
        const std::optional<double> read = core::ParseArgument<double>(
            "voice.inject: seconds", args[0], std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(),
            refusal);
        if (!read) return refusal;
        seconds = std::clamp(*read, 0.0, 10.0);
    }
    double hz = 440.0;
    if (args.size() > 1) {
        // Past the 8 kHz a 16 kHz stream can carry it is only aliasing.
        const std::optional<double> read = core::ParseArgument<double>("voice.inject: hz", args[1], 0.0, 8000.0, refusal);
        if (!read) return refusal;
        hz = *read;
    }
    // The clamp has to come before this cast, since converting a negative or too large double to
    // uint32_t is undefined. At 16000 samples per second, 0.5 seconds gives 8000 samples.
    const auto count = static_cast<uint32_t>(seconds * audio::kVoiceSampleRate);
    std::vector<float> samples(count);
    // The phase grows by hz * 2π / 16000 per sample, so 440 Hz repeats about every 36 samples. The
    // factor 0.3 keeps the peaks well below full scale.
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = std::sin(static_cast<float>(hz) * 6.2831855f * static_cast<float>(i) / 16000.0f) * 0.3f;
    // A length of 0 gives no samples and so switches injection off.
    voice->SetInjecting(count != 0);
    VoiceModule* module = engine.Find<VoiceModule>();
    if (!module) return kNoAudio;
    InjectedToneBuffer& tone = module->GetInjectedTone();
    tone.samples = std::move(samples);
    // Goes with the new samples: an index left from an earlier tone would start partway in, or lie
    // past the end of a shorter one.
    tone.readIndex = 0;
    // Uses count because samples has been moved from by now.
    return "injecting " + std::to_string(count) + " samples";
}

}  // namespace

// Every handler keeps a copy of the raw engine pointer, so the engine must outlive any call to
// these commands. Registering them needs no voice objects, which allows it to happen before those
// exist.
void RegisterVoiceCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    Engine* e = &engine;
    console.RegisterCommand("voice.devices", "List the microphones", [e](const Args&) { return Devices(*e); });
    console.RegisterCommand("voice.mic", "voice.mic on|off [device name]: open or close the microphone",
                            [e](const Args& args) { return Mic(*e, args); });
    console.RegisterCommand("voice.loopback",
                            "voice.loopback 0|1 [delayMs]: hear your own voice back (opens the microphone)",
                            [e](const Args& args) { return Loopback(*e, args); });
    console.RegisterCommand("voice.mode", "voice.mode ptt|open: push-to-talk or open mic",
                            [e](const Args& args) { return Mode(*e, args); });
    console.RegisterCommand("voice.ptt", "voice.ptt 0|1: hold push-to-talk",
                            [e](const Args& args) { return PushToTalk(*e, args); });
    console.RegisterCommand("voice.threshold", "voice.threshold <dBFS>: open-mic sensitivity (default -45)",
                            [e](const Args& args) { return Threshold(*e, args); });
    console.RegisterCommand("voice.gain", "voice.gain <x>: microphone gain (1 = unchanged)",
                            [e](const Args& args) { return Gain(*e, args); });
    console.RegisterCommand("voice.channels",
                            "voice.channels team|all|proximity|team+proximity: what you transmit on",
                            [e](const Args& args) { return Channels(*e, args); });
    console.RegisterCommand("voice.mute", "voice.mute <speaker id> [0|1]: stop hearing a player",
                            [e](const Args& args) { return Mute(*e, args); });
    console.RegisterCommand("voice.net", "Voice over the network: talking, sent, received, relay counters",
                            [e](const Args&) { return Net(*e); });
    console.RegisterCommand("voice.status", "Voice chat state and counters", [e](const Args&) { return Status(*e); });
    console.RegisterCommand("voice.inject", "voice.inject <seconds> [hz]: a test tone as microphone input",
                            [e](const Args& args) { return Inject(*e, args); });
}

}  // namespace zorv::app
