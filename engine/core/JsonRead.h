#pragma once
// The one strict reader of typed JSON values for documents that come from
// outside. A member that is absent keeps the caller's value; one of the wrong
// type or out of range leaves it too and is refused with a reason. Nothing
// here throws, except the two scene scalars below, as documented.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "core/DocumentBounds.h"

namespace zorv::core {

// The one parse of a document's text: the bounds are checked before anything
// is built. Empty, with the cause in `why` when given, when the text breaks a
// bound ("larger than N bytes", "nested deeper than N levels", "more than N
// values") or is not JSON (the parser's own message). Never throws.
std::optional<nlohmann::json> ParseJsonDocument(std::string_view text, const DocumentBounds& bounds,
                                                std::string* why = nullptr);
std::optional<nlohmann::json> ParseJsonDocument(std::span<const std::uint8_t> bytes, const DocumentBounds& bounds,
                                                std::string* why = nullptr);
// The same, keeping each object's keys in the order the text gives them
// (the writer follows a file's own order with it, core/JsonWrite.h).
std::optional<nlohmann::ordered_json> ParseJsonDocumentInOrder(std::string_view text, const DocumentBounds& bounds,
                                                               std::string* why = nullptr);
// The same for the first value of the text alone: what follows it is not
// looked at (files whose readers have always ignored trailing text).
std::optional<nlohmann::json> ParseFirstJsonValue(std::string_view text, const DocumentBounds& bounds,
                                                  std::string* why = nullptr);
// True when a `why` of ParseJsonDocument says the text is not JSON, rather
// than that it broke a bound or could not be read: readers that call such a
// file "not a <kind> file" keep doing so.
bool IsJsonSyntaxError(std::string_view why);
// True when it says the text nests deeper than its bound: readers whose own
// levels are not the text's (a widget is two) say so in their own terms.
bool IsJsonTooDeep(std::string_view why);
// A document file read whole through platform::ReadRegularFile (a regular
// file of at most `bounds.maxBytes`) and parsed as above. `why` also gets
// "cannot be read" or the read's refusal ("not a regular file", ...).
std::optional<nlohmann::json> ReadJsonDocumentFile(std::string_view path, const DocumentBounds& bounds,
                                                   std::string* why = nullptr);
// The same for a file that must hold one object, as settings and records do:
// `why` says "not JSON" for a syntax error and "not a JSON object" for another value.
std::optional<nlohmann::json> ReadJsonObjectFile(std::string_view path, const DocumentBounds& bounds,
                                                 std::string* why = nullptr);

// The member of an object; null when `object` is not an object or has no such key.
const nlohmann::json* JsonMember(const nlohmann::json& object, std::string_view key);

// Optional members: true when absent (out unchanged) or read; false when
// present with another type, with `why` (when given) set to "\"key\" is not a ...".
// A number that is not finite (NaN or an infinity) is refused too.
bool ReadJsonNumber(const nlohmann::json& object, const char* key, double& out, std::string* why = nullptr);
// Finite doubles beyond the float range are clamped to it.
bool ReadJsonNumber(const nlohmann::json& object, const char* key, float& out, std::string* why = nullptr);
// An integer (not a fraction) in the range of the type.
bool ReadJsonInteger(const nlohmann::json& object, const char* key, int32_t& out, std::string* why = nullptr);
bool ReadJsonInteger(const nlohmann::json& object, const char* key, uint32_t& out, std::string* why = nullptr);
bool ReadJsonInteger(const nlohmann::json& object, const char* key, uint64_t& out, std::string* why = nullptr);
bool ReadJsonBool(const nlohmann::json& object, const char* key, bool& out, std::string* why = nullptr);
bool ReadJsonString(const nlohmann::json& object, const char* key, std::string& out, std::string* why = nullptr);

// A required member: the reader above for its type, and an absent member is
// refused too, with `why` set to "\"key\" is missing".
template <typename T>
bool ReadJsonRequired(const nlohmann::json& object, const char* key, T& out, std::string* why = nullptr) {
    if (!JsonMember(object, key)) {
        if (why) *why = "\"" + std::string(key) + "\" is missing";
        return false;
    }
    if constexpr (std::is_same_v<T, std::string>) return ReadJsonString(object, key, out, why);
    else if constexpr (std::is_same_v<T, bool>) return ReadJsonBool(object, key, out, why);
    else if constexpr (std::is_floating_point_v<T>) return ReadJsonNumber(object, key, out, why);
    else return ReadJsonInteger(object, key, out, why);
}

// A value itself rather than a member: the same rules, `what` names it in `why`.
bool ReadJsonNumberValue(const nlohmann::json& value, std::string_view what, float& out, std::string* why);
bool ReadJsonStringValue(const nlohmann::json& value, std::string_view what, std::string& out, std::string* why);

// Number readers of scene documents: any JSON number or boolean. Floats are
// truncated toward zero for integer widths and only the low bits of the width
// are kept; out-of-range values never invoke undefined conversions. Any other
// type raises the JSON library's type error, which the document readers catch.
float JsonToFloat(const nlohmann::json& j);
uint64_t JsonToBits(const nlohmann::json& j);

// `object.value(key, fallback)` for numbers, without its undefined conversion
// of a number beyond the member's range: by the two readers above, so floats
// clamp and integers keep their low bits. Another type raises the JSON
// library's type error, as `value` does.
template <typename T>
T JsonNumberOr(const nlohmann::json& object, const char* key, T fallback) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    if constexpr (std::is_floating_point_v<T>) return JsonToFloat(*it);
    else return static_cast<T>(JsonToBits(*it));
}

// A float as its exact value widened to double (the writer of core/JsonWrite.h
// gives it its shortest text); infinities become the largest finite float of
// their sign and NaN becomes 0, so JSON never holds null.
nlohmann::json FloatToJson(float f);

}  // namespace zorv::core
