#pragma once
// The names a connection between the local and the global model is made of:
// how lists of names are ordered, and what a global deck offers.
#include "base/List.h"
#include "base/String.h"

#include <initializer_list>

namespace AnalysisNames {

/// Sorts the names by their bytes (upper case before lower case, a name
/// before the longer names it begins) when there are fewer than 100; a longer
/// list keeps the order it was read in, which is the deck's own grouping.
void SortFewNames(ZTools::List<ZTools::String>& names);

/// Whether the file's extension (after the last dot, any case) is one of the given ones.
bool HasExtension(const ZTools::String& path, std::initializer_list<const char*> extensions);

/// The names a global deck offers to connect, read with the scans the
/// solvers' deck translators provide.
struct GlobalDeckScan {
    ZTools::List<ZTools::String> names;
    /// ABAQUS: the deck's surface-interaction names.
    ZTools::List<ZTools::String> interactions;
    /// ABAQUS: 0 no solid element, 1 linear, 2 quadratic.
    int elementOrder = 0;
    /// ANSYS: a quadratic solid element type is defined.
    bool higherOrder = false;
};

/// Reads an ABAQUS, ANSYS or NASTRAN deck (the solver's code); the file opens (the
/// caller checked). Throws what the scan throws on a malformed deck.
void ScanGlobalDeck(int solver, const ZTools::String& path, GlobalDeckScan& scan);

/// Whether the file opens for reading.
bool FileOpens(const ZTools::String& path);

} // namespace AnalysisNames
