/*
 * Turns the bytes of a formula into a tree of math lists by recursive descent. Parse resets the
 * state and calls ParseList, which takes tokens from NextToken and comes back to itself through
 * its helpers for groups, fields, fractions and grids. NextToken sits on Lex, which reads bytes
 * through NextChar, and macro expansions are spliced into the text being read. The calls share the
 * position, one pushback flag for bytes and one for tokens, and listEnd, which says why the latest
 * ParseList stopped and has to be read before another call. Errors are reported to standard error,
 * and parsing goes on with a substitute or ends through Stop.
 */
#include "gui/plots/mathtext/MathParser.h"

#include "gui/plots/mathtext/MathRenderer.h"
#include "gui/plots/mathtext/MathTables.h"

#include <iostream>
#include <string>
#include <utility>

using ZTools::String;

namespace {

// ASCII only, whatever the locale, so the 0 that marks the end of the text and the bytes of UTF-8
// sequences never count as letters.
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsGreek(int code) { return (code >= 0x0391 && code <= 0x03A9) || (code >= 0x03B1 && code <= 0x03F5); }

/// The token class of a symbol-table class.
int TokenClass(int symbolClass)
{
    // Classes without a case pass through unchanged, so their numbers must mean the same among the
    // TOKEN_ values that AppendSymbol tests.
    switch (symbolClass) {
    case SYM_OPEN: return TOKEN_OPEN;
    case SYM_CLOSE: return TOKEN_CLOSE;
    case SYM_FENCE: return TOKEN_MIDDLE;
    case SYM_PUNCT: return TOKEN_PUNCT;
    default: return symbolClass;
    }
}

/// Keeps the nesting depth of the lists being parsed.
class DepthGuard {
public:
    // Holds a reference to the parser's counter, so the destructor restores the depth on whichever
    // return ParseList takes. Copying is deleted because a copy would count down a second time.
    explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& depth;
};

} // namespace

// Loads both tables into maps once, so one parser can serve many Parse calls. The renderer is not
// owned and may be null, in which case no macro is expanded.
MathParser::MathParser(const MathRenderer* renderer) : renderer(renderer)
{
    for (int i = 0; i < symbolTableRows; ++i)
        symbols.Set(String(symbolTable[i].name), Symbol{symbolTable[i].code, symbolTable[i].symbolClass});
    for (int i = 0; i < commandTableRows; ++i) {
        const CommandRow& row = commandTable[i];
        commands.Set(String(row.name), Command{row.kind, row.value, row.value2});
    }
}

std::unique_ptr<ListField> MathParser::Parse(const String& input, int& style)
{
    text = input;
    length = text.Length();
    // NextChar steps forward before it reads, so starting at -1 makes the first byte read index 0.
    pos = -1;
    charPushedBack = false;
    tokenPushedBack = false;
    lastKind = NONE;
    escape = String();
    listEnd = END_NONE;
    depth = 0;
    expansions = 0;
    stopped = false;

    // One leading dollar sets style 5. Two, or none, leave the caller's style as it was, so the
    // caller must give it a value first. The token that turned out not to be a dollar is pushed
    // back and read again by ParseList.
    if (Lex() != DOLLAR) {
        tokenPushedBack = true;
    } else if (Lex() != DOLLAR) {
        style = 5;
        tokenPushedBack = true;
    }
    return std::make_unique<ListField>(ParseList(7));
}

int MathParser::NextChar()
{
    if (stopped)
        return 0;
    // A pushed-back byte is read again by leaving the position where it is. At the end the
    // position stays at length, so further calls keep returning 0.
    if (charPushedBack)
        charPushedBack = false;
    else if (pos < length)
        ++pos;
    if (pos >= 0 && pos < length)
        return static_cast<unsigned char>(text.CStr()[pos]);
    return 0;
}

void MathParser::ReadEscape()
{
    std::string word = "\\";
    int c = NextChar();
    // These escapes are complete after one character, so nothing is pushed back; ExpandMacro tells
    // the two cases apart by that flag.
    if (c == ' ' || c == '!' || c == ',' || c == ';' || c == '>' || c == '{' || c == '}') {
        word += static_cast<char>(c);
        escape = String(word.c_str());
        return;
    }
    while (IsLetter(c)) {
        word += static_cast<char>(c);
        c = NextChar();
    }
    // The byte that ended the word starts the next token.
    charPushedBack = true;
    escape = String(word.c_str());
}

// Takes the lead byte's payload bits and adds six bits from each byte that follows. For 0xC3 0xA9
// that is 3 << 6 | 0x29 = 0xE9. A byte that cannot lead a sequence is reported and gives code 0.
int MathParser::DecodeUtf8(int lead)
{
    if ((lead & 0xE0) == 0xC0) {
        const int c1 = NextChar();
        return (lead & 0x1F) << 6 | (c1 & 0x3F);
    }
    if ((lead & 0xF0) == 0xE0) {
        const int c1 = NextChar();
        const int c2 = NextChar();
        return (lead & 0x0F) << 12 | (c1 & 0x3F) << 6 | (c2 & 0x3F);
    }
    if ((lead & 0xF8) == 0xF0) {
        const int c1 = NextChar();
        const int c2 = NextChar();
        const int c3 = NextChar();
        return (lead & 0x07) << 18 | (c1 & 0x3F) << 12 | (c2 & 0x3F) << 6 | (c3 & 0x3F);
    }
    std::cerr << "unrecongnized UTF-8 string\n";
    return 0;
}

MathParser::LexToken MathParser::Lex()
{
    // Only the kind has to be returned, because escape and ucode still hold the values of the
    // pushed-back token.
    if (tokenPushedBack) {
        tokenPushedBack = false;
        return lastKind;
    }
    escape = String();
    int c = NextChar();
    // Blanks only separate tokens. A visible space has to come from an escape such as a backslash
    // followed by a blank.
    while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        c = NextChar();

    LexToken kind;
    switch (c) {
    case 0: kind = L_EOS; break;
    case '#': kind = PARAM; break;
    case '$': kind = DOLLAR; break;
    case '&': kind = ALIGN; break;
    case '^': kind = CARROT; break;
    case '_': kind = USCORE; break;
    case '{': kind = LCURL; break;
    case '}': kind = RCURL; break;
    case '\\':
        ReadEscape();
        kind = ESCAPED;
        break;
    default:
        // For a multi-byte character this holds just the lead byte; the decoded character is in
        // ucode.
        escape = String(static_cast<char>(c));
        if (IsLetter(c)) {
            kind = LETTER;
        } else if (c >= 0x80) {
            ucode = DecodeUtf8(c);
            kind = UCODE;
        } else {
            kind = OCHAR;
        }
        break;
    }
    lastKind = kind;
    return kind;
}

bool MathParser::ExpandMacro()
{
    const String* expansion = renderer ? renderer->FindMacro(escape) : nullptr;
    if (!expansion)
        return false;
    // The count covers the whole Parse call, so a macro that expands to itself ends here.
    // Returning true makes NextToken call Lex again, which finds the end of the text after Stop.
    if (++expansions > MaxExpansions) {
        std::cerr << "too many macro expansions: " << escape << "\n";
        Stop();
        return true;
    }
    // The expansion goes where the next byte would be read (the pushed-back
    // byte that ended the word), so that it is read next.
    int at = charPushedBack ? pos : pos + 1;
    if (at < 0)
        at = 0;
    if (at > length)
        at = length;
    // The macro's name stays in the text, before the insertion point. For "\R+1" with \R standing
    // for x, the pushed-back plus is at 2, the text becomes "\Rx+1" and reading resumes at the x.
    text = text.Substring(0, at) + *expansion + text.Substring(at);
    length = text.Length();
    pos = at;
    // With the flag set, the next read returns the byte at pos itself; without it the first byte
    // of the expansion would be skipped.
    charPushedBack = true;
    return true;
}

MathToken MathParser::SymbolToken(const Symbol& symbol, int font) const
{
    MathToken token;
    token.text = escape;
    // The code goes where ParseList will look for it: a space's code into value, as the amount of
    // a KernItem, and an accent's into code.
    if (symbol.symbolClass == SYM_SPACE) {
        token.kind = P_SPACE;
        token.value = symbol.code;
    } else if (symbol.symbolClass == SYM_ACCENT) {
        token.kind = P_ACCENT;
        token.code = symbol.code;
    } else {
        token.kind = P_SYMBOL;
        token.cls = TokenClass(symbol.symbolClass);
        token.font = font;
        token.code = symbol.code;
    }
    return token;
}

MathToken MathParser::NextToken(int font)
{
    LexToken kind = Lex();
    // A loop, since an expansion may begin with another macro. Macros are looked up before symbols
    // and commands, so one with the same name takes precedence.
    while (kind == ESCAPED && ExpandMacro())
        kind = Lex();

    MathToken token;
    token.text = escape;
    switch (kind) {
    case LETTER:
        token.kind = P_SYMBOL;
        token.cls = TOKEN_ORD;
        // Font 7 is the starting font, and letters read under it are given 0x20; another font is
        // used as it stands.
        token.font = font == 7 ? 0x20 : font;
        token.code = static_cast<unsigned char>(escape.CStr()[0]);
        return token;
    case OCHAR: {
        const int c = static_cast<unsigned char>(escape.CStr()[0]);
        // Digits use font 0 whatever the current font, and an apostrophe becomes the prime
        // character U+2032 from font 6.
        if ((c >= '0' && c <= '9') || c == '\'') {
            token.kind = P_SYMBOL;
            token.cls = TOKEN_ORD;
            token.font = c == '\'' ? 6 : 0;
            token.code = c == '\'' ? 0x2032 : c;
            return token;
        }
        if (const Symbol* symbol = symbols.Find(escape))
            return SymbolToken(*symbol, 6);
        std::cerr << "unrecognized char: (" << escape << ")\n";
        ShowPosition(std::cerr);
        token.kind = P_ERROR;
        return token;
    }
    case ESCAPED:
        if (const Symbol* symbol = symbols.Find(escape)) {
            const bool italic = symbol->symbolClass == SYM_ORD && IsGreek(symbol->code);
            // Keeps only the 0x30 flag bits of the current font and puts the symbol in font 6.
            // Ordinary Greek symbols also get 0x20: font 7 gives 0x26, and 0x10 gives 0x36.
            return SymbolToken(*symbol, (font & 0x30) | (italic ? 0x26 : 6));
        }
        if (const Command* command = commands.Find(escape)) {
            token.kind = command->kind;
            if (command->kind == P_FONT || command->kind == P_FONTFLAG)
                token.font = command->value;
            else if (command->kind == P_STYLE)
                token.style = command->value;
            token.value = command->value;
            token.value2 = command->value2;
            return token;
        }
        std::cerr << "unhandled escape: " << escape << "\n";
        token.kind = P_ERROR;
        return token;
    case LCURL: token.kind = P_LCURL; return token;
    case RCURL: token.kind = P_RCURL; return token;
    case USCORE: token.kind = P_SUB; return token;
    case CARROT: token.kind = P_SUPER; return token;
    case ALIGN: token.kind = P_ALIGN; return token;
    case UCODE:
        token.kind = P_SYMBOL;
        token.cls = TOKEN_ORD;
        token.font = 6;
        token.code = ucode;
        return token;
    // A closing dollar ends a list just as the end of the text does.
    case DOLLAR:
    case L_EOS: token.kind = P_EOS; return token;
    default: token.kind = P_ERROR; return token;
    }
}

std::unique_ptr<MathItemList> MathParser::ParseList(int font, std::unique_ptr<MathItem> first)
{
    // After Stop the tokens read as the end of the text, so this list and those around it return
    // without recursing further. The stopped test keeps the message from being repeated.
    if (depth >= MaxDepth && !stopped) {
        std::cerr << "math text nested too deeply\n";
        Stop();
    }
    const DepthGuard guard(depth);
    auto list = std::make_unique<MathItemList>();
    if (first)
        list->Append(std::move(first));
    listEnd = END_NONE;

    for (;;) {
        const MathToken token = NextToken(font);
        switch (token.kind) {
        case P_SYMBOL: AppendSymbol(*list, token); break;
        // The font is this call's own copy, so a change lasts until the list ends and the
        // enclosing list keeps its font.
        case P_FONT: font = token.font; break;
        case P_FONTFLAG: font |= token.font; break;
        case P_DELIM:
            // \right closes the list with a boundary item as its last entry; other tokens of this
            // kind open a nested \left group.
            if (token.text == "\\right") {
                const MathToken delimiter = NextToken(font);
                list->Append(std::make_unique<BoundaryItem>(CloseDelimiter(delimiter.text), delimiter.text));
                listEnd = END_RIGHT;
                return list;
            }
            ParseLeftRight(*list, font);
            break;
        case P_RADICAL:
        case P_OVERLINE:
        case P_UNDERLINE:
        case P_ACCENT: {
            std::unique_ptr<MathItem> item;
            if (token.kind == P_RADICAL)
                item = std::make_unique<RadicalItem>();
            else if (token.kind == P_OVERLINE)
                item = std::make_unique<OverItem>();
            else if (token.kind == P_UNDERLINE)
                item = std::make_unique<UnderItem>();
            else
                item = std::make_unique<AccentItem>(token.code, token.text);
            item->nucleus = ParseField(font);
            list->Append(std::move(item));
            break;
        }
        case P_LCURL: {
            auto group = ParseList(font);
            // A single item is taken out of its braces and keeps its class, so "{+}" still gives a
            // BinItem. An empty group or a longer one becomes an InnerItem.
            if (group->Count() == 1) {
                list->Append(std::move(group->items[0]));
            } else {
                auto inner = std::make_unique<InnerItem>();
                inner->nucleus = std::make_unique<ListField>(std::move(group));
                list->Append(std::move(inner));
            }
            break;
        }
        case P_RCURL: listEnd = END_RCURL; return list;
        case P_ALIGN: listEnd = END_ALIGN; return list;
        case P_CR: listEnd = END_CR; return list;
        case P_EOS: listEnd = END_EOS; return list;
        case P_SUB:
        case P_SUPER: {
            // Scripts belong to the item at the cursor. With none there, as in "^2" at the start,
            // or one that refuses scripts, an empty carrier is added to hold them.
            if (list->Count() == 0 || !list->AtCursor().AcceptsScripts()) {
                auto carrier = std::make_unique<NullItem>();
                carrier->nucleus = std::make_unique<BoxField>();
                list->Append(std::move(carrier));
            }
            auto field = ParseField(font);
            MathItem& item = list->AtCursor();
            (token.kind == P_SUB ? item.sub : item.sup) = std::move(field);
            break;
        }
        case P_SPACE: list->Append(std::make_unique<KernItem>(token.value)); break;
        case P_STYLE: list->Append(std::make_unique<StyleItem>(token.style)); break;
        case P_FRAC:
            // With value 2 the two arguments follow the command, and the numerator must be parsed
            // first to match the text. Otherwise the command stands between its parts, and
            // ParseOver takes the list so far as the numerator.
            if (token.value == 2) {
                auto numerator = std::make_unique<MathItemList>();
                numerator->Append(std::make_unique<InnerItem>());
                numerator->AtCursor().nucleus = ParseField(font);
                auto denominator = std::make_unique<MathItemList>();
                denominator->Append(std::make_unique<InnerItem>());
                denominator->AtCursor().nucleus = ParseField(font);
                list->Append(std::make_unique<FractionItem>(std::move(numerator), std::move(denominator)));
                break;
            }
            ParseOver(list, font);
            // ParseOver has read the denominator up to the end of this list, so there is nothing
            // left to collect; listEnd already carries the reason for the caller.
            return list;
        case P_BIGL:
        case P_BIGR:
        case P_BIGM: AppendBig(*list, token, font); break;
        case P_MATRIX:
        case P_CHOICE: {
            std::unique_ptr<GridItem> grid;
            if (token.kind == P_MATRIX)
                grid = std::make_unique<MatrixItem>();
            else
                grid = std::make_unique<ChoiceItem>();
            if (!ParseGrid(*list, std::move(grid), font))
                return list;
            break;
        }
        // The offending token is dropped and the loop goes on with the next one.
        default: std::cerr << "parsing error\n"; break;
        }
    }
}

// Takes one symbol or one braced group, so "x^23" raises only the 2. Anything else is consumed and
// yields a plain MathField, which makes no box.
std::unique_ptr<MathField> MathParser::ParseField(int font)
{
    const MathToken token = NextToken(font);
    if (token.kind == P_SYMBOL)
        return std::make_unique<SymbolField>(token.font, token.code, token.text);
    if (token.kind == P_LCURL)
        return std::make_unique<ListField>(ParseList(font));
    std::cerr << "ParseField error:\n";
    return std::make_unique<MathField>();
}

void MathParser::AppendSymbol(MathItemList& list, const MathToken& token)
{
    std::unique_ptr<MathItem> item;
    // The class picks the item type, and with it the spacing and neighbour rules used in layout;
    // the nucleus is the same symbol field in each case.
    switch (token.cls) {
    case TOKEN_BIN: item = std::make_unique<BinItem>(); break;
    case TOKEN_REL: item = std::make_unique<RelItem>(); break;
    case TOKEN_OP:
        item = std::make_unique<OpItem>(BigOperatorSizeMode(token.text), BigOperatorTakesLimits(token.text));
        break;
    case TOKEN_PUNCT: item = std::make_unique<PunctItem>(); break;
    // Size 0 marks a delimiter written without a size command; AppendBig passes the command's
    // value instead.
    case TOKEN_OPEN: item = std::make_unique<OpenItem>(OpenDelimiter(token.text), 0, token.text); break;
    case TOKEN_CLOSE: item = std::make_unique<CloseItem>(CloseDelimiter(token.text), 0, token.text); break;
    case TOKEN_MIDDLE: item = std::make_unique<MidItem>(MiddleDelimiter(token.text), 0, token.text); break;
    default: item = std::make_unique<OrdItem>(); break;
    }
    item->nucleus = std::make_unique<SymbolField>(token.font, token.code, token.text);
    list.Append(std::move(item));
}

void MathParser::ParseLeftRight(MathItemList& list, int font)
{
    const MathToken delimiter = NextToken(font);
    auto boundary = std::make_unique<BoundaryItem>(OpenDelimiter(delimiter.text), delimiter.text);
    auto inner = std::make_unique<InnerItem>();
    // The left boundary goes in as the first item, where ParseOver and ListField::MakeBox look for
    // it. For "\left( x \right)" the inner list is boundary, x, boundary.
    inner->nucleus = std::make_unique<ListField>(ParseList(font, std::move(boundary)));
    list.Append(std::move(inner));
}

void MathParser::ParseOver(std::unique_ptr<MathItemList>& list, int font)
{
    auto rebuilt = std::make_unique<MathItemList>();
    if (list->Count() > 0 && list->items[0]->kind == ITEM_BDRY) {
        // Inside "\left" … "\right" the delimiters stay outside the fraction.
        std::unique_ptr<MathItem> left = std::move(list->items[0]);
        auto numerator = std::make_unique<MathItemList>();
        // Starts at 1 because item 0, the left boundary, has been moved out.
        for (int i = 1; i < list->Count(); ++i)
            numerator->Append(std::move(list->items[i]));
        auto denominator = ParseList(font);
        std::unique_ptr<MathItem> right;
        // Index -1 addresses the last item. The denominator was read up to \right, so the closing
        // boundary ended up in it and has to be taken out: "\left( a \over b \right)" becomes
        // boundary, fraction, boundary.
        if (denominator->Count() > 0 && denominator->items[-1]->kind == ITEM_BDRY) {
            right = std::move(denominator->items[-1]);
            denominator->items.RemoveLast();
            listEnd = END_RIGHT;
        } else {
            std::cerr << "missing \\right\n";
            // A null delimiter stands in, so the rebuilt list still has its closing boundary.
            right = std::make_unique<BoundaryItem>(NULL_DELIMITER, String("."));
        }
        rebuilt->Append(std::move(left));
        rebuilt->Append(std::make_unique<FractionItem>(std::move(numerator), std::move(denominator)));
        rebuilt->Append(std::move(right));
    } else {
        auto denominator = ParseList(font);
        // The whole list so far moves into the fraction as its numerator, leaving the caller's
        // pointer empty until it is replaced below.
        rebuilt->Append(std::make_unique<FractionItem>(std::move(list), std::move(denominator)));
    }
    list = std::move(rebuilt);
}

void MathParser::AppendBig(MathItemList& list, const MathToken& token, int font)
{
    // Only the text of the next token matters here; the delimiter lookup decides whether it names
    // a delimiter.
    const MathToken delimiter = NextToken(font);
    if (token.kind == P_BIGL)
        list.Append(std::make_unique<OpenItem>(OpenDelimiter(delimiter.text), token.value, delimiter.text));
    else if (token.kind == P_BIGR)
        list.Append(std::make_unique<CloseItem>(CloseDelimiter(delimiter.text), token.value, delimiter.text));
    else
        list.Append(std::make_unique<MidItem>(MiddleDelimiter(delimiter.text), token.value, delimiter.text));
}

// Reads cells until the closing brace. For "{a & b \cr}" the first list ends at the ampersand and
// the second at \cr, which also ends the row; the third is empty and ends at the brace. False
// means that no opening brace followed, and ParseList then returns what it has.
bool MathParser::ParseGrid(MathItemList& list, std::unique_ptr<GridItem> grid, int font)
{
    if (NextToken(font).kind != P_LCURL) {
        std::cerr << "matrix syntax error\n";
        return false;
    }
    for (;;) {
        auto cell = ParseList(font);
        if (listEnd == END_RCURL)
            break;
        grid->AddCell(std::move(cell));
        if (listEnd == END_CR)
            grid->EndRow();
        // A grid whose closing brace never comes ends with the text.
        if (listEnd == END_EOS)
            break;
    }
    list.Append(std::move(grid));
    return true;
}

// An unknown name is reported but its negative code is still returned, and SizeBoundary treats
// that like the null delimiter.
int MathParser::OpenDelimiter(const String& name)
{
    const int code = OpenDelimiterCode(name);
    if (code < 0)
        std::cerr << "bad open character: " << name << "\n";
    return code;
}

int MathParser::CloseDelimiter(const String& name)
{
    const int code = CloseDelimiterCode(name);
    if (code < 0)
        std::cerr << "bad close character: " << name << "\n";
    return code;
}

int MathParser::MiddleDelimiter(const String& name)
{
    const int code = MiddleDelimiterCode(name);
    if (code < 0)
        std::cerr << "bad middle character: " << name << "\n";
    return code;
}

void MathParser::ShowPosition(std::ostream& out) const
{
    // Prints the text with its expansions in place, then one dash for each byte before the current
    // one, so position 3 gives "---^". A negative position is raised to 0, since converting it to
    // an unsigned length would give a huge count.
    out << text << "\n" << std::string(static_cast<std::size_t>(pos > 0 ? pos : 0), '-') << "^\n";
}

void MathParser::Stop()
{
    // From here on NextChar returns 0. The token flag must be cleared as well, because Lex would
    // otherwise hand out the old token once more before reporting the end.
    stopped = true;
    charPushedBack = false;
    tokenPushedBack = false;
}
