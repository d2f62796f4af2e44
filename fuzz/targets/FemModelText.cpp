/*
 * Reads the input as a text stream into an FE model built inside the callback, so nothing carries
 * over between inputs.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "base/ExceptBase.h"
#include "femodel/FemModel.h"

// The FE model text file.
ZORVA_FUZZ_TARGET(FemModelText)
{
    ZTools::Fuzz::ReadSection(ZTools::Fuzz::Text(data, size), [](std::istream& in) {
        ZTools::FemModel model;
        model.Read(in);
    });
    return 0;
}
