#pragma once
#include "base/String.h"

/// Kinds of the parser's tokens; a command word yields the kind its row of the
/// command table names.
enum MathTokenKind {
    P_SYMBOL,
    P_FONT,
    P_DELIM,
    P_RADICAL,
    P_OVERLINE,
    P_UNDERLINE,
    P_ACCENT,
    P_LCURL,
    P_RCURL,
    P_SUB,
    P_SUPER,
    P_SPACE,
    P_FRAC,
    P_STYLE,
    P_BIGL,
    P_BIGR,
    P_BIGM,
    P_MATRIX,
    P_CHOICE,
    P_ALIGN,
    P_CR,
    P_FONTFLAG,
    P_EOS,
    P_ERROR
};

/// Classes of symbol tokens (not the symbol table's numbering: its opening,
/// closing, fence and punctuation classes 5 to 8 become 6, 7, 8 and 5).
enum MathTokenClass {
    TOKEN_ORD = 1,
    TOKEN_BIN = 2,
    TOKEN_REL = 3,
    TOKEN_OP = 4,
    TOKEN_PUNCT = 5,
    TOKEN_OPEN = 6,
    TOKEN_CLOSE = 7,
    TOKEN_MIDDLE = 8
};

/// One parse-level token, made afresh for every token.
struct MathToken {
    int kind = P_ERROR;
    ZTools::String text;    ///< the lexer token's text
    int cls = 0;            ///< MathTokenClass of a symbol, 0 otherwise
    int font = 6;           ///< font word
    int code = 0;           ///< code point, or an accent's combining code point
    int style = 0;          ///< style of P_STYLE
    int value = 0;          ///< command value, or a space amount
    int value2 = 0;         ///< second command value of P_MATRIX and P_CHOICE
};
