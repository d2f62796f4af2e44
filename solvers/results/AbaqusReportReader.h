#pragma once
#include "base/String.h"
#include "femodel/FemResults.h"

#include <istream>

namespace ZTools {

/// Reads an ABAQUS field-output report (tables of node or element-node
/// values under two-line column headers) from its start: displacements,
/// temperatures, stresses (element-node rows averaged per node, stresses the
/// results hold already kept) and contact pressures, all under (step, 0).
/// False, with the warning "Report data not handled" and nothing stored,
/// for a table of no quantity the reader knows; a header or row lacking a
/// field it must read, or a value that is no number, ends the read with
/// FileIterator::NumValuesExc naming the line, nothing stored.
bool ReadAbaqusReport(std::istream& in, FemResults& results, int step, const String& name = String());

} // namespace ZTools
