/*
 * Reads animation blueprints from JSON, checks them, writes them back and looks up their parts.
 * FromJson is the guarded way in: it tests list sizes on the raw document, lets Read build the
 * object, then checks iteration counts, clip paths and cycles in the blend tree. The helpers under
 * Read report wrong types by throwing json exceptions, which FromJson turns into a refusal with an
 * empty blueprint. ToJson is the counterpart of Read, so a new field needs an entry in both. The
 * Find methods search by id or name and return the first match.
 */
#include "anim/AnimBlueprint.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "asset/PakFormat.h"
#include "core/JsonRead.h"
#include "core/Log.h"

namespace zorv::anim {

namespace {

using nlohmann::json;

// An array under `key`, or null when absent or of another type (ignored as absent).
const json* ArrayOf(const json& obj, const char* key) {
    // The pointer leads into the document itself, so it must not outlive obj.
    auto it = obj.find(key);
    return it != obj.end() && it->is_array() ? &*it : nullptr;
}

// Elements must be objects; json::value throws type_error for a value of the wrong type.
const json& Element(const json& e) {
    // Without this check a stray number or string in a list would reach the field reads; throwing
    // here gives the refusal a clear message.
    if (!e.is_object()) throw json::type_error::create(302, "element is not an object", &e);
    return e;
}

// `count` numbers under `key` into out; absent keeps out, anything else is a type error.
void ReadFloats(const json& obj, const char* key, float* out, size_t count) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    // Stricter than ArrayOf: a present value of the wrong type or length is an error, not treated
    // as absent. A "translation" of two numbers therefore refuses the whole document.
    if (!it->is_array() || it->size() != count)
        throw json::type_error::create(302, std::string(key) + " must be an array of " + std::to_string(count) + " numbers", &*it);
    for (size_t i = 0; i < count; ++i) out[i] = core::JsonToFloat((*it)[i]);
}

// The fallback is loaded first and ReadFloats leaves it alone when the key is absent.
glm::vec3 Vec3Or(const json& obj, const char* key, const glm::vec3& fallback) {
    float v[3] = {fallback.x, fallback.y, fallback.z};
    ReadFloats(obj, key, v, 3);
    return {v[0], v[1], v[2]};
}

json Vec3ToJson(const glm::vec3& v) {
    return json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
}

// The op's fields under their own names; "chain" is the joint list from root to tip.
AnimBlueprintPoseOp ReadPoseOp(const json& o) {
    // The default-constructed op supplies most fallbacks, so a document that names just a few
    // fields keeps PoseOp's own defaults for the rest.
    AnimBlueprintPoseOp out;
    PoseOp& op = out.op;
    op.kind = static_cast<uint8_t>(core::JsonNumberOr(o, "kind", 0u));
    op.bone = core::JsonNumberOr(o, "bone", op.bone);
    op.weight = core::JsonNumberOr(o, "weight", op.weight);
    op.enabled = o.value("enabled", op.enabled);
    op.mode = static_cast<uint8_t>(core::JsonNumberOr(o, "mode", 0u));
    op.affectTranslation = o.value("affectTranslation", op.affectTranslation);
    op.affectRotation = o.value("affectRotation", op.affectRotation);
    op.affectScale = o.value("affectScale", op.affectScale);
    op.translation = Vec3Or(o, "translation", op.translation);
    float q[4] = {op.rotation.x, op.rotation.y, op.rotation.z, op.rotation.w};
    ReadFloats(o, "rotation", q, 4);
    // The file stores x, y, z, w, while glm's constructor takes w first. Changing one order
    // without the other would silently alter rotations.
    op.rotation = glm::quat(q[3], q[0], q[1], q[2]);
    op.scale = Vec3Or(o, "scale", op.scale);
    op.aimTarget = Vec3Or(o, "aimTarget", op.aimTarget);
    op.upperBone = core::JsonNumberOr(o, "upperBone", op.upperBone);
    op.middleBone = core::JsonNumberOr(o, "middleBone", op.middleBone);
    op.target = Vec3Or(o, "target", op.target);
    op.pole = Vec3Or(o, "pole", op.pole);
    if (const json* chain = ArrayOf(o, "chain")) {
        // Checked before the loop, which writes into an array of fixed size. The exception derives
        // from json::exception, so FromJson catches it like a type error.
        if (chain->size() > PoseOp::kMaxChain)
            throw json::other_error::create(501, "chain holds more than 8 joints", chain);
        for (const json& j : *chain) op.chain[op.chainCount++] = static_cast<uint32_t>(core::JsonToBits(j));
    }
    op.iterations = core::JsonNumberOr(o, "iterations", op.iterations);
    out.groundTarget = o.value("groundTarget", false);
    out.groundOffset = core::JsonNumberOr(o, "groundOffset", 0.0f);
    return out;
}

json PoseOpToJson(const AnimBlueprintPoseOp& in) {
    const PoseOp& op = in.op;
    json chain = json::array();
    // The second condition keeps the read inside the array even if chainCount was set too high in
    // memory.
    for (uint32_t i = 0; i < op.chainCount && i < PoseOp::kMaxChain; ++i) chain.push_back(op.chain[i]);
    return {{"kind", static_cast<unsigned>(op.kind)},
            {"bone", op.bone},
            {"weight", static_cast<double>(op.weight)},
            {"enabled", op.enabled},
            {"mode", static_cast<unsigned>(op.mode)},
            {"affectTranslation", op.affectTranslation},
            {"affectRotation", op.affectRotation},
            {"affectScale", op.affectScale},
            {"translation", Vec3ToJson(op.translation)},
            {"rotation", json::array({static_cast<double>(op.rotation.x), static_cast<double>(op.rotation.y),
                                      static_cast<double>(op.rotation.z), static_cast<double>(op.rotation.w)})},
            {"scale", Vec3ToJson(op.scale)},
            {"aimTarget", Vec3ToJson(op.aimTarget)},
            {"upperBone", op.upperBone},
            {"middleBone", op.middleBone},
            {"target", Vec3ToJson(op.target)},
            {"pole", Vec3ToJson(op.pole)},
            {"chain", std::move(chain)},
            {"iterations", op.iterations},
            {"groundTarget", in.groundTarget},
            {"groundOffset", static_cast<double>(in.groundOffset)}};
}

// Builds one overlay, with the struct's defaults standing in for absent blend times, rate and
// loop. Sections and notifies keep their order from the file, and each must be an object.
AnimBlueprintOverlay ReadOverlay(const json& o) {
    AnimBlueprintOverlay out;
    out.name = o.value("name", std::string());
    out.clipPath = o.value("clipPath", std::string());
    out.param = o.value("param", std::string());
    out.blendIn = core::JsonNumberOr(o, "blendIn", out.blendIn);
    out.blendOut = core::JsonNumberOr(o, "blendOut", out.blendOut);
    out.rate = core::JsonNumberOr(o, "rate", out.rate);
    out.loop = o.value("loop", out.loop);
    if (const json* sections = ArrayOf(o, "sections")) {
        for (const json& e : *sections) {
            const json& s = Element(e);
            // A section without times is read as 0 to 0; start and end are not compared here.
            out.sections.push_back({s.value("name", std::string()), core::JsonNumberOr(s, "start", 0.0f),
                                    core::JsonNumberOr(s, "end", 0.0f), s.value("next", std::string())});
        }
    }
    if (const json* notifies = ArrayOf(o, "notifies")) {
        for (const json& e : *notifies) {
            const json& n = Element(e);
            out.notifies.push_back({n.value("name", std::string()), core::JsonNumberOr(n, "time", 0.0f)});
        }
    }
    return out;
}

// The counterpart of ReadOverlay, with the same keys. Both lists are written even when empty.
json OverlayToJson(const AnimBlueprintOverlay& o) {
    json sections = json::array();
    for (const OverlaySection& s : o.sections)
        sections.push_back({{"name", s.name}, {"start", static_cast<double>(s.start)},
                            {"end", static_cast<double>(s.end)}, {"next", s.next}});
    json notifies = json::array();
    for (const OverlayNotify& n : o.notifies)
        notifies.push_back({{"name", n.name}, {"time", static_cast<double>(n.time)}});
    return {{"name", o.name},
            {"clipPath", o.clipPath},
            {"param", o.param},
            {"blendIn", static_cast<double>(o.blendIn)},
            {"blendOut", static_cast<double>(o.blendOut)},
            {"rate", static_cast<double>(o.rate)},
            {"loop", o.loop},
            {"sections", std::move(sections)},
            {"notifies", std::move(notifies)}};
}

// Builds the blueprint field by field. Absent keys and lists of another type take defaults,
// whereas a single value of the wrong type throws. References between parts, such as a
// transition's target or a state's rootBT, are taken as written.
AnimBlueprint Read(const json& doc) {
    if (!doc.is_object()) throw json::type_error::create(302, "document is not an object", &doc);
    AnimBlueprint bp;
    bp.entryState = doc.value("entryState", std::string());
    bp.nextBTID = core::JsonNumberOr(doc, "nextBTID", 1u);
    if (const json* params = ArrayOf(doc, "params")) {
        for (const json& e : *params) {
            const json& p = Element(e);
            AnimBlueprintParam out;
            out.name = p.value("name", std::string());
            out.type = static_cast<uint8_t>(core::JsonNumberOr(p, "type", 0));
            out.fdef = core::JsonNumberOr(p, "fdef", 0.0f);
            out.bdef = p.value("bdef", false);
            out.idef = core::JsonNumberOr(p, "idef", 0);
            bp.params.push_back(std::move(out));
        }
    }
    if (const json* states = ArrayOf(doc, "states")) {
        for (const json& e : *states) {
            const json& s = Element(e);
            AnimBlueprintState state;
            state.name = s.value("name", std::string());
            state.rootBT = core::JsonNumberOr(s, "rootBT", 0u);
            if (const json* transitions = ArrayOf(s, "transitions")) {
                for (const json& te : *transitions) {
                    const json& t = Element(te);
                    AnimBlueprintTransition tr;
                    tr.target = t.value("target", std::string());
                    // A transition that names no crossfade gets 0.2.
                    tr.crossfade = core::JsonNumberOr(t, "crossfade", 0.2f);
                    if (const json* rules = ArrayOf(t, "rules")) {
                        for (const json& re : *rules) {
                            const json& r = Element(re);
                            AnimTransitionRule rule;
                            rule.param = r.value("param", std::string());
                            rule.op = static_cast<uint8_t>(core::JsonNumberOr(r, "op", 0u));
                            rule.fv = core::JsonNumberOr(r, "fv", 0.0f);
                            rule.iv = core::JsonNumberOr(r, "iv", 0);
                            rule.bv = r.value("bv", false);
                            tr.rules.push_back(std::move(rule));
                        }
                    }
                    state.transitions.push_back(std::move(tr));
                }
            }
            bp.states.push_back(std::move(state));
        }
    }
    if (const json* nodes = ArrayOf(doc, "btNodes")) {
        for (const json& e : *nodes) {
            const json& n = Element(e);
            AnimBTNode node;
            node.id = core::JsonNumberOr(n, "id", 0u);
            node.type = static_cast<uint8_t>(core::JsonNumberOr(n, "type", 0));
            node.clipPath = n.value("clipPath", std::string());
            // Clip nodes default to normal speed and looping, so a short entry with an id, type
            // and clipPath is enough to play.
            node.clipSpeed = core::JsonNumberOr(n, "clipSpeed", 1.0f);
            node.clipLooping = n.value("clipLooping", true);
            node.blendParam = n.value("blendParam", std::string());
            if (const json* children = ArrayOf(n, "children")) {
                for (const json& ce : *children) {
                    const json& c = Element(ce);
                    // Children are stored as ids rather than nested nodes, so the tree is a flat
                    // list that may contain shared children or loops; FindCycle looks for the
                    // loops.
                    node.children.push_back({core::JsonNumberOr(c, "id", 0u), core::JsonNumberOr(c, "t", 0.0f)});
                }
            }
            bp.btNodes.push_back(std::move(node));
        }
    }
    if (const json* ops = ArrayOf(doc, "postProcessOps"))
        for (const json& e : *ops) bp.postProcessOps.push_back(ReadPoseOp(Element(e)));
    if (const json* overlays = ArrayOf(doc, "overlays"))
        for (const json& e : *overlays) bp.overlays.push_back(ReadOverlay(Element(e)));
    return bp;
}

// Counts of the lists content drives per frame, checked on the document before it is
// read; the first one past its bound, or empty when all fit.
std::string FirstBoundExceeded(const json& doc) {
    // Nothing to count here; Read rejects such a document with its own message.
    if (!doc.is_object()) return {};
    if (const json* ops = ArrayOf(doc, "postProcessOps")) {
        if (ops->size() > AnimBlueprint::kMaxPoseOps)
            return std::to_string(ops->size()) + " post-process operations (at most " +
                   std::to_string(AnimBlueprint::kMaxPoseOps) + ")";
    }
    if (const json* overlays = ArrayOf(doc, "overlays")) {
        if (overlays->size() > AnimBlueprint::kMaxOverlays)
            return std::to_string(overlays->size()) + " overlays (at most " + std::to_string(AnimBlueprint::kMaxOverlays) + ")";
        // The index goes into the message because an overlay's name has not been read at this
        // point.
        for (size_t i = 0; i < overlays->size(); ++i) {
            const json& o = (*overlays)[i];
            // Skipped rather than refused, since Element reports a non-object when the overlay is
            // read.
            if (!o.is_object()) continue;
            for (const char* key : {"sections", "notifies"}) {
                const json* list = ArrayOf(o, key);
                if (list && list->size() > AnimBlueprint::kMaxOverlayMarkers)
                    return "overlay " + std::to_string(i) + " has " + std::to_string(list->size()) + " " + key + " (at most " +
                           std::to_string(AnimBlueprint::kMaxOverlayMarkers) + ")";
            }
        }
    }
    return {};
}

// A clip reference is a clip name or "file#clip"; the file must stay inside the project or pack.
bool ClipPathConfined(const std::string& clipPath) {
    // No clip at all is allowed, as for a blend node that has children instead.
    if (clipPath.empty()) return true;
    const size_t hash = clipPath.find('#');
    // For "Assets/Walk.glb#Run" only "Assets/Walk.glb" is judged; a plain clip name is judged as a
    // whole.
    return asset::IsSafePakEntryName(hash == std::string::npos ? clipPath : clipPath.substr(0, hash));
}

}  // namespace

// Returns a filled blueprint or an empty one, never one partly read. Both ok and why may be null,
// and why is left untouched on success.
AnimBlueprint AnimBlueprint::FromJson(const json& document, bool* ok, std::string* why) {
    // Starts as false and turns true just before the final return, so each early exit reports
    // failure without setting it.
    if (ok) *ok = false;
    const auto refuse = [why](std::string cause, bool warn) {
        // Logged before the next line moves the text away.
        if (warn) core::Log<"Animation">(core::LogLevel::Warning, "Anim Blueprint load: {}", cause);
        if (why) *why = std::move(cause);
        return AnimBlueprint{};
    };
    // Comes first so that an oversized list is refused before memory is spent on building its
    // elements.
    if (const std::string bound = FirstBoundExceeded(document); !bound.empty()) return refuse("refused: " + bound, true);
    AnimBlueprint bp;
    try {
        bp = Read(document);
    } catch (const json::exception& e) {
        // Passed without a warning in the log, so the cause reaches the caller through why alone.
        return refuse(std::string("a value of the wrong type: ") + e.what(), false);
    }
    // Read as unsigned, so a negative count arrives here as a huge one.
    for (size_t i = 0; i < bp.postProcessOps.size(); ++i) {
        // Limits the work that one chain operation can ask for.
        if (bp.postProcessOps[i].op.iterations > kMaxChainIterations)
            return refuse("refused: operation " + std::to_string(i) + " asks " +
                              std::to_string(bp.postProcessOps[i].op.iterations) + " iterations (at most " +
                              std::to_string(kMaxChainIterations) + ")",
                          true);
    }
    for (const AnimBlueprintOverlay& o : bp.overlays) {
        // Overlays and blend nodes both name clips, so both lists go through the same path test.
        if (!ClipPathConfined(o.clipPath))
            return refuse("overlay '" + o.name + "' refused: clip path '" + o.clipPath + "' leaves the project root", true);
    }
    for (const AnimBTNode& n : bp.btNodes) {
        if (!ClipPathConfined(n.clipPath))
            return refuse("node " + std::to_string(n.id) + " refused: clip path '" + n.clipPath + "' leaves the project root",
                          true);
    }
    // An id of 0 means no cycle was found. Refusing loops here lets later code follow children
    // downwards knowing that the walk ends.
    if (const uint32_t node = bp.FindCycle())
        return refuse("blend tree refused: node " + std::to_string(node) + " is its own descendant", true);
    if (ok) *ok = true;
    return bp;
}

// Returns the id of a node that can reach itself, or 0. It keeps its own stack instead of
// recursing, so a very deep tree cannot exhaust the call stack. Each node is entered once, which
// keeps the work in line with the number of nodes and child links.
uint32_t AnimBlueprint::FindCycle() const {
    // Depth-first over the first node of each id (the one FindNode returns); 1 = on the path, 2 = done.
    std::unordered_map<uint32_t, const AnimBTNode*> byId;
    // emplace ignores an id already present, so of several nodes sharing an id the first one
    // counts.
    for (const AnimBTNode& n : btNodes) byId.emplace(n.id, &n);
    std::unordered_map<uint32_t, uint8_t> mark;
    struct Frame {
        const AnimBTNode* node;
        // Index of the next child to visit, which lets a node resume where it left off once a
        // child is finished.
        size_t next;
    };
    std::vector<Frame> stack;
    for (const AnimBTNode& start : btNodes) {
        // Skips id 0, which means no node, nodes that an earlier start already reached, and later
        // duplicates of an id.
        if (start.id == 0 || mark[start.id] != 0 || byId[start.id] != &start) continue;
        stack.push_back({&start, 0});
        mark[start.id] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next >= f.node->children.size()) {
                // Marked done once all children are finished. Meeting the node again from another
                // parent is then harmless: with 1 leading to 2 and 3, and both leading to 4, no
                // cycle is reported.
                mark[f.node->id] = 2;
                stack.pop_back();
                continue;
            }
            // next moves on before anything is pushed, because push_back may move the frames and
            // leave f dangling.
            const uint32_t child = f.node->children[f.next++].id;
            auto it = byId.find(child);
            // An empty slot or an id without a node leads nowhere, so it cannot close a loop.
            if (child == 0 || it == byId.end()) continue;
            uint8_t& m = mark[child];
            // The child is still on the current path, so the path has come back to it. With 1 to 2
            // to 3 to 1, the walk stands at 3, finds 1 marked and returns 1.
            if (m == 1) return child;
            if (m == 0) {
                m = 1;
                stack.push_back({it->second, 0});
            }
        }
    }
    return 0;
}

// Writes the layout that Read understands, nested the same way: states hold transitions,
// transitions hold rules, and blend nodes hold child ids with their t.
json AnimBlueprint::ToJson() const {
    json doc = json::object();
    // Marks the kind of document; Read does not look at it.
    doc["type"] = "animBlueprint";
    doc["entryState"] = entryState;
    doc["nextBTID"] = nextBTID;
    json ps = json::array();
    for (const AnimBlueprintParam& p : params)
        ps.push_back({{"name", p.name},
                      {"type", static_cast<unsigned>(p.type)},
                      {"fdef", static_cast<double>(p.fdef)},
                      {"bdef", p.bdef},
                      {"idef", p.idef}});
    doc["params"] = std::move(ps);
    json ss = json::array();
    for (const AnimBlueprintState& s : states) {
        json ts = json::array();
        for (const AnimBlueprintTransition& t : s.transitions) {
            json rs = json::array();
            for (const AnimTransitionRule& r : t.rules)
                rs.push_back({{"param", r.param},
                              {"op", static_cast<unsigned>(r.op)},
                              {"fv", static_cast<double>(r.fv)},
                              {"iv", r.iv},
                              {"bv", r.bv}});
            ts.push_back({{"target", t.target}, {"crossfade", static_cast<double>(t.crossfade)}, {"rules", std::move(rs)}});
        }
        ss.push_back({{"name", s.name}, {"rootBT", s.rootBT}, {"transitions", std::move(ts)}});
    }
    doc["states"] = std::move(ss);
    json ns = json::array();
    for (const AnimBTNode& n : btNodes) {
        json cs = json::array();
        for (const AnimBTChild& c : n.children) cs.push_back({{"id", c.id}, {"t", static_cast<double>(c.t)}});
        ns.push_back({{"id", n.id},
                      {"type", static_cast<unsigned>(n.type)},
                      {"clipPath", n.clipPath},
                      {"clipSpeed", static_cast<double>(n.clipSpeed)},
                      {"clipLooping", n.clipLooping},
                      {"blendParam", n.blendParam},
                      {"children", std::move(cs)}});
    }
    doc["btNodes"] = std::move(ns);
    // Absent from documents that use neither, so those are written as before.
    if (!postProcessOps.empty()) {
        json ops = json::array();
        for (const AnimBlueprintPoseOp& op : postProcessOps) ops.push_back(PoseOpToJson(op));
        doc["postProcessOps"] = std::move(ops);
    }
    if (!overlays.empty()) {
        json os = json::array();
        for (const AnimBlueprintOverlay& o : overlays) os.push_back(OverlayToJson(o));
        doc["overlays"] = std::move(os);
    }
    return doc;
}

// The smallest usable blueprint: one float parameter, one looped-in state and the clip node it
// plays. FromJson does not fall back to it; a refused document yields an empty blueprint instead.
AnimBlueprint AnimBlueprint::MakeDefault() {
    AnimBlueprint bp;
    bp.params.push_back({"Speed", static_cast<uint8_t>(AnimParamType::Float), 0.0f, false, 0});
    AnimBTNode idle;
    idle.type = static_cast<uint8_t>(AnimBTNodeType::ClipPlayer);
    idle.clipPath = "Assets/Anim/Idle.zorvanim";
    // The node goes in first because its id is not known until AddBTNode assigns it, and the state
    // needs that id as its root.
    const uint32_t id = bp.AddBTNode(std::move(idle));
    AnimBlueprintState state;
    state.name = "Idle";
    state.rootBT = id;
    bp.AddState(std::move(state));
    // The entry state is found by name, so this text has to match the state's name above.
    bp.entryState = "Idle";
    return bp;
}

// Overwrites whatever id the caller set with the next number. The counter moves up with each call
// and is saved with the document, so numbering carries on after a reload.
uint32_t AnimBlueprint::AddBTNode(AnimBTNode node) {
    node.id = nextBTID++;
    btNodes.push_back(std::move(node));
    // Read back from the list, as node has been moved from by now.
    return btNodes.back().id;
}

// The reference points into the vector and goes stale once another state is added. Names are not
// checked for duplicates.
AnimBlueprintState& AnimBlueprint::AddState(AnimBlueprintState state) {
    states.push_back(std::move(state));
    return states.back();
}

// Takes the first node with the id, the same choice FindCycle makes, so the tree that was checked
// is the tree that gets walked. The pointer holds until btNodes changes.
const AnimBTNode* AnimBlueprint::FindBTNode(uint32_t id) const {
    for (const AnimBTNode& n : btNodes)
        if (n.id == id) return &n;
    return nullptr;
}

// Names are compared exactly, including case; null means no such parameter, which callers must
// handle.
const AnimBlueprintParam* AnimBlueprint::FindParam(const std::string& name) const {
    for (const AnimBlueprintParam& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

// A transition's target is not verified on load, so null is a normal answer for a name that no
// state carries.
const AnimBlueprintState* AnimBlueprint::FindState(const std::string& name) const {
    for (const AnimBlueprintState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

// With duplicate names the overlay listed first wins, and the later ones cannot be reached by
// name.
const AnimBlueprintOverlay* AnimBlueprint::FindOverlay(const std::string& name) const {
    for (const AnimBlueprintOverlay& o : overlays)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace zorv::anim
