/*
 * Makes two independent passes over the same text, one per record type, so each reader starts at
 * the first byte.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

// The NASGRO 3 and NASGRO 4 parameter files, each read and written again.
ZORVA_FUZZ_TARGET(NasgroParamFiles)
{
    const std::string text = Fuzz::Text(data, size);
    // The write is reached only if ReadParams returns, so the writer sees values the reader
    // accepted.
    ReadSection(text, [](std::istream& in) {
        Nasgro3 record;
        record.ReadParams(in);
        std::ostringstream out;
        record.WriteParams(out);
    });
    ReadSection(text, [](std::istream& in) {
        Nasgro4 record;
        record.ReadParams(in);
        std::ostringstream out;
        record.WriteParams(out);
    });
    return 0;
}
