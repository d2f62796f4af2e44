#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/NumberText.h"
#include "base/String.h"
#include "base/TextCatalog.h"
#include "base/Trivex.h"
#include "solvers/abaqus/AbaqusFileStack.h"

namespace ZTools {
namespace AbaqusSupport {

/// A message text through the UI-text catalogue.
inline const char* Translated(const char* text)
{
    return TextCatalog::Instance().TranslateC(text);
}

/// Whether the raw line is a keyword line.
inline bool IsKeywordLine(const char* line)
{
    return line[0] == '*';
}

/// Whether the text begins with a decimal digit (a node or element number).
inline bool StartsWithDigit(const String& text)
{
    return text.CStr()[0] >= '0' && text.CStr()[0] <= '9';
}

/// Whether the text begins as a decimal number does: a digit, or a sign or a
/// point before one ("-1.", "+2", ".5", "-.5").
inline bool StartsWithNumber(const String& text)
{
    const char* c = text.CStr();
    if (*c == '+' || *c == '-')
        ++c;
    if (*c == '.')
        ++c;
    return *c >= '0' && *c <= '9';
}

/// Values of one degree of freedom of a load keyword: node keys and node-set
/// keys kept apart, sets in the order first met.
struct DofTable {
    Dict<int, double> nodes;
    Dict<int, double> sets;
    List<int> setOrder;

    /// Stores the value of a node or a node set (a later value replaces).
    void Add(int key, bool isNode, double value)
    {
        if (isNode) {
            nodes.Set(key, value);
            return;
        }
        if (!sets.Contains(key))
            setOrder.Append(key);
        sets.Set(key, value);
    }

    /// Adds the value to the node's or node set's (loads of one node and
    /// direction in a step add up in the solver).
    void Sum(int key, bool isNode, double value)
    {
        Dict<int, double>& table = isNode ? nodes : sets;
        if (double* present = table.Find(key)) {
            *present += value;
            return;
        }
        if (!isNode)
            setOrder.Append(key);
        table.Set(key, value);
    }
};

/// The point of three fields of the current line from `first` on.
inline Trivex FieldPoint(AbaqusFileStack& input, int first)
{
    return Trivex(LeadingDouble(input.Field(first)), LeadingDouble(input.Field(first + 1)),
                  LeadingDouble(input.Field(first + 2)));
}

} // namespace AbaqusSupport
} // namespace ZTools
