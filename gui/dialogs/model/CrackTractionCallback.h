#pragma once
// What the crack-face traction panel calls to define, change and delete
// tractions. The index is the traction's place in the list (the list's
// length for a new one). Every operation returns the traction list as it
// is afterwards, so that the panel can redraw its list from it. A failure
// the implementation does not report itself leaves as a ZTools::ExceptBase.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/CoreRecords.h"
#include "records/InterpTable.h"

namespace ZTools {
class CrackTractionList;
} // namespace ZTools

class CrackTractionCallback {
public:
    virtual ~CrackTractionCallback() = default;
    /// A constant pressure on the crack faces.
    virtual ZTools::CrackTractionList* SetConst(int index, double pressure, int loadCase,
                                                       const ZTools::CftTemperature& temperature,
                                                       const ZTools::String& amplitude) = 0;
    /// Deletes the traction at the index.
    virtual ZTools::CrackTractionList* Delete(int index) = 0;
    /// Tractions from an outside model's stress results.
    virtual ZTools::CrackTractionList* SetExternalDist(int index, int modelType, const ZTools::String& meshFile,
                                                              const ZTools::String& stressFile, int externalStep,
                                                              int externalSubstep, double stressScale, int loadCase,
                                                              const ZTools::CftTemperature& temperature,
                                                              const ZTools::String& amplitude) = 0;
    /// A depth distribution below the treated faces (face codes: element id x 10 + face).
    virtual ZTools::CrackTractionList* SetSurface(int index, const ZTools::InterpFunc& distribution,
                                                         int loadCase, const ZTools::List<int>& surfaceIds,
                                                         const ZTools::CftTemperature& temperature,
                                                         const ZTools::String& amplitude) = 0;
    /// A radial distribution about an axis.
    virtual ZTools::CrackTractionList* Set1DRad(int index, int axis, const ZTools::Trivex& offset,
                                                       const ZTools::InterpFunc& distribution, int loadCase,
                                                       const ZTools::CftTemperature& temperature,
                                                       const ZTools::String& amplitude) = 0;
    /// A distribution over the distance from an axis (the table's rows) and
    /// the position along it (its columns).
    virtual ZTools::CrackTractionList* Set2DRad(int index, int axis, const ZTools::InterpTable& distribution,
                                                       int loadCase, const ZTools::CftTemperature& temperature,
                                                       const ZTools::String& amplitude) = 0;
    /// A polynomial in one direction.
    virtual ZTools::CrackTractionList* Set1DPoly(int index, const ZTools::Trivex& forceDir,
                                                        const ZTools::Trivex& variationDir,
                                                        const ZTools::Trivex& origin,
                                                        const ZTools::List<double>& coefficients, int loadCase,
                                                        const ZTools::CftTemperature& temperature,
                                                        const ZTools::String& amplitude) = 0;
    /// The traction list; changes nothing.
    virtual ZTools::CrackTractionList* Tractions() = 0;
};
