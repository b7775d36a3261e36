/*
 * Parses JSON text within limits on bytes, nesting and value count, and reads typed values out of
 * the result. Text is gone through twice: a probe that builds nothing checks limits and syntax,
 * and only text it accepts is parsed into a document. The file readers load text and hand it to
 * the same path. The member readers succeed on an absent key and leave the output as it was, so
 * callers set defaults beforehand; a present value of the wrong kind fails, with the reason in
 * `why` unless that is null. The converters at the end substitute a value for out-of-range numbers
 * instead of refusing them.
 */
#include "core/JsonRead.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/FileSystem.h"

namespace zorv::core {
namespace {

using nlohmann::json;

// Returns false in every case, so a reader can record the reason and fail in one return statement.
bool Refuse(std::string_view what, const char* expected, std::string* why) {
    if (why) *why = "\"" + std::string(what) + "\" is not " + expected;
    return false;
}

template <typename T>
bool ReadIntegerValue(const json& value, std::string_view what, T& out, std::string* why) {
    // Must be tested first, because is_number_integer() is also true for unsigned values, and
    // reading one above INT64_MAX as int64_t would turn it negative.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return Refuse(what, "in range", why);
        out = static_cast<T>(v);
        return true;
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        // The upper bound is compared as unsigned: for T = uint64_t, casting its maximum to
        // int64_t would give -1 and refuse every positive value. The v > 0 test keeps negatives
        // out of that cast; with an unsigned T they already fail the lower bound of 0.
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
            return Refuse(what, "in range", why);
        out = static_cast<T>(v);
        return true;
    }
    return Refuse(what, "an integer", why);
}

bool ReadFiniteNumber(const json& value, std::string_view what, double& out, std::string* why) {
    if (!value.is_number()) return Refuse(what, "a number", why);
    // Text never parses to these, but a document built in memory can hold them.
    const double d = value.get<double>();
    if (!std::isfinite(d)) return Refuse(what, "a finite number", why);
    out = d;
    return true;
}

// Uses the exception type and id of the library's own failed number conversions, so one handler
// covers both.
[[noreturn]] void ThrowNotNumber(const json& j) {
    throw json::type_error::create(302, std::string("type must be number, but is ") + j.type_name(), &j);
}

// Reads the text for its nesting alone and stops at the limit, building nothing.
// (The parser's callback form would do it in one pass, but it looks for the
// discarded child in every closed object's parent: quadratic in an array of
// many small objects, which a hostile file of a few megabytes turns into minutes.)
class BoundsProbe final : public nlohmann::json_sax<json> {
public:
    BoundsProbe(int maxDepth, std::size_t maxValues) : m_maxDepth(maxDepth), m_maxValues(maxValues) {}
    bool TooDeep() const { return m_tooDeep; }
    bool TooMany() const { return m_tooMany; }

    // Returning false from a callback makes sax_parse stop and return false, which is how a limit
    // ends the read early. Containers count as values and keys do not: {"a":[1,2]} counts 4, for
    // the object, the array and two numbers.
    bool null() override { return Count(); }
    bool boolean(bool) override { return Count(); }
    bool number_integer(number_integer_t) override { return Count(); }
    bool number_unsigned(number_unsigned_t) override { return Count(); }
    bool number_float(number_float_t, const string_t&) override { return Count(); }
    bool string(string_t&) override { return Count(); }
    bool binary(binary_t&) override { return Count(); }
    bool key(string_t&) override { return true; }
    // Counting comes first, so a container over the value limit never reaches Enter() and at most
    // one of the two flags is set.
    bool start_object(std::size_t) override { return Count() && Enter(); }
    bool start_array(std::size_t) override { return Count() && Enter(); }
    bool end_object() override { return Leave(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        m_error = ex.what();
        return false;
    }
    const std::string& Error() const { return m_error; }

private:
    bool Count() {
        m_tooMany = ++m_values > m_maxValues;
        return !m_tooMany;
    }
    bool Enter() {
        // The limit itself is allowed: with a maximum of 2, [[1]] passes and the third bracket of
        // [[[1]]] stops the probe.
        m_tooDeep = ++m_depth > m_maxDepth;
        return !m_tooDeep;
    }
    bool Leave() {
        --m_depth;
        return true;
    }

    int m_maxDepth;
    std::size_t m_maxValues;
    int m_depth = 0;
    // A running total that closing a container does not lower, unlike m_depth.
    std::size_t m_values = 0;
    bool m_tooDeep = false;
    bool m_tooMany = false;
    std::string m_error;
};

// With `wholeText` false, whatever follows the first value is ignored, though the byte limit still
// covers all of the text.
template <typename Json>
std::optional<Json> ParseBounded(std::string_view text, const DocumentBounds& bounds, bool wholeText, std::string* why) {
    auto refuse = [why](std::string cause) -> std::optional<Json> {
        if (why) *why = std::move(cause);
        return std::nullopt;
    };
    if (text.size() > bounds.maxBytes) return refuse("larger than " + std::to_string(bounds.maxBytes) + " bytes");
    BoundsProbe probe(bounds.maxDepth, bounds.maxValues);
    const bool wellFormed = json::sax_parse(text, &probe, json::input_format_t::json, wholeText);
    // The flags are checked before `wellFormed`, since a probe stopped by a limit also returns
    // false, with no error text, and would be reported as "not JSON".
    if (probe.TooDeep()) return refuse("nested deeper than " + std::to_string(bounds.maxDepth) + " levels");
    if (probe.TooMany()) return refuse("more than " + std::to_string(bounds.maxValues) + " values");
    if (!wellFormed) return refuse(probe.Error().empty() ? std::string("not JSON") : probe.Error());
    try {
        if (wholeText) return Json::parse(text);
        // The stream reader stops after the first value, as the probe did.
        std::istringstream in{std::string(text)};
        Json first;
        in >> first;
        return first;
    } catch (const std::exception& ex) {  // no memory for the document
        return refuse(ex.what());
    }
}

}  // namespace

std::optional<json> ParseJsonDocument(std::string_view text, const DocumentBounds& bounds, std::string* why) {
    return ParseBounded<json>(text, bounds, true, why);
}

// Members keep the order of the text, where the plain json type sorts them by key.
std::optional<nlohmann::ordered_json> ParseJsonDocumentInOrder(std::string_view text, const DocumentBounds& bounds,
                                                               std::string* why) {
    return ParseBounded<nlohmann::ordered_json>(text, bounds, true, why);
}

std::optional<json> ParseFirstJsonValue(std::string_view text, const DocumentBounds& bounds, std::string* why) {
    return ParseBounded<json>(text, bounds, false, why);
}

// Matches the wording produced by ParseBounded and the library's message prefix, so a change to
// either text must be made here too.
bool IsJsonSyntaxError(std::string_view why) {
    return why == "not JSON" || why.starts_with("[json.exception.parse_error");
}

// Tied in the same way to the depth refusal in ParseBounded.
bool IsJsonTooDeep(std::string_view why) { return why.starts_with("nested deeper than "); }

std::optional<json> ParseJsonDocument(std::span<const std::uint8_t> bytes, const DocumentBounds& bounds,
                                      std::string* why) {
    return ParseJsonDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), bounds, why);
}

std::optional<json> ReadJsonDocumentFile(std::string_view path, const DocumentBounds& bounds, std::string* why) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, bounds.maxBytes, &refusal);
    if (!text) {
        // Makes sure a failed read leaves a reason even when the file layer gave none.
        if (why) *why = refusal.empty() ? std::string("cannot be read") : refusal;
        return std::nullopt;
    }
    return ParseJsonDocument(*text, bounds, why);
}

std::optional<json> ReadJsonObjectFile(std::string_view path, const DocumentBounds& bounds, std::string* why) {
    // Kept locally because the cause is inspected below even when the caller passes no `why`.
    std::string cause;
    std::optional<json> document = ReadJsonDocumentFile(path, bounds, &cause);
    if (document && !document->is_object()) {
        cause = "not a JSON object";
        document.reset();
    } else if (!document && IsJsonSyntaxError(cause)) {
        // Replaces the parser's detailed message; limit and file-reading causes pass through
        // unchanged.
        cause = "not JSON";
    }
    if (!document && why) *why = cause;
    return document;
}

// A non-object counts as having no members, so the readers below succeed on it and change nothing.
// A member holding null is present and gets refused for its type. The pointer refers into `object`
// and lasts only while that member does.
const json* JsonMember(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool ReadJsonNumber(const json& object, const char* key, double& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadFiniteNumber(*v, key, out, why);
}

bool ReadJsonNumberValue(const json& value, std::string_view what, float& out, std::string* why) {
    double d = 0.0;
    if (!ReadFiniteNumber(value, what, d, why)) return false;
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Clamped before the cast, as converting a double beyond float's range is undefined: 1e300
    // becomes the largest finite float.
    out = static_cast<float>(std::clamp(d, -kLargest, kLargest));
    return true;
}

bool ReadJsonNumber(const json& object, const char* key, float& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadJsonNumberValue(*v, key, out, why);
}

bool ReadJsonInteger(const json& object, const char* key, int32_t& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadIntegerValue(*v, key, out, why);
}

bool ReadJsonInteger(const json& object, const char* key, uint32_t& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadIntegerValue(*v, key, out, why);
}

bool ReadJsonInteger(const json& object, const char* key, uint64_t& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadIntegerValue(*v, key, out, why);
}

bool ReadJsonBool(const json& object, const char* key, bool& out, std::string* why) {
    const json* v = JsonMember(object, key);
    if (!v) return true;
    // Numbers are not accepted as booleans, so 0 and 1 are refused, while JsonToFloat and
    // JsonToBits do convert the other way.
    if (!v->is_boolean()) return Refuse(key, "a boolean", why);
    out = v->get<bool>();
    return true;
}

bool ReadJsonStringValue(const json& value, std::string_view what, std::string& out, std::string* why) {
    if (!value.is_string()) return Refuse(what, "a string", why);
    out = value.get<std::string>();
    return true;
}

bool ReadJsonString(const json& object, const char* key, std::string& out, std::string* why) {
    const json* v = JsonMember(object, key);
    return !v || ReadJsonStringValue(*v, key, out, why);
}

float JsonToFloat(const json& j) {
    switch (j.type()) {
        case json::value_t::number_float: {
            // Beyond the float range a value would become infinity, which JSON
            // cannot write back: clamp to the largest finite float instead.
            const double d = j.get<double>();
            if (std::isnan(d)) return 0.0f;
            constexpr double kMax = std::numeric_limits<float>::max();
            return static_cast<float>(std::clamp(d, -kMax, kMax));
        }
        // Needs no clamp: even the largest 64-bit integer, about 1.8e19, lies well inside float's
        // range, though large values are rounded.
        case json::value_t::number_integer: return static_cast<float>(j.get<int64_t>());
        case json::value_t::number_unsigned: return static_cast<float>(j.get<uint64_t>());
        case json::value_t::boolean: return j.get<bool>() ? 1.0f : 0.0f;
        default: ThrowNotNumber(j);
    }
}

uint64_t JsonToBits(const json& j) {
    switch (j.type()) {
        case json::value_t::number_float: {
            const double d = std::trunc(j.get<double>());
            // Beyond the 64-bit range (or NaN) the low bits are not defined; take 0.
            if (!(d > -9223372036854775808.0 && d < 18446744073709551616.0)) return 0;
            // Goes through int64_t because converting a negative double straight to an unsigned
            // type is undefined.
            if (d < 0) return static_cast<uint64_t>(static_cast<int64_t>(d));
            return static_cast<uint64_t>(d);
        }
        case json::value_t::number_integer: return static_cast<uint64_t>(j.get<int64_t>());
        case json::value_t::number_unsigned: return j.get<uint64_t>();
        case json::value_t::boolean: return j.get<bool>() ? 1u : 0u;
        default: ThrowNotNumber(j);
    }
}

json FloatToJson(float f) {
    // A non-finite float would be written as null and the document would not
    // load again; write the nearest finite value.
    if (std::isnan(f)) return json(0.0);
    constexpr float kMax = std::numeric_limits<float>::max();
    // Widening to double is exact, so JsonToFloat gives back the same finite float.
    return json(static_cast<double>(std::clamp(f, -kMax, kMax)));
}

}  // namespace zorv::core
