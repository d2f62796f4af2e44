#pragma once
#include <ostream>

/// The indent of a dump line: four spaces per level.
inline void DumpIndent(std::ostream& out, int level)
{
    for (int i = 0; i < level; ++i)
        out << "    ";
}
