#pragma once
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

class FemModel;
class FemResults;
class LayerIterator;

/// The materials on the two sides of the crack at a front; (-1, -1) when no
/// element was found, equal ids for a homogeneous front.
struct MaterialPair {
    int first = -1;
    int second = -1;
};

/// The material of ring 0's first element (next to the first crack face) and
/// that of the element n/2 steps further around; restarts the layer iterator.
MaterialPair FrontMaterialPair(LayerIterator& layers, const FemModel& model, int elementsAround);

/// Adds the face pressure and crack-face tractions that load step `loadStep`
/// of the model applies to one crack-face quadrilateral (eight node ids,
/// corners first) into the eight global vectors of `loads`, scaled by the load
/// factor. False, adding nothing, when the face has no crack-face record, the
/// load step has no load on it, the load step is not one of the model's, or
/// the face's element is of a kind without face tables.
bool CrackFaceLoads(const List<int>& faceNodes, int loadStep, int subStep, FemModel& model, double loadFactor,
                    Trivex (&loads)[8]);

/// The unit normal of the triangle of the first three listed nodes; zero for a degenerate one.
Trivex TriangleNormal(const FemModel& model, const List<int>& nodeIds);

/// Adds the solver's crack-face contact pressure at the four corners,
/// interpolated to the mid-sides (weighted 0.75 towards the front with
/// quarter-point elements), along the local crack-plane normal y. False when
/// no corner has a value.
bool ContactPressureLoads(const List<int>& faceNodes, int loadStep, int subStep, const FemResults& results,
                          bool quarterPoint, Trivex (&loads)[8]);

} // namespace ZTools
