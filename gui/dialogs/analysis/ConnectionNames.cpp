/*
 * Orders names, checks file paths and collects the connectable names of a global deck.
 * ScanGlobalDeck picks the scan by solver code and fills only the parts of GlobalDeckScan which
 * that solver has; the rest keep their defaults.
 */
#include "gui/dialogs/analysis/ConnectionNames.h"

#include "gui/framework/Zorva3DObjectBase.h"
#include "solvers/abaqus/AbaqusSurfToVol.h"
#include "solvers/ansys/AnsysFileIterator.h"
#include "solvers/nastran/NastranDeckScans.h"

#include <cstring>
#include <fstream>

using ZTools::List;
using ZTools::String;

namespace AnalysisNames {

void SortFewNames(List<String>& names)
{
    if (names.Count() >= 100)
        return;
    names.Sort([](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()); });
}

bool HasExtension(const String& path, std::initializer_list<const char*> extensions)
{
    // Only the path is lowered, so the known extensions must be given in lower case: "job.INP"
    // matches "inp" but not "INP".
    const String extension = path.PathExtension().Lower();
    for (const char* known : extensions) {
        if (extension == String(known))
            return true;
    }
    return false;
}

bool FileOpens(const String& path)
{
    std::ifstream file(path.CStr());
    // Nothing is read, so an empty file passes too.
    return file.good();
}

void ScanGlobalDeck(int solver, const String& path, GlobalDeckScan& scan)
{
    // A solver code other than these three leaves `scan` untouched.
    if (solver == Zorva3DObjectBase::ABAQUS) {
        scan.elementOrder = ZTools::ScanAbaqusDeck(scan.names, scan.interactions, path);
    } else if (solver == Zorva3DObjectBase::ANSYS) {
        std::ifstream deck(path.CStr());
        // Each scan reads the deck from its start.
        ZTools::AnsysFileIterator::ListComponents(deck, scan.names);
        scan.higherOrder = ZTools::AnsysScanElementTypes(deck);
    } else if (solver == Zorva3DObjectBase::NASTRAN) {
        ZTools::ListDeckSets(path, scan.names);
    }
}

} // namespace AnalysisNames
