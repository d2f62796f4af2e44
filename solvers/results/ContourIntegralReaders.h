#pragma once
#include "base/List.h"
#include "base/String.h"

#include <istream>

namespace ZTools {

/// Reads the J-integral tables of an ABAQUS data file from its start: the
/// row names (renamed by a label block after the table) and, per row, one
/// value per contour. K and T tables are read past. True when read; a row
/// lacking its name, or a value that is no number, ends the read with
/// FileIterator::NumValuesExc naming the line, the lists then untouched.
bool ReadAbaqusCIData(std::istream& in, List<String>& names, List<List<double>>& values,
                      const String& inputName = String());

/// Reads the contour-integral printout of an ANSYS output listing from its
/// start: the front node numbers of every CRACKID block and, per node, its
/// values in contour order. Errors as ReadAbaqusCIData.
bool ReadAnsysCIData(std::istream& in, List<int>& nodes, List<List<double>>& values,
                     const String& inputName = String());

} // namespace ZTools
