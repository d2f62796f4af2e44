#pragma once
#include "base/List.h"
#include "base/String.h"

#include <ostream>

// The value forms of the command blocks in the playback log: lists in
// brackets joined by ",", bools as 1 or 0.

inline void PrintValue(std::ostream& out, const ZTools::String& value) { out << value.CStr(); }
inline void PrintValue(std::ostream& out, bool value) { out << (value ? 1 : 0); }
inline void PrintValue(std::ostream& out, int value) { out << value; }
inline void PrintValue(std::ostream& out, double value) { out << value; }

template <class T>
void PrintValue(std::ostream& out, const ZTools::List<T>& values)
{
    out << '[';
    for (int i = 0; i < values.Count(); ++i) {
        if (i > 0)
            out << ',';
        PrintValue(out, values[i]);
    }
    out << ']';
}

/// One line of a group's block: the label (blanks, name and column) and the value.
template <class T>
void PrintLine(std::ostream& out, const char* label, const T& value)
{
    out << label;
    PrintValue(out, value);
    out << '\n';
}
