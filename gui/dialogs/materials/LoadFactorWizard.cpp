/*
 * Leads the user through three pages that turn a text file of load factors into column steps and
 * rows of values. The pages share the wizard's own variables through pointers: the first sets the
 * file name, the second splits the file into rows and looks for load steps in the first one, and
 * the third shows the result in an editable table. Each page works out its content in OnEnter from
 * what the earlier pages left, so their order matters. An empty list of column steps tells the
 * table page that the first row holds factors rather than labels.
 */
#include "gui/dialogs/materials/LoadFactorWizard.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileContent.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "records/LoadStepMap.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

FXIMPLEMENT(SelectLoadFactorFilePanel, SelectSpectFilePanel, nullptr, 0)

// ---------------------------------------------------------------- delimiter page

FXIMPLEMENT(LoadFactorDelimiterPanel, Z3DWizardPanel, nullptr, 0)

LoadFactorDelimiterPanel::LoadFactorDelimiterPanel(FXComposite* parent, const String* fileName,
                                                   DataLines::Rows* rows, ZTools::ObsValue<int>* delimiter,
                                                   ZTools::ObsValue<int>* ignoreLines,
                                                   List<ColumnStep>* columnSteps, const ZTools::LoadStepMap* map)
    : Z3DWizardPanel(parent),
      fileName(fileName),
      rows(rows),
      delimiter(delimiter),
      ignoreLines(ignoreLines),
      columnSteps(columnSteps),
      map(map)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* group =
        new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(delimiter, DataLines::BLANKS, group, UiLabel("Values separated by spaces or tabs"));
    new Z3DRadioButtonObs(delimiter, DataLines::COMMAS, group, UiLabel("Values separated by commas"));
    auto* data = new FXGroupBox(column, "Data preview",
                                FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* ignoreRow = new FXHorizontalFrame(data, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(ignoreRow, UiLabel("Ignore the first "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DIntFieldObs(ignoreLines, ignoreRow, 4, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    new FXLabel(ignoreRow, UiLabel(" lines"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    checkButton = new Z3DCheckButtonObs(&useLabels, data, "First data line gives FEM load steps");
    // Ties the check button's enabled state to labelsFound, so the option depends on whether the
    // first row could be read as load steps.
    checkGroup = std::make_unique<Z3DEnableGroupObs>(&labelsFound);
    checkGroup->AddWidget(checkButton);
    preview = new Z3DFileContent(data, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The starting values are set before the panel observes them, so building the page triggers
    // neither OnChange.
    delimiter->Set(DataLines::BLANKS);
    ignoreLines->Set(0);
    labelsFound.Set(false);
    useLabels.Set(false);
    delimiter->AddObserver(static_cast<ZTools::IntObserver*>(this), 0);
    ignoreLines->AddObserver(static_cast<ZTools::IntObserver*>(this), 1);
    useLabels.AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
}

// The check button and its enable group observe the panel's own values:
// they go first.
LoadFactorDelimiterPanel::~LoadFactorDelimiterPanel()
{
    // The delimiter and the line count belong to the wizard and outlive this page, so they must
    // not keep a pointer to it.
    delimiter->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    ignoreLines->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    useLabels.RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
    checkGroup.reset();
    DeleteChildren(this);
}

void LoadFactorDelimiterPanel::OnEnter()
{
    // Setting the delimiter would otherwise call Resplit through OnChange. With the flag set, the
    // split runs once, by the explicit call, even when the detected delimiter equals the old one.
    // The number of ignored lines is kept from an earlier visit.
    busy = true;
    lines = DataLines::ReadDataFile(*fileName, lineBuffer);
    delimiter->Set(DataLines::DelimiterOf(*fileName));
    Resplit();
    busy = false;
    FitWizardPage(this);
}

bool LoadFactorDelimiterPanel::ParseStepRow(const DataLines::Row& row)
{
    return DataLines::ParseStepRow(row, *map, *columnSteps);
}

// Redoes everything that depends on the delimiter and the ignored lines: the rows, the column
// steps, both label flags and the preview.
void LoadFactorDelimiterPanel::Resplit()
{
    if (lines.Count() == 0)
        return;
    // A negative number of lines to ignore skips none.
    *rows = DataLines::SplitLines(lines, delimiter->value, ignoreLines->value);
    bool found = false;
    if (rows->Count() > 0)
        found = ParseStepRow((*rows)[0]);
    else
        columnSteps->Clear();
    labelsFound.Set(found);
    // Each new split ticks or unticks the option to match what was found, replacing the user's
    // earlier choice.
    useLabels.Set(found);
    preview->SetDataMonospaced(rows, useLabels.value);
}

// Clearing the steps makes the table page treat the first row as factors. It waits until the page
// is left, so unticking the option and ticking it again loses no parsed steps.
void LoadFactorDelimiterPanel::OnNext()
{
    if (!useLabels.value)
        columnSteps->Clear();
}

void LoadFactorDelimiterPanel::OnChange(int, int)
{
    if (!busy)
        Resplit();
}

// Only the preview's header band follows the check button; rows and column steps are not parsed
// again.
void LoadFactorDelimiterPanel::OnChange(bool value, int)
{
    preview->SetHeaderBand(value);
    preview->update();
}

// ---------------------------------------------------------------- table page

FXIMPLEMENT(LoadFactorViewPanel, Z3DWizardPanel, nullptr, 0)

LoadFactorViewPanel::LoadFactorViewPanel(FXComposite* parent, const DataLines::Rows* rows,
                                         List<ColumnStep>* columnSteps, List<List<double>>* values,
                                         const ZTools::LoadStepMap* map)
    : Z3DWizardPanel(parent), rows(rows), columnSteps(columnSteps), values(values), map(map)
{
    table = new LoadFactorTable(this, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

LoadFactorViewPanel::~LoadFactorViewPanel()
{
    DeleteChildren(this);
}

void LoadFactorViewPanel::OnEnter()
{
    // The first row sets the column count, even when it is the label row.
    const int columns = rows->Count() > 0 ? (*rows)[0].Count() : 0;
    // With parsed steps, row 0 holds the labels and the factors start at row 1; without them they
    // start at row 0.
    const int first = columnSteps->Count() > 0 ? 1 : 0;
    *values = DataLines::FactorRows(*rows, first, columns);
    // The table takes its column count from the steps, so a file without labels needs a
    // placeholder for each column. Three columns give three "Unused" headers, which the user can
    // then assign by pressing them.
    if (columnSteps->Count() == 0) {
        for (int c = 0; c < columns; ++c)
            columnSteps->Append({-1, -1});
    }
    table->SetData(*columnSteps, *values, *map);
    FitWizardPage(this);
}

// Header choices and cell edits live in the table until this point; here they replace the wizard's
// steps and values.
void LoadFactorViewPanel::OnNext()
{
    *columnSteps = table->columnSteps;
    *values = table->Values();
}

// ---------------------------------------------------------------- wizard

ReadLoadFactorsWizard::ReadLoadFactorsWizard(FXWindow* owner, const ZTools::LoadStepMap& map)
    : Z3DVsWizard(owner), map(&map)
{
    // The pages keep the addresses of the wizard's members and of the caller's map, so the map
    // must outlive the wizard.
    selectPanel = new SelectLoadFactorFilePanel(AddPage(), &fileName);
    AddPanel(selectPanel, String(UiText("Select a load factor file")), String("Select"), String("Delimiter"));
    delimiterPanel =
        new LoadFactorDelimiterPanel(AddPage(), &fileName, &rows, &delimiter, &ignoreLines, &columnSteps, &map);
    AddPanel(delimiterPanel, String(UiText("Load factor file delimiter")), String("Delimiter"), String("View"));
    viewPanel = new LoadFactorViewPanel(AddPage(), &rows, &columnSteps, &values, &map);
    AddPanel(viewPanel, String(UiText("Load factor table")), String("View"), String(""));
}

// The pages' widgets observe the wizard's values: the pages go first.
ReadLoadFactorsWizard::~ReadLoadFactorsWizard()
{
    for (Z3DWizardDBox* page : pages)
        delete page;
    // Leaves no pointers to deleted pages in the list.
    pages.Clear();
}
