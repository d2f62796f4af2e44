/*
 * Builds the growth type and kink angle pages of the wizard, plus the small table dialog for
 * toughness values. Most widgets are bound straight to fields of a shared GrowthParamWizardData,
 * so the pages hold little state of their own. Each page picks the next one through
 * SuccessorIndex(). A file chosen on the growth type page either ends the wizard with the record
 * as read or, when incomplete, goes through the loadParams callback into the pages. The shared
 * record has to outlive the pages, because they keep plain pointers to it.
 */
#include "gui/dialogs/life/GrowthParamPages.h"

#include "base/FileIterator.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

#include <cstdio>
#include <exception>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The field is bound to value through a pointer, so value has to outlive the widget.
Z3DFloatFieldObs* NumberField(FXComposite* parent, ZTools::ObsValue<double>* value)
{
    return new Z3DFloatFieldObs(value, parent, 8, nullptr, 0,
                                FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
}

} // namespace

// ---------------------------------------------------------------- growth type

FXDEFMAP(GrowthTypePanel) GrowthTypePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthTypePanel::ID_BROWSE, GrowthTypePanel::onCmdBrowse),
};
FXIMPLEMENT(GrowthTypePanel, Z3DWizardPanel, GrowthTypePanelMap, ARRAYNUMBER(GrowthTypePanelMap))

GrowthTypePanel::GrowthTypePanel(FXComposite* parent, GrowthParamWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    auto* frame = new FXVerticalFrame(this, FXuint(FRAME_RAISED) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 4,
                                      4, 4, 4, 4, 4);
    // The numbers 0, 1 and 2 are the values stored in growthType. SuccessorIndex() and the
    // wizard's GetParams() branch on them, so they have to change together.
    new Z3DRadioButtonObs(&data->growthType, 0, frame, UiLabel("Subcritical crack growth (fatigue, SCC, creep, etc.)"));
    new Z3DRadioButtonObs(&data->growthType, 1, frame, UiLabel("Quasi-static crack growth"));
    auto* user = new Z3DRadioButtonObs(&data->growthType, 2, frame, UiLabel("User defined crack growth"));
    // Ties the user defined button to userGrowthAvailable. The page owns the group through a
    // unique_ptr, as it is not one of the child widgets that FOX deletes with their parent.
    userGroup = std::make_unique<Z3DEnableGroupObs>(&data->userGrowthAvailable);
    userGroup->AddWidget(user);
    auto* row = new FXHorizontalFrame(frame, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Read growth parameters from file:  "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new FXButton(row, UiLabel("Browse"), nullptr, this, ID_BROWSE, FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK);
}

int GrowthTypePanel::SuccessorIndex()
{
    // The condition groups as (readFromFile or growthType equal to 2), then picks 1 or 0. The
    // result indexes the successor names given to AddPanel() for this page, so their order
    // matters.
    return data->readFromFile || data->growthType.value == 2 ? 1 : 0;
}

// Returns true only after a full read. The file name can already be filled in when the read fails,
// as the error box shows it, so callers should check the result before using fileName.
bool AskReadGrowthParams(FXWindow* owner, const String& title, ZTools::GrowthParams& params, String& fileName)
{
    std::ifstream stream;
    if (!AskOpenFile(owner, String("txt"), String(UiText("growth parameters")), stream, fileName, title))
        return false;
    try {
        ZTools::FileIterator in(stream, fileName);
        // The read is all or nothing: a failure leaves the record as it was.
        params.Read(in);
    } catch (const std::exception&) {
        // Closes the file before the modal box opens, so it is not held open while the user reads
        // the message.
        stream.close();
        ShowErrorBox(owner, String(UiText("File Format Error")),
                     String::Format(UiText("Format error in file (%s)"), fileName.CStr()));
        return false;
    }
    return true;
}

long GrowthTypePanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    String fileName;
    if (!AskReadGrowthParams(this, String(UiText("Crack growth parameters")), data->fileParams, fileName))
        return 1;
    if (ZTools::GrowthParams::IsComplete(data->fileParams, false)) {
        data->fileParams.savedFileName = fileName;
        // Has to be set before the Next message below, because handling that message asks
        // SuccessorIndex(), which looks at this flag.
        data->readFromFile = true;
        // As if the user pressed Next: the successor index ends the wizard.
        getParent()->handle(this, FXSEL(SEL_COMMAND, Z3DVsContainer::ID_NEXT_PAGE), nullptr);
        return 1;
    }
    // An incomplete set goes to the pages instead. The callback gets a copy and not a reference
    // into data, since it rewrites other fields of that same record while it reads its argument.
    const ZTools::GrowthParams copy(data->fileParams);
    if (loadParams)
        loadParams(copy);
    return 1;
}

// ---------------------------------------------------------------- kink angle

FXDEFMAP(KinkAnglePanel) KinkAnglePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS, KinkAnglePanel::onCmdToughness),
};
FXIMPLEMENT(KinkAnglePanel, Z3DWizardPanel, KinkAnglePanelMap, ARRAYNUMBER(KinkAnglePanelMap))

KinkAnglePanel::KinkAnglePanel(FXComposite* parent, GrowthParamWizardData* data, bool allSymmetric)
    : Z3DWizardPanel(parent), data(data)
{
    auto* column = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* model = new FXGroupBox(column, UiLabel("Kink angle model"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* matrix = new FXMatrix(model, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    struct Criterion {
        const char* text;
        const char* formula;
    };
    // The order is part of the data format: entry k is stored in kinkCriterion as k + 1, so
    // "Planar" at index 4 is criterion 5. Moving an entry would change the meaning of existing
    // records.
    static const Criterion criteria[6] = {
        {"Max tensile stress (MTS)", "$\\max \\left( \\KI^r(\\theta) \\right)$"},
        {"Max shear stress (MSS)",
         "$\\max \\left( \\sqrt{\\left( \\eta_{\\rm II}\\KII^r(\\theta) \\right)^2 +\\left( "
         "\\eta_{\\rm III}\\KIII^r(\\theta) \\right)^2} \\right)$"},
        {"Generalized stress", "$\\max \\left( {\\rm MTS,MSS} \\right)$"},
        {"Strain energy release rate",
         "$\\max \\left( \\KI^r(\\theta)^2 + \\left( \\eta_{\\rm II}\\KII^r(\\theta) \\right)^2 +\\left( "
         "\\eta_{\\rm III}\\KIII^r(\\theta) \\right)^2 \\right)$"},
        {"Planar", "$\\theta = 0$"},
        {"User defined model", nullptr},
    };
    for (int k = 0; k < 6; ++k) {
        auto* button = new Z3DRadioButtonObs(&data->kinkCriterion, k + 1, matrix, UiLabel(criteria[k].text));
        criterionButtons[k] = button;
        // The matrix fills two columns child by child, so each criterion has to add exactly two
        // widgets. The user model has no formula and gets an empty label, without which the
        // following rows would shift by one cell.
        FXWindow* formula = criteria[k].formula ? static_cast<FXWindow*>(new Z3DEquation(matrix, criteria[k].formula))
                                                : new FXLabel(matrix, "");
        // Indexes 0 to 3 are criteria 1 to 4, the ones that search for an angle. Planar stays
        // enabled, and the user model at index 5 is left to the enable group below.
        if (allSymmetric && k < 4) {
            button->disable();
            formula->disable();
        }
    }
    userKinkGroup = std::make_unique<Z3DEnableGroupObs>(&data->userKinkAvailable);
    userKinkGroup->AddWidget(criterionButtons[5]);

    auto* limit = new Z3DCheckButtonObs(&data->kinkLimit, matrix, UiLabel("Kink angle limit"));
    limitCheck = limit;
    if (allSymmetric)
        limit->disable();
    auto* limitRow = new FXHorizontalFrame(matrix, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* limitLabel = new FXLabel(limitRow, UiLabel("Maximum kink angle (deg):"), nullptr,
                                   FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* limitValue = NumberField(limitRow, &data->maxKinkAngle);
    limitField = limitValue;
    // The label and the number field follow the check box, so an angle can be typed only while the
    // limit is on.
    Z3DEnableGroupBase* limitGroup = AddEnableGroup(&data->kinkLimit);
    limitGroup->AddWidget(limitLabel);
    limitGroup->AddWidget(limitValue);

    auto* options = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* parameter = new FXGroupBox(options, UiLabel("Non-proportional kink angle parameter"),
                                     FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    new Z3DEqnRadioButtonObs(&data->kinkParameter, 0, parameter, "$\\Delta K$");
    new Z3DEqnRadioButtonObs(&data->kinkParameter, 1, parameter, "$K_{\\rm max}$");
    auto* etas = new FXGroupBox(options, UiLabel("Mixed mode eta factors"),
                                FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* etaRow = new FXHorizontalFrame(etas, 0, 0, 0, 0, 0, 4, 4, 4, 4);
    // One matching condition is enough to enable the eta fields: criterion 3 does so, while 1, 5
    // and 6 do not.
    auto etaGroup = std::make_unique<Z3DEnableOrGroupObs>();
    // The eta factors weigh K_II and K_III only in MSS, the generalized stress and SERR.
    for (int criterion : {2, 3, 4})
        etaGroup->AddCondition(&data->kinkCriterion, criterion);
    etaGroup->AddWidget(new Z3DEquation(etaRow, "$\\eta_{\\rm II}:$"));
    auto* etaII = NumberField(etaRow, &data->etaII);
    etaIIField = etaII;
    etaGroup->AddWidget(etaII);
    new FXFrame(etaRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 30, 0);
    etaGroup->AddWidget(new Z3DEquation(etaRow, "$\\eta_{\\rm III}:$"));
    etaGroup->AddWidget(NumberField(etaRow, &data->etaIII));
    // The page's list takes over the group here and etaGroup is empty afterwards, so widgets and
    // conditions have to be added before this line.
    enableGroups.Append(std::move(etaGroup));

    auto* resistance = new FXGroupBox(column, UiLabel("Crack growth resistance"),
                                      FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X);
    auto* resistanceRow = new FXHorizontalFrame(resistance, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DCheckButtonObs(&data->anisoTough, resistanceRow, UiLabel("Anisotropic toughness"));
    toughnessButton = new FXButton(resistanceRow, UiLabel("Set toughness parameters"), nullptr, this, ID_TOUGHNESS,
                                   FXuint(BUTTON_NORMAL) | FRAME_RAISED | FRAME_THICK | ICON_AFTER_TEXT | LAYOUT_RIGHT);
    AddEnableGroup(&data->anisoTough)->AddWidget(toughnessButton);

    // Registered last, because OnChange() puts the icon on toughnessButton, which has to exist by
    // then. The id -1 is not used by OnChange().
    data->anisoTough.AddObserver(this, -1);
}

// Unregisters from the shared record, which would otherwise keep a pointer to a deleted page. The
// record must therefore still exist when the page goes.
KinkAnglePanel::~KinkAnglePanel()
{
    data->anisoTough.RemoveObserver(this);
}

// Checks only that the list is not empty, not how many values it holds. Values that are missing do
// not matter while anisotropic toughness is off.
bool KinkAnglePanel::IsComplete()
{
    return !(data->anisoTough.value && data->anisoValues.Count() == 0);
}

int KinkAnglePanel::SuccessorIndex()
{
    // The index selects from the names passed to AddPanel() for this page, "subcrit" first and
    // "qs" second.
    return data->growthType.value == 0 ? 0 : 1;
}

// Runs when the anisotropic toughness box changes. Switching it off leaves the button's icon
// alone; switching it on shows the warning only if no values have been entered yet.
void KinkAnglePanel::OnChange(bool value, int)
{
    if (!value)
        return;
    if (data->anisoValues.Count() > 0) {
        ShowLabelIcon(toughnessButton, nullptr);
        return;
    }
    // Created on first use and kept as a member, because the button only refers to the icon and
    // does not delete it.
    if (!warningIcon)
        warningIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);
    ShowLabelIcon(toughnessButton, warningIcon.get());
}

// The values are copied back only when the dialog is accepted, so Cancel leaves the old list as it
// was. With no earlier values the table opens empty.
long KinkAnglePanel::onCmdToughness(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Toughness parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new AniParams(box.container, &box);
    if (data->anisoValues.Count() > 0)
        panel->SetValues(data->anisoValues);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    data->anisoValues = panel->GetValues();
    // anisoValues is a plain list without observers, so storing it does not trigger OnChange() and
    // the warning has to be removed by hand.
    ShowLabelIcon(toughnessButton, nullptr);
    return 1;
}

// ---------------------------------------------------------------- toughness values

FXIMPLEMENT(AniParams, Z3DDialogPanel, nullptr, 0)

AniParams::AniParams(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    auto* frame = new FXHorizontalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0,
                                        0, 0);
    table = new Z3DFloatTable(frame);
    table->setTableSize(kValueCount, 1);
    table->setVisibleRows(kValueCount);
    table->setVisibleColumns(1);
    // The row order is the order of the values in anisoValues and in the record. The two null
    // entries mark rows whose text comes from UiLabel() below; the first six are set as they
    // stand.
    const char* rows[kValueCount] = {"Kc_12", "Kc_13", "Kc_21", "Kc_23", "Kc_31", "Kc_32", nullptr, nullptr};
    for (int row = 0; row < 6; ++row)
        table->setRowText(row, rows[row]);
    table->setRowText(6, UiLabel("l param"));
    table->setRowText(7, UiLabel("n param"));
    table->setColumnText(0, UiLabel("values"));
}

void AniParams::SetValues(const List<double>& values)
{
    // A record may hold fewer or more values than the table's rows: missing
    // rows stay empty (the dialog cannot be accepted), extra values are not shown.
    const int count = values.Count() < kValueCount ? values.Count() : kValueCount;
    for (int row = 0; row < count; ++row) {
        char text[Z3DFloatTable::kCellTextSize];
        // Four significant digits are kept: 1234.56 becomes "1235" and 123456 becomes "1.235e+05".
        // GetValues() reads this text back, so an accepted dialog returns the rounded numbers.
        std::snprintf(text, sizeof text, "%.4g", values[row]);
        table->setItemText(row, 0, text);
    }
}

// Reads every row, so the list has exactly kValueCount entries whatever SetValues() was given.
// That also makes it non-empty, which is what KinkAnglePanel::IsComplete() asks for.
List<double> AniParams::GetValues() const
{
    List<double> values;
    for (int row = 0; row < kValueCount; ++row)
        values.Append(FieldDouble(table->getItemText(row, 0).text()));
    return values;
}

bool AniParams::IsComplete()
{
    for (int row = 0; row < kValueCount; ++row)
        if (table->getItemText(row, 0).empty())
            return false;
    return true;
}
