#pragma once
// Hostile-input rows for the files content names by path: sounds a script or
// a visual script plays, a material instance's parent and a material's
// textures, each named in every spelling that leads out of the project (a
// root, "../", "..\", a linked folder, a link inside to a file outside); a
// sound file far larger than a sound or stating more samples than it holds;
// and files picked for import that are links. The outside files stay unread.

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

namespace named_file_cases {

inline std::string Limit(int frames) {
    return "[App] --frames limit reached (" + std::to_string(frames) + "); requesting shutdown";
}

// 16-bit mono PCM: `held` bytes of silence under a header that states `stated` of them.
inline std::string Wav(std::uint32_t held, std::uint32_t stated) {
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    return "RIFF" + u32(36 + stated) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) + u32(44100) + u16(2) +
           u16(16) + "data" + u32(stated) + std::string(held, '\0');
}

// One file outside the project and the five ways a project's content can name it.
struct Spelling {
    std::string path;   // as content writes it; "{root}" is the workspace
    std::string shown;  // as the refusal names it
    std::string cause;
};

inline std::vector<Spelling> Spellings(const std::string& project, const std::string& folder, const std::string& file) {
    const std::string outside = "{root}/outside/" + file;
    const std::string leadsOut = "it leads outside '{root}/projects/" + project + "' (to '" + outside + "')";
    const std::string leaves = "the path leaves its folder (\"..\")";
    return {{outside, outside, "the path is absolute"},
            {"../../outside/" + file, "../../outside/" + file, leaves},
            {"..\\..\\outside\\" + file, "../../outside/" + file, leaves},
            {"Linked/" + file, "Linked/" + file, leadsOut},
            {folder + "/inside-" + file, folder + "/inside-" + file, leadsOut}};
}

// The links the last two spellings go through: a linked folder, and a link
// inside the project to the file outside.
inline void LinkOut(Workspace& ws, const std::string& project, const std::string& folder, const std::string& file) {
    const fs::path base = ws.root / "projects" / project;
    fs::create_directories(base / folder);
    if (!fs::is_symlink(base / "Linked")) fs::create_directory_symlink(ws.root / "outside", base / "Linked");
    fs::create_symlink(ws.root / "outside" / file, base / folder / ("inside-" + file));
}

// Content naming the workspace's own folder ("{root}"), written once it is known.
inline void ExpandRootIn(Workspace& ws, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        const std::string text = ExpandRoot(ReadWholeFile(ws.root / file), ws.root);
        std::ofstream(ws.root / file, std::ios::binary | std::ios::trunc) << text;
    }
}

// The access time is set before the change time: on a relatime mount (the
// default) the first read of the file moves it to now.
inline void BackdateAccess(const fs::path& path) {
    struct timespec times[2] = {};
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 2 * 24 * 3600;
    times[1].tv_nsec = UTIME_OMIT;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

inline void ExpectUnread(const fs::path& path) {
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
    EXPECT_LT(st.st_atim.tv_sec, st.st_mtim.tv_sec) << path << " was read";
}

inline std::string JsonEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
}

inline std::string Link(int from, int fromPin, int to, int toPin) {
    return R"({"from": )" + std::to_string(from) + R"(, "fromPin": )" + std::to_string(fromPin) + R"(, "to": )" +
           std::to_string(to) + R"(, "toPin": )" + std::to_string(toPin) + "}";
}

inline std::string LuaList(const std::vector<Spelling>& spellings) {
    std::string list;
    for (const Spelling& s : spellings) list += "'" + JsonEscaped(s.path) + "', ";
    return list;
}

// Every refusal named with the document that named the file, each said once.
inline std::function<void(Workspace&, const RunResult&)> RefusedAndUnread(std::vector<Spelling> spellings,
                                                                           std::string document, fs::path outsideFile) {
    return [=](Workspace& ws, const RunResult& run) {
        for (const Spelling& s : spellings)
            LoggedOnce(ExpandRoot("[Asset] VFS: refusing to read '" + s.shown + "' named by '" + document + "': " + s.cause,
                                  ws.root))(ws, run);
        ExpectUnread(ws.root / outsideFile);
    };
}

}  // namespace named_file_cases

inline std::vector<HostileCase> NamedFileHostileCases() {
    using namespace named_file_cases;
    std::vector<HostileCase> rows;

    // The Lua sound functions through each program, and the visual script's Play
    // Sound: every spelling refused, then a sound inside the project plays.
    struct Player {
        std::string name, program, call;
    };
    const Player players[] = {
        {"LuaPlaySoundOutsideTheProjectEngine", ZORV_ENGINE_EXE, "zorv.playSound"},
        {"LuaPlaySoundOutsideTheProjectRuntime", ZORV_RUNTIME_EXE, "zorv.playSound"},
        {"LuaPlayMusicOutsideTheProjectEngine", ZORV_ENGINE_EXE, "zorv.playMusic"},
        {"LuaPlayMusicOutsideTheProjectRuntime", ZORV_RUNTIME_EXE, "zorv.playMusic"},
    };
    const std::vector<Spelling> sounds = Spellings("Sounds", "Audio", "secret.wav");
    for (const Player& p : players) {
        const std::string script = "local n = 0 local paths = {" + LuaList(sounds) +
                                   "} return { OnCreate = function() for _, p in ipairs(paths) do zorv.log('outside ' .. "
                                   "tostring(" + p.call + "(p))) end zorv.log('own ' .. tostring(" + p.call +
                                   "('Audio/own.wav'))) end, OnUpdate = function() n = n + 1 if n == 3 then "
                                   "zorv.log('still running after 3 steps') end end }";
        HostileCase c{.name = p.name,
                      .program = p.program,
                      .files = ProjectWith("Sounds", R"("Script": {"path": "Scripts/Play.lua"})", "Scripts/Play.lua", script),
                      .args = HeadlessProjectArgs("Sounds", 6),
                      .logInOrder = {"[Lua] outside false", "[Lua] outside false", "[Lua] outside false",
                                     "[Lua] outside false", "[Lua] outside false", "[Lua] own true",
                                     "[Lua] still running after 3 steps", Limit(6)}};
        c.files.emplace_back("outside/secret.wav", Wav(128, 128));
        c.files.emplace_back("projects/Sounds/Audio/own.wav", Wav(128, 128));
        c.prepare = [](Workspace& ws) {
            ExpandRootIn(ws, {"projects/Sounds/Scripts/Play.lua"});
            LinkOut(ws, "Sounds", "Audio", "secret.wav");
            BackdateAccess(ws.root / "outside/secret.wav");
        };
        c.check = RefusedAndUnread(sounds, "Scripts/Play.lua", "outside/secret.wav");
        rows.push_back(std::move(c));
    }
    // The visual script's nodes that name a file, through each program that runs them.
    struct Node {
        std::string name, type, program, file;
    };
    const Node nodes[] = {
        {"VisualScriptPlaySoundOutsideTheProjectEngine", "Play Sound", ZORV_ENGINE_EXE, "secret.wav"},
        {"VisualScriptPlaySoundOutsideTheProjectRuntime", "Play Sound", ZORV_RUNTIME_EXE, "secret.wav"},
        {"VisualScriptSpawnEntityOutsideTheProjectEngine", "Spawn Entity", ZORV_ENGINE_EXE, "secret.prefab"},
        {"VisualScriptSpawnEntityOutsideTheProjectServer", "Spawn Entity", ZORV_SERVER_EXE, "secret.prefab"},
        {"VisualScriptSpawnEntityOutsideTheProjectRuntime", "Spawn Entity", ZORV_RUNTIME_EXE, "secret.prefab"},
    };
    for (const Node& n : nodes) {
        const std::vector<Spelling> spellings = Spellings("Graphs", "Assets", n.file);
        // On Create, then the node once per spelling, then a line that the chain went on.
        std::string graph = R"({"id": 1, "type": "On Create"})";
        std::string links;
        int previous = 1;
        for (std::size_t i = 0; i < spellings.size(); ++i) {
            const int node = 2 + 2 * static_cast<int>(i), text = node + 1;
            graph += R"(, {"id": )" + std::to_string(node) + R"(, "type": ")" + n.type + R"("}, {"id": )" +
                     std::to_string(text) + R"(, "type": "String", "value": ")" + JsonEscaped(spellings[i].path) + "\"}";
            links += std::string(links.empty() ? "" : ", ") + Link(previous, 0, node, 0) + ", " + Link(text, 0, node, 1);
            previous = node;
        }
        graph += R"(, {"id": 90, "type": "Print Log"}, {"id": 91, "type": "String", "value": "ran them all"})";
        links += ", " + Link(previous, 0, 90, 0) + ", " + Link(91, 0, 90, 1);
        HostileCase c{.name = n.name,
                      .program = n.program,
                      .files = ProjectWith("Graphs", R"("Blueprint": "Blueprints/reach.zorvbp")", "Blueprints/reach.zorvbp",
                                           Blueprint(graph, links)),
                      .args = HeadlessProjectArgs("Graphs", 6),
                      .logInOrder = {"[Scripting] [VisualScript] ran them all", Limit(6)},
                      .serverPort = n.program == ZORV_SERVER_EXE};
        c.files.emplace_back("outside/secret.wav", Wav(128, 128));
        c.files.emplace_back("outside/secret.prefab", R"({"entity": {"Name": "Outsider"}})");
        c.prepare = [file = n.file](Workspace& ws) {
            ExpandRootIn(ws, {"projects/Graphs/Blueprints/reach.zorvbp"});
            LinkOut(ws, "Graphs", "Assets", file);
            BackdateAccess(ws.root / "outside" / file);
        };
        c.check = RefusedAndUnread(spellings, "Blueprints/reach.zorvbp", "outside/" + n.file);
        rows.push_back(std::move(c));
    }

    // A sound of two billion bytes that takes no disk (a sparse file), and a
    // small one whose header states as many: refused before anything is read
    // or sized by them, in a runtime that stays small.
    struct Huge {
        std::string name, cause;
        bool sparse;
    };
    const Huge huge[] = {
        {"SparseTwoGigabyteSoundFromAScript", "larger than 268435456 bytes", true},
        {"SoundStatingTwoGigabytesItDoesNotHold", "its header states 2000000000 bytes of samples, the file holds 1000",
         false},
    };
    for (const Huge& h : huge) {
        HostileCase c{.name = h.name,
                      .program = ZORV_RUNTIME_EXE,
                      .files = ProjectWith("Big", R"("Script": {"path": "Scripts/Play.lua"})", "Scripts/Play.lua",
                                           "return { OnCreate = function() zorv.log('played ' .. "
                                           "tostring(zorv.playSound('Audio/huge.wav'))) end }"),
                      .args = HeadlessProjectArgs("Big", 6),
                      .logInOrder = {"[Audio] Refusing sound 'Audio/huge.wav': " + h.cause, "[Lua] played false", Limit(6)},
                      .peakMemoryMB = 200};
        if (h.sparse) {
            c.prepare = [](Workspace& ws) {
                const fs::path path = ws.root / "projects/Big/Audio/huge.wav";
                fs::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << Wav(0, 2000000000u);
                fs::resize_file(path, 44 + 2000000000ull);
            };
        } else {
            c.files.emplace_back("projects/Big/Audio/huge.wav", Wav(1000, 2000000000u));
        }
        c.check = LoggedOnce("Refusing sound 'Audio/huge.wav'");
        rows.push_back(std::move(c));
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 90;
    return rows;
}

// Materials are applied only with a renderer, and Import Assets is the
// editor's: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> NamedFileWindowedHostileCases() {
    using namespace named_file_cases;
    std::vector<HostileCase> rows;

    // One entity per spelling: a material instance whose parent, and a
    // material whose albedo texture, is named that way. Valid files wait outside.
    const std::vector<Spelling> parents = Spellings("Mats", "Materials", "parent.zorvmat");
    const std::vector<Spelling> textures = Spellings("Mats", "Textures", "paint.png");
    const std::string parent = R"({"type": "material", "version": 1, "compiled": {"baseColor": [1, 0, 0, 1], "textures": {}}})";
    const std::pair<const char*, std::string> programs[] = {{"Runtime", ZORV_RUNTIME_EXE}, {"Engine", ZORV_ENGINE_EXE}};
    for (const auto& [label, program] : programs) {
        std::string entities;
        int entityId = 0;
        std::vector<std::pair<std::string, std::string>> documents;
        for (std::size_t i = 0; i < parents.size(); ++i) {
            const std::string n = std::to_string(i);
            for (const char* kind : {"i", "t"}) {
                const std::string material = std::string("Materials/") + kind + n + (kind[0] == 'i' ? ".matinst" : ".zorvmat");
                entities += std::string(entities.empty() ? "" : ", ") + R"({"id": )" + std::to_string(entityId++) +
                            R"(, "Name": "M)" + kind + n + R"(", "Transform": {"position": [)" + n +
                            R"(, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true}, "Material": ")" +
                            material + "\"}";
                documents.emplace_back(
                    "projects/Mats/" + material,
                    kind[0] == 'i' ? R"({"parent": ")" + JsonEscaped(parents[i].path) + R"(", "overrides": {}})"
                                   : R"({"type": "material", "version": 1, "compiled": {"baseColor": [1, 1, 1, 1], "textures": {"albedo": ")" +
                                         JsonEscaped(textures[i].path) + "\"}}}");
            }
        }
        HostileCase c{.name = std::string("MaterialParentsAndTexturesOutsideTheProject") + label,
                      .program = program,
                      .files = ProjectFiles("Mats", R"({"version": 2, "entities": [)" + entities + "]}"),
                      .args = {ProjectOption("Mats"), "--window=0,0,320,240", "--frames=12"},
                      .logInOrder = {Limit(12)}};
        if (program == ZORV_ENGINE_EXE) c.args.insert(c.args.begin(), "--game");
        for (const auto& d : documents) c.files.push_back(d);
        c.files.emplace_back("outside/parent.zorvmat", parent);
        c.files.emplace_back("outside/paint.png", "a picture");
        c.prepare = [documented = documents](Workspace& ws) {
            std::vector<std::string> named;
            for (const auto& d : documented) named.push_back(d.first);
            ExpandRootIn(ws, named);
            LinkOut(ws, "Mats", "Materials", "parent.zorvmat");
            LinkOut(ws, "Mats", "Textures", "paint.png");
            BackdateAccess(ws.root / "outside/parent.zorvmat");
            BackdateAccess(ws.root / "outside/paint.png");
        };
        c.check = [parents, textures](Workspace& ws, const RunResult& run) {
            for (std::size_t i = 0; i < parents.size(); ++i) {
                const std::string n = std::to_string(i);
                RefusedAndUnread({parents[i]}, "Materials/i" + n + ".matinst", "outside/parent.zorvmat")(ws, run);
                RefusedAndUnread({textures[i]}, "Materials/t" + n + ".zorvmat", "outside/paint.png")(ws, run);
            }
        };
        rows.push_back(std::move(c));
    }

    // Import Assets as the editor's commands drive it: a picked file that is a
    // link to a private file, and one in a linked folder. Both are listed as
    // refused with the reason, and nothing of them reaches the project.
    {
        const std::string limit = Limit(24);
        HostileCase c{.name = "ImportRefusesPickedFilesThatAreLinks",
                      .files = ProjectFiles("Edit", R"({"version": 2, "entities": []})"),
                      .args = {"--window=0,0,640,360", "--frames=24",
                               "--exec=wait 3;editor.import incoming/photo.png incoming/linked/key.png to "
                               "projects/Edit/Assets/In;wait 2;editor.import.dialog show;editor.import.dialog select 1;"
                               "editor.import.dialog show;editor.import.dialog import;wait 2"}};
        c.files.emplace_back("secret/id.png", "private bytes");
        c.files.emplace_back("secret/key.png", "private key");
        c.prepare = [](Workspace& ws) {
            const fs::path folder = ws.root / "userdata" / "Quarnel";
            fs::create_directories(folder);
            std::ofstream(folder / "recent_projects.json")
                << "[\"" + (ws.root / "projects" / "Edit" / "Edit.zorvproj").string() + "\"]";
            std::ofstream(folder / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
            fs::create_directories(ws.root / "incoming");
            fs::create_symlink(ws.root / "secret/id.png", ws.root / "incoming/photo.png");
            fs::create_directory_symlink(ws.root / "secret", ws.root / "incoming/linked");
        };
        c.check = [limit](Workspace& ws, const RunResult&) {
            const std::string link = "it is a link to '" + (ws.root / "secret/id.png").generic_string() + "'";
            const std::string folder = "it sits in a linked folder and lies in '" + (ws.root / "secret").generic_string() + "'";
            std::string missing;
            EXPECT_TRUE(ContainsInOrder(
                ws.LogMessages(ws.EngineLog()),
                {"[App] --exec: editor.import.dialog show -> *photo.png, key.png | Source: incoming/photo.png | "
                 "Refuses this file: " + link,
                 "[App] --exec: editor.import.dialog show -> photo.png, *key.png | Source: incoming/linked/key.png | "
                 "Refuses this file: " + folder,
                 "[Editor] Import of 'incoming/photo.png' failed: Refused: " + link,
                 "[Editor] Import of 'incoming/linked/key.png' failed: Refused: " + folder,
                 "[App] --exec: editor.import.dialog import -> photo.png: Refused: " + link + " | key.png: Refused: " + folder,
                 limit},
                &missing))
                << "missing: " << missing;
            EXPECT_FALSE(fs::exists(ws.root / "projects/Edit/Assets/In/photo.png"));
            EXPECT_FALSE(fs::exists(ws.root / "projects/Edit/Assets/In/key.png"));
        };
        rows.push_back(std::move(c));
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 120;
    return rows;
}

}  // namespace zorv::test
