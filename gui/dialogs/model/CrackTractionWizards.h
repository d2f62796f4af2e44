#pragma once
// The crack-face traction wizards: one that defines a new traction of any
// kind, one per kind that edits an existing traction, and the one that names
// an outside stress or strain field (also used by the initial-field and the
// traction-plot commands). They only fill their named record; the opener
// reads it after Finish and calls the core.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"
#include "records/InterpTable.h"

#include <fx.h>

class ConstPressPanel;
class MeshTractPanel;
class Polynomial1DPressPanel;
class Radial1DPressPanel;
class Radial2DPressPanel;
class SurfTreatPanel;
class SurfTreatSelectPanel;
class TempPanel;
class TractTypePanel;

namespace ZTools {
class FemModel;
}

/// What every traction wizard shares: has_temp and tract_type, the pages it
/// built (null for those it has not) and the accessors of the values that
/// are not plain fields.
class TractionWizardBase : public Z3DVsWizard {
public:
    explicit TractionWizardBase(FX::FXWindow* owner) : Z3DVsWizard(owner) {}
    ~TractionWizardBase() override;

    /// The 1-D radial page's stored function.
    void GetRadial1DFunction(ZTools::InterpFunc& out) const;
    /// The 2-D radial page's stored table.
    void GetRadial2DTable(ZTools::InterpTable& out) const;
    /// The face codes (element id x 10 + face) of the selected treated surfaces, in face order.
    void GetTreatedFaces(ZTools::List<int>& out) const;

    int hasTemp = 1;
    /// The kind of an edit or external wizard (the type page's in the define wizard).
    int tractType = 0;
    TractTypePanel* typePage = nullptr;
    ConstPressPanel* constPage = nullptr;
    Radial1DPressPanel* radial1DPage = nullptr;
    Radial2DPressPanel* radial2DPage = nullptr;
    Polynomial1DPressPanel* polyPage = nullptr;
    SurfTreatPanel* surfacePage = nullptr;
    SurfTreatSelectPanel* surfaceSelectPage = nullptr;
    MeshTractPanel* meshPage = nullptr;
    TempPanel* tempPage = nullptr;

protected:
    /// Registers the fixed kind and has_temp of an edit or external wizard.
    void RegisterKind(int kind);
    /// The name of the page after the first one: "Temp" when it is built.
    static ZTools::String AfterPage(bool withTemp);
    /// The last page, "Temp", titled "Set Temperature".
    void AddTempPage(int analysisCode);
};

/// Defines a new traction: "Type", then the kind's page(s), then "Temp" for
/// a new load step of a model with temperatures.
class CrackTractionWizard : public TractionWizardBase {
public:
    /// The title is not shown (every page has its own); the model gives the
    /// load steps, amplitudes, temperatures and surfaces offered.
    CrackTractionWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                        const ZTools::FemModel* model, int solverMask, int analysisCode);
};

class CrackTractEditConstWizard : public TractionWizardBase {
public:
    CrackTractEditConstWizard(FX::FXWindow* owner, const ZTools::String& title, int analysisCode, bool withTemp);
};

class CrackTractEditRad1DWizard : public TractionWizardBase {
public:
    CrackTractEditRad1DWizard(FX::FXWindow* owner, const ZTools::String& title, int analysisCode, bool withTemp);
};

class CrackTractEditRad2DWizard : public TractionWizardBase {
public:
    CrackTractEditRad2DWizard(FX::FXWindow* owner, const ZTools::String& title, int analysisCode, bool withTemp);
};

class CrackTractEditPoly1DWizard : public TractionWizardBase {
public:
    CrackTractEditPoly1DWizard(FX::FXWindow* owner, const ZTools::String& title, int analysisCode, bool withTemp);
};

class CrackTractEditSurfTWizard : public TractionWizardBase {
public:
    CrackTractEditSurfTWizard(FX::FXWindow* owner, const ZTools::String& title, const Z3DView::ViewState& viewState,
                              const ZTools::FemModel* model, int analysisCode, bool withTemp);
};

/// "Mesh" (titled by the caller), then "Temp" when asked for; stress mode
/// false gives the strain wording (the file still goes to external_stress_file).
class CrackTractExternalWizard : public TractionWizardBase {
public:
    CrackTractExternalWizard(FX::FXWindow* owner, const ZTools::String& title, int solverMask, int analysisCode,
                             bool withTemp, bool stressMode);
};
