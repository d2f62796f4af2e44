#pragma once
#include "base/Dict.h"
#include "base/String.h"
#include "gui/plots/mathtext/MathItem.h"
#include "gui/plots/mathtext/MathToken.h"

#include <iosfwd>
#include <memory>

class MathRenderer;

/// Reads a math text byte by byte into an item tree. Bad input is reported on
/// the standard error stream, one line per message, and never stops the parse:
/// the caller always gets a tree of what could be read.
class MathParser {
public:
    /// How the last list ended.
    enum ListEnd { END_NONE = 0, END_RCURL = 1, END_ALIGN = 2, END_CR = 3, END_RIGHT = 4, END_EOS = 6 };

    /// A parser whose escapes look first at the renderer's macros.
    explicit MathParser(const MathRenderer* renderer);

    /// Parses a whole text. `style` comes in as the default style and is set
    /// to 5 (text style) for a text that begins with a single "$".
    std::unique_ptr<ListField> Parse(const ZTools::String& text, int& style);

    /// Lists nest at most this deep; a deeper text is cut there, as at its end.
    static constexpr int MaxDepth = 200;
    /// Macro expansions allowed in one text, so that a macro defined through
    /// itself cannot grow the text without end.
    static constexpr int MaxExpansions = 1000;

private:
    enum LexToken {
        NONE,
        LETTER,
        OCHAR,
        ESCAPED,
        LCURL,
        RCURL,
        USCORE,
        CARROT,
        ALIGN,
        PARAM,
        DOLLAR,
        UCODE,
        L_EOS,
        L_ERROR
    };
    struct Symbol {
        int code = 0;
        int symbolClass = 0;
    };
    struct Command {
        int kind = P_ERROR;
        int value = 0;
        int value2 = 0;
    };

    int NextChar();
    void ReadEscape();
    int DecodeUtf8(int lead);
    LexToken Lex();
    MathToken NextToken(int font);
    MathToken SymbolToken(const Symbol& symbol, int font) const;
    bool ExpandMacro();
    std::unique_ptr<MathItemList> ParseList(int font, std::unique_ptr<MathItem> first = nullptr);
    std::unique_ptr<MathField> ParseField(int font);
    void AppendSymbol(MathItemList& list, const MathToken& token);
    void ParseLeftRight(MathItemList& list, int font);
    void ParseOver(std::unique_ptr<MathItemList>& list, int font);
    void AppendBig(MathItemList& list, const MathToken& token, int font);
    bool ParseGrid(MathItemList& list, std::unique_ptr<GridItem> grid, int font);
    int OpenDelimiter(const ZTools::String& text);
    int CloseDelimiter(const ZTools::String& text);
    int MiddleDelimiter(const ZTools::String& text);
    void ShowPosition(std::ostream& out) const;
    void Stop();

    const MathRenderer* renderer;
    int pos = -1;
    bool charPushedBack = false;
    bool tokenPushedBack = false;
    LexToken lastKind = NONE;
    ZTools::String escape;
    int ucode = 0;
    ZTools::String text;
    int length = 0;
    int listEnd = END_NONE;
    int depth = 0;
    int expansions = 0;
    bool stopped = false;
    ZTools::Dict<ZTools::String, Symbol> symbols;
    ZTools::Dict<ZTools::String, Command> commands;
};
