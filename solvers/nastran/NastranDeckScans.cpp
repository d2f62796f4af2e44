#include "solvers/nastran/NastranDeckScans.h"
#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/NastranFileStack.h"

#include <cstring>

namespace ZTools {

namespace {

bool HoldsQuoteOrLineBreak(const String& text)
{
    return std::strpbrk(text.CStr(), "\"\r\n") != nullptr;
}

} // namespace

void ComposeNastranCommand(const String& globalModelFile, const String& deckFile, NastranOutOptions& options)
{
    options.command = "";
    if (deckFile.IsEmpty())
        return;
    const String deck = options.include_path ? deckFile : deckFile.PathFileName();
    const String global = options.include_path ? globalModelFile : globalModelFile.PathFileName();
    const String base = deck.PathWithoutExtension();
    // The file names go between double quotes on one line: a name that
    // holds a quote or a line break would end it early or split it.
    if (HoldsQuoteOrLineBreak(base) || std::strpbrk(options.executable.CStr(), "\r\n")) {
        Logger::Instance().Warning(
            TextCatalog::Instance().TranslateC("File name %s holds a quote or a line break: no command line"),
            HoldsQuoteOrLineBreak(base) ? base.CStr() : options.executable.CStr());
        return;
    }
    String line = options.executable.CStr()[0] == '"' ? options.executable : "\"" + options.executable + "\"";
    if (globalModelFile.PathFileName().IsEmpty()) {
        line += " \"" + base + ".bdf\" ";
    } else {
        const String extension = global.PathExtension().Lower();
        if (extension == "bdf" || extension == "nas" || extension == "dat") {
            line += " \"" + base + "_full.bdf\" ";
        } else {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Global model file name: %s invalid file"),
                                       globalModelFile.CStr());
        }
    }
    options.command = line;
}

namespace {

// The grid ids of a line of an element card: its integer fields, leaving out
// the card name or continuation marker in the first columns and, in fixed
// format, a marker from column 73 on. Fields are separated by blanks, tabs
// and commas.
int GridCount(const char* line, bool firstLine)
{
    const bool freeField = std::strchr(line, ',') != nullptr;
    int count = 0;
    const int length = static_cast<int>(std::strlen(line));
    bool first = true;
    for (int p = 0; p < length;) {
        while (p < length && (line[p] == ' ' || line[p] == '\t' || line[p] == ','))
            ++p;
        if (p >= length)
            break;
        const int start = p;
        while (p < length && line[p] != ' ' && line[p] != '\t' && line[p] != ',')
            ++p;
        const bool leading = first && start == 0;
        first = false;
        if (leading || (!freeField && start >= 72))
            continue;
        int value = 0;
        if (ParseNastranInt(String(line + start, p - start), value))
            ++count;
    }
    // The first line's element and property ids are no grids.
    return firstLine ? count - 2 : count;
}

bool IsContinuation(const char* line)
{
    return line[0] == ' ' || line[0] == '\t' || line[0] == '+' || line[0] == '*' || line[0] == ',';
}

} // namespace

bool DeckHasQuadraticSolids(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
    if (!stream)
        return false;
    FileIterator lines(stream);
    bool pending = false;
    for (;;) {
        if (!pending)
            lines.Next();
        pending = false;
        if (!lines.More())
            return false;
        if (lines.Line()[0] == '$')
            continue;
        // The first word up to a blank, tab or comma, upper-cased.
        const char* text = lines.Line();
        const int end = static_cast<int>(std::strcspn(text, " \t,"));
        const String name = String(text, end).Upper();
        if (name.StartsWith("CTETRA")) {
            if (GridCount(text, true) > 4)
                return true;
        } else if (name.StartsWith("CHEXA") || name.StartsWith("CPENTA")) {
            lines.Next();
            if (!lines.More())
                return false;
            if (!IsContinuation(lines.Line())) {
                // The element ended on its first line: this line is the next card.
                pending = true;
                continue;
            }
            if (GridCount(lines.Line(), false) > 2)
                return true;
        }
    }
}

void ListDeckSets(const String& deckFile, List<String>& names)
{
    NastranFileStack deck;
    deck.Open(deckFile);
    deck.SwitchToBulk();
    deck.Start();
    String name;
    String comment;
    while (!deck.AtEnd()) {
        NastranFileIterator& top = deck.Top();
        top.CardName(name);
        top.LastComment(comment);
        const List<String>& fields = top.Fields(-1);
        if (name == "SET1" && fields.Count() > 0) {
            if (comment.StartsWith("$ Set:"))
                names.Append(SetNameOfComment(comment));
            else
                names.Append("set_" + fields[0]);
        }
        deck.Advance();
    }
}

} // namespace ZTools
