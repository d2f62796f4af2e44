#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/SmallSet.h"
#include "mesher/frontend/FrontGeomSegment.h"

#include <cstdint>

namespace Msh3D {

/// What the insertion stages of one remesh share about the cut crack: set from
/// the meshing parameters before the model intersection, filled by it (the cut
/// fronts) and by the template insertion.
struct CrackInsertRecord {
    /// The crack lies in a symmetry plane of a half model.
    bool symmetricCrack = false;
    std::int32_t inclusionMaterial = -1;
    ZTools::Dict<int, int> facePartners;
    /// Front id -> one vertex chain per front segment of the cut model.
    ZTools::Dict<int, ZTools::List<ZTools::List<int>>> fronts;
    /// Front id -> the segment curves of each chain's pieces.
    ZTools::Dict<int, ZTools::List<ZTools::List<ZTools::FrontGeomSegment>>> frontSurfaces;
    ZTools::Dict<int, ZTools::SmallSet<int, 2>> splitVertexSets;
};

} // namespace Msh3D
