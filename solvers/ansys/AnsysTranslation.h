#pragma once
#include "base/String.h"
#include "femodel/FemModel.h"

#include <istream>

namespace ZTools {

// Entry points of an ANSYS deck reading. Each opens the deck (following its
// /INPUT files), reads it into the model with a translator of its own and
// returns true; a deck or /INPUT file that cannot be opened leaves as
// AnsysFileStack::FileOpenError, a line short of a field its reader needs as
// FileIterator::NumValuesExc. The stream the caller opened on the deck is not read.

/// A full translation in a mode (0 import, 1 and 3 sub-modelling, 4 analysis,
/// 7 mesh only): the pre-scan, then the main pass.
bool TranslateAnsysDeck(std::istream& stream, FemModel& model, const String& fileName, int mode,
                        int meshCheckFlags, bool hasExtraLoadStepFiles);
/// A load-step deck of a run: the load-step keywords only, in mode 4.
bool TranslateAnsysLoadStepDeck(std::istream& stream, FemModel& model, const String& fileName);
/// One extra load-step file into load step `loadStepIndex` (made when
/// missing, marked "extra_load_step_file") of a model read before; mode 5 or 6.
bool TranslateAnsysExtraLoadStep(std::istream& stream, FemModel& model, const String& fileName, int loadStepIndex,
                                 int mode);
/// Nodes, elements, element types and components only (mode 7).
bool ReadAnsysMesh(std::istream& stream, FemModel& model, const String& fileName);

} // namespace ZTools
