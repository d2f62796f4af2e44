#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/AbaqusOutOptions.h"

using namespace ZTools;

// The ABAQUS crack-face contact section of the model database, read from the
// start of the input.
ZORVA_FUZZ_TARGET(AbaqusCfcParamsSection)
{
    Fuzz::ReadLines(Fuzz::Text(data, size), [](FileIterator& lines) {
        AbaqusContactOpts contact;
        contact.Read(lines);
    });
    return 0;
}
