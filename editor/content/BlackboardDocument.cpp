/*
 * Turns blackboard JSON into a list of fixed-size key records and back, and makes the small list
 * edits the editor needs. A read passes each element through ReadKey into a local list, which
 * replaces the document's keys only after the last element is accepted, so a refused file changes
 * nothing. A write passes the same records through WriteKey. On both paths the key's type code
 * decides which of the record's value fields counts.
 */
#include "editor/content/BlackboardDocument.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "editor/shell/widgets/FixedBuffer.h"

namespace zorv::editor {

using nlohmann::json;

namespace {

// One key object into `key`; false with `why` for a value of the wrong JSON type.
bool ReadKey(const json& element, BlackboardKey& key, std::string& why) {
    if (!element.is_object()) {
        why = "not an object";
        return false;
    }
    std::string name, text;
    uint32_t type = 0;
    if (!core::ReadJsonString(element, "name", name, &why) || !core::ReadJsonInteger(element, "type", type, &why)) return false;
    // Tested while still 32 bits wide: cast first, 256 would become 0 and pass as a Bool. Codes 6
    // to 255 have no name here but fit the byte, so they are let through and kept.
    if (type > 255) {
        why = "\"type\" " + std::to_string(type) + " is not a key type";
        return false;
    }
    // A name too long for the buffer is refused, not cut as in AddKey, so opening and saving a
    // file cannot quietly shorten it.
    if (std::string misfit = FixedBufferMisfit(key.name, name); !misfit.empty()) {
        why = "\"name\" " + misfit;
        return false;
    }
    CopyToFixedBuffer(key.name, name);
    key.type = static_cast<uint8_t>(type);
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: return core::ReadJsonBool(element, "value", key.boolValue, &why);
        case BlackboardKeyType::Int: return core::ReadJsonInteger(element, "value", key.intValue, &why);
        case BlackboardKeyType::Float: return core::ReadJsonNumber(element, "value", key.floatValue, &why);
        case BlackboardKeyType::Vec3: {
            const json* v = core::JsonMember(element, "value");
            if (!v) return true;  // (0, 0, 0)
            if (!v->is_array() || v->size() != 3) {
                why = "\"value\" is not three numbers";
                return false;
            }
            // A bad third number leaves the first two already stored in `key`; Read drops that key
            // on false, so no half-read vector reaches the document.
            for (size_t i = 0; i < 3; ++i)
                if (!core::ReadJsonNumberValue((*v)[i], "value", key.vec3Value[i], &why)) return false;
            return true;
        }
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object:
            if (!core::ReadJsonString(element, "value", text, &why)) return false;
            if (std::string misfit = FixedBufferMisfit(key.stringValue, text); !misfit.empty()) {
                why = "\"value\" " + misfit;
                return false;
            }
            CopyToFixedBuffer(key.stringValue, text);
            return true;
        default: return true;  // an unknown type keeps no value
    }
}

// Only the field that belongs to the type is written. A key of an unknown type goes out with its
// name and code alone, which ReadKey accepts again.
json WriteKey(const BlackboardKey& key) {
    json out{{"name", std::string(key.name)}, {"type", key.type}};
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: out["value"] = key.boolValue; break;
        case BlackboardKeyType::Int: out["value"] = key.intValue; break;
        case BlackboardKeyType::Float: out["value"] = key.floatValue; break;
        // Three bare numbers in braces become a JSON array, the shape ReadKey asks for.
        case BlackboardKeyType::Vec3: out["value"] = {key.vec3Value[0], key.vec3Value[1], key.vec3Value[2]}; break;
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object: out["value"] = std::string(key.stringValue); break;
        default: break;
    }
    return out;
}

}  // namespace

// ReadKey lets codes such as 6 or 200 in, so the bound keeps them from indexing past the name
// table.
const char* BlackboardKeyTypeName(uint8_t type) { return type < kBlackboardKeyTypeCount ? kBlackboardKeyTypeNames[type] : "?"; }

void BlackboardDocument::Reset() {
    keys.clear();
    BlackboardKey target;
    CopyToFixedBuffer(target.name, "TargetActor");
    target.type = static_cast<uint8_t>(BlackboardKeyType::Object);
    keys.push_back(target);
}

bool BlackboardDocument::Read(const json& document, std::string& why) {
    if (!document.is_object()) {
        why = "not a JSON object";
        return false;
    }
    std::vector<BlackboardKey> read;
    // An object without "keys" takes neither branch and loads as an empty blackboard.
    if (const json* list = core::JsonMember(document, "keys"); list && !list->is_array()) {
        why = "\"keys\" is not an array";
        return false;
    } else if (list) {
        if (list->size() > kMaxKeys) {
            why = std::to_string(list->size()) + " keys, more than " + std::to_string(kMaxKeys);
            return false;
        }
        read.reserve(list->size());
        size_t index = 0;
        for (const json& element : *list) {
            BlackboardKey key;
            std::string cause;
            if (!ReadKey(element, key, cause)) {
                // The index counts from 0, so a fault in the second element reads "key 1: ...".
                why = "key " + std::to_string(index) + ": " + cause;
                return false;
            }
            read.push_back(key);
            ++index;
        }
    }
    keys = std::move(read);
    return true;
}

json BlackboardDocument::ToJson() const {
    json list = json::array();
    for (const BlackboardKey& key : keys) list.push_back(WriteKey(key));
    return json{{"keys", std::move(list)}};
}

bool BlackboardDocument::AddKey(const std::string& name, uint8_t type) {
    if (name.empty() || keys.size() >= kMaxKeys) return false;
    BlackboardKey key;
    CopyToFixedBuffer(key.name, name);
    key.type = type;
    keys.push_back(key);
    return true;
}

bool BlackboardDocument::RemoveKey(int32_t index) {
    // The editor's "nothing selected" value, -1, is refused here, so RemoveSelected passes its
    // index on untested.
    if (index < 0 || static_cast<size_t>(index) >= keys.size()) return false;
    keys.erase(keys.begin() + index);
    return true;
}

}  // namespace zorv::editor
