#include "fuzz/FuzzTarget.h"

#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "femodel/FemModel.h"
#include "records/NastranOutOptions.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"

#include <sstream>

// A whole NASTRAN deck read from a file, includes followed: an unreadable
// deck and a malformed card are the reader's own errors. A deck that reads is
// written back, so that what the reader kept is what the writer can take or
// refuses whole: a field kept from a free or large field that would not fit
// a small-field card is refused before a line is written.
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
    try {
        ZTools::WriteNastranDeck(out, model, options, 1);
    } catch (const ZTools::ArgumentError&) {
        if (!out.str().empty())
            __builtin_trap();   // a refused deck leaves nothing behind
    }
    return 0;
}
