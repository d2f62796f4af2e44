#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/NumberText.h"
#include "base/String.h"
#include "base/TextCatalog.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusFileStack.h"

#include <cstddef>
#include <utility>
#include <vector>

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

/// The id of the model's material of that name, in whatever case it was
/// spelt (ABAQUS names are not case-sensitive: STEEL names the material
/// steel), or null; a material spelt exactly so comes first.
inline const int* MaterialNamed(const FemModel& model, const String& name)
{
    if (const int* id = model.matIds.Find(name))
        return id;
    const String upper = name.Upper();
    for (auto entry : model.materials) {
        if (entry.value.name.Upper() == upper)
            return model.matIds.Find(entry.value.name);
    }
    return nullptr;
}

/// Values of one degree of freedom of a load keyword: node keys and node-set
/// keys kept apart, sets in the order first met; a later value of a key is
/// added to the earlier one (loads of one node and direction in a step add
/// up in the solver).
struct DofTable {
    Dict<int, double> nodes;
    Dict<int, double> sets;
    List<int> setOrder;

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

/// Prescribed values of one degree of freedom in the order the solver
/// applies them, where a later line wins over an earlier one for the nodes
/// they share: runs of node lines (one table each) and node-set lines, in
/// line order. A line replaces what an earlier line gave the same node or
/// set, so what is left are the lines that still decide a node's value, in
/// their order; a node of a set line and a later node line keeps the node
/// line's value, and the other way round.
struct PrescribedRuns {
    struct Run {
        bool isNode = true;
        Dict<int, double> nodes;
        int setId = -1;
        double value = 0.0;
    };
    std::vector<Run> runs;

    void Add(int key, bool isNode, double value)
    {
        bool erased = false;
        for (std::size_t i = 0; i < runs.size();) {
            Run& run = runs[i];
            if (run.isNode && isNode)
                run.nodes.Remove(key);
            const bool gone = run.isNode ? run.nodes.Count() == 0 : !isNode && run.setId == key;
            if (gone) {
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
                erased = true;
            } else {
                ++i;
            }
        }
        // Node runs that became neighbours hold no node twice: one run.
        for (std::size_t i = 1; erased && i < runs.size();) {
            if (runs[i - 1].isNode && runs[i].isNode) {
                for (auto entry : runs[i].nodes)
                    runs[i - 1].nodes.Set(entry.key, entry.value);
                runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (isNode) {
            if (runs.empty() || !runs.back().isNode)
                runs.emplace_back();
            runs.back().nodes.Set(key, value);
            return;
        }
        Run run;
        run.isNode = false;
        run.setId = key;
        run.value = value;
        runs.push_back(std::move(run));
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
