#include "fuzz/FuzzTarget.h"

#include "solvers/nastran/NastranFileIterator.h"

#include <sstream>

// NASTRAN bulk data in small, large and free field, card by card; every
// other card read with its lines' fields in their places, as the readers of
// cards by place read them.
ZORVA_FUZZ_TARGET(NastranBulkCards)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::BulkDataIterator cards(in, "fuzz.bdf");
    ZTools::String text;
    bool aligned = false;
    for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
        cards.CardName(text);
        cards.PeekFirstField(text);
        cards.RestorePosition();
        for (const ZTools::String& field : aligned ? cards.AlignedFields(8) : cards.Fields(8))
            ZTools::ParseReal(field);
        aligned = !aligned;
    }
    return 0;
}
