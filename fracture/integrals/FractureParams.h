#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "records/CrackGrowthData.h"

#include <cstdint>

namespace ZTools {

/// The records that cross between the drivers, which choose the result sets
/// and store crack-front points, and the template routines, which walk the
/// template and compute one record per front point. Every per-set list of a
/// record holds one value per LoadStepData entry, in the entries' order; a set
/// without results holds NO_DBL_VALUE (in every component of a vector).
namespace FractureParams {

/// One result set to evaluate, with the switches of its terms.
struct LoadStepData {
    std::int32_t loadStep = 0;
    std::int32_t subStep = 0;
    /// Thermal strain terms are included for this set.
    bool thermal = true;
    /// Crack-face load factor; non-zero adds the crack-face load terms scaled by it.
    double tractionFactor = 0.0;
    /// Crack-face contact terms are included.
    bool contact = false;
    /// The set belongs to a modal load step.
    bool modal = false;
    /// The set is the second of a modal pair.
    bool modalSecond = false;
    /// On the first set of a modal pair: the list index of its second set; -1 when none.
    std::int32_t modalPartner = -1;
    /// The results hold no displacements for this set: routines store NO_DBL_VALUE.
    bool noResults = false;
};

/// The head of every per-point record: the front point a record belongs to.
struct PointParams {
    std::int32_t nodeId = -1;
    Trivex position;
    /// Rows: in-plane normal to the front, crack-plane normal, front tangent.
    Trivex axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    /// Sections of the elements on the two sides of the crack; equal for a homogeneous point.
    std::int32_t sectionIds[2] = {0, 0};
    /// Crack-tip temperature per result set (empty when none is computed).
    List<double> temperatures;
};

/// Crack-opening displacements of one front point.
struct CODParams : PointParams {
    List<Trivex> cods;
    /// Where the opening displacements are taken.
    Trivex dcPoint;
};

/// K, G, J and T of one front point.
struct CrackParams : PointParams {
    List<Trivex> ks;
    List<Trivex> gs;
    List<double> js;
    List<double> ts;
};

/// J of every integration domain of one front point.
struct JOnlyParams : PointParams {
    /// One inner list per result set, one J per domain.
    List<List<double>> ringJs;
};

} // namespace FractureParams
} // namespace ZTools
