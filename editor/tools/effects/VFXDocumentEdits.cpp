/*
 * Turns words typed at the console into changes of one module or emitter. The struct is written
 * out as JSON, the typed value replaces one key, and the runtime's reader builds a new struct from
 * the result. That struct replaces the caller's only after the reader accepts it, so a refusal
 * returns its reason with the original untouched.
 */
#include "editor/tools/effects/VFXDocumentEdits.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "editor/shell/registry/ConsoleWords.h"
#include "effects/VFXAsset.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

// The value words as JSON: numbers alone or as an array, otherwise the text.
std::optional<json> ValueOf(const std::vector<std::string>& words, size_t from, bool text) {
    if (from >= words.size()) return std::nullopt;
    if (text) return json(JoinConsoleWords(words, from));
    json values = json::array();
    for (size_t i = from; i < words.size(); ++i) {
        float v = 0.0f;
        // One word that is no number refuses the whole value.
        if (!ParseConsoleFloat(words[i], v)) return std::nullopt;
        values.push_back(static_cast<double>(v));
    }
    // A single number stays a bare value, so "2" gives 2.0 and "1 0 1" gives [1.0, 0.0, 1.0].
    if (values.size() == 1) return values[0];
    return values;
}

bool KnownKey(const json& record, const std::string& key) { return record.contains(key); }

}  // namespace

uint32_t ClampVFXMaxParticles(int64_t wanted) {
    // Signed 64-bit input lets a negative count reach the clamp as such: -5 and 0 both give 1.
    return static_cast<uint32_t>(std::clamp<int64_t>(wanted, 1, rhi::kMaxVFXEmitterParticles));
}

bool ParseVFXModuleType(const std::string& word, uint8_t& type) {
    float kind = 0.0f;
    if (!ParseConsoleFloat(word, kind) || kind < 0.0f || kind > 22.0f) return false;
    type = static_cast<uint8_t>(kind);
    return true;
}

std::string SetVFXModuleField(rhi::VFXModule& module, const std::vector<std::string>& words, size_t from) {
    if (from >= words.size()) return "name a field";
    const std::string& key = words[from];
    json record = rhi::VFXModuleToJson(module);
    record["keyTimes"] = record.value("keyTimes", json::array());
    record["keyValues"] = record.value("keyValues", json::array());
    // Set here so that intA passes the key test below whether or not the writer emitted it.
    record["intA"] = module.intA;
    if (!KnownKey(record, key) || key == "keyTimes" || key == "keyValues") return "no module field " + key;
    const std::optional<json> value = ValueOf(words, from + 1, false);
    if (!value) return "give " + key + " a number (or numbers)";
    record[key] = *value;
    std::string why;
    std::optional<rhi::VFXModule> read = rhi::ParseVFXModule(record, &why);
    if (!read) return why;
    module = std::move(*read);
    return {};
}

std::string SetVFXEmitterField(rhi::VFXEmitterDef& emitter, const std::vector<std::string>& words, size_t from) {
    if (from >= words.size()) return "name a field";
    const std::string& key = words[from];
    json record = rhi::VFXEmitterToJson(emitter);
    // Null stands in for keys the writer left out, so a field not yet set still passes the key
    // test.
    for (const char* k : {"renderer", "meshHandle", "meshMaterial", "ribbonTrailLength", "beamWidth", "lightColor",
                          "lightIntensity", "lightRange"})
        if (!record.contains(k)) record[k] = nullptr;
    if (!KnownKey(record, key) || key == "modules" || key == "pos") return "no emitter field " + key;
    const bool text = key == "name" || key == "spriteMatPath";
    const std::optional<json> value = ValueOf(words, from + 1, text);
    if (!value) return "give " + key + (text ? " a text" : " a number (or numbers)");
    record[key] = *value;
    // Placeholders that are still null go before the reader sees the record; erase returns the
    // next element, so the iterator advances once per turn.
    for (auto it = record.begin(); it != record.end();) it = it->is_null() ? record.erase(it) : std::next(it);
    std::string why;
    std::optional<rhi::VFXEmitterDef> read = rhi::ParseVFXEmitter(record, &why);
    if (!read) return why;
    // Counts clamp as their fields do, from the typed number (the reader wraps negatives).
    float wanted = 0.0f;
    // words[from + 1] exists, since ValueOf refuses an empty value. Bounding the float first keeps
    // the integer cast in range: -5 becomes -1, then 1.
    if (key == "maxParticles" && ParseConsoleFloat(words[from + 1], wanted))
        read->maxParticles = ClampVFXMaxParticles(static_cast<int64_t>(std::clamp(wanted, -1.0f, 1.0e9f)));
    // A typed 1 gives 2 and 100 gives 64.
    if (key == "ribbonTrailLength" && ParseConsoleFloat(words[from + 1], wanted))
        read->ribbonTrailLength = static_cast<uint32_t>(std::clamp(wanted, 2.0f, 64.0f));
    emitter = std::move(*read);
    return {};
}

}  // namespace zorv::editor
