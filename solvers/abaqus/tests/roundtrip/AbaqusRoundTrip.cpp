// Test-only program: reads an ABAQUS deck with the translator and writes the
// model back as a deck (write mode 2), as a user's read and save would. The
// example-suite test drives it once per deck, so every deck runs in its own
// process: a crash or a sanitizer report in one deck names that deck.
//
//   abaqus_round_trip <deck.inp> <written.inp>
//
// Exit status: 0 written; 1 bad arguments; 2 the translator refused the deck
// (its messages on standard error); 3 the written deck could not be stored.

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "records/AbaqusOutOptions.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include <cstdio>
#include <exception>
#include <fstream>

int main(int argc, char** argv)
{
    using namespace ZTools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <deck.inp> <written.inp>\n", argv[0]);
        return 1;
    }
    Logger::Instance().AddStdErrHandler(LogWarning);
    FemModel model;
    try {
        if (!TranslateAbaqusDeck(model, argv[1], 0, 0))
            return 2;
    } catch (const std::exception& error) {
        // A deck that does not open leaves the translator as its file stack's error.
        std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
        return 2;
    }
    AbaqusOutOptions options;
    options.elem_order = 2;
    std::ofstream out(argv[2], std::ios::binary);
    if (!out || !WriteAbaqusDeck(out, model, options, 2)) {
        std::fprintf(stderr, "%s: the written deck could not be stored\n", argv[2]);
        return 3;
    }
    out.close();
    return out ? 0 : 3;
}
