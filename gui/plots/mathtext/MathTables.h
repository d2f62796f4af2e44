#pragma once
#include "base/String.h"

// The vocabulary of the math-text language: symbols, command words, large
// operators, delimiters and operator names.

/// Added to a glyph index of the math font to tell it from a code point.
inline constexpr int GLYPH_INDEX_FLAG = 0x100000;
/// The null delimiter ".": it has no glyphs and draws nothing.
inline constexpr int NULL_DELIMITER = 20;
/// Delimiter codes with a row in the glyph table (0 to 19).
inline constexpr int DELIMITER_CODES = 20;
/// Sizes of a delimiter: 0 (the character) and the seven size variants.
inline constexpr int DELIMITER_SIZES = 8;

/// Classes of the symbol table.
enum SymbolClass {
    SYM_ORD = 1,
    SYM_BIN,
    SYM_REL,
    SYM_OP,
    SYM_OPEN,
    SYM_CLOSE,
    SYM_FENCE,
    SYM_PUNCT,
    SYM_SPACE,
    SYM_ACCENT
};

/// A row of the symbol table: the code point (a space amount for spaces, the
/// combining code point for accents), the class and the name as typed.
struct SymbolRow {
    int code;
    int symbolClass;
    const char* name;
};
/// A row of the command table: the word, the kind of token it yields and its values.
struct CommandRow {
    const char* name;
    int kind;
    int value;
    int value2;
};
/// A row of the large-operator table: 1 draws at style 8's size, 2 at style 9's.
struct BigOperatorRow {
    const char* name;
    int sizeMode;
};

extern const SymbolRow symbolTable[];
extern const int symbolTableRows;
extern const CommandRow commandTable[];
extern const int commandTableRows;
extern const BigOperatorRow bigOperatorTable[];
extern const int bigOperatorTableRows;
/// Per delimiter code: the code point at size 0, glyph indices of the math
/// font at sizes 1 to 7.
extern const int delimiterGlyphs[DELIMITER_CODES][DELIMITER_SIZES];

/// The operator names, each standing for its word set upright ("\max" for "{\rm max}").
extern const char* const operatorNames[];
extern const int operatorNameCount;

/// The code to draw for a delimiter at a size: the size-0 code point or the
/// size's glyph index with GLYPH_INDEX_FLAG; -1 when the code has no row (the
/// null delimiter, an unaccepted name) or the size is out of range.
int DelimiterGlyph(int delimiter, int size);

/// Delimiter code of a name after "\left" and the "\bigl" family; -1 when none.
int OpenDelimiterCode(const ZTools::String& name);
/// Delimiter code of a name after "\right" and the "\bigr" family; -1 when none.
int CloseDelimiterCode(const ZTools::String& name);
/// Delimiter code of a name after the "\bigm" family; -1 when none.
int MiddleDelimiterCode(const ZTools::String& name);

/// Size mode of a large operator's name: the first row's, 0 when it has none.
int BigOperatorSizeMode(const ZTools::String& name);
/// Whether a large operator sets its scripts above and below in display style.
bool BigOperatorTakesLimits(const ZTools::String& name);
