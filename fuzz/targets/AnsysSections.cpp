#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/AnsysOutOptions.h"

using namespace ZTools;

// The two ANSYS sections of the model database: ANSYS_CFC_PARAMS and
// ANSYS_INITIAL_STRAIN, each read from the start of the input.
ZORVA_FUZZ_TARGET(AnsysSections)
{
    const std::string text = Fuzz::Text(data, size);
    Fuzz::ReadLines(text, [](FileIterator& lines) {
        AnsysContactOpts contact;
        contact.ReadCfcParams(lines);
    });
    Fuzz::ReadLines(text, [](FileIterator& lines) {
        AnsysInitialStrainFiles files;
        files.Read(lines);
    });
    return 0;
}
