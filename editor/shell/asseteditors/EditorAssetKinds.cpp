/*
 * Describes the editor's file kinds in one constant table and finds a row by file extension. Each
 * row ties a list of extensions to an editor kind, a screen number, a browser group and, for some,
 * a create entry and a drop action. The lookup walks the rows in order and returns a pointer into
 * the table, which stays valid for the whole run because the table is static and never changes.
 * Supporting another extension for a kind means adding it to that kind's list; a new kind needs a
 * list and a row.
 */
#include "editor/shell/asseteditors/EditorAssetKinds.h"

#include <array>

namespace zorv::editor {
namespace {

using K = AssetEditorKind;
using M = EditorUiMode;
using G = BrowserGroup;
using C = NewAssetContent;
using D = AssetDrop;

// Lets a row store a named mode in the same uint8_t field that takes the plain numbers 3 and 10
// below.
constexpr uint8_t Screen(M mode) { return static_cast<uint8_t>(mode); }
// The text viewer's and the texture editor's screen numbers have no name of their own.
constexpr uint8_t kTextScreen = 3;
constexpr uint8_t kTextureScreen = 10;

// Extensions are written in lower case with their dot, because the lookup compares them exactly as
// they stand here.
constexpr std::string_view kScene[] = {".zorvscene", ".ofpa"};
constexpr std::string_view kLua[] = {".lua"};
// Apart from `kLua` although both use the text editor and the Scripts group: only the Lua row has
// a create entry and a drop action.
constexpr std::string_view kScripts[] = {".py", ".verse"};
constexpr std::string_view kText[] = {".txt", ".md", ".ini", ".csv", ".zorvproj"};
constexpr std::string_view kPrefab[] = {".prefab"};
constexpr std::string_view kShaderSource[] = {".glsl", ".hlsl", ".vert", ".frag", ".comp"};
// Listed under Materials in the browser but opened as text, since a row's group and its editor are
// chosen independently.
constexpr std::string_view kMaterialLibrary[] = {".mtl"};
constexpr std::string_view kImages[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr"};
// Settings files have a row of their own with the same editor and screen as the images, so an
// editor kind does not identify a single row. `kMeshSettings` and `kModels` are paired in the same
// way.
constexpr std::string_view kTextureSettings[] = {".texsettings"};
constexpr std::string_view kModels[] = {".gltf", ".glb", ".obj", ".fbx"};
constexpr std::string_view kMeshSettings[] = {".meshsettings"};
constexpr std::string_view kMaterialInstance[] = {".matinst"};
// Either extension leads to the same row, so both get the same editor, group and create entry; the
// next three lists work alike.
constexpr std::string_view kCurve[] = {".zorvcurve", ".curve"};
constexpr std::string_view kSkeleton[] = {".zorvskel", ".skeleton"};
constexpr std::string_view kBlackboard[] = {".zorvbb", ".blackboard"};
constexpr std::string_view kDataTable[] = {".zorvtable", ".datatable"};
constexpr std::string_view kBehaviorTree[] = {".zorvbt"};
constexpr std::string_view kWidget[] = {".zorvwidget"};
constexpr std::string_view kAnimBlueprint[] = {".zorvanimbp"};
constexpr std::string_view kSequence[] = {".zorvseq"};
constexpr std::string_view kMaterialFunction[] = {".zorvmatfn"};
constexpr std::string_view kSoundCue[] = {".zorvcue"};
constexpr std::string_view kSynthSounds[] = {".zorvmeta"};
constexpr std::string_view kVfxModule[] = {".zorvmod"};
constexpr std::string_view kVfxEmitter[] = {".zorvemit"};
constexpr std::string_view kVfxSystem[] = {".zorvvfx"};
constexpr std::string_view kPhysicalMaterial[] = {".zorvphysm"};
constexpr std::string_view kEditableMesh[] = {".zorvmesh"};
constexpr std::string_view kMaterial[] = {".zorvmat"};
constexpr std::string_view kBlueprint[] = {".zorvbp"};
// These files have no editor but do have a drop action, the same one as the sound cue's.
constexpr std::string_view kAudio[] = {".wav", ".ogg", ".mp3", ".flac"};
constexpr std::string_view kGpuTextures[] = {".ktx", ".dds"};
// Shares the Shaders group with the shader sources, but has no editor, while those open as text.
constexpr std::string_view kShaderBinary[] = {".spv"};
// Matched as a whole and not as a prefix, so ".matinst" and ".zorvmat" do not land here.
constexpr std::string_view kOldMaterial[] = {".mat"};
// Opens as a scene only when it holds one (decided by its content).
constexpr std::string_view kSceneFile[] = {".scene"};

// The size is fixed, so a 36th row does not compile until the 35 is raised. Create entries are
// numbered 1 to 21, each number used once, and a category's numbers are adjacent: Basic has 1 to
// 5, Materials 6 to 9, Effects 10 to 12. An entry put in the middle of a category therefore means
// renumbering those after it. Only Scene and Lua Script name a starting content. The last five
// rows have no editor and carry the Level screen; of these, Audio and Old Material bring their own
// explanation.
constexpr std::array<EditorAssetKind, 35> kKinds = {{
    {"Scene", kScene, K::Scene, Screen(M::Level), {}, G::Scenes, {2, "Scene", "NewScene", "Basic", C::Scene}},
    {"Lua Script", kLua, K::Text, kTextScreen, {}, G::Scripts, {1, "Lua Script", "NewScript", "Basic", C::LuaScript}, D::Script},
    {"Script", kScripts, K::Text, kTextScreen, {}, G::Scripts, {}},
    {"Text", kText, K::Text, kTextScreen, {}, G::None, {}},
    {"Prefab", kPrefab, K::Text, kTextScreen, {}, G::None, {}, D::Prefab},
    {"Shader Source", kShaderSource, K::Text, kTextScreen, {}, G::Shaders, {}},
    {"Material Library", kMaterialLibrary, K::Text, kTextScreen, {}, G::Materials, {}},
    {"Image", kImages, K::Texture, kTextureScreen, {}, G::Textures, {}},
    {"Texture Settings", kTextureSettings, K::Texture, kTextureScreen, {}, G::Textures, {}},
    {"Model", kModels, K::StaticMesh, Screen(M::StaticMesh), {}, G::Meshes, {}, D::Mesh},
    {"Mesh Settings", kMeshSettings, K::StaticMesh, Screen(M::StaticMesh), {}, G::Meshes, {}},
    {"Material Instance", kMaterialInstance, K::MaterialInstance, Screen(M::MaterialInstance), {}, G::Materials,
     {7, "Material Instance", "NewMaterialInstance", "Materials"}, D::Material},
    {"Curve", kCurve, K::Curve, Screen(M::Curve), {}, G::None, {4, "Curve", "NewCurve", "Basic"}},
    {"Skeleton", kSkeleton, K::Skeleton, Screen(M::Skeleton), {}, G::None, {16, "Skeleton", "NewSkeleton", "Animation"}},
    {"Blackboard", kBlackboard, K::Blackboard, Screen(M::Blackboard), {}, G::None, {14, "Blackboard", "NewBlackboard", "AI"}},
    {"Data Table", kDataTable, K::DataTable, Screen(M::DataTable), {}, G::None, {3, "Data Table", "NewDataTable", "Basic"}},
    {"Behavior Tree", kBehaviorTree, K::BehaviorTree, Screen(M::BehaviorTree), {}, G::None,
     {13, "Behavior Tree", "NewBehaviorTree", "AI"}},
    {"UI Widget", kWidget, K::Widget, Screen(M::WidgetDesigner), {}, G::None, {20, "UI Widget", "NewWidget", "UI"}},
    {"Animation Blueprint", kAnimBlueprint, K::AnimBlueprint, Screen(M::AnimBlueprint), {}, G::None,
     {15, "Animation Blueprint", "NewAnimBlueprint", "Animation"}},
    {"Level Sequence", kSequence, K::Sequence, Screen(M::Sequencer), {}, G::None,
     {17, "Level Sequence", "NewSequence", "Animation"}},
    {"Material Function", kMaterialFunction, K::MaterialFunction, Screen(M::MaterialFunction), {}, G::Materials,
     {8, "Material Function", "NewMaterialFunction", "Materials"}},
    {"Sound Cue", kSoundCue, K::SoundCue, Screen(M::SoundCue), {}, G::Sounds, {18, "Sound Cue", "NewSoundCue", "Audio"}, D::Sound},
    {"SynthSounds", kSynthSounds, K::SynthSound, Screen(M::SynthSounds), {}, G::Sounds,
     {19, "SynthSounds", "NewSynthSounds", "Audio"}},
    {"Particle Module", kVfxModule, K::VfxModule, Screen(M::VfxModule), {}, G::None,
     {12, "Particle Module", "NewModule", "Effects"}},
    {"Particle Emitter", kVfxEmitter, K::VfxEmitter, Screen(M::VfxEmitter), {}, G::None,
     {11, "Particle Emitter", "NewEmitter", "Effects"}},
    {"Particle System", kVfxSystem, K::VfxSystem, Screen(M::VfxSystem), {}, G::None,
     {10, "Particle System", "NewParticleSystem", "Effects"}, D::Effect},
    {"Physical Material", kPhysicalMaterial, K::PhysicalMaterial, Screen(M::PhysicalMaterial), {}, G::Materials,
     {9, "Physical Material", "NewPhysicalMaterial", "Materials"}},
    {"Editable Mesh", kEditableMesh, K::EditableMesh, Screen(M::MeshModeling), {}, G::Meshes,
     {21, "Editable Mesh", "NewMesh", "Modeling"}},
    {"Material", kMaterial, K::Material, Screen(M::Material), {}, G::Materials, {6, "Material", "NewMaterial", "Materials"}, D::Material},
    {"Blueprint", kBlueprint, K::Blueprint, Screen(M::Blueprint), {}, G::None, {5, "Blueprint", "NewBlueprint", "Basic"}},
    {"Audio", kAudio, K::None, Screen(M::Level), "Audio has no editor: drag the file into the viewport for a sound source",
     G::Sounds, {}, D::Sound},
    {"GPU Texture", kGpuTextures, K::None, Screen(M::Level), {}, G::Textures, {}},
    {"Shader Binary", kShaderBinary, K::None, Screen(M::Level), {}, G::Shaders, {}},
    {"Old Material", kOldMaterial, K::None, Screen(M::Level), "Old .mat files are not read; make a .zorvmat in the Material Editor",
     G::None, {}},
    {"Scene File", kSceneFile, K::None, Screen(M::Level), {}, G::Scenes, {}},
}};

}  // namespace

// A view of the static table, in row order and without a copy, so callers may keep it.
std::span<const EditorAssetKind> EditorAssetKinds() { return kKinds; }

// Returns the first row that lists the extension, or null. No extension is in two lists now, so
// the row order does not affect the result; if one were added twice, the earlier row would win.
// Case and dot count: ".png" finds Image, while ".PNG" and "png" find nothing.
const EditorAssetKind* FindEditorAssetKind(std::string_view extension) {
    // A file without an extension has no kind, and this answers it before the table is walked.
    if (extension.empty()) return nullptr;
    for (const EditorAssetKind& kind : kKinds)
        for (const std::string_view own : kind.extensions)
            if (own == extension) return &kind;
    return nullptr;
}

}  // namespace zorv::editor
