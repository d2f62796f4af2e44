#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "records/FitFrontParams.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// The per-front options of fitting new crack fronts after a growth step; a
/// front without its own value takes the core's registered default.
class FitFrontParamMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Appends one fit record per front: as many fronts as the longest list
    /// (at least one). Throws ZTools::ExceptBase 125 for an unknown method word.
    void Parse(const ZCore::Z3DCore& core, ZTools::List<ZTools::FitFrontParams::FitData>& out) const;
    void Print(std::ostream& out) const;
    /// Empties the lists; auto_adjust_fit stays.
    void ResetParams();

    ZTools::List<ZTools::String> smoothingMethod;
    ZTools::List<int> polynomialOrder;
    ZTools::List<ZTools::List<int>> discard;
    ZTools::List<ZTools::List<double>> extrapolate;
    ZTools::List<int> multPolyRatio;
    ZTools::List<int> mvPolyRange;
    ZTools::List<bool> retainAllNodes;
    bool autoAdjustFit = true;
    ZTools::List<bool> isPartialFit;
    ZTools::List<double> partialExtensionTol;
};
