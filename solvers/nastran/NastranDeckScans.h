#pragma once
#include "base/List.h"
#include "base/String.h"
#include "records/NastranOutOptions.h"

#include <istream>

namespace ZTools {

/// Composes the command line that runs the NASTRAN solver on the deck into
/// options.command: the executable (quoted), then the quoted deck file name
/// ("<deck base>.bdf", or "<deck base>_full.bdf" when a NASTRAN global model
/// is merged into it), without directories unless the options keep them. An
/// empty deck name gives an empty line; a global model of another file type
/// gives the line without a file part and a warning; a name holding a double
/// quote or a line break, which the line could not carry, gives an empty line
/// and a warning.
void ComposeNastranCommand(const String& globalModelFile, const String& deckFile, NastranOutOptions& options);

/// Whether the deck on the stream (read from its start) holds a quadratic
/// solid element: a CTETRA with more than four grids, a CHEXA or CPENTA whose
/// continuation line holds more than two grids. False for an empty or
/// unreadable stream.
bool DeckHasQuadraticSolids(std::istream& stream);

/// Appends the name of every SET1 card of the deck (and the decks it
/// includes), in deck order: the name of the "$ Set: " comment before it,
/// else "set_" and the card's first field as written. Throws
/// NastranFileStack::FileOpenError when a deck cannot be opened.
void ListDeckSets(const String& deckFile, List<String>& names);

} // namespace ZTools
