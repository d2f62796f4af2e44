#include "gui/dialogs/loads/SimpleSchedulePanels.h"

#include "base/NumberText.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "gui/dialogs/loads/ExternalCFTPanel.h"
#include "gui/dialogs/loads/LoadScheduleWizardData.h"
#include "gui/dialogs/loads/LoadSpectrumDisplay.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/dialogs/loads/SccSchedule.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/plots/EquationWidgets.h"

using namespace FX;
using ZTools::List;
using ZTools::LoadStepMap;
using ZTools::String;

namespace {

constexpr FXuint kGroupOptions = FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X;
constexpr FXuint kFieldOptions = FXuint(JUSTIFY_RIGHT) | FRAME_SUNKEN | FRAME_THICK;

FXVerticalFrame* ScheduleColumn(FXComposite* panel)
{
    return new FXVerticalFrame(panel, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
}

FXGroupBox* PageGroup(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), kGroupOptions);
}

FXHorizontalFrame* PageRow(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The repeat block: the count's radio button and field, then "Repeat
// FOREVER"; the field is enabled while the mode is 0.
std::unique_ptr<Z3DEnableGroupObs> RepeatBlock(FXComposite* parent, LoadScheduleWizardData* data, const char* title,
                                               const char* countLabel, int columns)
{
    FXGroupBox* box = PageGroup(parent, title);
    FXHorizontalFrame* row = PageRow(box);
    new Z3DRadioButtonObs(&data->repeatMode, 0, row, UiLabel(countLabel));
    auto* field = new Z3DIntFieldObs(&data->repeatCount, row, columns, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | kFieldOptions);
    new Z3DRadioButtonObs(&data->repeatMode, 1, box, UiLabel("Repeat FOREVER"));
    auto group = MakeIntRangeGroup(&data->repeatMode, 0);
    group->AddWidget(field);
    return group;
}

// A row of the temperature block enabled while the temperature is on and the
// source has the value.
Z3DEnableAndGroupObs* SourceRowGroup(LoadScheduleWizardData* data, int source,
                                     List<std::unique_ptr<Z3DEnableGroupBase>>& groups)
{
    auto group = std::make_unique<Z3DEnableAndGroupObs>();
    group->AddCondition(&data->tempDependent);
    group->AddCondition(&data->tempSource, source);
    Z3DEnableAndGroupObs* shown = group.get();
    groups.Append(std::move(group));
    return shown;
}

// The temperature block of the transient (sources 0 constant, 1 K min, 2 K
// max, 3 interpolated, 4 file) and hold (0 constant, 1 K hold, 2 file) pages.
FXTextField* TemperatureBlock(FXComposite* parent, LoadScheduleWizardData* data, bool transient, FXObject* target,
                              FXSelector updateMessage, List<std::unique_ptr<Z3DEnableGroupBase>>& groups)
{
    auto* box = new Z3DCheckGroupBox(&data->tempDependent, parent, UiLabel("Temperature dependent crack growth"),
                                     kGroupOptions);
    auto sourceGroup = std::make_unique<Z3DEnableGroupObs>(&data->tempDependent);
    sourceGroup->AddWidget(new FXLabel(box, UiLabel("Use temperature from:")));
    FXHorizontalFrame* sources = PageRow(box);
    sourceGroup->AddWidget(new Z3DRadioButtonObs(&data->tempSource, 0, sources, UiLabel("Constant")));
    const int fileSource = transient ? 4 : 2;
    if (transient) {
        sourceGroup->AddWidget(new Z3DEqnRadioButtonObs(&data->tempSource, 1, sources, "$\\Kmin$"));
        sourceGroup->AddWidget(new Z3DEqnRadioButtonObs(&data->tempSource, 2, sources, "$\\Kmax$"));
        sourceGroup->AddWidget(new Z3DRadioButtonObs(&data->tempSource, 4, sources, UiLabel("External")));
        sourceGroup->AddWidget(new Z3DTextAndEqnRadioButtonObs(&data->tempSource, 3, box,
                                                               UiLabel("Interpolate between $\\Kmin$ and $\\Kmax$ temps")));
    } else {
        sourceGroup->AddWidget(new Z3DEqnRadioButtonObs(&data->tempSource, 1, sources, "$\\Khold$"));
        sourceGroup->AddWidget(new Z3DRadioButtonObs(&data->tempSource, 2, sources, UiLabel("External file")));
    }
    groups.Append(std::move(sourceGroup));

    FXHorizontalFrame* constantRow = PageRow(box);
    Z3DEnableAndGroupObs* constantGroup = SourceRowGroup(data, 0, groups);
    constantGroup->AddWidget(new FXLabel(constantRow, UiLabel("Constant temperature: ")));
    constantGroup->AddWidget(new Z3DFloatFieldObs(&data->constTemp, constantRow, 8, nullptr, 0,
                                                  FXuint(TEXTFIELD_REAL) | kFieldOptions));
    if (transient) {
        FXHorizontalFrame* factorRow = PageRow(box);
        Z3DEnableAndGroupObs* factorGroup = SourceRowGroup(data, 3, groups);
        factorGroup->AddWidget(new Z3DTextAndEqn(factorRow, UiLabel("Factor (0 = $\\Kmin$,1 = $\\Kmax$):")));
        factorGroup->AddWidget(new Z3DFloatFieldObs(&data->interpFactor, factorRow, 8, nullptr, 0,
                                                    FXuint(TEXTFIELD_REAL) | kFieldOptions));
    }
    FXHorizontalFrame* fileRow = PageRow(box);
    Z3DEnableAndGroupObs* fileGroup = SourceRowGroup(data, fileSource, groups);
    fileGroup->AddWidget(new FXLabel(fileRow, UiLabel("File: ")));
    auto* fileText = new FXTextField(fileRow, 30, nullptr, 0, FXuint(TEXTFIELD_READONLY) | FRAME_SUNKEN | FRAME_THICK);
    fileGroup->AddWidget(fileText);
    fileGroup->AddWidget(new FXButton(fileRow, UiLabel("Update"), nullptr, target, updateMessage,
                                      FXuint(BUTTON_NORMAL)));
    return fileText;
}

// The selector of a page, given the record's list and the wizard's map.
LoadStepDisplay* PageSelector(ZTools::ObsValue<bool>* changed, int availableSolvers, FXComposite* parent,
                              FXuint options, const ZTools::LoadStepList& steps, const LoadStepMap& map,
                              int solverCode)
{
    auto* selector = new LoadStepDisplay(changed, availableSolvers, parent, FXuint(LAYOUT_FILL_X) | options);
    selector->SetSteps(steps, map, solverCode);
    return selector;
}

// The Update button of the transient and hold pages.
void UpdateExternalTemperature(FXWindow* owner, int availableSolvers, LoadScheduleWizardData* data,
                               FXTextField* fileText)
{
    ExternalTemperatureFiles files{data->extAnalysisCode, data->extMeshFile, data->extTempFile, data->extLoadStep,
                                   data->extSubstep};
    if (AskExternalTemperature(owner, availableSolvers, files)) {
        data->extAnalysisCode = files.analysisCode;
        data->extMeshFile = files.meshFile;
        data->extTempFile = files.tempFile;
        data->extLoadStep = files.loadStep;
        data->extSubstep = files.subStep;
    }
    fileText->setText(ExternalFilesText(data->extTempFile, data->extMeshFile).CStr());
}

// The file of an outside temperature is named once the temperature is on and taken from a file.
bool ExternalFileGiven(const LoadScheduleWizardData* data, int fileSource)
{
    if (!data->tempDependent.value || data->tempSource.value != fileSource)
        return true;
    return !data->extMeshFile.IsEmpty() || !data->extTempFile.IsEmpty();
}

bool RepeatGiven(const LoadScheduleWizardData* data)
{
    return data->repeatMode.value == 1 || data->repeatCount.value >= 1;
}

// A cell text that is no number yet: nothing, or a sign, point or exponent alone.
bool UnfinishedNumber(const FXString& text)
{
    FXString trimmed = text;
    trimmed.trim();
    return trimmed.empty() || trimmed == "-" || trimmed == "." || trimmed == "e" || trimmed == "E";
}

} // namespace

bool AskExternalTemperature(FXWindow* owner, int availableSolvers, ExternalTemperatureFiles& files)
{
    Z3DDialogBox box(owner, UiLabel("Select external temp information"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                     10);
    auto* panel = new ExternalCFTPanel(box.container, &box, availableSolvers, files.analysisCode,
                                       ExternalCFTPanel::TEMPERATURE_MODE);
    panel->SetSelection(files.analysisCode, files.meshFile, files.tempFile, files.loadStep, files.subStep);
    if (!box.execute(PLACEMENT_CURSOR))
        return false;
    const ExternalCFTPanel::Selection chosen = panel->GetSelection();
    files.analysisCode = chosen.solverCode;
    files.meshFile = chosen.meshFile;
    files.tempFile = chosen.resultFile;
    files.loadStep = chosen.loadStep;
    files.subStep = chosen.subStep;
    return true;
}

String ExternalFilesText(const String& tempFile, const String& meshFile)
{
    return String::Format("%s/%s", tempFile.PathFileName().CStr(), meshFile.PathFileName().CStr());
}

void ImportSccSchedule(FXWindow* owner, int analysisCode, LoadStepMap& map, LoadScheduleWizardData& data)
{
    TextQuantities roles;
    const List<String> names = SccRoleNames();
    for (int k = 0; k < names.Count(); ++k)
        roles.Append(TextQuantity(String(UiText(names[k].CStr())), k > 0));
    TextDataWizard import(owner, String(UiText("Input table")), roles);
    import.SetMarkers(String("-"), String("-"));
    import.SetMissingFlag(String("-999"));
    if (!import.Execute())
        return;
    List<int> columns;
    import.columnsPanel->picker->GetPicked(columns);
    const int shortRow = SccShortRow(import.contentPanel->rows, columns);
    if (shortRow >= 0) {
        int needed = 0;
        for (int column : columns)
            needed = column + 1 > needed ? column + 1 : needed;
        ShowErrorBox(owner, String(UiText("SCC schedule file")),
                     String::Format(UiText("Data row %d of file (%s) has %d values; the columns chosen need %d."),
                                    shortRow + 1, import.openPanel->filePanel->path.value.CStr(),
                                    import.contentPanel->rows[shortRow].Count(), needed));
        return;
    }
    TextRows rows;
    import.GetData(rows);
    // A file without data rows would give a schedule without events.
    if (rows.Count() == 0) {
        ShowErrorBox(owner, String(UiText("SCC schedule file")),
                     String::Format(UiText("File (%s) holds no data rows."),
                                    import.openPanel->filePanel->path.value.CStr()));
        return;
    }
    data.schedule = BuildSccSchedule(rows, analysisCode, map);
}

// ---------------------------------------------------------------- type page

FXIMPLEMENT(ScheduleTypePanel, Z3DWizardPanel, nullptr, 0)

ScheduleTypePanel::ScheduleTypePanel(FXComposite* parent, int availableSolvers, int solverCode, LoadStepMap* map,
                                     LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), map(map), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* codes = PageGroup(column, "Analysis code");
    FXHorizontalFrame* codeRow = PageRow(codes);
    const struct {
        int code;
        const char* name;
    } solvers[] = {{2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "Tarmek"}};
    for (const auto& solver : solvers) {
        if (availableSolvers & solver.code)
            codeButtons.Append(new Z3DRadioButtonObs(&analysisCode, solver.code, codeRow, solver.name));
    }
    analysisCode.Set(solverCode);

    FXGroupBox* types = PageGroup(column, "Load schedule type");
    const char* labels[] = {"Simple proportional constant amplitude", "Non-proportional constant amplitude",
                            "Simple cyclic transient",                "Simple spectrum loading",
                            "Simple SCC or creep crack growth",       "SCC schedule from file"};
    for (int type = 0; type < 6; ++type)
        typeButtons[type] = new Z3DRadioButtonObs(&scheduleType, type, types, UiLabel(labels[type]));
    // Non-proportional loading needs two steps, a transient two result sets.
    if (map->NumLoadSteps() < 2)
        typeButtons[1]->disable();
    if (map->NumResultSets() < 2)
        typeButtons[2]->disable();
    scheduleType.Set(0);
}

ScheduleTypePanel::~ScheduleTypePanel()
{
    DeleteChildren(this);
}

void ScheduleTypePanel::OnNext()
{
    if (scheduleType.value == 5)
        ImportSccSchedule(this, analysisCode.value, *map, *data);
}

// ---------------------------------------------------------------- constant amplitude

FXIMPLEMENT(SimpConstAmpPanel, Z3DWizardPanel, nullptr, 0)

SimpConstAmpPanel::SimpConstAmpPanel(FXComposite* parent, int availableSolvers, int solverCode, LoadStepMap* map,
                                     LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* blocks = PageGroup(column, "Blocks");
    new Z3DRadioButtonObs(&data->blockMode, 0, blocks, UiLabel("Single load block"));
    new Z3DRadioButtonObs(&data->blockMode, 1, blocks, UiLabel("Multiple load blocks"));
    FXGroupBox* box = PageGroup(column, "Load Step(s)");
    steps = PageSelector(&stepsChanged, availableSolvers, box, 0, data->loadSteps, *map, solverCode);
    stepsChanged.AddObserver(this, 0);
}

SimpConstAmpPanel::~SimpConstAmpPanel()
{
    DeleteChildren(this);
    stepsChanged.RemoveObserver(this);
}

bool SimpConstAmpPanel::IsComplete()
{
    return data->loadSteps.items.Count() > 0;
}

void SimpConstAmpPanel::OnNext()
{
    data->loadSteps = steps->Steps();
}

int SimpConstAmpPanel::SuccessorIndex()
{
    return data->blockMode.value == 1 ? 1 : 0;
}

void SimpConstAmpPanel::OnChange(bool, int)
{
    data->loadSteps = steps->Steps();
}

FXIMPLEMENT(SimpConstAmpSingle, Z3DWizardPanel, nullptr, 0)

SimpConstAmpSingle::SimpConstAmpSingle(FXComposite* parent, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* ratio = PageGroup(column, "Stress ratio");
    FXHorizontalFrame* row = PageRow(ratio);
    new FXLabel(row, UiLabel("Prescribed R: "));
    new Z3DFloatFieldObs(&data->ratio, row, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | kFieldOptions);
    countGroup = RepeatBlock(column, data, "Cycle count", "Repeat count: ", 15);
    data->ratio.Set(0.0);
    data->repeatMode.Set(0);
    data->repeatCount.Set(0);
}

SimpConstAmpSingle::~SimpConstAmpSingle()
{
    countGroup.reset();
    DeleteChildren(this);
}

bool SimpConstAmpSingle::IsComplete()
{
    return data->ratio.value < 1.0 && RepeatGiven(data);
}

void SimpConstAmpSingle::OnNext()
{
    data->BuildSingleBlock();
}

FXIMPLEMENT(SimpConstAmpMult, Z3DWizardPanel, nullptr, 0)

SimpConstAmpMult::SimpConstAmpMult(FXComposite* parent, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    auto* box = new FXGroupBox(column, UiLabel("Block data"), kGroupOptions | LAYOUT_FILL_Y);
    FXHorizontalFrame* row = PageRow(box);
    new FXLabel(row, UiLabel("Number of blocks: "));
    new Z3DIntFieldObs(&numBlocks, row, 5, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | kFieldOptions);
    table = new Z3DFloatTable(box, nullptr, 0, FXuint(LAYOUT_FILL_X) | LAYOUT_FILL_Y | LAYOUT_MIN_HEIGHT, 0, 0, 0,
                              160);
    table->setTableSize(0, 2);
    numBlocks.Set(5);
    numBlocks.AddObserver(this, 0);
    numBlocks.Set(5);
}

SimpConstAmpMult::~SimpConstAmpMult()
{
    DeleteChildren(this);
    numBlocks.RemoveObserver(this);
}

void SimpConstAmpMult::OnChange(int value, int)
{
    const int wanted = value < 0 ? 0 : value;
    const int rows = table->getNumRows();
    if (wanted > rows)
        table->insertRows(rows, wanted - rows);
    else if (wanted < rows)
        table->removeRows(wanted, rows - wanted);
    for (int r = 0; r < wanted; ++r)
        table->setRowText(r, FXStringVal(r + 1));
    table->setColumnText(0, "R");
    table->setColumnText(1, UiLabel("Cycles"));
    table->getCornerButton()->setText(UiLabel("Block"));
    if (firstChangeSeen)
        FitWizardPage(this);
    firstChangeSeen = true;
}

bool SimpConstAmpMult::IsComplete()
{
    if (table->getNumRows() == 0)
        return false;
    for (int r = 0; r < table->getNumRows(); ++r) {
        for (int c = 0; c < table->getNumColumns(); ++c) {
            if (UnfinishedNumber(table->getItemText(r, c)))
                return false;
        }
    }
    FXTextField* editor = table->Editor();
    return !editor || !UnfinishedNumber(editor->getText());
}

void SimpConstAmpMult::OnNext()
{
    List<double> ratios;
    List<double> cycles;
    for (int r = 0; r < table->getNumRows(); ++r) {
        ratios.Append(ZTools::LeadingDouble(table->getItemText(r, 0).text()));
        cycles.Append(ZTools::LeadingDouble(table->getItemText(r, 1).text()));
    }
    data->BuildMultipleBlocks(ratios, cycles);
}

// ---------------------------------------------------------------- non-proportional

FXIMPLEMENT(NonPropConstAmpPanel, Z3DWizardPanel, nullptr, 0)

NonPropConstAmpPanel::NonPropConstAmpPanel(FXComposite* parent, int availableSolvers, int solverCode,
                                           LoadStepMap* map, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* kmaxBox = PageGroup(column, "K Maximum Step(s)");
    kmaxSteps = PageSelector(&kmaxChanged, availableSolvers, kmaxBox, 0, data->loadSteps, *map, solverCode);
    FXGroupBox* kminBox = PageGroup(column, "K Minimum Step(s)");
    kminSteps = PageSelector(&kminChanged, availableSolvers, kminBox, 0, data->kminLoadSteps, *map, solverCode);
    countGroup = RepeatBlock(column, data, "Cycle count", "Repeat count: ", 7);
    kmaxChanged.AddObserver(this, 0);
    kminChanged.AddObserver(this, 1);
}

NonPropConstAmpPanel::~NonPropConstAmpPanel()
{
    countGroup.reset();
    DeleteChildren(this);
    kmaxChanged.RemoveObserver(this);
    kminChanged.RemoveObserver(this);
}

bool NonPropConstAmpPanel::IsComplete()
{
    return data->loadSteps.items.Count() > 0 && data->kminLoadSteps.items.Count() > 0 &&
           !(data->loadSteps == data->kminLoadSteps) && (data->repeatMode.value == 1 || data->repeatCount.value > 0);
}

void NonPropConstAmpPanel::OnNext()
{
    data->loadSteps = kmaxSteps->Steps();
    data->kminLoadSteps = kminSteps->Steps();
    data->BuildNonProportional();
}

void NonPropConstAmpPanel::OnChange(bool, int id)
{
    if (id == 0)
        data->loadSteps = kmaxSteps->Steps();
    else
        data->kminLoadSteps = kminSteps->Steps();
}

// ---------------------------------------------------------------- transient

FXDEFMAP(SimpleTransientPanel) SimpleTransientPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, SimpleTransientPanel::ID_EXTERNAL_TEMP, SimpleTransientPanel::onCmdExternalTemp),
};
FXIMPLEMENT(SimpleTransientPanel, Z3DWizardPanel, SimpleTransientPanelMap, ARRAYNUMBER(SimpleTransientPanelMap))

SimpleTransientPanel::SimpleTransientPanel(FXComposite* parent, int availableSolvers, int solverCode,
                                           LoadStepMap* map, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data), availableSolvers(availableSolvers)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* box = PageGroup(column, "Transient load step");
    steps = PageSelector(&stepsChanged, availableSolvers, box, LOADSTEP_MULTIPLE, data->loadSteps, *map, solverCode);
    groups.Append(RepeatBlock(column, data, "Cycle count", "Repeat count: ", 7));
    fileText = TemperatureBlock(column, data, true, this, ID_EXTERNAL_TEMP, groups);
    stepsChanged.AddObserver(this, 0);
}

SimpleTransientPanel::~SimpleTransientPanel()
{
    groups.Clear();
    DeleteChildren(this);
    stepsChanged.RemoveObserver(this);
}

bool SimpleTransientPanel::IsComplete()
{
    return data->loadSteps.items.Count() > 0 && RepeatGiven(data) && ExternalFileGiven(data, 4);
}

void SimpleTransientPanel::OnNext()
{
    data->loadSteps = steps->Steps();
    data->BuildTransient();
}

void SimpleTransientPanel::OnChange(bool, int)
{
    data->loadSteps = steps->Steps();
}

long SimpleTransientPanel::onCmdExternalTemp(FXObject*, FXSelector, void*)
{
    UpdateExternalTemperature(this, availableSolvers, data, fileText);
    return 1;
}

// ---------------------------------------------------------------- spectrum

FXIMPLEMENT(SimpleSpectrumPanel, Z3DWizardPanel, nullptr, 0)

SimpleSpectrumPanel::SimpleSpectrumPanel(FXComposite* parent, int availableSolvers, int solverCode,
                                         LoadStepMap* map, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* box = PageGroup(column, "Load step and load spectrum");
    steps = PageSelector(&stepsChanged, availableSolvers, box, LOADSTEP_MULTIPLE, data->loadSteps, *map, solverCode);
    spectrum = new LoadSpectrumDisplay(&spectrumChanged, box, LAYOUT_FILL_X);
    spectrum->SetSpectrum(data->spectrum);
    spectrum->Refresh();
    countGroup = RepeatBlock(column, data, "Pass count", "Passes through spectrum: ", 7);
    stepsChanged.AddObserver(this, 0);
    spectrumChanged.AddObserver(this, 1);
}

SimpleSpectrumPanel::~SimpleSpectrumPanel()
{
    countGroup.reset();
    DeleteChildren(this);
    stepsChanged.RemoveObserver(this);
    spectrumChanged.RemoveObserver(this);
}

bool SimpleSpectrumPanel::IsComplete()
{
    return data->loadSteps.items.Count() > 0 && data->spectrum.ranges.Count() > 0 &&
           (data->repeatMode.value == 1 || data->repeatCount.value > 0);
}

void SimpleSpectrumPanel::OnNext()
{
    data->loadSteps = steps->Steps();
    data->BuildSpectrum();
}

void SimpleSpectrumPanel::OnChange(bool, int id)
{
    if (id == 0)
        data->loadSteps = steps->Steps();
    else if (spectrum->Spectrum())
        data->spectrum = *spectrum->Spectrum();
}

// ---------------------------------------------------------------- hold time

FXDEFMAP(SimpleHoldTimePanel) SimpleHoldTimePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, SimpleHoldTimePanel::ID_EXTERNAL_TEMP, SimpleHoldTimePanel::onCmdExternalTemp),
};
FXIMPLEMENT(SimpleHoldTimePanel, Z3DWizardPanel, SimpleHoldTimePanelMap, ARRAYNUMBER(SimpleHoldTimePanelMap))

SimpleHoldTimePanel::SimpleHoldTimePanel(FXComposite* parent, int availableSolvers, int solverCode,
                                         LoadStepMap* map, LoadScheduleWizardData* data)
    : Z3DWizardPanel(parent), data(data), availableSolvers(availableSolvers)
{
    FXVerticalFrame* column = ScheduleColumn(this);
    FXGroupBox* box = PageGroup(column, "K hold load step(s)");
    steps = PageSelector(&stepsChanged, availableSolvers, box, 0, data->loadSteps, *map, solverCode);
    FXGroupBox* hold = PageGroup(column, "Hold time");
    FXHorizontalFrame* row = PageRow(hold);
    new Z3DRadioButtonObs(&data->repeatMode, 0, row, UiLabel("Hold time: "));
    auto* field = new Z3DFloatFieldObs(&data->holdTime, row, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | kFieldOptions);
    new Z3DRadioButtonObs(&data->repeatMode, 1, hold, UiLabel("Hold FOREVER"));
    auto holdGroup = MakeIntRangeGroup(&data->repeatMode, 0);
    holdGroup->AddWidget(field);
    groups.Append(std::move(holdGroup));
    fileText = TemperatureBlock(column, data, false, this, ID_EXTERNAL_TEMP, groups);
    stepsChanged.AddObserver(this, 0);
}

SimpleHoldTimePanel::~SimpleHoldTimePanel()
{
    groups.Clear();
    DeleteChildren(this);
    stepsChanged.RemoveObserver(this);
}

bool SimpleHoldTimePanel::IsComplete()
{
    return data->loadSteps.items.Count() > 0 && !(data->repeatMode.value == 0 && data->holdTime.value <= 0.0) &&
           ExternalFileGiven(data, 2);
}

void SimpleHoldTimePanel::OnNext()
{
    data->loadSteps = steps->Steps();
    data->BuildHoldTime();
}

void SimpleHoldTimePanel::OnChange(bool, int)
{
    data->loadSteps = steps->Steps();
}

long SimpleHoldTimePanel::onCmdExternalTemp(FXObject*, FXSelector, void*)
{
    UpdateExternalTemperature(this, availableSolvers, data, fileText);
    return 1;
}
