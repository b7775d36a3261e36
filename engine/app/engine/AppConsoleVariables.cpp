/*
 * Defines the player options once, each with its console name, default, help text and save flag,
 * and for some a lower and upper bound. Other code reaches the same objects through the extern
 * declarations, so a changed default here applies everywhere. The name is also what a player
 * types, so renaming one affects more than this code.
 */
#include "app/engine/AppConsoleVariables.h"

namespace zorv::app {

using core::CVarFlag_Saved;

// The last two arguments are the bounds, matching the range given in the help text.
core::ConsoleVariableFloat CVarAudioMaster("audio.Master", 1.0f, "Master volume (0 - 1)", CVarFlag_Saved, 0.0f,
                                             1.0f);
core::ConsoleVariableFloat CVarAudioMusic("audio.Music", 1.0f, "Music volume (0 - 1)", CVarFlag_Saved, 0.0f,
                                            1.0f);
core::ConsoleVariableFloat CVarAudioEffects("audio.Effects", 1.0f, "Sound effects volume (0 - 1)", CVarFlag_Saved,
                                              0.0f, 1.0f);
// The default of -1 keeps "no choice made" apart from an explicit 0, which a plain boolean could
// not express.
core::ConsoleVariableInt CVarDisplayFullscreen("display.Fullscreen", -1,
                                               "-1 the game decides, 0 windowed, 1 fullscreen",
                                               CVarFlag_Saved);
core::ConsoleVariableBool CVarInputInvertLook("input.InvertLook", false, "Up looks down (mouse and stick)",
                                              CVarFlag_Saved);
// The lower bound is above zero, so the multiplier cannot stop the look entirely.
core::ConsoleVariableFloat CVarInputLookSensitivity("input.LookSensitivity", 1.0f,
                                                    "Look speed multiplier (1 = the game's own; 0.25 - 3)",
                                                    CVarFlag_Saved, 0.25f, 3.0f);
core::ConsoleVariableString CVarVoiceDevice("voice.Device", "", "Microphone by name (empty = the system default)",
                                            CVarFlag_Saved);
core::ConsoleVariableBool CVarVoiceEnabled("voice.Enabled", false, "Voice chat on (the player's choice; off by default)", CVarFlag_Saved);
core::ConsoleVariableFloat CVarVoiceInputGain("voice.InputGain", 1.0f, "Microphone volume (1 = unchanged)", CVarFlag_Saved);
core::ConsoleVariableInt CVarVoiceMode("voice.Mode", 0, "Voice transmit: 0 push-to-talk, 1 open mic",
                                       CVarFlag_Saved);
core::ConsoleVariableBool CVarVoiceNoticeSeen("voice.NoticeSeen", false, "The player has seen the game's first-use voice notice",
                                              CVarFlag_Saved);
core::ConsoleVariableString CVarVoicePushToTalk("voice.PushToTalk", "", "Push-to-talk input (\"V\", \"Mouse:Button4\"; empty = the game's)",
                                                CVarFlag_Saved);
// Decibels relative to full scale, hence negative: -45 is an amplitude of about 0.0056 of the
// maximum. Raising it towards 0 demands a louder voice.
core::ConsoleVariableFloat CVarVoiceThreshold("voice.Threshold", -45.0f, "Open mic: louder than this (dBFS) transmits",
                                              CVarFlag_Saved);
core::ConsoleVariableFloat CVarVoiceVolume("voice.Volume", 1.0f, "Volume of other players' voices",
                                           CVarFlag_Saved, 0.0f, 1.0f);
// The flag is 0, so this is not saved with the player's choices: it states what the game permits,
// while voice.Enabled states what the player wants.
core::ConsoleVariableBool CVarVoiceAllowed("voice.Allowed", false, "The game uses voice chat (project settings.voice.enabled)", 0);

}  // namespace zorv::app
