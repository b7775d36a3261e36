/*
 * Registers the native functions scripts can call, each under a name with its parameter and result
 * types. A call reads its arguments through tolerant accessors, computes with plain C++ values and
 * wraps the result back into a Value. Odd input mostly yields a defined result instead of an
 * error; Replace throws when its output would pass the string limit. Text is handled as bytes
 * throughout.
 */
#include "verse/VerseStandardLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace zorv::verse {

namespace {

using Args = std::vector<Value>;

// A missing argument or one of another kind reads as 0, so the natives need no argument checks of
// their own. A Float is accepted and converted with saturation.
int64_t ArgAsInt(const Args& args, size_t i) {
    if (i >= args.size()) return 0;
    if (args[i].kind == ValueKind::Int) return args[i].intValue;
    if (args[i].kind == ValueKind::Float) return SaturatingFloatToInt(args[i].floatValue);
    return 0;
}

double ArgAsFloat(const Args& args, size_t i) {
    if (i >= args.size()) return 0.0;
    if (args[i].kind == ValueKind::Int) return static_cast<double>(args[i].intValue);
    if (args[i].kind == ValueKind::Float) return args[i].floatValue;
    return 0.0;
}

// Returns a reference to avoid a copy: it points into args, or to a static empty string that
// outlives the call, so it must not be kept longer than args.
const std::string& ArgAsString(const Args& args, size_t i) {
    static const std::string empty;
    return i < args.size() && args[i].kind == ValueKind::String ? args[i].Text() : empty;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

Value Int(int64_t v) { return Value::MakeInt(v); }
Value Float(double v) { return Value::MakeFloat(v); }
Value Str(std::string v) { return Value::MakeString(std::move(v)); }
Value Logic(bool v) { return Value::MakeLogic(v); }

// Knuth-Morris-Pratt search: linear in the text and the pattern whatever
// they hold, where a plain find can take their product ("aaa...ab" in "aaa...a").
class TextSearch {
public:
    // Builds the border table by matching the pattern against itself. For "abac" it is 0, 0, 1, 0:
    // only "aba" starts and ends with the same shorter piece, "a".
    explicit TextSearch(std::string_view pattern) : pattern_(pattern), border_(pattern.size(), 0) {
        for (size_t i = 1, k = 0; i < pattern_.size(); ++i) {
            while (k > 0 && pattern_[i] != pattern_[k]) k = border_[k - 1];
            if (pattern_[i] == pattern_[k]) ++k;
            border_[i] = k;
        }
    }
    // Start of the first match at or after `from`, or npos. The pattern must not be empty.
    size_t Find(std::string_view text, size_t from) const {
        // The text index never moves back. Seeking "abac" in "ababac", the mismatch at index 3
        // drops k from 3 to 1, the match goes on from there, and at index 5 the result is 5 + 1 -
        // 4 = 2.
        for (size_t i = from, k = 0; i < text.size(); ++i) {
            while (k > 0 && text[i] != pattern_[k]) k = border_[k - 1];
            if (text[i] == pattern_[k]) ++k;
            if (k == pattern_.size()) return i + 1 - k;
        }
        return std::string_view::npos;
    }

private:
    // A view, not a copy: the pattern string must outlive the search object.
    std::string_view pattern_;
    std::vector<size_t> border_;  // longest proper border of each prefix
};

size_t Find(const std::string& text, const std::string& pattern) {
    // An empty pattern is found at 0, so Contains gives true and IndexOf gives 0. It also has to
    // be kept away from TextSearch, which reads the first pattern character.
    if (pattern.empty()) return 0;
    if (pattern.size() > text.size()) return std::string::npos;
    return TextSearch(pattern).Find(text, 0);
}

// Matches are counted before anything is built, so the result is sized once
// (a result past the string limit is refused without allocating it) and the
// whole replacement is linear.
std::string Replace(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty() || from.size() > s.size()) return s;
    const TextSearch search(from);
    size_t matches = 0;
    // Resuming past the whole match keeps matches from overlapping: "aa" in "aaa" counts once. The
    // copying loop below must step the same way, or the reserved size would be wrong.
    for (size_t at = search.Find(s, 0); at != std::string::npos; at = search.Find(s, at + from.size())) ++matches;
    if (matches == 0) return s;
    // Compares growth per match with the room left per match, since multiplying growth by matches
    // could overflow. With a limit of 100, 40 bytes and 7 matches, the room is 60 / 7 = 8 each:
    // growing by 8 gives 96 and passes, by 9 gives 103 and is refused. The min keeps the
    // subtraction from wrapping.
    if (to.size() > from.size() &&
        (to.size() - from.size()) > (kMaxStringBytes - std::min(s.size(), kMaxStringBytes)) / matches) {
        throw NativeError(kStringLimitMessage);
    }
    std::string out;
    out.reserve(s.size() - matches * from.size() + matches * to.size());
    size_t copied = 0;
    for (size_t at = search.Find(s, 0); at != std::string::npos; at = search.Find(s, at + from.size())) {
        out.append(s, copied, at - copied);
        out += to;
        copied = at + from.size();
    }
    out.append(s, copied, std::string::npos);
    return out;
}

std::string Trim(const std::string& s) {
    size_t first = 0;
    while (first < s.size() && IsSpace(s[first])) ++first;
    // Covers both empty and all-blank text, and so protects the size() - 1 below from wrapping.
    if (first == s.size()) return {};
    size_t last = s.size() - 1;
    while (last > first && IsSpace(s[last])) --last;
    return s.substr(first, last - first + 1);
}

std::string FloatText(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    // Large enough for any finite double: "%f" writes at most 309 digits, a sign, a point and 6
    // decimals.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

}  // namespace

void RegisterStandardLibrary(NativeRegistry& r, PrintSink sink) {
    // Abs of the smallest Int and float-to-int conversions of NaN or values out
    // of range follow the shared no-trap rules: the smallest Int stays itself,
    // NaN gives 0 and out-of-range values saturate.
    r.Register("Abs", {"int"}, "int", [](const Args& a) { return Int(WrapAbs(ArgAsInt(a, 0))); });
    r.Register("Min", {"int", "int"}, "int", [](const Args& a) {
        const int64_t x = ArgAsInt(a, 0), y = ArgAsInt(a, 1);
        return Int(x < y ? x : y);
    });
    r.Register("Max", {"int", "int"}, "int", [](const Args& a) {
        const int64_t x = ArgAsInt(a, 0), y = ArgAsInt(a, 1);
        return Int(y < x ? x : y);
    });
    r.Register("Clamp", {"int", "int", "int"}, "int", [](const Args& a) {
        const int64_t v = ArgAsInt(a, 0), lo = ArgAsInt(a, 1), hi = ArgAsInt(a, 2);
        // With lo above hi the result is still one of the two bounds: Clamp(5, 10, 0) gives 10 and
        // Clamp(12, 10, 0) gives 0.
        return Int(v < lo ? lo : (v > hi ? hi : v));
    });
    r.Register("AbsF", {"float"}, "float", [](const Args& a) { return Float(std::fabs(ArgAsFloat(a, 0))); });
    r.Register("Sqrt", {"float"}, "float", [](const Args& a) {
        const double v = ArgAsFloat(a, 0);
        // Negative input gives 0 instead of NaN; a NaN argument fails the comparison and stays
        // NaN.
        return Float(v < 0.0 ? 0.0 : std::sqrt(v));
    });
    r.Register("Floor", {"float"}, "int",
               [](const Args& a) { return Int(SaturatingFloatToInt(std::floor(ArgAsFloat(a, 0)))); });
    r.Register("Ceil", {"float"}, "int",
               [](const Args& a) { return Int(SaturatingFloatToInt(std::ceil(ArgAsFloat(a, 0)))); });
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    r.Register("Round", {"float"}, "int",
               [](const Args& a) { return Int(SaturatingFloatToInt(std::round(ArgAsFloat(a, 0)))); });
    r.Register("MinF", {"float", "float"}, "float", [](const Args& a) {
        const double x = ArgAsFloat(a, 0), y = ArgAsFloat(a, 1);
        // A comparison with NaN is false, so the second argument is returned: MinF(NaN, 1) is 1,
        // but MinF(1, NaN) is NaN. MaxF behaves the same way.
        return Float(x < y ? x : y);
    });
    r.Register("MaxF", {"float", "float"}, "float", [](const Args& a) {
        const double x = ArgAsFloat(a, 0), y = ArgAsFloat(a, 1);
        return Float(x > y ? x : y);
    });
    r.Register("Len", {"string"}, "int",
               [](const Args& a) { return Int(static_cast<int64_t>(ArgAsString(a, 0).size())); });
    r.Register("IntToStr", {"int"}, "string", [](const Args& a) { return Str(std::to_string(ArgAsInt(a, 0))); });
    r.Register("FloatToStr", {"float"}, "string", [](const Args& a) { return Str(FloatText(ArgAsFloat(a, 0))); });
    r.Register("ToUpper", {"string"}, "string", [](const Args& a) {
        std::string s = ArgAsString(a, 0);
        for (char& c : s) {
            // Changes ASCII letters only, whatever the locale; the bytes of multi-byte characters
            // pass through untouched.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return Str(std::move(s));
    });
    r.Register("ToLower", {"string"}, "string", [](const Args& a) {
        std::string s = ArgAsString(a, 0);
        for (char& c : s) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return Str(std::move(s));
    });
    r.Register("Substring", {"string", "int", "int"}, "string", [](const Args& a) {
        const std::string& s = ArgAsString(a, 0);
        const auto size = static_cast<int64_t>(s.size());
        int64_t start = ArgAsInt(a, 1), count = ArgAsInt(a, 2);
        // Start is clamped first because the limit for count depends on it, and comparing with
        // size - start avoids an overflowing start + count. Substring("hello", 3, 10) gives "lo";
        // a negative start becomes 0 without shortening count.
        start = start < 0 ? 0 : (start > size ? size : start);
        count = count < 0 ? 0 : (count > size - start ? size - start : count);
        return Str(s.substr(static_cast<size_t>(start), static_cast<size_t>(count)));
    });
    r.Register("CharAt", {"string", "int"}, "string", [](const Args& a) {
        const std::string& s = ArgAsString(a, 0);
        const int64_t i = ArgAsInt(a, 1);
        if (i < 0 || i >= static_cast<int64_t>(s.size())) return Str("");
        return Str(std::string(1, s[static_cast<size_t>(i)]));
    });
    r.Register("Contains", {"string", "string"}, "logic", [](const Args& a) {
        return Logic(Find(ArgAsString(a, 0), ArgAsString(a, 1)) != std::string::npos);
    });
    r.Register("IndexOf", {"string", "string"}, "int", [](const Args& a) {
        const size_t at = Find(ArgAsString(a, 0), ArgAsString(a, 1));
        return Int(at == std::string::npos ? -1 : static_cast<int64_t>(at));
    });
    r.Register("StartsWith", {"string", "string"}, "logic", [](const Args& a) {
        const std::string& s = ArgAsString(a, 0);
        const std::string& prefix = ArgAsString(a, 1);
        return Logic(s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0);
    });
    r.Register("Replace", {"string", "string", "string"}, "string", [](const Args& a) {
        return Str(Replace(ArgAsString(a, 0), ArgAsString(a, 1), ArgAsString(a, 2)));
    });
    r.Register("Trim", {"string"}, "string", [](const Args& a) { return Str(Trim(ArgAsString(a, 0))); });
    r.Register("Print", {"string"}, "void", [sink = std::move(sink)](const Args& a) {
        // An empty sink discards the text, so Print stays callable without one.
        if (sink) sink(ArgAsString(a, 0));
        return Value::MakeVoid();
    });
}

}  // namespace zorv::verse
