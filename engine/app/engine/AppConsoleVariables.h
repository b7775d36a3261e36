#pragma once
// The application's player options. They register themselves during static
// initialisation; all but voice.Allowed are saved to "user.ini".

#include "core/ConsoleVariables.h"

namespace zorv::app {

extern core::ConsoleVariableFloat CVarAudioMaster;
extern core::ConsoleVariableFloat CVarAudioMusic;
extern core::ConsoleVariableFloat CVarAudioEffects;
extern core::ConsoleVariableInt CVarDisplayFullscreen;
extern core::ConsoleVariableBool CVarInputInvertLook;
extern core::ConsoleVariableFloat CVarInputLookSensitivity;
extern core::ConsoleVariableString CVarVoiceDevice;
extern core::ConsoleVariableBool CVarVoiceEnabled;
extern core::ConsoleVariableFloat CVarVoiceInputGain;
extern core::ConsoleVariableInt CVarVoiceMode;
extern core::ConsoleVariableBool CVarVoiceNoticeSeen;
extern core::ConsoleVariableString CVarVoicePushToTalk;
extern core::ConsoleVariableFloat CVarVoiceThreshold;
extern core::ConsoleVariableFloat CVarVoiceVolume;
extern core::ConsoleVariableBool CVarVoiceAllowed;

}  // namespace zorv::app
