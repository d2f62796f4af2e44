#include "fuzz/FuzzTarget.h"

#include "solvers/nastran/NastranFileIterator.h"

#include <sstream>

// NASTRAN executive and case control, line by line; SET lists over
// comma-continued lines.
ZORVA_FUZZ_TARGET(NastranControlCards)
{
    std::istringstream in(ZTools::Fuzz::Text(data, size));
    ZTools::ControlDataIterator cards(in, "fuzz.dat");
    ZTools::String name;
    for (cards.ReadCard(); cards.More(); cards.ReadCard()) {
        if (cards.CardName(name) == "SET")
            cards.FieldList();
        else
            cards.Fields(-1);
        cards.SkipCard();
    }
    return 0;
}
