#pragma once
// A blackboard editor's document: the keys of one blackboard (".zorvbb" or
// ".blackboard"), each a name, a type and a default value, read strictly and
// written whole. The AI runtime gives an agent these keys as its starting
// blackboard. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zorv::editor {

enum class BlackboardKeyType : uint8_t { Bool = 0, Int = 1, Float = 2, Vec3 = 3, String = 4, Object = 5 };

// The names the window and the console show, by code.
inline constexpr const char* kBlackboardKeyTypeNames[] = {"Bool", "Int", "Float", "Vec3", "String", "Object"};
inline constexpr int32_t kBlackboardKeyTypeCount = 6;
// "Bool" ... "Object"; "?" for any other code.
const char* BlackboardKeyTypeName(uint8_t type);

struct BlackboardKey {
    char name[48] = {};
    uint8_t type = 0;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    float vec3Value[3] = {0.0f, 0.0f, 0.0f};
    char stringValue[128] = {};
};

class BlackboardDocument {
public:
    // Documents with more keys are refused; AddKey stops there too.
    static constexpr size_t kMaxKeys = 1024;

    // False with the keys as they were, and `why` the cause, for a value of
    // the wrong JSON type or more keys than the bound.
    bool Read(const nlohmann::json& document, std::string& why);
    nlohmann::json ToJson() const;
    // A new list holds "TargetActor".
    void Reset();
    // The name cut to 47 characters, at the end; false for an empty name or a full list.
    bool AddKey(const std::string& name, uint8_t type);
    // False for an index out of range.
    bool RemoveKey(int32_t index);

    std::vector<BlackboardKey> keys;
};

}  // namespace zorv::editor
