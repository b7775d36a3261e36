/*
 * Defines the application's console variables for audio, display, input and voice chat, each with
 * its name, default, help text and flags, and some with a minimum and maximum. They are
 * namespace-scope objects, so static initializers in other source files must not rely on them: C++
 * leaves the order between files open.
 */
#include "app/AppConsoleVariables.h"

namespace zorv::app {

using core::CVarFlag_Saved;

// The range stands both in the help text and in the last two arguments, so change them together.
core::ConsoleVariableFloat CVarAudioMaster("audio.Master", 1.0f, "Master volume (0 - 1)", CVarFlag_Saved, 0.0f,
                                             1.0f);
core::ConsoleVariableFloat CVarAudioMusic("audio.Music", 1.0f, "Music volume (0 - 1)", CVarFlag_Saved, 0.0f,
                                            1.0f);
core::ConsoleVariableFloat CVarAudioEffects("audio.Effects", 1.0f, "Sound effects volume (0 - 1)", CVarFlag_Saved,
                                              0.0f, 1.0f);
// -1 is a third state beside off and on, which lets a reader tell a player who never chose from
// one who chose windowed mode.
core::ConsoleVariableInt CVarDisplayFullscreen("display.Fullscreen", -1,
                                               "Fullscreen mode (-1 = not chosen yet)",
                                               CVarFlag_Saved);
core::ConsoleVariableBool CVarInputInvertLook("input.InvertLook", false, "Up looks down (mouse and stick)",
                                              CVarFlag_Saved);
core::ConsoleVariableFloat CVarInputLookSensitivity("input.LookSensitivity", 1.0f,
                                                    "Look speed multiplier (1 = the game's own; 0.25 - 3)",
                                                    CVarFlag_Saved, 0.25f, 3.0f);
core::ConsoleVariableString CVarVoiceDevice("voice.Device", "", "Voice chat capture device (empty = the default)",
                                            CVarFlag_Saved);
core::ConsoleVariableBool CVarVoiceEnabled("voice.Enabled", false, "Voice chat on", CVarFlag_Saved);
// Unlike voice.Volume, this passes no range, so any limit on the gain is up to the code that reads
// it.
core::ConsoleVariableFloat CVarVoiceInputGain("voice.InputGain", 1.0f, "Microphone gain multiplier", CVarFlag_Saved);
core::ConsoleVariableInt CVarVoiceMode("voice.Mode", 0, "Voice chat transmit mode",
                                       CVarFlag_Saved);
core::ConsoleVariableBool CVarVoiceNoticeSeen("voice.NoticeSeen", false, "The voice chat notice has been shown",
                                              CVarFlag_Saved);
core::ConsoleVariableString CVarVoicePushToTalk("voice.PushToTalk", "", "Push-to-talk binding (empty = none)",
                                                CVarFlag_Saved);
// dBFS counts down from full scale at 0, so a lower value opens on quieter sound; -45 is about
// 0.0056 of full amplitude.
core::ConsoleVariableFloat CVarVoiceThreshold("voice.Threshold", -45.0f, "Voice activity threshold in dBFS",
                                              CVarFlag_Saved);
core::ConsoleVariableFloat CVarVoiceVolume("voice.Volume", 1.0f, "Volume of other players' voices (0 - 1)",
                                           CVarFlag_Saved, 0.0f, 1.0f);
// The one variable here without CVarFlag_Saved: it describes the current session and is not a
// player's preference.
core::ConsoleVariableBool CVarVoiceAllowed("voice.Allowed", false, "Voice chat permitted in this session", 0);

}  // namespace zorv::app
