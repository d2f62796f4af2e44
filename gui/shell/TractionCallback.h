#pragma once
// The crack-face traction panel's way into the core.
#include "gui/dialogs/model/CrackTractionCallback.h"

#include <functional>
#include <memory>

class Zorva3DObject;
namespace ZCore {
class Z3DCore;
}

/// The curves the core's 2-D radial traction takes: one per radial distance
/// (the table's rows, in row order), each over the axial positions (its
/// columns) with the row's values; a missing value reads 0.
ZTools::InterpFunc2D RadialTableCurves(const ZTools::InterpTable& table);

/// Hands each request to the core operation of the same name; a refusal of
/// the core is shown in the error box and goes no further, so the panel
/// always gets the traction list back and stays usable.
class CmdCrackTractionCallback : public CrackTractionCallback {
public:
    CmdCrackTractionCallback(ZCore::Z3DCore* core, Zorva3DObject* application) : core(core), application(application)
    {
    }
    static std::unique_ptr<CrackTractionCallback> Make(ZCore::Z3DCore* core, Zorva3DObject* application);

    ZTools::CrackTractionList* SetConst(int index, double pressure, int loadCase,
                                               const ZTools::CftTemperature& temperature,
                                               const ZTools::String& amplitude) override;
    ZTools::CrackTractionList* Delete(int index) override;
    /// An outside analysis that is static: no modal analysis, no second sub-step.
    ZTools::CrackTractionList* SetExternalDist(int index, int modelType, const ZTools::String& meshFile,
                                                      const ZTools::String& stressFile, int externalStep,
                                                      int externalSubstep, double stressScale, int loadCase,
                                                      const ZTools::CftTemperature& temperature,
                                                      const ZTools::String& amplitude) override;
    /// Writes the surface ids, one per line, to "<model>_RS_SURF_<index>.txt"
    /// in the working directory and hands the core that file's name (an
    /// empty name for no surfaces); the file stays for a replay of the session.
    ZTools::CrackTractionList* SetSurface(int index, const ZTools::InterpFunc& distribution, int loadCase,
                                                 const ZTools::List<int>& surfaceIds,
                                                 const ZTools::CftTemperature& temperature,
                                                 const ZTools::String& amplitude) override;
    ZTools::CrackTractionList* Set1DRad(int index, int axis, const ZTools::Trivex& offset,
                                               const ZTools::InterpFunc& distribution, int loadCase,
                                               const ZTools::CftTemperature& temperature,
                                               const ZTools::String& amplitude) override;
    /// The table goes to the core as one curve per radial distance over the axial positions.
    ZTools::CrackTractionList* Set2DRad(int index, int axis, const ZTools::InterpTable& distribution,
                                               int loadCase, const ZTools::CftTemperature& temperature,
                                               const ZTools::String& amplitude) override;
    ZTools::CrackTractionList* Set1DPoly(int index, const ZTools::Trivex& forceDir,
                                                const ZTools::Trivex& variationDir, const ZTools::Trivex& origin,
                                                const ZTools::List<double>& coefficients, int loadCase,
                                                const ZTools::CftTemperature& temperature,
                                                const ZTools::String& amplitude) override;
    ZTools::CrackTractionList* Tractions() override;

    /// The surface-id file's name for the index: the model file's name
    /// without directory and extension, "_RS_SURF_", the index, ".txt".
    ZTools::String SurfaceFileName(int index) const;

    ZCore::Z3DCore* core = nullptr;
    Zorva3DObject* application = nullptr;

private:
    /// Runs the core call with its refusal shown; returns the list.
    ZTools::CrackTractionList* Forward(const std::function<void()>& call);
};
