#include "fuzz/FuzzTarget.h"

#include "solvers/nastran/NastranFileIterator.h"

#include <sstream>

// NASTRAN bulk data in small, large and free field, card by card.
ZORVA_FUZZ_TARGET(NastranBulkCards)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::BulkDataIterator cards(in, "fuzz.bdf");
    ZTools::String text;
    for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
        cards.CardName(text);
        cards.PeekFirstField(text);
        cards.RestorePosition();
        for (const ZTools::String& field : cards.Fields(8))
            ZTools::ParseReal(field);
    }
    return 0;
}
