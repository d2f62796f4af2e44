#pragma once
// The crack geometry editor's files that need no toolkit: the ASCII STL file
// of the crack surface and the front advance points of the extend operation.
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <iosfwd>

namespace ZTools {

class EditCrackGeom;

/// Writes every face of the model as the flat STL facet through its three
/// patch corners, in the model's face order, between "solid" and "endsolid".
/// The normal is (0, 0, 0) for a face whose corners lie on one line. False
/// when a write failed.
bool WriteCrackStl(const EditCrackGeom& model, std::ostream& out);

/// Reads the points to which the crack fronts are to advance, keyed by front
/// number (from 1). A crack propagation file (the flag set) gives its fitted
/// points when it has any, else its new points, replacing every earlier
/// entry; a text file of "x y z" lines (blank lines skipped) gives front 1,
/// the other entries staying. False, with the dictionary emptied, for a
/// malformed file.
bool ReadFrontAdvancePoints(std::istream& in, bool isCrackFrontFile, Dict<int, List<Trivex>>& frontPoints);

} // namespace ZTools
