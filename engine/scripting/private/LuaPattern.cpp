/*
 * Runs Lua's find, match, gmatch and gsub with limits on steps, nesting depth, subject length and
 * result size. Each call sets up a MatchState with Begin, tries Match from one subject position
 * after another, and turns the recorded captures into Lua values. Match and DoMatch call each
 * other through the repeat and capture helpers, which undo their changes when the rest of the
 * pattern fails. Work is counted in Step and charged to the script's budget in batches, so a call
 * that completes must end with Finish to charge the remainder.
 */
#include "scripting/private/LuaPattern.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "scripting/private/LuaSandbox.h"

namespace zorv::scripting::sandbox {
namespace {

// Also the size of the capture array, so StartCapture must check it before each write.
constexpr int kMaxCaptures = 32;
// Both marks are negative so that they cannot be taken for a real length, which is 0 or more.
// MatchCapture relies on this with a single test.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
constexpr char kEscape = '%';
// A find pattern with none of these characters goes to the plain search and skips the matcher.
constexpr const char* kSpecials = "^$*+?.([%-";
// Steps between two charges to the call's budget.
constexpr uint64_t kChargeEvery = 4096;
// A gsub result is built outside the state's allocator: bound it on its own.
constexpr size_t kMaxGsubResult = 64u << 20;

// Lives on the C++ stack for one call. The pointers lead into strings that Lua owns, which must
// stay on the stack or in upvalues meanwhile. level counts the captures opened so far, depth the
// nested Match calls.
struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    const char* patEnd;
    lua_State* L;
    int level;
    int depth;
    uint64_t steps;
    uint64_t uncharged;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

void Step(MatchState& ms, uint64_t n = 1) {
    // steps runs for the whole call and meets the hard limit, while uncharged restarts after each
    // batch. Starting positions share one total, so many cheap attempts add up like one costly
    // attempt.
    ms.steps += n;
    ms.uncharged += n;
    if (ms.steps > kMaxPatternSteps)
        luaL_error(ms.L, "pattern too complex: matching took more than %d million steps",
                   static_cast<int>(kMaxPatternSteps / 1'000'000));
    if (ms.uncharged >= kChargeEvery) {
        const uint64_t charge = ms.uncharged;
        // Cleared before Charge runs, so the batch is not counted a second time.
        ms.uncharged = 0;
        Charge(ms.L, charge * kPatternStepCost);
    }
}

// pat and subject are given by length, not by a closing zero, so both may contain zero bytes. The
// size test comes first, before any matching is done.
void Begin(MatchState& ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    if (ls > kMaxPatternSubject)
        luaL_error(L, "string too long for pattern matching (%d bytes; the limit is %d MB)", static_cast<int>(ls),
                   static_cast<int>(kMaxPatternSubject >> 20));
    ms.L = L;
    ms.srcInit = s;
    ms.srcEnd = s + ls;
    ms.patEnd = p + lp;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
    ms.uncharged = 0;
}

void Finish(MatchState& ms) {
    if (ms.uncharged > 0) Charge(ms.L, ms.uncharged * kPatternStepCost);
    ms.uncharged = 0;
}

int CaptureToClose(MatchState& ms) {
    int level = ms.level;
    // Searches from the newest capture back, so a ')' closes the innermost one still open. In
    // "(a(b))" the first ')' closes capture 1 and the second closes capture 0.
    for (level--; level >= 0; level--)
        if (ms.capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms.L, "invalid pattern capture");
}

int CheckCapture(MatchState& ms, int l) {
    // l arrives as a digit character: '2' becomes index 1. '0' becomes -1 and raises, as does a
    // capture that is not closed yet.
    l -= '1';
    if (l < 0 || l >= ms.level || ms.capture[l].len == kCapUnfinished)
        return luaL_error(ms.L, "invalid capture index");
    return l;
}

// Returns the position just after one pattern item, which is where a quantifier would stand. The
// caller must make sure that p is before patEnd.
const char* ClassEnd(MatchState& ms, const char* p) {
    if (*p++ == kEscape) {
        if (p >= ms.patEnd) luaL_error(ms.L, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (p[-1] == '[') {
        if (p < ms.patEnd && *p == '^') p++;
        // The body runs before the first test for ']', so a bracket right after '[' or '[^' is an
        // ordinary member: "[]]" is a set holding only ']'. Reaching the end keeps the loop going
        // so that the check at its top raises the error.
        do {
            if (p >= ms.patEnd) luaL_error(ms.L, "malformed pattern (missing ']')");
            // Steps over the character after '%', so that "%]" does not close the set.
            if (*(p++) == kEscape && p < ms.patEnd) p++;
        } while (p >= ms.patEnd || *p != ']');
        return p + 1;
    }
    return p;
}

bool MatchClass(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
        case 'a': res = std::isalpha(c); break;
        case 'c': res = std::iscntrl(c); break;
        case 'd': res = std::isdigit(c); break;
        case 'l': res = std::islower(c); break;
        case 'p': res = std::ispunct(c); break;
        case 's': res = std::isspace(c); break;
        case 'u': res = std::isupper(c); break;
        case 'w': res = std::isalnum(c); break;
        case 'x': res = std::isxdigit(c); break;
        case 'z': res = c == 0; break;
        // Any other escaped character stands for itself, so "%." matches only a dot.
        default: return cl == c;
    }
    // An uppercase letter inverts its class: %d matches '7', and %D matches whatever is not a
    // digit.
    return std::islower(cl) ? res : !res;
}

// p is at '[', ec at the class's closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    // sig is the answer for a character found in the set. A leading '^' flips it, and falling out
    // of the loop returns the opposite.
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            p++;
            if (MatchClass(c, static_cast<unsigned char>(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A range needs a character on both sides of '-' before the closing bracket. In "[a-]"
            // the test above fails, so 'a' and '-' are compared as two plain members.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return sig;
        } else if (static_cast<unsigned char>(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(MatchState& ms, const char* s, const char* p, const char* ep) {
    // Must come before the read below. Nothing matches at the end of the subject, not even '.',
    // and this is also what stops MaxExpand.
    if (s >= ms.srcEnd) return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
        case '.': return true;
        case kEscape: return MatchClass(c, static_cast<unsigned char>(*(p + 1)));
        case '[': return MatchBracketClass(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
    }
}

const char* Match(MatchState& ms, const char* s, const char* p);

// p points at the two delimiters. For "()" on "(a(b))x" the count goes 1, 2, 1, 0, and the result
// points at 'x'.
const char* MatchBalance(MatchState& ms, const char* s, const char* p) {
    if (p + 1 >= ms.patEnd) luaL_error(ms.L, "unbalanced pattern");
    if (s >= ms.srcEnd || *s != *p) return nullptr;
    const int b = *p;
    const int e = *(p + 1);
    int open = 1;
    while (++s < ms.srcEnd) {
        Step(ms);
        // The closer is tested first, so with two equal delimiters the next one closes the run and
        // does not nest.
        if (*s == e) {
            if (--open == 0) return s + 1;
        } else if (*s == b) {
            open++;
        }
    }
    return nullptr;
}

// Greedy repeat: takes as many characters as it can, then gives them back one at a time until the
// rest matches. For "a*a" on "aaa" it takes 3, fails at the end, and succeeds with 2.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        Step(ms);
        i++;
    }
    while (i >= 0) {
        if (const char* res = Match(ms, s + i, ep + 1)) return res;
        i--;
    }
    return nullptr;
}

// Lazy repeat: tries the rest of the pattern first and takes one more character only when that
// fails. Each turn passes through Match, which counts the steps.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = Match(ms, s, ep + 1)) return res;
        if (!SingleMatch(ms, s, p, ep)) return nullptr;
        s++;
    }
}

const char* StartCapture(MatchState& ms, const char* s, const char* p, ptrdiff_t what) {
    if (ms.level >= kMaxCaptures) luaL_error(ms.L, "too many captures");
    ms.capture[ms.level].init = s;
    // what is one of the two marks. A position capture keeps its mark for good, while an open one
    // gets its length in EndCapture.
    ms.capture[ms.level].len = what;
    ms.level++;
    const char* res = Match(ms, s, p);
    // Dropping the capture again lets the caller try another way with the list as it was.
    if (!res) ms.level--;
    return res;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms.capture[l].len = s - ms.capture[l].init;
    const char* res = Match(ms, s, p);
    // Opens the capture again, because backtracking may close it at a different place.
    if (!res) ms.capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(MatchState& ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    if (ms.capture[l].len < 0) return nullptr;  // a position capture matches no text
    const size_t len = static_cast<size_t>(ms.capture[l].len);
    // The comparison can read len bytes in one go, so it is paid for by length.
    Step(ms, len);
    if (static_cast<size_t>(ms.srcEnd - s) >= len && std::memcmp(ms.capture[l].init, s, len) == 0) return s + len;
    return nullptr;
}

// Returns the end of the match, or null. Plain items advance within this loop, so a long literal
// pattern adds no nesting; only captures and quantifiers recurse through Match.
const char* DoMatch(MatchState& ms, const char* s, const char* p) {
    for (;;) {
        Step(ms);
        if (p == ms.patEnd) return s;
        switch (*p) {
            case '(':
                if (p + 1 < ms.patEnd && *(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapPosition);
                return StartCapture(ms, s, p + 1, kCapUnfinished);
            case ')':
                return EndCapture(ms, s, p + 1);
            case '$':
                // '$' is an anchor only as the last character of the pattern. Elsewhere it leaves
                // the switch and is matched as itself.
                if (p + 1 == ms.patEnd) return s == ms.srcEnd ? s : nullptr;
                break;
            case kEscape:
                if (p + 1 >= ms.patEnd) break;  // ClassEnd reports it
                if (*(p + 1) == 'b') {
                    s = MatchBalance(ms, s, p + 2);
                    if (!s) return nullptr;
                    // Skips '%', 'b' and the two delimiters.
                    p += 4;
                    continue;
                }
                if (*(p + 1) == 'f') {
                    p += 2;
                    if (p >= ms.patEnd || *p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    // The frontier sees a zero byte before the start and after the end of the
                    // subject. "%f[%a]" on " hi" matches at offset 1, between the space and 'h',
                    // and consumes nothing.
                    const int previous = s == ms.srcInit ? 0 : static_cast<unsigned char>(*(s - 1));
                    const int current = s < ms.srcEnd ? static_cast<unsigned char>(*s) : 0;
                    if (!MatchBracketClass(previous, p, ep - 1) && MatchBracketClass(current, p, ep - 1)) {
                        p = ep;
                        continue;
                    }
                    return nullptr;
                }
                if (std::isdigit(static_cast<unsigned char>(*(p + 1)))) {
                    s = MatchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                    if (!s) return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default:
                break;
        }
        const char* ep = ClassEnd(ms, p);
        const bool m = SingleMatch(ms, s, p, ep);
        // A zero stands for no quantifier, which avoids reading past the pattern when the item is
        // its last.
        const char quantifier = ep < ms.patEnd ? *ep : '\0';
        switch (quantifier) {
            case '?': {
                if (m) {
                    if (const char* res = Match(ms, s + 1, ep + 1)) return res;
                }
                // Taking the character did not lead to a match, so the item is skipped and s stays
                // where it was.
                p = ep + 1;
                continue;
            }
            case '*':
                return MaxExpand(ms, s, p, ep);
            case '+':
                // The first character is already matched here, so MaxExpand starts after it and
                // may then add none.
                return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
            case '-':
                return MinExpand(ms, s, p, ep);
            default:
                if (!m) return nullptr;
                s++;
                p = ep;
                continue;
        }
    }
}

const char* Match(MatchState& ms, const char* s, const char* p) {
    // Matching recurses on the C++ stack, so the depth is bounded here, the one way into DoMatch.
    if (++ms.depth > kMaxPatternDepth) luaL_error(ms.L, "pattern too complex: it nests more than %d levels",
                                                  kMaxPatternDepth);
    const char* res = DoMatch(ms, s, p);
    --ms.depth;
    return res;
}

void PushOneCapture(MatchState& ms, int i, const char* s, const char* e) {
    // A pattern without captures acts as if it had one covering the whole match, so index 0 gives
    // the text from s to e.
    if (i >= ms.level) {
        if (i != 0) luaL_error(ms.L, "invalid capture index");
        lua_pushlstring(ms.L, s, static_cast<size_t>(e - s));
        return;
    }
    const ptrdiff_t l = ms.capture[i].len;
    if (l == kCapUnfinished) luaL_error(ms.L, "unfinished capture");
    if (l == kCapPosition) {
        // Lua positions count from 1, so a capture at the very start gives 1.
        lua_pushinteger(ms.L, ms.capture[i].init - ms.srcInit + 1);
    } else {
        lua_pushlstring(ms.L, ms.capture[i].init, static_cast<size_t>(l));
    }
}

int PushCaptures(MatchState& ms, const char* s, const char* e) {
    // find passes null for s, so it gets no extra value when there are no captures; match and
    // gmatch then get the whole match.
    const int levels = (ms.level == 0 && s) ? 1 : ms.level;
    luaL_checkstack(ms.L, levels, "too many captures");
    for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
    return levels;
}

// Lua's relative string position, made 0-based and clamped at the front.
ptrdiff_t StartOffset(lua_State* L, int arg, size_t length) {
    ptrdiff_t pos = static_cast<ptrdiff_t>(luaL_optinteger(L, arg, 1));
    // -1 on a string of 5 becomes 5, which is offset 4, the last character. -10 becomes -4 and is
    // clamped to 0.
    if (pos < 0) pos += static_cast<ptrdiff_t>(length) + 1;
    return pos > 0 ? pos - 1 : 0;
}

const char* PlainFind(MatchState& ms, const char* s, size_t ls, const char* p, size_t lp) {
    if (lp == 0) return s;
    // Must come before the subtraction, which would wrap around for a pattern longer than the
    // subject.
    if (lp > ls) return nullptr;
    const char* last = s + (ls - lp);
    for (const char* at = s; at <= last; ++at) {
        size_t same = 0;
        while (same < lp && at[same] == p[same]) ++same;
        // Charges for the bytes compared at this position, plus one so that an immediate mismatch
        // costs something too.
        Step(ms, same + 1);
        if (same == lp) return at;
    }
    return nullptr;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    ptrdiff_t init = StartOffset(L, 3, ls);
    // A start beyond the end is pulled back to it, where an empty match can still succeed.
    if (static_cast<size_t>(init) > ls) init = static_cast<ptrdiff_t>(ls);
    MatchState ms;
    Begin(ms, L, s, ls, p, lp);
    if (find && (lua_toboolean(L, 4) || std::string_view(p, lp).find_first_of(kSpecials) == std::string_view::npos)) {
        const char* at = PlainFind(ms, s + init, ls - static_cast<size_t>(init), p, lp);
        Finish(ms);
        if (!at) {
            lua_pushnil(L);
            return 1;
        }
        // Lua wants both ends 1-based and inclusive. "ll" in "hello" is at offset 2, so the
        // results are 3 and 4.
        lua_pushinteger(L, at - s + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(at - s + lp));
        return 2;
    }
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) p++;
    const char* s1 = s + init;
    do {
        ms.level = 0;
        ms.depth = 0;
        if (const char* e = Match(ms, s1, p)) {
            Finish(ms);
            if (find) {
                lua_pushinteger(L, s1 - s + 1);
                // The 0-based end just past the match equals the 1-based last character. An empty
                // match at the start therefore gives 1 and 0.
                lua_pushinteger(L, e - s);
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(ms, s1, e);
        }
    } while (s1++ < ms.srcEnd && !anchor);
    Finish(ms);
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindOrMatch(L, true); }
int MatchFn(lua_State* L) { return FindOrMatch(L, false); }

// Upvalues: subject, pattern, next offset.
int GmatchStep(lua_State* L) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tolstring(L, lua_upvalueindex(2), &lp);
    MatchState ms;
    Begin(ms, L, s, ls, p, lp);
    for (const char* src = s + static_cast<ptrdiff_t>(lua_tointeger(L, lua_upvalueindex(3))); src <= ms.srcEnd;
         src++) {
        ms.level = 0;
        ms.depth = 0;
        // A leading '^' is not stripped here as it is in find and gsub, so it matches a literal
        // '^'.
        if (const char* e = Match(ms, src, p)) {
            Finish(ms);
            lua_Integer next = e - s;
            // Without this the next call would find the same empty match again and the loop in the
            // script would never end.
            if (e == src) next++;  // an empty match: step past it
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(ms, src, e);
        }
    }
    Finish(ms);
    // Returning no value gives the script's for loop nil, which ends it.
    return 0;
}

int Gmatch(lua_State* L) {
    size_t ls = 0;
    luaL_checklstring(L, 1, &ls);
    luaL_checkstring(L, 2);
    // Begin makes the same check, but only at the first step. Testing here raises the error where
    // gmatch is called.
    if (ls > kMaxPatternSubject)
        return luaL_error(L, "string too long for pattern matching (%d bytes; the limit is %d MB)",
                          static_cast<int>(ls), static_cast<int>(kMaxPatternSubject >> 20));
    // Drops extra arguments, so that the closure takes exactly subject, pattern and offset in the
    // order GmatchStep reads them.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchStep, 3);
    return 1;
}

void Append(MatchState& ms, std::string& out, const char* text, size_t length) {
    // Checked before the string grows, so the result never exceeds the limit even for a moment.
    if (out.size() + length > kMaxGsubResult)
        luaL_error(ms.L, "gsub result too long (the limit is %d MB)", static_cast<int>(kMaxGsubResult >> 20));
    out.append(text, length);
}

void AppendTemplate(MatchState& ms, std::string& out, const char* s, const char* e) {
    size_t l = 0;
    const char* news = lua_tolstring(ms.L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        // A '%' that ends the replacement has nothing to escape and is copied as it is.
        if (news[i] != kEscape || i + 1 >= l) {
            Append(ms, out, news + i, 1);
            continue;
        }
        i++;
        const unsigned char c = static_cast<unsigned char>(news[i]);
        // '%' before anything but a digit yields that character, so "%%" writes one '%'.
        if (!std::isdigit(c)) {
            Append(ms, out, news + i, 1);
        } else if (c == '0') {
            Append(ms, out, s, static_cast<size_t>(e - s));
        } else {
            // With captures "a" and "b", the template "%2%1" writes "ba". A position capture is a
            // number, which lua_tolstring turns into text.
            PushOneCapture(ms, c - '1', s, e);
            size_t cl = 0;
            const char* text = lua_tolstring(ms.L, -1, &cl);
            if (!text) luaL_error(ms.L, "invalid capture value in replacement string");
            Append(ms, out, text, cl);
            lua_pop(ms.L, 1);
        }
    }
}

void AppendValue(MatchState& ms, std::string& out, const char* s, const char* e) {
    lua_State* L = ms.L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AppendTemplate(ms, out, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            // The function receives all captures, or the whole match if there are none; a table is
            // asked only for the first one.
            const int n = PushCaptures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        default:  // a table
            PushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
    }
    // nil or false from the function or table leaves the matched text unchanged.
    if (!lua_toboolean(L, -1)) {
        Append(ms, out, s, static_cast<size_t>(e - s));  // keep the original text
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    } else {
        size_t l = 0;
        const char* text = lua_tolstring(L, -1, &l);
        Append(ms, out, text, l);
    }
    // Removes the one value that either branch left, so the stack does not grow with each match.
    lua_pop(L, 1);
}

int Gsub(lua_State* L) {
    size_t srcl = 0;
    size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const int tr = lua_type(L, 3);
    // By default there is room for a match at each character and one at the end. Replacing "" in
    // "abc" with "-" gives "-a-b-c-" and a count of 4.
    const lua_Integer maxN = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = lp > 0 && *p == '^';
    if (anchor) p++;
    MatchState ms;
    // Begin finds the pattern's end from its start and length, so the skipped '^' has to be added
    // back.
    Begin(ms, L, src, srcl, p - (anchor ? 1 : 0), lp);
    std::string out;
    lua_Integer n = 0;
    while (n < maxN) {
        ms.level = 0;
        ms.depth = 0;
        const char* e = Match(ms, src, p);
        if (e) {
            n++;
            AppendValue(ms, out, src, e);
        }
        // An empty match must still move on, so one character is copied through. At the end of the
        // subject there is none left and the loop stops.
        if (e && e > src) {
            src = e;
        } else if (src < ms.srcEnd) {
            Append(ms, out, src++, 1);
        } else {
            break;
        }
        if (anchor) break;
    }
    // Copies what was not visited, after the replacement limit or an anchored pattern ended the
    // loop early.
    Append(ms, out, src, static_cast<size_t>(ms.srcEnd - src));
    Finish(ms);
    lua_pushlstring(L, out.data(), out.size());
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

// Overwrites these four names in the table and leaves its other fields alone. index must be
// absolute, since a function is on top of the stack when the field is set.
void InstallBoundedPatterns(lua_State* L, int index) {
    const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const luaL_Reg& f : functions) {
        lua_pushcfunction(L, f.func);
        lua_setfield(L, index, f.name);
    }
}

}  // namespace zorv::scripting::sandbox
