#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "solvers/ansys/AnsysFileIterator.h"

#include <sstream>

using namespace ZTools;

// The quick scans of an ANSYS deck: its node components and whether it
// defines quadratic solids or element types a crack mesh can be made of.
ZORVA_FUZZ_TARGET(AnsysScans)
{
    std::istringstream deck(Fuzz::Text(data, size));
    try {
        List<String> names;
        AnsysFileIterator::ListComponents(deck, names);
    } catch (const FileIterator::NumValuesExc&) {
    }
    try {
        AnsysScanElementTypes(deck);
    } catch (const FileIterator::NumValuesExc&) {
    }
    try {
        AnsysHasValidElementType(deck);
    } catch (const FileIterator::NumValuesExc&) {
    }
    return 0;
}
