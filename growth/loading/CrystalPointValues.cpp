/*
 * Turns the K vectors of a crack-front point into per-plane crystal values: each vector goes
 * through ResolvedSifs::MaxDirAt and its results are appended in step to two lists.
 */
#include "growth/loading/CrystalPointValues.h"

#include "fracture/drivers/ResolvedSifs.h"
#include "records/CrackGrowthData.h"

namespace ZTools {

CrystalPointValues CrystalPointValues::Resolve(const List<Trivex>& ks, const List<double>& temperatures,
                                               double missingTemperature, ModelMaterials& materials,
                                               const Trivex (&axes)[3], const Trivex& position, int material)
{
    CrystalPointValues values;
    for (int i = 0; i < ks.Count(); ++i) {
        // With three K vectors and one temperature, vectors 1 and 2 use the fallback.
        const double temperature = i < temperatures.Count() ? temperatures[i] : missingTemperature;
        const ResolvedSifs::MaxDirResolved resolved =
            ResolvedSifs::MaxDirAt(ks[i], materials, axes, position, temperature, material);
        values.first.Append(Vec4D(resolved.krss[0], resolved.krss[1], resolved.krss[2], resolved.krss[3]));
        values.second.Append(Vec4D(resolved.krns[0], resolved.krns[1], resolved.krns[2], resolved.krns[3]));
        // Entries 0 to 3 are the single planes and entry 4 the strongest one, packed as phi,
        // alpha, shear, normal.
        if (i == 0)
            values.pointPair = Vec4D(resolved.phi[4], resolved.alpha[4], resolved.krss[4], resolved.krns[4]);
    }
    return values;
}

int CrystalPointValues::MaterialOf(const FrontPoint* point)
{
    // The presence bit is tested before SectId is read.
    if (point == nullptr || (point->presence & FrontPoint::HAS_SECT_ID) == 0)
        return 1;
    return point->SectId[0];
}

} // namespace ZTools
