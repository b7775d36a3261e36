/*
 * Reads and writes the face rig as JSON and applies a chosen set of its morphs to the neutral
 * points. Loading reads a size-limited file and passes the text to the parser, which insists on
 * one delta per vertex, so a parsed morph lines up with the vertex list by index. Evaluation
 * copies the active set into the animation system's curve values, using morph indices as ids, and
 * leaves the arithmetic to the shared morph-target code.
 */
#include "anim/FaceRigAsset.h"

#include <nlohmann/json.hpp>

#include "anim/DigitalHumanDescriptor.h"
#include "core/JsonRead.h"

namespace zorv::anim {

using nlohmann::json;

uint32_t FaceRigAsset::FindMorph(std::string_view morphName) const {
    const int32_t index = FindMorphTarget(morphs, std::string(morphName));
    // The signed "not found" result becomes the all-ones value that callers test for by casting
    // back to a signed integer.
    return index < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(index);
}

uint32_t ActiveMorphSet::Set(uint32_t morph, float w) {
    // A morph takes at most one slot: setting morph 7 to 0.2 and then to 0.5 leaves a single entry
    // of 0.5.
    for (uint32_t i = 0; i < count; ++i) {
        if (morphIndex[i] == morph) {
            weight[i] = w;
            return i;
        }
    }
    // Valid slots are 0 to 15, so a return of 16 cannot be mistaken for one. A morph already in a
    // full set was still updated above.
    if (count >= kMaxActiveMorphs) return kMaxActiveMorphs;
    morphIndex[count] = morph;
    weight[count] = w;
    return count++;
}

void ApplyFaceMorphs(const glm::vec3* neutral, uint32_t vertexCount, const FaceRigAsset& asset,
                     const ActiveMorphSet& set, glm::vec3* out) {
    CurveValues weights;
    weights.Clear();
    // The count is a public field, so it is capped here to keep the loop inside both fixed arrays.
    const uint32_t slots = set.count < kMaxActiveMorphs ? set.count : kMaxActiveMorphs;
    for (uint32_t i = 0; i < slots; ++i) {
        weights.ids[weights.count] = set.morphIndex[i];
        weights.values[weights.count] = set.weight[i];
        ++weights.count;
    }
    ApplyMorphTargets(neutral, vertexCount, asset.morphs, weights, out);
}

bool ReadVec3(const json& value, glm::vec3& out, std::string& error) {
    if (!value.is_array() || value.size() != 3) {
        error = "expected an array of 3 numbers";
        return false;
    }
    // Read into a local first, so that a bad third entry does not leave out half changed.
    glm::vec3 read;
    for (size_t k = 0; k < 3; ++k) {
        // The shared reader: beyond the float range clamps, a non-finite value is refused.
        if (!core::ReadJsonNumberValue(value[k], "entry", read[static_cast<glm::length_t>(k)], nullptr)) {
            error = "expected a number in 3-array entry " + std::to_string(k);
            return false;
        }
    }
    out = read;
    return true;
}

bool LoadFaceRigAsset(const std::string& path, FaceRigAsset& asset, std::string& error) {
    std::string text, refusal;
    // The refusal text is added in brackets only when the reader gave one.
    if (!ReadWholeTextFile(path, kMaxFaceRigBytes, text, refusal)) {
        error = "face asset: cannot open file '" + path + "'" + (refusal.empty() ? "" : " (" + refusal + ")");
        return false;
    }
    return ParseFaceRigAsset(text, asset, error);
}

bool ParseFaceRigAsset(std::string_view text, FaceRigAsset& asset, std::string& error) {
    // Its vertex and target arrays are most of the file: a number per few bytes.
    constexpr core::DocumentBounds kFaceBounds{.maxBytes = kMaxFaceRigBytes, .maxDepth = 8, .maxValues = 8u << 20};
    std::string parseError;
    const std::optional<json> parsed = core::ParseJsonDocument(text, kFaceBounds, &parseError);
    if (!parsed) {
        error = "face asset JSON parse error: " + JsonParseMessage(parseError);
        return false;
    }
    const json& doc = *parsed;
    // The comma expression assigns the message and then returns false; the checks below use the
    // same form.
    if (!doc.is_object()) return error = "face asset must be a JSON object", false;
    // Required members through the shared reader, with the asset's own messages.
    std::string name;
    if (!core::ReadJsonRequired(doc, "name", name)) return error = "face asset: 'name' missing or not a string", false;
    // These pointers refer into the parsed document, which therefore has to live until the loops
    // below are done.
    const json* vertices = core::JsonMember(doc, "vertices");
    if (!vertices || !vertices->is_array()) return error = "face asset: 'vertices' missing or not an array", false;
    const json* morphs = core::JsonMember(doc, "morphs");
    if (!morphs || !morphs->is_array()) return error = "face asset: 'morphs' missing or not an array", false;

    // The asset is filled in place from here. A failure above leaves it unchanged, while one in a
    // later vertex or morph returns false with the asset partly filled.
    asset.name = std::move(name);
    asset.vertices.clear();
    asset.vertices.reserve(vertices->size());
    std::string why;
    for (size_t k = 0; k < vertices->size(); ++k) {
        glm::vec3 p;
        if (!ReadVec3((*vertices)[k], p, why))
            return error = "face asset: vertices[" + std::to_string(k) + "]: " + why, false;
        asset.vertices.push_back(p);
    }
    // Set before the morphs are read, because the length check on their deltas compares against
    // it.
    asset.vertexCount = static_cast<uint32_t>(asset.vertices.size());
    asset.morphs.clear();
    for (size_t i = 0; i < morphs->size(); ++i) {
        const json& m = (*morphs)[i];
        const std::string at = "face asset: morphs[" + std::to_string(i) + "]";
        if (!m.is_object()) return error = at + " is not an object", false;
        FaceMorph morph;
        if (!core::ReadJsonRequired(m, "name", morph.name)) return error = at + ".name missing or not a string", false;
        const json* deltas = core::JsonMember(m, "deltas");
        if (!deltas || !deltas->is_array()) return error = at + ".deltas missing or not an array", false;
        // Deltas are matched to vertices by position, so a rig of 100 vertices needs exactly 100
        // deltas in each morph, zero offsets included.
        if (deltas->size() != asset.vertexCount)
            return error = at + ".deltas length " + std::to_string(deltas->size()) + " does not match vertex count " +
                           std::to_string(asset.vertexCount),
                   false;
        morph.deltas.reserve(deltas->size());
        for (size_t j = 0; j < deltas->size(); ++j) {
            glm::vec3 d;
            if (!ReadVec3((*deltas)[j], d, why))
                return error = at + ".deltas[" + std::to_string(j) + "]: " + why, false;
            morph.deltas.push_back(d);
        }
        asset.morphs.push_back(std::move(morph));
    }
    return true;
}

std::string WriteFaceRigAsset(const FaceRigAsset& asset) {
    auto triple = [](const glm::vec3& v) {
        // A float converts to double exactly, so the written number reads back as the same float.
        // A non-finite component would be written as null, which is not a number when read again.
        return json::array({static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)});
    };
    json vertices = json::array();
    // The vertex count is not written, since parsing derives it from the array.
    for (const glm::vec3& v : asset.vertices) vertices.push_back(triple(v));
    json morphs = json::array();
    for (const FaceMorph& m : asset.morphs) {
        json deltas = json::array();
        for (const glm::vec3& d : m.deltas) deltas.push_back(triple(d));
        // In this nested brace form the library builds an object from the two name and value
        // pairs, not an array of arrays.
        morphs.push_back({{"name", m.name}, {"deltas", std::move(deltas)}});
    }
    const json doc{{"name", asset.name}, {"vertices", std::move(vertices)}, {"morphs", std::move(morphs)}};
    // An indent of -1 gives compact output on one line. The replace handler substitutes invalid
    // UTF-8 in names, where the default handler would throw.
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace zorv::anim
