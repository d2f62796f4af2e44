#include "fuzz/FuzzTarget.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "records/NastranOutOptions.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"

#include <sstream>

// A whole NASTRAN deck read from a file, includes followed: an unreadable
// deck and a malformed card are the reader's own errors. A deck that reads is
// written back, so that what the reader kept is what the writer can take.
ZORVA_FUZZ_TARGET(NastranDeck)
{
    const std::string path = ZTools::Fuzz::WriteInputFile(data, size, ".bdf");
    ZTools::FemModel model;
    try {
        ZTools::TranslateNastranDeck(model, path.c_str(), 0, 0);
    } catch (const ZTools::NastranFileStack::FileOpenError&) {
        return 0;
    } catch (const ZTools::FileIterator::NumValuesExc&) {
        return 0;
    }
    std::ostringstream out;
    ZTools::NastranOutOptions options;
    ZTools::WriteNastranDeck(out, model, options, 1);
    return 0;
}
