#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// Writes "surf_to_vol.py" beside the surface-mesh deck (in "." when the path
/// has no directory): the script with which ABAQUS/CAE, without its window,
/// meshes the deck's part into tetrahedra and writes the deck
/// "volume_mesh_from_<deck base name>.inp" there. Sets command to the line
/// that runs it with the executable. False (logged) when the script could not
/// be written.
bool RunAbaqusSurfToVol(const String& deckPath, const String& executable, String& command);

/// Writes "writeRptFile.py" beside the output database (in "." when the path
/// has no directory): the script with which ABAQUS/CAE, without its window,
/// writes the element-nodal contact pressures of the database's first frame
/// as the field report "<base name>.rpt" there. Sets command to the line that
/// runs it with the executable. False (logged) when the script could not be
/// written.
bool WriteAbaqusRptScript(const String& odbPath, const String& executable, String& command);

/// Reads a deck quickly for the analysis set-up: appends the names of its node
/// sets, then of its surfaces not listed yet, to names; replaces interactions
/// by the deck's surface-interaction names when it has any. Returns 2 when the
/// first *ELEMENT line of a known solid type (TYPE its first parameter) is
/// quadratic, 1 when linear, 0 when there is none. An *ELEMENT line without
/// parameters throws FileIterator::NumValuesExc; a deck that cannot be opened
/// throws AbaqusFileStack::FileOpenError.
int ScanAbaqusDeck(List<String>& names, List<String>& interactions, const String& deckPath);

} // namespace ZTools
