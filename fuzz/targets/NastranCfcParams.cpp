#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "solvers/nastran/NastranCfcParams.h"

using namespace ZTools;

// The NASTRAN_CFC_PARAMS section of the model database, read from the start
// of the input; a section that reads is written again.
ZORVA_FUZZ_TARGET(NastranCfcParams)
{
    const std::string text = Fuzz::Text(data, size);
    Fuzz::ReadLines(text, [](FileIterator& lines) {
        NastranContactOpts params;
        ReadNastranCfcParams(params, lines);
        std::ostringstream out;
        WriteNastranCfcParams(out, params);
    });
    return 0;
}
