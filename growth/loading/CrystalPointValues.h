#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec4D.h"

namespace ZTools {

class ModelMaterials;
struct FrontPoint;

/// The crystallographic values of a crack-front point: per K vector the
/// largest resolved shear and its normal value on the four octahedral planes,
/// and the angles and values of the strongest plane of the first K vector.
struct CrystalPointValues {
    List<Vec4D> first;
    List<Vec4D> second;
    Vec4D pointPair;

    /// Evaluates every K vector with the point's frame (rows), position and
    /// material; K vector i takes temperature i, or `missingTemperature`
    /// where the list is shorter. Sets the evaluator's orientation.
    static CrystalPointValues Resolve(const List<Trivex>& ks, const List<double>& temperatures,
                                      double missingTemperature, ModelMaterials& materials, const Trivex (&axes)[3],
                                      const Trivex& position, int material);
    /// The material id of a point: its first section id, 1 for a point
    /// without section ids or no point.
    static int MaterialOf(const FrontPoint* point);
};

} // namespace ZTools
