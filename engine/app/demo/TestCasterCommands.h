#pragma once
// Shadow-test casters: "r.vsm.testcaster" (one cube), "r.vsm.testcaster.add"
// (more of them) and the commands that tune the material of the last one added.

namespace zorv::app {

class Engine;

// The caster commands that come before the physics test commands.
void RegisterTestCasterCommands(Engine& engine);
// The material commands, registered after them.
void RegisterTestCasterMaterialCommands(Engine& engine);

}  // namespace zorv::app
