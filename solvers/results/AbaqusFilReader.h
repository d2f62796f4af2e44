#pragma once
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemResults.h"

#include <istream>

namespace ZTools {

/// Reads an ABAQUS results file in ASCII form (.fil) from its start:
/// displacements, temperatures, stresses, strains, contact values and
/// element loads of every step and increment, under (step, increment). True
/// when read; a value record with a word of the wrong kind, or a number that
/// is none, ends the read with FileIterator::NumValuesExc naming the record,
/// the results then unchanged.
bool ReadAbaqusFil(std::istream& in, FemResults& results, const String& name = String());
/// The same for one step and increment (source), stored under target;
/// successive calls accumulate.
bool ReadAbaqusFilForFretting(std::istream& in, FemResults& results, const ResultsId& source,
                              const ResultsId& target, const String& name = String());
/// Replaces the list by the (step, increment or mode) ids of the file, in file order.
bool ListAbaqusFilSteps(std::istream& in, List<ResultsId>& steps, const String& name = String());

} // namespace ZTools
