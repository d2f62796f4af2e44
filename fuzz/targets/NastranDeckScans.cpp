#include "fuzz/FuzzTarget.h"

#include "solvers/nastran/NastranDeckScans.h"
#include "solvers/nastran/NastranFileStack.h"

#include <sstream>

// The two scans of a NASTRAN deck that need no translation: whether it holds
// quadratic solids (the deck on a stream) and the names of its SET1 sets (the
// deck as a file, includes followed).
ZORVA_FUZZ_TARGET(NastranDeckScans)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream stream(text);
    ZTools::DeckHasQuadraticSolids(stream);

    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".bdf");
    ZTools::List<ZTools::String> names;
    try {
        ZTools::ListDeckSets(path.c_str(), names);
    } catch (const ZTools::NastranFileStack::FileOpenError&) {
    }
    return 0;
}
