/*
 * Turns token kinds into the names shown in parser messages, by indexing a table whose order must
 * match the TokenKind enumerators.
 */
#include "verse/VerseToken.h"

namespace zorv::verse {

const char* TokenKindName(TokenKind kind) {
    static const char* const kNames[] = {
        "integer", "float", "string", "interpolated string", "identifier",
        "var", "set", "if", "else", "for", "while", "loop", "return", "break", "continue",
        "true", "false", "and", "or", "not", "class", "enum", "map", "match",
        "(", ")", "{", "}", "[", "]", ":", ":=", ",", ".", ";", "=", "=>",
        "+", "-", "*", "/", "==", "!=", "<", ">", "<=", ">=", "&&", "||", "!", "<eof>",
    };
    const auto index = static_cast<uint8_t>(kind);
    // The table size is the bound, so a value past its end gives "<invalid>" instead of reading
    // outside it.
    if (index < sizeof(kNames) / sizeof(kNames[0])) return kNames[index];
    return "<invalid>";
}

}  // namespace zorv::verse
