/*
 * Leads the user page by page from the kind of growth-rate model to an editor holding a newly
 * built one. The pages share one GrowthModelWizData: their buttons write into its observed values,
 * OnNext turns the choices into cyclesModel or timeModel, and SuccessorIndex names the next page
 * by its position in the key list that the wizard's constructor gave to AddPanel. With both kinds
 * ticked, the cyclic branch comes first and its editor leads on to the time branch. An editor page
 * loads the model on entry and gives it back on Next, so an earlier OnNext must have built it. A
 * material picked from a NASGRO XML library travels as its temperature sets and becomes a model on
 * the temperature page.
 */
#include "gui/dialogs/loads/GrowthModelWizard.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "growth/rates/GrowthCatalogue.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "records/UserAPI.h"

#include <fstream>
#include <string>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;
using ZTools::String;

namespace {

// Equation codes of the catalogue that the pages hand out by name.
constexpr int kNasgro3 = 5;
constexpr int kNasgro4 = 6;
constexpr int kHartmanSchijve = 11;
constexpr int kCrystalParis = 4;
constexpr int kCyclesUser = 13;
constexpr int kTerachi = 8;
constexpr int kComet = 12;
// A radio button value of the time page, not an equation code: OnNext turns this 13 into
// kTimeUser, 14. The cyclic user model does have 13 as its code, so the two must not be merged.
constexpr int kTimeUserChoice = 13;
constexpr int kTimeUser = 14;

FXVerticalFrame* ModelPageColumn(FXComposite* panel)
{
    return new FXVerticalFrame(panel, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// A sub-group below a radio button, indented by a fixed spacer.
FXHorizontalFrame* IndentedRow(FXComposite* parent)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // The width of 20 counts only together with LAYOUT_FIX_WIDTH; without the flag the layout
    // would use the frame's own default width and the indent would be lost.
    new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    return row;
}

// The argument is a bit of the DefinedHooks mask. An API that is not loaded defines no hook, and
// the mask is not even asked for then.
bool HookDefined(int hook)
{
    const ZTools::UserAPI& api = ZTools::UserAPI::Instance();
    return api.IsLoaded() && (api.DefinedHooks() & hook) != 0;
}

// A new model's values are taken to be in the FE model's units, with the
// time in seconds when the FE model gives none: an engineer who types the
// constants of a model in the units of the analysis then has nothing to
// change, and one who gives them in other units sees the conversion. Without
// FE model units the model's stay unset, to be chosen.
ZTools::Units ModelStartUnits(const ZTools::Units& femUnits)
{
    using ZTools::Units;
    Units units;
    // Time is left out of the test on purpose of the rule above: an FE model that gives only a
    // time unit still yields unset units. One that gives only a length yields that length,
    // seconds, and zero for stress and temperature.
    if (femUnits.Length() == 0 && femUnits.Stress() == 0 && femUnits.Temperature() == 0)
        return units;
    units.Set(Units::LengthField, femUnits.Length());
    units.Set(Units::StressField, femUnits.Stress());
    units.Set(Units::TemperatureField, femUnits.Temperature());
    units.Set(Units::TimeField, femUnits.Time() != 0 ? femUnits.Time() : Units::TIME_SEC);
    return units;
}

// Builds a model for the equation and ratio codes and gives it the start units. The catalogue's
// result is tested before use, so a null passes through to the caller, who stores it as the page's
// model.
std::unique_ptr<GrowthModelData> NewModel(const GrowthModelWizData& data, int rateType, int equation, int ratio,
                                          bool tempDependent)
{
    auto model = ZTools::MakeGrowthModelData(rateType, equation, ratio, tempDependent ? 1 : 0, 0, 0);
    if (model) {
        model->units = ModelStartUnits(data.femUnits);
        // The equation carries units of its own beside the model's. Both have to be set together,
        // here and in MaterialModel, or the two would disagree about the same constants.
        if (model->equation)
            model->equation->units = model->units;
    }
    return model;
}

} // namespace

// ---------------------------------------------------------------- select

FXIMPLEMENT(GrowthModelTypesPanel, Z3DWizardPanel, nullptr, 0)

GrowthModelTypesPanel::GrowthModelTypesPanel(FXComposite* parent, GrowthModelWizData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ModelPageColumn(this);
    new Z3DCheckButtonObs(&data->makeCycles, column, UiLabel("Create a cyclic loading growth rate model"));
    new Z3DCheckButtonObs(&data->makeTime, column, UiLabel("Create a time dependent growth rate model"));
}

// The buttons are bound to values inside the shared data, so they are deleted here while that data
// still exists.
GrowthModelTypesPanel::~GrowthModelTypesPanel()
{
    DeleteChildren(this);
}

// At least one kind must be ticked, since each later page belongs to one of the two branches.
bool GrowthModelTypesPanel::IsComplete()
{
    return data->makeCycles.value || data->makeTime.value;
}

int GrowthModelTypesPanel::SuccessorIndex()
{
    // Index 0 is "cycles" and 1 is "time" in the wizard's key list. With both ticked the result is
    // 0; the time branch is then reached from the cyclic editor page.
    return data->makeCycles.value ? 0 : 1;
}

// ---------------------------------------------------------------- cycles

FXDEFMAP(GrowthModelSelectPanel) GrowthModelSelectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModelSelectPanel::ID_BROWSE, GrowthModelSelectPanel::OnCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, GrowthModelSelectPanel::ID_SELECT, GrowthModelSelectPanel::OnCmdSelect),
};
FXIMPLEMENT(GrowthModelSelectPanel, Z3DWizardPanel, GrowthModelSelectPanelMap, ARRAYNUMBER(GrowthModelSelectPanelMap))

GrowthModelSelectPanel::GrowthModelSelectPanel(FXComposite* parent, GrowthModelWizData* data)
    : Z3DWizardPanel(parent), data(data)
{
    // Only the remembered path is read here, not the file. Parsing waits until Select is pressed,
    // so a missing or damaged library does not disturb the opening of the wizard.
    libraryPath.Set(ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "user_NASGRO_lib", ""));
    libraryKnown.Set(!libraryPath.value.IsEmpty());

    FXVerticalFrame* column = ModelPageColumn(this);
    ZTools::ObsValue<int>* form = &data->cyclesForm;

    new Z3DRadioButtonObs(form, 0, column, UiLabel("Paired growth rate and R-ratio functions"));
    FXHorizontalFrame* paired = IndentedRow(column);
    // The group ties the labels and radios below to form 0, so they follow the main choice.
    // Widgets created under the same row but not added to the group would not take part.
    Z3DEnableAndGroupObs* pairedGroup = AddEnableAndGroup();
    pairedGroup->AddCondition(form, 0);
    auto* rates = new FXVerticalFrame(paired, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pairedGroup->AddWidget(new FXLabel(rates, UiLabel("Growth rate model:")));
    const struct {
        // These codes go straight into rateType and from there to the catalogue as the equation,
        // which is why they jump from 3 to 9. OnChange and the temperature page rely on the same
        // numbers.
        int code;
        const char* label;
    } rateChoices[] = {{0, "Paris"}, {1, "Bilinear Paris"}, {2, "Sigmoidal"}, {3, "Hyperbolic sine"}, {9, "Table lookup"}};
    for (const auto& choice : rateChoices)
        pairedGroup->AddWidget(new Z3DRadioButtonObs(&data->rateType, choice.code, rates, UiLabel(choice.label)));
    auto* ratios = new FXVerticalFrame(paired, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    pairedGroup->AddWidget(new FXLabel(ratios, UiLabel("Stress ratio model:")));
    const char* ratioLabels[] = {"None", "Walker equation", "Newman closure", "Table lookup"};
    for (int code = 0; code < 4; ++code)
        pairedGroup->AddWidget(new Z3DRadioButtonObs(&data->ratioType, code, ratios, UiLabel(ratioLabels[code])));

    new Z3DRadioButtonObs(form, 1, column, UiLabel("NASGRO version 4 equation"));
    FXHorizontalFrame* nasgroRow = IndentedRow(column);
    auto* sources = new FXVerticalFrame(nasgroRow, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Z3DEnableAndGroupObs* sourceGroup = AddEnableAndGroup();
    sourceGroup->AddCondition(form, 1);
    sourceGroup->AddWidget(new Z3DRadioButtonObs(&nasgroSource, 0, sources, UiLabel("Key in")));
    auto* xmlRow = new FXHorizontalFrame(sources, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    sourceGroup->AddWidget(new Z3DRadioButtonObs(&nasgroSource, 1, xmlRow, UiLabel("NASGRO user XML mat file")));
    selectButton = new FXButton(xmlRow, UiLabel("Select"), nullptr, this, ID_SELECT);
    browseButton = new FXButton(xmlRow, UiLabel("Browse"), nullptr, this, ID_BROWSE);
    auto* pathField = new Z3DStringFieldObs(&libraryPath, sources, 38);
    // Browse and the path field depend on form 1 and source 1. Select gets a separate group
    // because it also needs a known library path.
    Z3DEnableAndGroupObs* browseGroup = AddEnableAndGroup();
    browseGroup->AddCondition(form, 1);
    browseGroup->AddCondition(&nasgroSource, 1);
    browseGroup->AddWidget(browseButton);
    browseGroup->AddWidget(pathField);
    Z3DEnableAndGroupObs* selectGroup = AddEnableAndGroup();
    selectGroup->AddCondition(form, 1);
    selectGroup->AddCondition(&nasgroSource, 1);
    selectGroup->AddCondition(&libraryKnown);
    selectGroup->AddWidget(selectButton);

    new Z3DRadioButtonObs(form, 2, column, UiLabel("NASGRO version 3 equation"));
    new Z3DRadioButtonObs(form, 3, column, UiLabel("Modified Hartman-Schijve model"));
    // The form values run 0 to 3, then 5 and 6. The switches in both OnNext methods and
    // SuccessorIndex test these very numbers, so a new form needs a case in each of them.
    userButton = new Z3DRadioButtonObs(form, 5, column, UiLabel("User defined model"));
    // The button belongs to no enable group, so a later change of form does not switch it on again
    // through one.
    if (!HookDefined(ZTools::UserAPI::ON_CYCLES_GROWTH_RATE))
        userButton->disable();
    if (ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "single_crystal", false))
        crystalButton = new Z3DRadioButtonObs(form, 6, column, UiLabel("Crystallographic Accelerated Paris"));

    // The page observes the form itself, besides the buttons, so that OnChange can repair the rate
    // type when the user returns to the paired functions.
    form->AddObserver(this, 0);
    form->Set(0);
    nasgroSource.Set(0);
}

// Widgets and enable groups refer to members such as nasgroSource and libraryPath, which die right
// after this body, so both go first. The form lives in the shared data and outlasts the page, so
// the page must withdraw as its observer.
GrowthModelSelectPanel::~GrowthModelSelectPanel()
{
    DeleteChildren(this);
    enableGroups.Clear();
    data->cyclesForm.RemoveObserver(this);
}

void GrowthModelSelectPanel::OnChange(int value, int)
{
    // Another form leaves its own equation code behind; the paired radios
    // know only theirs.
    const int rate = data->rateType.value;
    // For example, Next on the NASGRO 4 form leaves 6 in rateType; back on form 0 no radio would
    // match it, so it becomes 0, Paris. The values 0 to 3 and 9 belong to radios and are kept.
    if (value == 0 && rate > 3 && rate != 9)
        data->rateType.Set(0);
}

// Next is held back in one case only: the NASGRO 4 form with the XML file as source and no
// material picked yet. Every other combination has a valid default.
bool GrowthModelSelectPanel::IsComplete()
{
    return !(data->cyclesForm.value == 1 && nasgroSource.value == 1 && !materialChosen);
}

int GrowthModelSelectPanel::SuccessorIndex()
{
    // The user defined model takes index 1, the empty key, and so skips the temperature page.
    // OnNext must therefore build that model itself.
    return data->cyclesForm.value == 5 ? 1 : 0;
}

void GrowthModelSelectPanel::OnNext()
{
    // Cleared on every Next, so that a user who picked a library material, went back and chose
    // another form does not get the material after all. Only form 1 with the XML source sets it
    // again.
    data->useXmlMaterial = false;
    switch (data->cyclesForm.value) {
    case 1:
        data->rateType.Set(kNasgro4);
        data->useXmlMaterial = nasgroSource.value == 1;
        break;
    case 2:
        data->rateType.Set(kNasgro3);
        break;
    case 3:
        data->rateType.Set(kHartmanSchijve);
        break;
    case 5:
        // The other forms only record their code here and leave the building to the temperature
        // page, which knows whether the model depends on temperature.
        data->cyclesModel = NewModel(*data, GrowthModelData::CYCLES, kCyclesUser, 0, false);
        break;
    case 6:
        data->rateType.Set(kCrystalParis);
        break;
    default:
        break;
    }
}

// Reads a library in full before replacing anything that matters: if construction or reading
// throws, the materials and the reader of the previous library stay in place together, and the
// exception goes on to the caller.
void GrowthModelSelectPanel::ReadLibrary(const String& path)
{
    // Dropped first, because a constructor that throws leaves no reader behind, and the error box
    // would otherwise quote a line from an earlier failure.
    failedReader.reset();
    std::unique_ptr<ZTools::XmlRead> fresh;
    try {
        fresh = std::make_unique<ZTools::XmlRead>(path);
        List<ZTools::XmlRead::Nas4Mat> read = fresh->Read();
        materials = read;
    } catch (...) {
        // The failed reader is kept alive beyond the throw because ShowXmlError asks it for the
        // line at which it stopped.
        failedReader = std::move(fresh);
        throw;
    }
    reader = std::move(fresh);
}

void GrowthModelSelectPanel::ShowXmlError()
{
    const String line = failedReader ? failedReader->CurrentLine() : String();
    ShowErrorBox(this, String(UiText("XML read error")),
                 String::Format(UiText("Error reading XML file on line\n\n\"%s\""), line.CStr()));
}

bool GrowthModelSelectPanel::ReadLibraryOrShow(const String& path)
{
    try {
        ReadLibrary(path);
        return true;
    } catch (...) {
        ShowXmlError();
        return false;
    }
}

long GrowthModelSelectPanel::OnCmdBrowse(FXObject*, FXSelector, void*)
{
    String path;
    {
        // The reader opens the file itself.
        std::ifstream stream;
        // A cancelled file dialog ends here with the path and materials unchanged. The enclosing
        // braces close the stream before the same file is read below.
        if (!AskOpenFile(this, String("xml"), String(UiText("material file")), stream, path,
                         String(UiText("Select the NASGRO user XML material file"))))
            return 1;
    }
    if (!ReadLibraryOrShow(path))
        return 1;
    // The path is stored only after a successful read, and before the selection, because
    // OnCmdSelect goes back to it when the library turns out to hold no materials.
    libraryPath.Set(path);
    OnCmdSelect(nullptr, 0, nullptr);
    // Set whether or not a material was picked, so after a cancelled list the user can press
    // Select without browsing again.
    libraryKnown.Set(true);
    return 1;
}

// Shows the materials in a list and copies the chosen one into the shared data. The library is
// read only if no materials are loaded, so repeated selections reuse the first reading.
// Cancelling, or choosing an entry without temperature sets, leaves an earlier choice as it was.
long GrowthModelSelectPanel::OnCmdSelect(FXObject*, FXSelector, void*)
{
    if (materials.Count() == 0) {
        const String& path = libraryPath.value;
        // A stored path of "-" counts as no path, just like an empty one.
        if (path.IsEmpty() || path == "-") {
            ShowErrorBox(this, String(UiText("Model select error")),
                         String(UiText("Browse to select a library file first")));
            return 1;
        }
        if (!ReadLibraryOrShow(path))
            return 1;
    }

    constexpr int kShown = 20;
    const int count = materials.Count();
    Z3DDialogBox box(this, UiLabel("Select a material"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    box.setHSpacing(10);
    box.setVSpacing(10);
    auto* frame = new FXVerticalFrame(box.container, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* list = new FXList(frame, nullptr, 0,
                            FXuint(LIST_SINGLESELECT) | HSCROLLING_OFF |
                                (count < kShown ? VSCROLLING_OFF : VSCROLLER_ALWAYS) | LAYOUT_FILL_X |
                                LAYOUT_FILL_Y);
    // With 12 materials the list shows 12 rows and no scroll bar; with 35 it shows 20 rows and a
    // permanent one. Exactly 20 already gets the scroll bar.
    list->setNumVisible(count < kShown ? count : kShown);
    for (const ZTools::XmlRead::Nas4Mat& material : materials) {
        String item;
        if (material.temperatureSets.Count() > 0) {
            const ZTools::Nasgro4& first = material.temperatureSets[0].second;
            item = String::Format("%s, %s", first.MatIDfull.CStr(), first.DetailedDescription.CStr());
        }
        // A material without temperature sets still gets an empty row, because the row number is
        // used below as the index into the materials.
        list->appendItem(item.CStr());
    }
    if (!box.execute(PLACEMENT_OWNER))
        return 1;
    // FXList gives -1 when there is no current item, so the index is checked before it reaches the
    // materials.
    const int chosen = list->getCurrentItem();
    if (chosen < 0 || chosen >= count || materials[chosen].temperatureSets.Count() == 0)
        return 1;

    // Both references point into the materials list, which a unit conversion replaces further
    // down. Whatever is needed from them has to be copied before that.
    const ZTools::XmlRead::Nas4Mat& material = materials[chosen];
    const ZTools::Nasgro4& first = material.temperatureSets[0].second;
    data->materialName.Set(first.MatIDfull);
    List<String> parts;
    // Description 0 is left out, and missing ones become empty texts that keep their place. With
    // two descriptions, the second being "a", the result is "a; ; ; " followed by Description4, ";
    // " and the detailed description.
    for (int i = 1; i < 4; ++i)
        parts.Append(i < material.descriptions.Count() ? material.descriptions[i] : String());
    parts.Append(first.Description4);
    parts.Append(first.DetailedDescription);
    std::string text;
    for (int i = 0; i < parts.Count(); ++i)
        text += (i ? "; " : "") + std::string(parts[i].CStr());
    data->materialText.Set(String(text.c_str()));

    bool converted = false;
    try {
        // An exception is treated like a plain "not converted": the values stay as read, a warning
        // is logged and the material can still be used.
        converted = reader->CheckSifUnits();
    } catch (const std::exception&) {
        converted = false;
    }
    try {
        data->xmlUnits = ZTools::XmlLibraryUnits(*reader);
    } catch (const std::exception&) {
        // Unit names outside the tables leave the units unknown, to be given in the editor.
        data->xmlUnits = ZTools::Units();
    }
    if (converted)
        materials = reader->Records();
    else
        ZTools::Logger::Instance().Warning("%s", UiText("Unit conversion unsupported; values unchanged"));
    data->rateType.Set(kNasgro4);
    materialChosen = true;
    data->useXmlMaterial = true;
    // Taken by index after the conversion, so the sets hold the converted values where there are
    // any. The temperature page builds the model from them.
    data->xmlTempSets = materials[chosen].temperatureSets;
    return 1;
}

// ---------------------------------------------------------------- temperature

FXIMPLEMENT(GrowthModelTempPanel, Z3DWizardPanel, nullptr, 0)

GrowthModelTempPanel::GrowthModelTempPanel(FXComposite* parent, GrowthModelWizData* data, int kind)
    : Z3DWizardPanel(parent), data(data), kind(kind)
{
    FXVerticalFrame* column = ModelPageColumn(this);
    new Z3DRadioButtonObs(&data->tempModel, 0, column, UiLabel("Temperature independent model"));
    new Z3DRadioButtonObs(&data->tempModel, 1, column, UiLabel("Temperature dependent model"));
}

GrowthModelTempPanel::~GrowthModelTempPanel()
{
    DeleteChildren(this);
}

void GrowthModelTempPanel::OnEnter()
{
    // Several sets mean several temperatures, so the matching button is shown as chosen. The
    // button does not decide here: for a library material OnNext goes by the number of sets.
    if (kind == 0 && data->useXmlMaterial && data->xmlTempSets.Count() > 1)
        data->tempModel.Set(1);
}

namespace {

// The NASGRO 4 model of a library material: one set is temperature
// independent, several are the temperatures of a dependent model.
std::unique_ptr<GrowthModelData> MaterialModel(const GrowthModelWizData& data)
{
    const auto& sets = data.xmlTempSets;
    // The count decides about temperature dependence: one set gives an independent model, three
    // sets a dependent one with three temperatures. An empty list would count as dependent, but
    // the selection page refuses materials without sets.
    auto model = NewModel(data, GrowthModelData::CYCLES, kNasgro4, 0, sets.Count() != 1);
    if (sets.Count() != 1) {
        List<double> temperatures;
        for (const auto& set : sets)
            temperatures.Append(set.first);
        // The temperatures must be in place before the parameters are filled in, since set i is
        // stored under temperature index i.
        model->ResetTemperatures(temperatures);
    }
    for (int i = 0; i < sets.Count(); ++i)
        model->SetParams(i, 0, sets[i].second.ToParamList());
    // Replaces the FE model units from NewModel, because the constants are in the units of the
    // library. Unknown library units stay unset here and are not filled from the FE model.
    model->units = data.xmlUnits;
    if (model->equation)
        model->equation->units = data.xmlUnits;
    model->title = data.materialName.value;
    model->description = List<String>{data.materialText.value};
    return model;
}

} // namespace

// Builds the model for the branch given by kind, 1 for time and 0 for cyclic. Each pass makes a
// new model, so going back and pressing Next again replaces the one edited before.
void GrowthModelTempPanel::OnNext()
{
    const bool dependent = data->tempModel.value == 1;
    if (kind == 1) {
        // The radio value serves directly as the equation code. That holds for 7 and 9, the only
        // choices that come to this page; the user choice 13, which needs translating, never does.
        data->timeModel = NewModel(*data, GrowthModelData::TIME, data->timeType.value, 0, dependent);
        return;
    }
    if (data->useXmlMaterial) {
        data->cyclesModel = MaterialModel(*data);
        return;
    }
    // The form decides the code, and rateType counts only for the paired functions. The ratio type
    // is likewise used only there and stays 0 for the complete equations, even if its radio was
    // set earlier.
    int type = data->rateType.value;
    int ratio = 0;
    switch (data->cyclesForm.value) {
    case 0:
        ratio = data->ratioType.value;
        break;
    case 1:
        type = kNasgro4;
        break;
    case 2:
        type = kNasgro3;
        break;
    case 3:
        type = kHartmanSchijve;
        break;
    case 6:
        type = kCrystalParis;
        break;
    default:
        break;
    }
    data->cyclesModel = NewModel(*data, GrowthModelData::CYCLES, type, ratio, dependent);
}

// ---------------------------------------------------------------- time

FXIMPLEMENT(GrowthModelTimePanel, Z3DWizardPanel, nullptr, 0)

GrowthModelTimePanel::GrowthModelTimePanel(FXComposite* parent, GrowthModelWizData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ModelPageColumn(this);
    new FXLabel(column, UiLabel("Growth rate model:"));
    ZTools::ObsValue<int>* type = &data->timeType;
    new Z3DRadioButtonObs(type, 7, column, UiLabel("Power law"));
    new Z3DRadioButtonObs(type, kTerachi, column, UiLabel("Terachi SCC model"));
    new Z3DRadioButtonObs(type, kComet, column, UiLabel("Zoririzo COMET model"));
    new Z3DRadioButtonObs(type, 9, column, UiLabel("Table lookup"));
    userButton = new Z3DRadioButtonObs(type, kTimeUserChoice, column, UiLabel("User model"));
    if (!HookDefined(ZTools::UserAPI::ON_TIME_GROWTH_RATE))
        userButton->disable();
    // The start value has to be one of the radio values above, so that a button is selected and
    // SuccessorIndex has a valid choice from the beginning.
    type->Set(7);
}

GrowthModelTimePanel::~GrowthModelTimePanel()
{
    DeleteChildren(this);
}

// The indices follow the keys "ttemp", "tpanel" and the empty one. Power law and table lookup go
// to the temperature page, Terachi and COMET straight to the editor, and the user model to
// neither.
int GrowthModelTimePanel::SuccessorIndex()
{
    switch (data->timeType.value) {
    case kTerachi:
    case kComet:
        return 1;
    case kTimeUserChoice:
        return 2;
    default:
        return 0;
    }
}

// Has to build a model for exactly those choices that SuccessorIndex sends past the temperature
// page. A choice added to one switch without the other would reach the editor with no model or
// with an old one.
void GrowthModelTimePanel::OnNext()
{
    // The models whose temperature handling is fixed skip the temperature page.
    switch (data->timeType.value) {
    case kTerachi:
        data->timeModel = NewModel(*data, GrowthModelData::TIME, kTerachi, 0, false);
        break;
    case kComet:
        // COMET is built as temperature dependent, while Terachi and the user model are built as
        // independent.
        data->timeModel = NewModel(*data, GrowthModelData::TIME, kComet, 0, true);
        break;
    case kTimeUserChoice:
        data->timeModel = NewModel(*data, GrowthModelData::TIME, kTimeUser, 0, false);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- editor pages

GrowthModelWizPanel::GrowthModelWizPanel(FXComposite* parent, GrowthModelWizData* data, int kind)
    : GrowthModPanel(parent), data(data), kind(kind)
{
}

// Returns a reference to the pointer itself, so OnNext can move an edited model into the same slot
// from which OnEnter loads it.
std::unique_ptr<GrowthModelData>& GrowthModelWizPanel::PageModel()
{
    return kind == 0 ? data->cyclesModel : data->timeModel;
}

void GrowthModelWizPanel::OnEnter()
{
    // The reference units are given before the model, so they are already known when SetModel
    // fills the page.
    SetReferenceUnits(data->femUnits);
    if (PageModel())
        SetModel(*PageModel());
    // The page dialog exists before it is entered: the layout's new widgets
    // and the icon its cells may show are created here.
    if (id()) {
        // The icon comes before the widgets, so that it has its window-system resource by the time
        // the cells that may show it are created. An icon with an id already has one.
        if (setValuesIcon && !setValuesIcon->id())
            setValuesIcon->create();
        create();
    }
    // Comes last, because the layout can take account of the new widgets only once they exist.
    Relayout(true);
}

bool GrowthModelWizPanel::CanAccept()
{
    // Brings the typed values into the model before the page is left. It never refuses, so
    // incomplete values do not hold the user here.
    CopyToModel();
    return true;
}

void GrowthModelWizPanel::OnNext()
{
    GrowthModPanel::OnNext();
    // The base class finishes its own step first, then the model changes owner and the panel's
    // pointer is empty. Coming back to the page is possible because OnEnter loads the model again
    // from the slot. Without a model the slot keeps its content.
    if (model)
        PageModel() = std::move(model);
}

int GrowthModelWizPanel::SuccessorIndex()
{
    // Only the cyclic editor has two successors: "time" at 0 and the empty key at 1, taken when no
    // time model was asked for. The time editor has a single empty key, so 0 is its only valid
    // index.
    return kind == 0 && !data->makeTime.value ? 1 : 0;
}

// ---------------------------------------------------------------- wizard

GrowthModelWizard::GrowthModelWizard(FXWindow* owner, const String&) : Z3DVsWizard(owner)
{
    finishLabel = String(UiText("Finish"));
    auto keys = [](std::initializer_list<const char*> list) {
        List<String> out;
        for (const char* key : list)
            out.Append(String(key));
        return out;
    };
    const String cyclesTitle(UiText("Cyclic loading growth model"));
    const String timeTitle(UiText("Time dependent model"));
    typesPanel = new GrowthModelTypesPanel(AddPage(), &data);
    AddPanel(typesPanel, String(UiText("Growth model types")), String("select"), keys({"cycles", "time"}));
    selectPanel = new GrowthModelSelectPanel(AddPage(), &data);
    // The order of the keys is a contract with the page's SuccessorIndex: moving one sends the
    // user to a different page without any error. The same holds for every key list here.
    AddPanel(selectPanel, cyclesTitle, String("cycles"), keys({"ctemp", ""}));
    cyclesTempPanel = new GrowthModelTempPanel(AddPage(), &data, 0);
    AddPanel(cyclesTempPanel, cyclesTitle, String("ctemp"), String("cpanel"));
    cyclesPanel = new GrowthModelWizPanel(AddPage(), &data, 0);
    AddPanel(cyclesPanel, cyclesTitle, String("cpanel"), keys({"time", ""}));
    timePanel = new GrowthModelTimePanel(AddPage(), &data);
    // Index 0 leads to the temperature page, 1 past it to the editor, and 2 is the empty key used
    // by the user model.
    AddPanel(timePanel, timeTitle, String("time"), keys({"ttemp", "tpanel", ""}));
    timeTempPanel = new GrowthModelTempPanel(AddPage(), &data, 1);
    AddPanel(timeTempPanel, timeTitle, String("ttemp"), String("tpanel"));
    timeEditPanel = new GrowthModelWizPanel(AddPage(), &data, 1);
    AddPanel(timeEditPanel, String(UiText("Time dependent growth model")), String("tpanel"), String(""));
}

GrowthModelWizard::~GrowthModelWizard()
{
    // The pages' widgets observe `data`, which goes before the base would
    // delete the pages.
    DeletePages();
}
