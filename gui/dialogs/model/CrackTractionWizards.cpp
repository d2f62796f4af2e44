/*
 * Builds the wizards that collect the data of a crack-face traction as chains of named pages. Each
 * page is added with its own name and the names that may follow it, so a successor named in one
 * AddPanel call must match the name given in another. The define wizard builds the pages of all
 * kinds and branches after its type page, while the other wizards register a fixed kind and build
 * just that kind's pages. The base class keeps pointers to the built pages, and its getters read
 * through them.
 */
#include "gui/dialogs/model/CrackTractionWizards.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/model/MeshTractPanel.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/model/TractTablePages.h"
#include "gui/dialogs/model/TractTempPanel.h"
#include "gui/dialogs/model/TractTypePanel.h"
#include "gui/dialogs/model/TractValuePages.h"
#include "gui/framework/UiText.h"

using ZTools::List;
using ZTools::String;

namespace {

// Successors offered by the last page of a kind in the define wizard: the temperature page, or no
// further page.
const List<String> kTempPageOrEnd{String("Temp"), String()};

String PageTitle(const char* text)
{
    return String(UiText(text));
}

} // namespace

TractionWizardBase::~TractionWizardBase()
{
    // The pages go first: their fields are what the record points at.
    DeletePages();
}

// Without a 1-D radial page the output keeps what the caller put in it, so the caller must start
// from a sensible value; the 2-D getter behaves the same way.
void TractionWizardBase::GetRadial1DFunction(ZTools::InterpFunc& out) const
{
    if (radial1DPage)
        out = radial1DPage->function;
}

void TractionWizardBase::GetRadial2DTable(ZTools::InterpTable& out) const
{
    if (radial2DPage)
        radial2DPage->GetTable(out);
}

// Unlike the two radial getters this one clears the output first, so a wizard without a surface
// page gives an empty list and not the caller's old codes.
void TractionWizardBase::GetTreatedFaces(List<int>& out) const
{
    out.Clear();
    if (surfaceSelectPage)
        surfaceSelectPage->view->Faces().SelectedFaceCodes(out);
}

// The record gets the addresses of the two members, not copies, so both must live as long as the
// record is read. has_temp becomes 1 here whatever withTemp says; that flag decides only whether
// the temperature page is built.
void TractionWizardBase::RegisterKind(int kind)
{
    tractType = kind;
    hasTemp = 1;
    Set(String("tract_type"), {Z3DDataMixin::TYPE_INT, &tractType});
    Set(String("has_temp"), {Z3DDataMixin::TYPE_INT, &hasTemp});
}

// Must be given the same flag that guards AddTempPage, otherwise a page would name a successor
// that was never added.
String TractionWizardBase::AfterPage(bool withTemp)
{
    return withTemp ? String("Temp") : String();
}

void TractionWizardBase::AddTempPage(int analysisCode)
{
    tempPage = new TempPanel(AddPage(), this, analysisCode);
    AddPanel(tempPage, PageTitle("Set Temperature"), String("Temp"), String());
}

CrackTractionWizard::CrackTractionWizard(FX::FXWindow* owner, const String&, const Z3DView::ViewState& viewState,
                                         const ZTools::FemModel* model, int solverMask, int analysisCode)
    : TractionWizardBase(owner)
{
    // A null model counts as one without thermal load.
    hasTemp = model && model->HasThermalLoad() ? 1 : 0;
    Set(String("has_temp"), {Z3DDataMixin::TYPE_INT, &hasTemp});

    typePage = new TractTypePanel(AddPage(), this, model, analysisCode);
    // The six successors stand in the order of the kinds 1 to 6 that the edit wizards pass to
    // RegisterKind: ConstP is 1, SurfT is 5, Mesh is 6.
    AddPanel(typePage, PageTitle("Select Crack Traction Type"), String("Type"),
             List<String>{String("ConstP"), String("Rad1D"), String("Rad2D"), String("Poly1D"), String("SurfT"),
                          String("Mesh")});
    constPage = new ConstPressPanel(AddPage(), this);
    AddPanel(constPage, PageTitle("Constant Crack Pressure"), String("ConstP"), kTempPageOrEnd);
    radial1DPage = new Radial1DPressPanel(AddPage(), this);
    AddPanel(radial1DPage, PageTitle("1D Radial Distribution"), String("Rad1D"), kTempPageOrEnd);
    radial2DPage = new Radial2DPressPanel(AddPage(), this);
    AddPanel(radial2DPage, PageTitle("2D Radial Distribution"), String("Rad2D"), kTempPageOrEnd);
    polyPage = new Polynomial1DPressPanel(AddPage(), this);
    AddPanel(polyPage, PageTitle("1D Polynomial Distribution"), String("Poly1D"), kTempPageOrEnd);
    surfacePage = new SurfTreatPanel(AddPage(), this);
    // Surface treatment takes two pages, so this one leads only to the surface selection, and that
    // page carries the choice between temperature and end.
    AddPanel(surfacePage, PageTitle("Surface Treatment Residual Stress"), String("SurfT"), String("SurfS"));
    surfaceSelectPage = new SurfTreatSelectPanel(AddPage(), this, viewState, model);
    AddPanel(surfaceSelectPage, PageTitle("Select Treatment Surfaces"), String("SurfS"), kTempPageOrEnd);
    meshPage = new MeshTractPanel(AddPage(), this, solverMask, analysisCode, true);
    AddPanel(meshPage, PageTitle("Residual Stress Distribution"), String("Mesh"), kTempPageOrEnd);
    AddTempPage(analysisCode);

    // A reference temperature found in the model becomes the starting constant_temp; with no model
    // or no such temperature nothing is set here.
    double reference = 0.0;
    if (model && model->ReferenceTemperature(reference))
        SetDouble(String("constant_temp"), reference);
}

CrackTractEditConstWizard::CrackTractEditConstWizard(FX::FXWindow* owner, const String& title, int analysisCode,
                                                     bool withTemp)
    : TractionWizardBase(owner)
{
    RegisterKind(1);
    constPage = new ConstPressPanel(AddPage(), this);
    AddPanel(constPage, title, String("ConstP"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}

CrackTractEditRad1DWizard::CrackTractEditRad1DWizard(FX::FXWindow* owner, const String& title, int analysisCode,
                                                     bool withTemp)
    : TractionWizardBase(owner)
{
    RegisterKind(2);
    radial1DPage = new Radial1DPressPanel(AddPage(), this);
    AddPanel(radial1DPage, title, String("Rad1D"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}

CrackTractEditRad2DWizard::CrackTractEditRad2DWizard(FX::FXWindow* owner, const String& title, int analysisCode,
                                                     bool withTemp)
    : TractionWizardBase(owner)
{
    RegisterKind(3);
    radial2DPage = new Radial2DPressPanel(AddPage(), this);
    AddPanel(radial2DPage, title, String("Rad2D"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}

CrackTractEditPoly1DWizard::CrackTractEditPoly1DWizard(FX::FXWindow* owner, const String& title, int analysisCode,
                                                       bool withTemp)
    : TractionWizardBase(owner)
{
    RegisterKind(4);
    polyPage = new Polynomial1DPressPanel(AddPage(), this);
    AddPanel(polyPage, title, String("Poly1D"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}

// The treatment page always leads to the surface selection; withTemp matters only for what follows
// the second page.
CrackTractEditSurfTWizard::CrackTractEditSurfTWizard(FX::FXWindow* owner, const String& title,
                                                     const Z3DView::ViewState& viewState,
                                                     const ZTools::FemModel* model, int analysisCode, bool withTemp)
    : TractionWizardBase(owner)
{
    RegisterKind(5);
    surfacePage = new SurfTreatPanel(AddPage(), this);
    AddPanel(surfacePage, title, String("SurfT"), String("SurfS"));
    surfaceSelectPage = new SurfTreatSelectPanel(AddPage(), this, viewState, model);
    AddPanel(surfaceSelectPage, PageTitle("Select Treatment Surfaces"), String("SurfS"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}

CrackTractExternalWizard::CrackTractExternalWizard(FX::FXWindow* owner, const String& title, int solverMask,
                                                   int analysisCode, bool withTemp, bool stressMode)
    : TractionWizardBase(owner)
{
    // The kind stays 6 in strain mode too; stressMode goes only to the page.
    RegisterKind(6);
    meshPage = new MeshTractPanel(AddPage(), this, solverMask, analysisCode, stressMode);
    AddPanel(meshPage, title, String("Mesh"), AfterPage(withTemp));
    if (withTemp)
        AddTempPage(analysisCode);
}
