#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "solvers/nastran/NastranDeckTranslator.h"

// A whole NASTRAN deck read from a file, includes followed: an unreadable
// deck and a malformed card are the reader's own errors.
ZORVA_FUZZ_TARGET(NastranDeck)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".bdf");
    ZTools::FemModel model;
    try {
        ZTools::TranslateNastranDeck(model, path.c_str(), 0, 0);
    } catch (const ZTools::NastranFileStack::FileOpenError&) {
    } catch (const ZTools::FileIterator::NumValuesExc&) {
    }
    return 0;
}
