/*
 * Holds the fixed vocabulary of math texts as constant tables, with small lookups that scan them
 * by exact name. Names are stored as they are written in a text, with their backslash. A delimiter
 * is resolved in two steps: a name gives a code that depends on the side it stands on, and that
 * code with a size gives a glyph. The code is a row number of the glyph table, so the name tables
 * and the glyph table must be changed together.
 */
#include "gui/plots/mathtext/MathTables.h"

#include "gui/plots/mathtext/MathToken.h"

#include <cstring>
#include <iterator>

using ZTools::String;

// The code of "\rslash" at size 0: the backslash. The glyph sizes 1 to 7 of
// delimiter 17 are the font's backslash variants, so the plain form matches.
static constexpr int kReverseSlash = 0x005C;

// Each row gives a code, a class and a name. The class decides how the code is read: for most rows
// it is a Unicode code point, but for SYM_SPACE it is a width. With 65536 to the quad, "\," at
// 10923 is one sixth of a quad, "\>" at 14564 is 4/18 and "\;" at 18204 is 5/18. Several names may
// share a code, and one code may appear under two classes: 0x2044 is binary as "/" but a fence as
// "\slash".
const SymbolRow symbolTable[] = {
    // Ordinary.
    {0x0391, SYM_ORD, "\\Alpha"},
    {0x0392, SYM_ORD, "\\Beta"},
    {0x0393, SYM_ORD, "\\Gamma"},
    {0x0394, SYM_ORD, "\\Delta"},
    {0x0395, SYM_ORD, "\\Epsilon"},
    {0x0396, SYM_ORD, "\\Zeta"},
    {0x0397, SYM_ORD, "\\Eta"},
    {0x0398, SYM_ORD, "\\Theta"},
    {0x0399, SYM_ORD, "\\Iota"},
    {0x039A, SYM_ORD, "\\Kappa"},
    {0x039B, SYM_ORD, "\\Lambda"},
    {0x039C, SYM_ORD, "\\Mu"},
    {0x039D, SYM_ORD, "\\Nu"},
    {0x039E, SYM_ORD, "\\Xi"},
    {0x039F, SYM_ORD, "\\Omicron"},
    {0x03A0, SYM_ORD, "\\Pi"},
    {0x03A1, SYM_ORD, "\\Rho"},
    {0x03A3, SYM_ORD, "\\Sigma"},
    {0x03A4, SYM_ORD, "\\Tau"},
    {0x03A5, SYM_ORD, "\\Upsilon"},
    {0x03A6, SYM_ORD, "\\Phi"},
    {0x03A7, SYM_ORD, "\\Chi"},
    {0x03A8, SYM_ORD, "\\Psi"},
    {0x03A9, SYM_ORD, "\\Omega"},
    {0x03B1, SYM_ORD, "\\alpha"},
    {0x03B2, SYM_ORD, "\\beta"},
    {0x03B3, SYM_ORD, "\\gamma"},
    {0x03B4, SYM_ORD, "\\delta"},
    {0x1D716, SYM_ORD, "\\varepsilon"},
    {0x03B6, SYM_ORD, "\\zeta"},
    {0x03B7, SYM_ORD, "\\eta"},
    {0x03B8, SYM_ORD, "\\theta"},
    {0x03B9, SYM_ORD, "\\iota"},
    {0x03BA, SYM_ORD, "\\kappa"},
    {0x03BB, SYM_ORD, "\\lambda"},
    {0x03BC, SYM_ORD, "\\mu"},
    {0x03BD, SYM_ORD, "\\nu"},
    {0x03BE, SYM_ORD, "\\xi"},
    {0x03BF, SYM_ORD, "\\omicron"},
    {0x03C0, SYM_ORD, "\\pi"},
    {0x03C1, SYM_ORD, "\\rho"},
    {0x03C2, SYM_ORD, "\\varsigma"},
    {0x03C3, SYM_ORD, "\\sigma"},
    {0x03C4, SYM_ORD, "\\tau"},
    {0x03C5, SYM_ORD, "\\upsilon"},
    {0x03C6, SYM_ORD, "\\varphi"},
    {0x03C7, SYM_ORD, "\\chi"},
    {0x03C8, SYM_ORD, "\\psi"},
    {0x03C9, SYM_ORD, "\\omega"},
    {0x03D1, SYM_ORD, "\\vartheta"},
    {0x1D719, SYM_ORD, "\\phi"},
    {0x03D6, SYM_ORD, "\\varpi"},
    {0x03F0, SYM_ORD, "\\varkappa"},
    {0x03F1, SYM_ORD, "\\varrho"},
    {0x03B5, SYM_ORD, "\\epsilon"},
    {0x2113, SYM_ORD, "\\ell"},
    {0, SYM_ORD, "\\emptyset"},
    {0x2203, SYM_ORD, "\\exists"},
    {0x2200, SYM_ORD, "\\forall"},
    {0, SYM_ORD, "\\hbar"},
    {0, SYM_ORD, "\\imath"},
    {0x221E, SYM_ORD, "\\infty"},
    {0, SYM_ORD, "\\jmath"},
    {0x2207, SYM_ORD, "\\nabla"},
    {0x1D715, SYM_ORD, "\\partial"},
    {0x2032, SYM_ORD, "\\prime"},
    {0x221A, SYM_ORD, "\\surd"},
    {0x2118, SYM_ORD, "\\wp"},
    {0x211C, SYM_ORD, "\\Re"},
    {0x2111, SYM_ORD, "\\Im"},
    {0x2135, SYM_ORD, "\\aleph"},
    {0x005C, SYM_ORD, "\\backslash"},
    {0x2026, SYM_ORD, "\\ellipsis"},
    {0x22EF, SYM_ORD, "\\ldots"},
    {0x22EF, SYM_ORD, "\\cdots"},
    {0x22EE, SYM_ORD, "\\vdots"},
    {0x22F0, SYM_ORD, "\\adots"},
    {0x22F1, SYM_ORD, "\\ddots"},
    {0x2218, SYM_ORD, "\\circ"},
    {0x0025, SYM_ORD, "%"},
    {0x0025, SYM_ORD, "\\percent"},
    {0x0025, SYM_ORD, "\\mathpercent"},
    // Binary; "\equiv" comes again as a relation, which replaces this row.
    {0x002B, SYM_BIN, "+"},
    {0x2212, SYM_BIN, "-"},
    {0x2217, SYM_BIN, "*"},
    {0x2044, SYM_BIN, "/"},
    {0x002B, SYM_BIN, "\\plus"},
    {0x2212, SYM_BIN, "\\minus"},
    {0x00B7, SYM_BIN, "\\cdot"},
    {0x00D7, SYM_BIN, "\\times"},
    {0x00B1, SYM_BIN, "\\pm"},
    {0x2213, SYM_BIN, "\\mp"},
    {0x2261, SYM_BIN, "\\equiv"},
    {0x2262, SYM_BIN, "\\nequiv"},
    // Relation.
    {0x2264, SYM_REL, "\\le"},
    {0x2265, SYM_REL, "\\ge"},
    {0x003C, SYM_REL, "<"},
    {0x003D, SYM_REL, "="},
    {0x003E, SYM_REL, ">"},
    {0x2237, SYM_REL, "\\Colon"},
    {0x21D3, SYM_REL, "\\Downarrow"},
    {0x21D0, SYM_REL, "\\Leftarrow"},
    {0x21D4, SYM_REL, "\\Leftrightarrow"},
    {0x21D2, SYM_REL, "\\Rightarrow"},
    {0x21D1, SYM_REL, "\\Uparrow"},
    {0x21D5, SYM_REL, "\\Updownarrow"},
    {0x2248, SYM_REL, "\\approx"},
    {0x2245, SYM_REL, "\\cong"},
    {0x2193, SYM_REL, "\\downarrow"},
    {0x003D, SYM_REL, "\\equal"},
    {0x2261, SYM_REL, "\\equiv"},
    {0x2265, SYM_REL, "\\geq"},
    {0x226B, SYM_REL, "\\gg"},
    {0x003E, SYM_REL, "\\greater"},
    {0x2208, SYM_REL, "\\in"},
    {0x2190, SYM_REL, "\\leftarrow"},
    {0x2194, SYM_REL, "\\leftrightarrow"},
    {0x2264, SYM_REL, "\\leq"},
    {0x003C, SYM_REL, "\\less"},
    {0x226A, SYM_REL, "\\ll"},
    {0x2223, SYM_REL, "\\mid"},
    {0x2260, SYM_REL, "\\ne"},
    {0x2225, SYM_REL, "\\parallel"},
    {0x27C2, SYM_REL, "\\perp"},
    {0x221D, SYM_REL, "\\propto"},
    {0x2236, SYM_REL, "\\ratio"},
    {0x2192, SYM_REL, "\\rightarrow"},
    {0x223C, SYM_REL, "\\sim"},
    {0x2243, SYM_REL, "\\simeq"},
    {0x228F, SYM_REL, "\\sqsubseteq"},
    {0x2290, SYM_REL, "\\sqsupseteq"},
    {0x2282, SYM_REL, "\\subset"},
    {0x2286, SYM_REL, "\\subseteq"},
    {0x2283, SYM_REL, "\\supset"},
    {0x2287, SYM_REL, "\\supseteq"},
    {0x2191, SYM_REL, "\\uparrow"},
    {0x2195, SYM_REL, "\\updownarrow"},
    // Large operator.
    {0x22C2, SYM_OP, "\\bigcap"},
    {0x22C3, SYM_OP, "\\bigcup"},
    {0x2A00, SYM_OP, "\\bigodot"},
    {0x2A01, SYM_OP, "\\bigoplus"},
    {0x2A02, SYM_OP, "\\bigotimes"},
    {0x2A06, SYM_OP, "\\bigsqcup"},
    {0x2A04, SYM_OP, "\\biguplus"},
    {0x22C1, SYM_OP, "\\bigvee"},
    {0x22C0, SYM_OP, "\\bigwedge"},
    {0x2210, SYM_OP, "\\coprod"},
    {0x222D, SYM_OP, "\\iiint"},
    {0x222C, SYM_OP, "\\iint"},
    {0x222B, SYM_OP, "\\int"},
    {0x2230, SYM_OP, "\\oiiint"},
    {0x222F, SYM_OP, "\\oiint"},
    {0x222E, SYM_OP, "\\oint"},
    {0x220F, SYM_OP, "\\prod"},
    {0x2211, SYM_OP, "\\sum"},
    // Opening.
    {0x007B, SYM_OPEN, "\\{"},
    {0x0028, SYM_OPEN, "("},
    {0x005B, SYM_OPEN, "["},
    {0x27EA, SYM_OPEN, "\\lAngle"},
    {0x27E6, SYM_OPEN, "\\lBrack"},
    {0x27E8, SYM_OPEN, "\\langle"},
    {0x007B, SYM_OPEN, "\\lbrace"},
    {0x005B, SYM_OPEN, "\\lbrack"},
    {0x2308, SYM_OPEN, "\\lceil"},
    {0x230A, SYM_OPEN, "\\lfloor"},
    {0x0028, SYM_OPEN, "\\lparen"},
    // Closing.
    {0x0029, SYM_CLOSE, ")"},
    {0x005D, SYM_CLOSE, "]"},
    {0x007D, SYM_CLOSE, "\\}"},
    {0x27EB, SYM_CLOSE, "\\rAngle"},
    {0x27E7, SYM_CLOSE, "\\rBrack"},
    {0x27E9, SYM_CLOSE, "\\rangle"},
    {0x007D, SYM_CLOSE, "\\rbrace"},
    {0x005D, SYM_CLOSE, "\\rbrack"},
    {0x2309, SYM_CLOSE, "\\rceil"},
    {0x230B, SYM_CLOSE, "\\rfloor"},
    {0x0029, SYM_CLOSE, "\\rparen"},
    // Fence.
    {0x007C, SYM_FENCE, "|"},
    {0x2016, SYM_FENCE, "\\Vert"},
    {0x007C, SYM_FENCE, "\\vert"},
    {0x2044, SYM_FENCE, "\\slash"},
    {kReverseSlash, SYM_FENCE, "\\rslash"},
    // Punctuation.
    {0x002C, SYM_PUNCT, ","},
    {0x002E, SYM_PUNCT, "."},
    {0x003A, SYM_PUNCT, ":"},
    {0x003B, SYM_PUNCT, ";"},
    {0x003A, SYM_PUNCT, "\\colon"},
    {0x002C, SYM_PUNCT, "\\comma"},
    {0x002E, SYM_PUNCT, "\\period"},
    {0x003B, SYM_PUNCT, "\\semicolon"},
    {0x002D, SYM_PUNCT, "\\hyphen"},
    // Space: 0 is the font's space advance, 1 a negative sixth of a quad,
    // anything else 1/65536 quad.
    {0, SYM_SPACE, "\\ "},
    {0, SYM_SPACE, "\\space"},
    {1, SYM_SPACE, "\\!"},
    {10923, SYM_SPACE, "\\,"},
    {14564, SYM_SPACE, "\\>"},
    {18204, SYM_SPACE, "\\;"},
    {65536, SYM_SPACE, "\\quad"},
    {131072, SYM_SPACE, "\\qquad"},
    // Accent: the combining code point.
    {0x0300, SYM_ACCENT, "\\grave"},
    {0x0301, SYM_ACCENT, "\\acute"},
    {0x0302, SYM_ACCENT, "\\hat"},
    {0x0303, SYM_ACCENT, "\\tilde"},
    {0x0304, SYM_ACCENT, "\\bar"},
    {0x030C, SYM_ACCENT, "\\check"},
    {0x0307, SYM_ACCENT, "\\dot"},
    {0x0306, SYM_ACCENT, "\\breve"},
    {0x20D7, SYM_ACCENT, "\\vec"},
};
// Taken from the array itself, so a new row is counted without a second edit.
const int symbolTableRows = static_cast<int>(std::size(symbolTable));

// The meaning of the first value depends on the kind: the degree for a root, 1 to 7 for the big
// delimiters (the same numbers as the enlarged columns of delimiterGlyphs), a font number for
// P_FONT. The font flags 16 and 32 are single bits above the font numbers 0 to 5, so they can be
// added without a clash: font 4 with both is 52. Styles 7 and 5 are the values the renderer starts
// with and the parser sets for a leading "$". "\left" and "\right" have equal rows, so only the
// name tells them apart.
const CommandRow commandTable[] = {
    {"\\left", P_DELIM, 0, 0},
    {"\\right", P_DELIM, 0, 0},
    {"\\sqrt", P_RADICAL, 2, 0},
    {"\\cuberoot", P_RADICAL, 3, 0},
    {"\\fourthroot", P_RADICAL, 4, 0},
    {"\\overline", P_OVERLINE, 0, 0},
    {"\\underline", P_UNDERLINE, 0, 0},
    {"\\over", P_FRAC, 1, 0},
    {"\\frac", P_FRAC, 2, 0},
    {"\\bigl", P_BIGL, 1, 0},
    {"\\Bigl", P_BIGL, 2, 0},
    {"\\biggl", P_BIGL, 3, 0},
    {"\\Biggl", P_BIGL, 4, 0},
    {"\\bigggl", P_BIGL, 5, 0},
    {"\\Bigggl", P_BIGL, 6, 0},
    {"\\biggggl", P_BIGL, 7, 0},
    {"\\bigr", P_BIGR, 1, 0},
    {"\\Bigr", P_BIGR, 2, 0},
    {"\\biggr", P_BIGR, 3, 0},
    {"\\Biggr", P_BIGR, 4, 0},
    {"\\bigggr", P_BIGR, 5, 0},
    {"\\Bigggr", P_BIGR, 6, 0},
    {"\\biggggr", P_BIGR, 7, 0},
    {"\\bigm", P_BIGM, 1, 0},
    {"\\Bigm", P_BIGM, 2, 0},
    {"\\biggm", P_BIGM, 3, 0},
    {"\\Biggm", P_BIGM, 4, 0},
    {"\\bigggm", P_BIGM, 5, 0},
    {"\\Bigggm", P_BIGM, 6, 0},
    {"\\biggggm", P_BIGM, 7, 0},
    {"\\rm", P_FONT, 0, 0},
    {"\\cal", P_FONT, 1, 0},
    {"\\frak", P_FONT, 2, 0},
    {"\\bb", P_FONT, 3, 0},
    {"\\sans", P_FONT, 4, 0},
    {"\\tt", P_FONT, 5, 0},
    {"\\bf", P_FONTFLAG, 16, 0},
    {"\\it", P_FONTFLAG, 32, 0},
    {"\\displaystyle", P_STYLE, 7, 0},
    {"\\textstyle", P_STYLE, 5, 0},
    {"\\scriptstyle", P_STYLE, 3, 0},
    {"\\scriptscriptstyle", P_STYLE, 1, 0},
    {"\\matrix", P_MATRIX, 0, 0},
    {"\\choice", P_CHOICE, 0, 0},
    {"\\cr", P_CR, 0, 0},
};
const int commandTableRows = static_cast<int>(std::size(commandTable));

// Lists the same names as the SYM_OP rows of symbolTable, with mode 2 for the integral signs and 1
// for the others. A new large operator needs a row in both tables, since BigOperatorSizeMode
// answers 0 for a name it does not find here.
const BigOperatorRow bigOperatorTable[] = {
    {"\\sum", 1},      {"\\prod", 1},     {"\\coprod", 1},    {"\\bigcap", 1},   {"\\bigcup", 1},
    {"\\bigodot", 1},  {"\\bigoplus", 1}, {"\\bigotimes", 1}, {"\\bigsqcup", 1}, {"\\biguplus", 1},
    {"\\bigvee", 1},   {"\\bigwedge", 1}, {"\\iiint", 2},     {"\\iint", 2},     {"\\int", 2},
    {"\\oiiint", 2},   {"\\oiint", 2},    {"\\oint", 2},
};
const int bigOperatorTableRows = static_cast<int>(std::size(bigOperatorTable));

// The row number is the delimiter code, so moving a row changes what the name tables below refer
// to. Column 0 is a Unicode code point; columns 1 to 7 are glyph indices of the font for growing
// sizes. Rows 0 to 15 are pairs, with the opening form on the even row and its closing form on the
// next; rows 16 to 19 have no side. The second-form parentheses share their plain character with
// rows 0 and 1 and differ only in the enlarged glyphs.
const int delimiterGlyphs[DELIMITER_CODES][DELIMITER_SIZES] = {
    {0x0028, 2367, 2389, 2411, 2433, 2455, 2477, 2499},        // left parenthesis
    {0x0029, 2368, 2390, 2412, 2434, 2456, 2478, 2500},        // right parenthesis
    {0x0028, 2369, 2391, 2413, 2435, 2457, 2479, 2501},        // left parenthesis, second form
    {0x0029, 2370, 2392, 2414, 2436, 2458, 2480, 2502},        // right parenthesis, second form
    {0x007B, 2371, 2393, 2415, 2437, 2459, 2481, 2515},        // left brace
    {0x007D, 2372, 2394, 2416, 2438, 2460, 2482, 2516},        // right brace
    {0x005B, 2373, 2395, 2417, 2439, 2461, 2483, 2525},        // left bracket
    {0x005D, 2374, 2396, 2418, 2440, 2462, 2484, 2526},        // right bracket
    {0x2308, 2375, 2397, 2419, 2441, 2463, 2485, 2533},        // left ceiling
    {0x2309, 2376, 2398, 2420, 2442, 2464, 2486, 2534},        // right ceiling
    {0x230A, 2377, 2399, 2421, 2443, 2465, 2487, 2535},        // left floor
    {0x230B, 2378, 2400, 2422, 2444, 2466, 2488, 2536},        // right floor
    {0x27E8, 2583, 2587, 2591, 2595, 2599, 2603, 2607},        // left angle
    {0x27E9, 2584, 2588, 2592, 2596, 2600, 2604, 2608},        // right angle
    {0x27EA, 2585, 2589, 2593, 2597, 2601, 2605, 2609},        // left double angle
    {0x27EB, 2586, 2590, 2594, 2598, 2602, 2606, 2610},        // right double angle
    {0x2044, 2672, 2679, 2686, 2693, 2700, 2707, 2714},        // slash
    {kReverseSlash, 2673, 2680, 2687, 2694, 2701, 2708, 2715}, // reverse slash
    {0x007C, 2677, 2684, 2691, 2698, 2705, 2712, 2719},        // vertical bar
    {0x2016, 2678, 2685, 2692, 2699, 2706, 2713, 2720},        // double vertical bar
};

// Each entry must begin with a backslash: the renderer uses the whole string as the macro name and
// drops the first character to get the word it prints.
const char* const operatorNames[] = {"\\max", "\\min", "\\ln", "\\log", "\\sin", "\\cos", "\\tan"};
const int operatorNameCount = static_cast<int>(std::size(operatorNames));

// Gives the character or glyph for a delimiter code at a size, or -1 when either number is outside
// the table. The check comes first because both are used directly as array indices.
int DelimiterGlyph(int delimiter, int size)
{
    if (delimiter < 0 || delimiter >= DELIMITER_CODES || size < 0 || size >= DELIMITER_SIZES)
        return -1;
    const int code = delimiterGlyphs[delimiter][size];
    // The two kinds of number overlap in value, so the flag marks a glyph index. The left brace,
    // code 4, gives plain 0x7B at size 0 and 2393 + GLYPH_INDEX_FLAG at size 2.
    return size == 0 ? code : code + GLYPH_INDEX_FLAG;
}

namespace {

// Pairs a delimiter as written in a text with its row in delimiterGlyphs, or with NULL_DELIMITER
// for ".".
struct DelimiterName {
    const char* name;
    int code;
};

// Names accepted on the opening side. Two spellings may lead to one code, as "[" and "\lbrack"
// both give 6. The bars 18 and 19 look the same on both sides, so they stand in the closing list
// too.
const DelimiterName kOpenNames[] = {
    {"(", 0},       {"\\lnparen", 2}, {"\\{", 4},     {"\\lbrace", 4}, {"[", 6},     {"\\lbrack", 6},
    {"\\lceil", 8}, {"\\lfloor", 10}, {"\\langle", 12}, {"\\lAngle", 14}, {"\\vert", 18}, {"|", 18},
    {"\\Vert", 19}, {".", NULL_DELIMITER},
};
// For the paired shapes the closing code is the opening code plus one: "\lceil" is 8 and "\rceil"
// is 9. Keep that step when adding a pair, to match the row order of delimiterGlyphs.
const DelimiterName kCloseNames[] = {
    {")", 1},       {"\\rnparen", 3}, {"\\}", 5},     {"\\rbrace", 5}, {"]", 7},     {"\\rbrack", 7},
    {"\\rceil", 9}, {"\\rfloor", 11}, {"\\rangle", 13}, {"\\rAngle", 15}, {"\\vert", 18}, {"|", 18},
    {"\\Vert", 19}, {".", NULL_DELIMITER},
};
// Names accepted between two sides. The slashes, 16 and 17, are found only in this list, and "."
// is not accepted here.
const DelimiterName kMiddleNames[] = {
    {"/", 16}, {"\\slash", 16}, {"\\rslash", 17}, {"\\vert", 18}, {"|", 18}, {"\\Vert", 19},
};

// Returns the code of the first entry whose name matches exactly. Case counts: "\langle" is 12 but
// "\lAngle" is 14. Taking the array by reference lets the compiler deduce N, so the loop covers
// the whole list without a count or an end marker.
template <std::size_t N>
int FindDelimiter(const DelimiterName (&names)[N], const String& name)
{
    for (const DelimiterName& entry : names) {
        if (std::strcmp(entry.name, name.CStr()) == 0)
            return entry.code;
    }
    // Code 0 is a real delimiter, the left parenthesis, so a failed search cannot be reported as
    // 0.
    return -1;
}

} // namespace

// The side is part of the question: "(" is 0 here but -1 as a closing or middle delimiter, while
// "|" is 18 in all three.
int OpenDelimiterCode(const String& name) { return FindDelimiter(kOpenNames, name); }
int CloseDelimiterCode(const String& name) { return FindDelimiter(kCloseNames, name); }
int MiddleDelimiterCode(const String& name) { return FindDelimiter(kMiddleNames, name); }

// Gives the size mode of a large operator, and also serves as the test for being one: "\sum" gives
// 1, "\int" gives 2, and a name without a row, such as "\alpha", gives 0. No row may therefore use
// mode 0, as it would look like a missing name.
int BigOperatorSizeMode(const String& name)
{
    for (const BigOperatorRow& row : bigOperatorTable) {
        if (std::strcmp(row.name, name.CStr()) == 0)
            return row.sizeMode;
    }
    return 0;
}

// Answers by exclusion and does not check that the name is an operator at all: "\sum" gives true,
// but so does "\alpha". The result has a meaning only for a name already known to be a large
// operator, for example through a nonzero BigOperatorSizeMode.
bool BigOperatorTakesLimits(const String& name)
{
    return name != "\\int" && name != "\\iint" && name != "\\iiint";
}
