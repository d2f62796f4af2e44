/*
 * Lists the crack-face tractions and adds, edits or deletes them through wizards and the callback.
 * Wizard values live in a record of named keys: EditWizard() writes a traction into it, and Hand()
 * reads it back and calls the callback method for the kind. Callback changes go through Call(),
 * which takes the returned list as the current one or, on failure, shows the error and fetches the
 * list again. The panel also keeps a working load-step map and one flag per traction for those it
 * added, which have to follow the list as it grows and shrinks.
 */
#include "gui/dialogs/model/CrackTractionPanel.h"

#include "base/ExceptBase.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/model/CrackTractionWizards.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <algorithm>

using namespace FX;
using ZTools::CrackTraction;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// An unknown kind gives null, and FillRows() then leaves the word out of the row. The words go
// through UiText() there, not here.
const char* KindWord(int kind)
{
    switch (kind) {
    case CrackTraction::CONSTANT:
        return "Constant_Pressure";
    case CrackTraction::RAD_1D_DIST:
        return "1D_Radial_Distribution";
    case CrackTraction::RAD_2D_DIST:
        return "2D_Radial_Distribution";
    case CrackTraction::POLY_1D_DIST:
        return "1D_Polynomial_Distribution";
    case CrackTraction::SURFACE_TREAT:
        return "Surface_Treatment";
    case CrackTraction::EXTERNAL_DIST:
        return "External_Distribution";
    default:
        return nullptr;
    }
}

// The inverse of PresetVector(). The keys used in Hand() must match those in EditWizard(), or a
// preset vector would not come back from the wizard.
Trivex RecordVector(Z3DDataMixin& record, const char* x, const char* y, const char* z)
{
    return Trivex(record.GetDouble(String(x)), record.GetDouble(String(y)), record.GetDouble(String(z)));
}

void PresetVector(Z3DDataMixin& record, const char* x, const char* y, const char* z, const Trivex& value)
{
    record.SetDouble(String(x), value.x);
    record.SetDouble(String(y), value.y);
    record.SetDouble(String(z), value.z);
}

// Writes the keys that ReadTemperature() reads back, apart from has_temp, which EditWizard() sets
// to 0 when there is no temperature to edit.
void PresetTemperature(Z3DDataMixin& record, const CrackTraction& traction)
{
    record.SetInt(String("temp_source"), traction.temperatureSource);
    record.SetBool(String("therm_expan"), traction.thermalExpansion);
    record.SetDouble(String("constant_temp"), traction.constantTemperature);
    record.SetInt(String("loadstep_temp"), traction.temperatureStep);
    TractionRecord::SetString(record, String("file_temp"), traction.temperatureFile);
}

/// The edit wizard of the traction's kind, preset from it.
std::unique_ptr<TractionWizardBase> EditWizard(FXWindow* owner, const CrackTraction& traction, int solverMask,
                                               int analysisCode, bool withTemp, const Z3DView::ViewState& viewState,
                                               const ZTools::FemModel* model)
{
    const String title(UiText("Edit Crack Face Tractions"));
    std::unique_ptr<TractionWizardBase> wizard;
    // The kind selects the static_cast, which makes no check at run time, so each kind must be
    // paired with its own record class.
    switch (traction.kind) {
    case CrackTraction::CONSTANT: {
        wizard = std::make_unique<CrackTractEditConstWizard>(owner, title, analysisCode, withTemp);
        wizard->SetDouble(String("press_value"), static_cast<const ZTools::ConstantCrackTraction&>(traction).pressure);
        break;
    }
    case CrackTraction::RAD_1D_DIST: {
        const auto& radial = static_cast<const ZTools::Radial1DCrackTraction&>(traction);
        wizard = std::make_unique<CrackTractEditRad1DWizard>(owner, title, analysisCode, withTemp);
        wizard->SetInt(String("radial_1D_axis"), radial.axis);
        PresetVector(*wizard, "radial_1D_x_offset", "radial_1D_y_offset", "radial_1D_z_offset", radial.offset);
        TractionRecord::Function(*wizard, String("radial_1D_dist_func")) = radial.table;
        break;
    }
    case CrackTraction::RAD_2D_DIST: {
        const auto& radial = static_cast<const ZTools::Radial2DCrackTraction&>(traction);
        wizard = std::make_unique<CrackTractEditRad2DWizard>(owner, title, analysisCode, withTemp);
        wizard->SetInt(String("radial_2D_axis"), radial.axis);
        TractionRecord::Table(*wizard, String("radial_2D_dist_func")) = radial.table;
        break;
    }
    case CrackTraction::POLY_1D_DIST: {
        const auto& poly = static_cast<const ZTools::Polynomial1DCrackTraction&>(traction);
        wizard = std::make_unique<CrackTractEditPoly1DWizard>(owner, title, analysisCode, withTemp);
        PresetVector(*wizard, "poly_1D_fd_x", "poly_1D_fd_y", "poly_1D_fd_z", poly.forceDirection);
        PresetVector(*wizard, "poly_1D_vd_x", "poly_1D_vd_y", "poly_1D_vd_z", poly.variationDirection);
        PresetVector(*wizard, "poly_1D_orig_x", "poly_1D_orig_y", "poly_1D_orig_z", poly.origin);
        // The order is one less than the number of coefficients: four give order 3, and Hand()
        // adds the 1 back. An empty list would give -1, so the wizard starts at order 3 instead.
        wizard->SetInt(String("poly_1D_poly_order"), poly.coefficients.Count() > 0 ? poly.coefficients.Count() - 1 : 3);
        TractionRecord::DoubleList(*wizard, String("poly_1D_coeffs")) = poly.coefficients;
        break;
    }
    case CrackTraction::SURFACE_TREAT: {
        wizard = std::make_unique<CrackTractEditSurfTWizard>(owner, title, viewState, model, analysisCode, withTemp);
        TractionRecord::Function(*wizard, String("surf_dist_func")) =
            static_cast<const ZTools::SurfTreatCrackTraction&>(traction).table;
        break;
    }
    case CrackTraction::EXTERNAL_DIST: {
        const auto& external = static_cast<const ZTools::ExternalCrackTraction&>(traction);
        wizard = std::make_unique<CrackTractExternalWizard>(owner, title, solverMask, analysisCode, withTemp, true);
        // The code stored with the traction goes in, not the panel's analysisCode, and Hand()
        // passes it on to SetExternalDist().
        wizard->SetInt(String("analysis_code"), external.solverCode);
        TractionRecord::SetString(*wizard, String("external_mesh_file"), external.meshFile);
        TractionRecord::SetString(*wizard, String("external_stress_file"), external.stressFile);
        wizard->SetInt(String("external_step"), external.loadStep);
        wizard->SetInt(String("external_substep"), external.substep);
        wizard->SetDouble(String("external_scale"), external.stressScale);
        break;
    }
    default:
        // OnEdit() treats null like a cancelled wizard and changes nothing.
        return nullptr;
    }
    if (withTemp)
        PresetTemperature(*wizard, traction);
    else
        wizard->SetInt(String("has_temp"), 0);
    return wizard;
}

} // namespace

FXDEFMAP(CrackTractionPanel) CrackTractionPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_ADD, CrackTractionPanel::OnAdd),
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_EDIT, CrackTractionPanel::OnEdit),
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_DELETE, CrackTractionPanel::OnDelete),
};

FXIMPLEMENT(CrackTractionPanel, Z3DDialogPanel, CrackTractionPanelMap, ARRAYNUMBER(CrackTractionPanelMap))

CrackTractionPanel::CrackTractionPanel(FXComposite* parent, Z3DDialogBox* box, int mask, int code,
                                       const ZTools::LoadStepMap& loadStepMap, const ZTools::FemModel* uncracked,
                                       const ZTools::FemModel* current, const Z3DView::ViewState& state,
                                       std::unique_ptr<CrackTractionCallback> given)
    : Z3DDialogPanel(parent, box, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4), solverMask(mask), analysisCode(code),
      workingMap(loadStepMap), uncrackedModel(uncracked), currentModel(current), viewState(state),
      callback(std::move(given))
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_WIDTH, 0, 0, 220, 0, 0, 0, 0,
                                       0);
    auto* sunken = new FXVerticalFrame(column, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                       0, 0, 0, 0, 0, 0, 0);
    list = new Z3DIntListObs(&selection, sunken, nullptr, 0, FXuint(LIST_SINGLESELECT) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    list->setNumVisible(10);
    auto* buttons = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint style = FXuint(FRAME_RAISED) | FRAME_THICK;
    addButton = new FXButton(buttons, UiLabel("Add"), nullptr, this, ID_ADD, style, 0, 0, 0, 0, 12, 12, 2, 2);
    editButton = new FXButton(buttons, UiLabel("Edit"), nullptr, this, ID_EDIT, style, 0, 0, 0, 0, 12, 12, 2, 2);
    deleteButton = new FXButton(buttons, UiLabel("Delete"), nullptr, this, ID_DELETE, style, 0, 0, 0, 0, 12, 12, 2, 2);

    // The observer is added after the buttons are made because OnChange() enables and disables
    // them.
    selection.AddObserver(this, 0);
    selection.Set(-1);
    tractions = callback ? callback->Tractions() : nullptr;
    FillRows();
    // One flag per traction, in list order. Those already present count as not added: with three
    // of them and one added later the flags are false, false, false, true, and AddedIndices()
    // gives 3.
    for (int k = 0; k < TractionCount(); ++k)
        added.Append(false);
}

CrackTractionPanel::~CrackTractionPanel()
{
    // The children go while selection is still alive, since the list widget was given its address.
    // Left to the base class, they would be deleted after the members are gone.
    selection.RemoveObserver(this);
    DeleteChildren(this);
}

int CrackTractionPanel::TractionCount() const
{
    return tractions ? tractions->tractions.Count() : 0;
}

void CrackTractionPanel::AddedIndices(List<int>& out) const
{
    out.Clear();
    for (int k = 0; k < added.Count(); ++k)
        if (added[k])
            out.Append(k);
}

// Row k shows traction k, but the number in its text is the traction's own id. A constant pressure
// with id 2 and name P reads "Traction 2: Constant_Pressure ( P )" when the texts are not
// translated.
void CrackTractionPanel::FillRows()
{
    list->clearItems();
    if (TractionCount() == 0) {
        // The placeholder is a row too, at index 0. OnChange() and the handlers compare with
        // TractionCount(), not with the number of rows, so it cannot be edited or deleted.
        list->appendItem(UiLabel("<none defined>"));
    } else {
        for (const auto& traction : tractions->tractions) {
            String row = String::FormatUnbounded(UiText("Traction %d: "), traction->id);
            if (const char* word = KindWord(traction->kind))
                row += UiText(word);
            row += " ( ";
            row += traction->name;
            row += " )";
            list->appendItem(FXString(row.CStr()));
        }
    }
    // After a rebuild the old row number could mean another traction.
    selection.Set(-1);
}

void CrackTractionPanel::OnChange(int value, int)
{
    if (value < 0 || value >= TractionCount()) {
        editButton->disable();
        deleteButton->disable();
    } else {
        editButton->enable();
        deleteButton->enable();
    }
}

// The source decides which keys are read: 1 takes the constant temperature, 4 the file and its
// load step, and other sources leave those fields at their defaults. The thermal expansion flag is
// read whatever the source, once has_temp is not 0.
ZTools::CftTemperature CrackTractionPanel::ReadTemperature(Z3DDataMixin& record)
{
    ZTools::CftTemperature temperature;
    if (record.GetInt(String("has_temp")) == 0)
        return temperature;
    temperature.source = record.GetInt(String("temp_source"));
    if (temperature.source == 1)
        temperature.constantTemperature = record.GetDouble(String("constant_temp"));
    if (temperature.source == 4) {
        temperature.fileName = record.GetString(String("file_temp"));
        temperature.loadStep = record.GetInt(String("loadstep_temp"));
    }
    temperature.allowThermalExpansion = record.GetBool(String("therm_expan"));
    return temperature;
}

// Runs the operation before returning, so the callers' lambdas may capture their locals by
// reference. It reports no result; OnAdd() learns of a failure by comparing the traction counts.
void CrackTractionPanel::Call(const std::function<ZTools::CrackTractionList*()>& operation)
{
    try {
        tractions = operation();
    } catch (const ZTools::ExceptBase& error) {
        // Nothing may leave a toolkit handler: the failure is shown here and
        // the rows follow the list as the core holds it now.
        const String message = ZCore::ErrorMessageTable::Instance().Describe(error);
        ShowErrorBox(this, String(UiText("ZORVA3D Error")),
                     String::FormatUnbounded(UiText("Error: \n%s"), message.CStr()));
        tractions = callback->Tractions();
    }
}

// OnAdd() passes the list's length as the index and OnEdit() the row being edited, so both share
// this one path from record to callback.
void CrackTractionPanel::Hand(TractionWizardBase& wizard, int kind, int index, int loadCase,
                              const ZTools::CftTemperature& temperature, const String& amplitude,
                              bool zeroAxialOffset)
{
    Z3DDataMixin& record = wizard;
    switch (kind) {
    case CrackTraction::CONSTANT: {
        const double pressure = record.GetDouble(String("press_value"));
        Call([&] { return callback->SetConst(index, pressure, loadCase, temperature, amplitude); });
        break;
    }
    case CrackTraction::RAD_1D_DIST: {
        const int axis = record.GetInt(String("radial_1D_axis"));
        Trivex offset = RecordVector(record, "radial_1D_x_offset", "radial_1D_y_offset", "radial_1D_z_offset");
        // A shift along the axis does not change the distance from it, so a new traction drops it:
        // axis 1 with offset (2, 5, 3) gives (2, 0, 3). An edit keeps the offset as read. The
        // range test keeps the index within the three components.
        if (zeroAxialOffset && axis >= 0 && axis <= 2)
            offset[axis] = 0.0;
        ZTools::InterpFunc distribution;
        wizard.GetRadial1DFunction(distribution);
        Call([&] { return callback->Set1DRad(index, axis, offset, distribution, loadCase, temperature, amplitude); });
        break;
    }
    case CrackTraction::RAD_2D_DIST: {
        const int axis = record.GetInt(String("radial_2D_axis"));
        ZTools::InterpTable table;
        wizard.GetRadial2DTable(table);
        Call([&] { return callback->Set2DRad(index, axis, table, loadCase, temperature, amplitude); });
        break;
    }
    case CrackTraction::POLY_1D_DIST: {
        const Trivex force = RecordVector(record, "poly_1D_fd_x", "poly_1D_fd_y", "poly_1D_fd_z");
        const Trivex variation = RecordVector(record, "poly_1D_vd_x", "poly_1D_vd_y", "poly_1D_vd_z");
        const Trivex origin = RecordVector(record, "poly_1D_orig_x", "poly_1D_orig_y", "poly_1D_orig_z");
        // The polynomial has exactly order + 1 coefficients: missing ones are 0.
        List<double> coefficients = TractionRecord::DoubleList(record, String("poly_1D_coeffs"));
        // Order 2 wants 3 coefficients: {4, 1, 7, 9} loses the 9, and {5} becomes {5, 0, 0}. A
        // negative order wants none.
        const int wanted = std::max(record.GetInt(String("poly_1D_poly_order")) + 1, 0);
        while (coefficients.Count() > wanted)
            coefficients.RemoveLast();
        while (coefficients.Count() < wanted)
            coefficients.Append(0.0);
        Call([&] {
            return callback->Set1DPoly(index, force, variation, origin, coefficients, loadCase, temperature,
                                       amplitude);
        });
        break;
    }
    case CrackTraction::SURFACE_TREAT: {
        const ZTools::InterpFunc distribution = TractionRecord::Function(record, String("surf_dist_func"));
        List<int> faces;
        // These are face codes: face 3 of element 12 is 123.
        wizard.GetTreatedFaces(faces);
        Call([&] { return callback->SetSurface(index, distribution, loadCase, faces, temperature, amplitude); });
        break;
    }
    case CrackTraction::EXTERNAL_DIST: {
        const int code = record.GetInt(String("analysis_code"));
        const String meshFile = record.GetString(String("external_mesh_file"));
        const String stressFile = record.GetString(String("external_stress_file"));
        const int step = record.GetInt(String("external_step"));
        const int substep = record.GetInt(String("external_substep"));
        const double scale = record.GetDouble(String("external_scale"));
        Call([&] {
            return callback->SetExternalDist(index, code, meshFile, stressFile, step, substep, scale, loadCase,
                                             temperature, amplitude);
        });
        break;
    }
    default:
        // Without a callback call the list keeps its length, and OnAdd() takes back its map
        // changes.
        break;
    }
}

// The map gets its step first because the callback needs the step's number. The list changes next,
// and the map is put back if the list did not grow by one.
long CrackTractionPanel::OnAdd(FXObject*, FXSelector, void*)
{
    CrackTractionWizard wizard(this, String(UiText("Define Crack Face Tractions")), viewState, uncrackedModel,
                               solverMask, analysisCode);
    if (!wizard.Execute())
        return 1;

    // A failed traction must not leave the working map a step ahead of the core's.
    const ZTools::LoadStepMap before = workingMap;
    if (currentModel) {
        // This is an index: two load steps give 1 and may be marked pending, while three give 2
        // and are passed over.
        const int last = currentModel->loadSteps.Count() - 1;
        if (last <= 1 && currentModel->HasOnlyZeroDisplacements(last))
            workingMap.SetPending(last);
    }
    const int kind = wizard.GetInt(String("tract_type"));
    int loadStep = wizard.GetInt(String("load_step"));
    const String amplitude = wizard.GetString(String("amplitude"));
    // Must be read before loadStep is replaced below. Here -1 still asks for a new step, and a
    // temperature is taken for a new step alone; an existing step gets the default record.
    const ZTools::CftTemperature temperature = loadStep == -1 ? ReadTemperature(wizard) : ZTools::CftTemperature();

    // The map is only asked about steps it has; a model step it lacks joins it first.
    if (loadStep >= 1 && loadStep > workingMap.NumLoadSteps())
        workingMap.EnsureSteps(loadStep);
    // An external distribution also records its files and step in the map, while the other kinds
    // just add or flag a step. A negative loadStep is replaced by the number of the added step, a
    // positive one is updated in place, and 0 leaves the map as it is.
    if (kind == CrackTraction::EXTERNAL_DIST) {
        const String meshFile = wizard.GetString(String("external_mesh_file"));
        const String stressFile = wizard.GetString(String("external_stress_file"));
        const int step = wizard.GetInt(String("external_step"));
        const int substep = wizard.GetInt(String("external_substep"));
        if (loadStep < 0)
            loadStep = workingMap.AddCftLoadStep(analysisCode, meshFile, stressFile, step, substep, false, -1);
        else if (loadStep >= 1)
            workingMap.SetExternalCft(loadStep, analysisCode, meshFile, stressFile, step, substep, false, -1);
    } else if (loadStep < 0) {
        loadStep = workingMap.AddTractionLoadStep();
    } else if (loadStep >= 1) {
        workingMap.FlagCftStep(loadStep);
    }

    // Serves as the new traction's index and as the test of success: with two tractions the new
    // one gets index 2, and a count of 3 afterwards means it was made.
    const int count = TractionCount();
    Hand(wizard, kind, count, loadStep, temperature, amplitude, true);
    if (TractionCount() == count + 1)
        added.Append(true);
    else
        workingMap = before;
    FillRows();
    return 1;
}

// The load case and amplitude are handed back as they were, so the working map and the added flags
// stay untouched.
long CrackTractionPanel::OnEdit(FXObject*, FXSelector, void*)
{
    const int index = selection.value;
    if (index < 0 || index >= TractionCount())
        return 1;
    // A reference into a list that the callback may replace, so the values Hand() needs are copied
    // out before it runs.
    const CrackTraction& traction = *tractions->tractions[index];
    if (!traction.amplitude.IsEmpty())
        ShowWarningBox(this, String(UiText("Edit CFT")),
                       String(UiText("Note that amplitude and load step cannot be edited yet.")));
    // Without both a temperature source and the newCase flag, has_temp is preset to 0; while it
    // stays 0, a default temperature is handed on.
    const bool withTemp = traction.temperatureSource != 0 && traction.newCase;
    const int kind = traction.kind;
    const int loadCase = traction.loadCase;
    const String amplitude = traction.amplitude;
    std::unique_ptr<TractionWizardBase> wizard =
        EditWizard(this, traction, solverMask, analysisCode, withTemp, viewState, uncrackedModel);
    if (!wizard || !wizard->Execute())
        return 1;
    const ZTools::CftTemperature temperature = ReadTemperature(*wizard);
    Hand(*wizard, kind, index, loadCase, temperature, amplitude, false);
    return 1;
}

long CrackTractionPanel::OnDelete(FXObject*, FXSelector, void*)
{
    const int index = selection.value;
    if (index < 0 || index >= TractionCount())
        return 1;
    // Read before the deletion, since the traction may be gone afterwards. Step 0 and steps beyond
    // the map's last are not removed from it.
    const int step = tractions->tractions[index]->loadCase;
    if (step >= 1 && step <= workingMap.NumLoadSteps())
        workingMap.RemoveStep(step);
    Call([&] { return callback->Delete(index); });
    // Later flags move down with their tractions: false, true, true without index 1 becomes false,
    // true.
    if (index < added.Count())
        added.RemoveAt(index);
    FillRows();
    return 1;
}
