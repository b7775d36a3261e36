#pragma once
// The console commands every program's start-up registers before its first
// log of them, with their help texts, and the log line that counts them.

#include <string>
#include <utility>
#include <vector>

namespace zorv::test {

// The console's own commands (the engine replaces its "stat.fps" and
// "stat.physics"), then the engine's first group, as "help" shows them.
inline const std::vector<std::pair<std::string, std::string>> kStartupCommands = {
    {"help", "List all commands"},
    {"quit", "Exit the application"},
    {"set", "Set a CVar value (set <name> <value>)"},
    {"get", "Get a CVar value (get <name>)"},
    {"list_cvars", "List all registered CVars"},
    {"stat.memory", "Show frame allocator memory usage"},
    {"echo", "Print text to console"},
    {"clear", "Clear the console output"},
    {"exec", "Execute a Lua script file: exec <path>"},
    {"spawn", "Spawn an entity from prefab: spawn <prefab>"},
    {"voice.devices", "List the microphones"},
    {"voice.mic", "voice.mic on|off [device name]: open or close the microphone"},
    {"voice.loopback", "voice.loopback 0|1 [delayMs]: hear your own voice back (opens the microphone)"},
    {"voice.mode", "voice.mode ptt|open: push-to-talk or open mic"},
    {"voice.ptt", "voice.ptt 0|1: hold push-to-talk"},
    {"voice.threshold", "voice.threshold <dBFS>: open-mic sensitivity (default -45)"},
    {"voice.gain", "voice.gain <x>: microphone gain (1 = unchanged)"},
    {"voice.channels", "voice.channels team|all|proximity|team+proximity: what you transmit on"},
    {"voice.mute", "voice.mute <speaker id> [0|1]: stop hearing a player"},
    {"voice.net", "Voice over the network: talking, sent, received, relay counters"},
    {"voice.status", "Voice chat state and counters"},
    {"voice.inject", "voice.inject <seconds> [hz]: a test tone as microphone input"},
    {"stat.fps", "Show FPS and frame time"},
    {"stat.frames", "Log frame-time stats every N seconds (stat.frames 5; 0 = off). Also --frame-stats[=N]."},
    {"t.maxfps",
     "Frame-rate cap: t.maxfps 30 (0 = uncapped). Mobile tiers default to 30 (Low) / 60. Also --max-fps=N."},
    {"stat.physics", "Show physics stats"},
    {"stat.entities", "Show ECS entity/archetype count"},
    {"create_entity", "Create a blank entity with Transform"},
    {"destroy_entity", "Destroy entity by index"},
    {"list_entities", "List all entities"},
    {"r.vsm.testcaster", "Spawn/despawn a 1m cube: r.vsm.testcaster <x> <y> <z> | off."},
    {"r.vsm.testcaster.add",
     "Spawn an additional mesh caster: r.vsm.testcaster.add <x> <y> <z> [meshID=0] [s | sx sy sz] | clear."},
    {"r.fracture.test", "Fracture a box into physics debris: r.fracture.test [x y z] [count] [force] | clear."},
    {"r.shatter.test",
     "Build + detonate a Voronoi-fractured box (Shatter pipeline): r.shatter.test [x y z] | clear."},
    {"online",
     "Drive the live online subsystem: online status | signin [uid] [name] | signout | ach.list | ach.unlock <id> | "
     "ach.progress <id> <n> | help."},
    {"loc", "Localization, its status on a bare line: loc locales | set <locale> | lookup <key>."},
    {"datatable", "Inspect runtime data tables, listed by a bare line: datatable dump <name> | get <name> <row> <col>."},
    {"telemetry", "Telemetry, its state on a bare line: telemetry enable | disable | event <name> [category] | flush."},
    {"experiment", "A/B experiments, listed by a bare line: experiment variant <name> | assign <name> <uid>."},
    {"save", "Save the current world to a slot. Usage: save <slot>"},
    {"load", "Load a save slot, replacing the current world. Usage: load <slot>"},
    {"saves", "List save slots."},
    {"savedel", "Delete a save slot. Usage: savedel <slot>"},
    {"dlc.mount", "Mount a DLC/patch delta pak. Usage: dlc.mount <label> <file>"},
    {"dlc.unmount", "Unmount a DLC delta. Usage: dlc.unmount <label>"},
    {"dlc.list", "List mounted DLC deltas."},
    {"seq.test", "Build + play a demo cinematic (a named cube slides 0->6 on X over 3s)."},
    {"seq.play", "Play a .zorvseq (seq.play <file> [loop]); no file resumes seq.test."},
    {"seq.pause", "Pause the active cinematic."},
    {"seq.stop", "Stop a playing .zorvseq (seq.stop <file>); no file stops seq.test."},
    {"seq.scrub", "Scrub to a time. Usage: seq.scrub <seconds>"},
    {"seq.info", "Show cinematic state."},
    {"screen.saveload", "Open the save/load screen: screen.saveload [save|load]."},
    {"r.vsm.testcaster.mat",
     "Set the last test caster's material. Usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] "
     "[roughness]"},
    {"r.vsm.testcaster.emissive",
     "Set the last test caster's emissive radiance. Usage: r.vsm.testcaster.emissive <r> <g> <b>"},
    {"r.vsm.testcaster.hair",
     "Set the last test caster's Kajiya-Kay hair exponent (0 = off). Usage: r.vsm.testcaster.hair <exponent>"},
    {"r.vsm.testcaster.hairgradient",
     "Give the last test caster the root-to-tip hair gradient albedo (0 = none). Usage: "
     "r.vsm.testcaster.hairgradient <0|1>"},
    {"r.vsm.testcaster.grassgradient",
     "Give the last test caster the root-to-tip grass gradient albedo (0 = none). Usage: "
     "r.vsm.testcaster.grassgradient <0|1>"},
    {"r.vsm.testcaster.basecolor",
     "Set the last test caster's base albedo colour. Usage: r.vsm.testcaster.basecolor <r> <g> <b>"},
    {"r.vsm.testcaster.albedotex",
     "Set the last test caster's albedo texture (0 = none, 1 = checker). Usage: r.vsm.testcaster.albedotex <0|1>"},
    {"r.vsm.testcaster.emissivetex",
     "Set the last test caster's emissive texture (0 = none, 1 = checker). Usage: r.vsm.testcaster.emissivetex <0|1>"},
    {"r.vsm.testcaster.normaltex",
     "Set the last test caster's normal map (0 = none, 1 = wavy). Usage: r.vsm.testcaster.normaltex <0|1>"},
    {"r.vsm.testcaster.ormtex",
     "Set the last test caster's ORM texture (0 = none, 1 = checker). Usage: r.vsm.testcaster.ormtex <0|1>"},
    {"r.vsm.testcaster.heighttex",
     "Set the last test caster's parallax-occlusion height map (0 = none, 1 = domes). Usage: "
     "r.vsm.testcaster.heighttex <0|1> [scale]"},
    {"r.vsm.testcaster.detailnormal",
     "Set the last test caster's detail normal map (0 = none, 1 = wavy). Usage: r.vsm.testcaster.detailnormal <0|1> "
     "[tiling] [fadeStart fadeEnd]"},
    {"r.vsm.testcaster.uvtransform",
     "Set the last test caster's texture-coordinate transform. Usage: r.vsm.testcaster.uvtransform <scaleU> <scaleV> "
     "<offsetU> <offsetV> [rotDeg]"},
    {"r.vsm.testcaster.detailalbedo",
     "Set the last test caster's detail albedo map (0 = none, 1 = checker). Usage: r.vsm.testcaster.detailalbedo "
     "<0|1> [tiling]"},
    {"r.vsm.testcaster.aotex",
     "Set the last test caster's ambient-occlusion map (0 = none, 1 = checker). Usage: r.vsm.testcaster.aotex <0|1>"},
    {"r.vsm.testcaster.detailrough",
     "Set the last test caster's detail roughness map (0 = none, 1 = checker). Usage: r.vsm.testcaster.detailrough "
     "<0|1>"},
    {"r.vsm.testcaster.layerblend",
     "Set the last test caster's height-blend layer amount (0 = off). Usage: r.vsm.testcaster.layerblend <amount|0>"},
    {"r.vsm.testcaster.triplanar",
     "Set the last test caster's triplanar projection (0 = off / UV). Usage: r.vsm.testcaster.triplanar "
     "<worldScale|0> [sharpness]"},
    {"r.vsm.testcaster.loadtex",
     "Load an image file as a test caster texture map. Usage: r.vsm.testcaster.loadtex [albedo|emissive|normal|orm] "
     "<path>"},
};

// "[Core] Console commands registered (<n> total)", the count the list gives.
inline std::string StartupCommandsLine() {
    return "[Core] Console commands registered (" + std::to_string(kStartupCommands.size()) + " total)";
}

}  // namespace zorv::test
