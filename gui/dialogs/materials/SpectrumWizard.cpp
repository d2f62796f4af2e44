/*
 * Turns a text file of columns into a load spectrum over three wizard pages, which share the
 * wizard's file name, rows, delimiter and heading flag through pointers. The file page's OnNext
 * stores the path, the delimiter page's OnEnter reads that file and splits it into the rows, and
 * the column page's OnNext builds the spectrum from them. Each page works on what the one before
 * it left, so their order matters. The result stays with the column page until CopySpectrum hands
 * it over, which must happen while the wizard still exists.
 */
#include "gui/dialogs/materials/SpectrumWizard.h"

#include "gui/framework/FilePanel.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

// ---------------------------------------------------------------- file page

FXIMPLEMENT(SelectSpectFilePanel, Z3DWizardPanel, nullptr, 0)

SelectSpectFilePanel::SelectSpectFilePanel(Z3DVsContainer* parent, String* fileName)
    : Z3DWizardPanel(parent), fileName(fileName)
{
    filePanel = MakeDataFilePanel(this, parent, String(UiText("text file")), String(UiText("comma separated")));
    *fileName = String();
}

SelectSpectFilePanel::~SelectSpectFilePanel()
{
    DeleteChildren(this);
}

bool SelectSpectFilePanel::IsComplete()
{
    return filePanel->IsComplete();
}

void SelectSpectFilePanel::OnNext()
{
    *fileName = filePanel->FilePath();
    filePanel->OnNext();
}

// ---------------------------------------------------------------- delimiter page

FXIMPLEMENT(SpectDelimiterPanel, Z3DWizardPanel, nullptr, 0)

SpectDelimiterPanel::SpectDelimiterPanel(FXComposite* parent, const String* fileName, DataLines::Rows* rows,
                                         ZTools::ObsValue<int>* delimiter, ZTools::ObsValue<bool>* ignoreFirst)
    : Z3DWizardPanel(parent), fileName(fileName), rows(rows), delimiter(delimiter), ignoreFirst(ignoreFirst)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* group =
        new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(delimiter, DataLines::BLANKS, group, UiLabel("Values separated by spaces or tabs"));
    new Z3DRadioButtonObs(delimiter, DataLines::COMMAS, group, UiLabel("Values separated by commas"));
    auto* data = new FXGroupBox(column, UiLabel("Data preview"),
                                FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new Z3DCheckButtonObs(ignoreFirst, data, UiLabel("Ignore first line of data"));
    preview = new Z3DFileContent(data, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The starting values are set before the panel registers itself, so they do not call its
    // OnChange on a half-built page.
    delimiter->Set(DataLines::BLANKS);
    ignoreFirst->Set(false);
    // The panel has two observer bases, one per value type; the casts choose the base to register,
    // and the destructor must remove the same two.
    delimiter->AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    ignoreFirst->AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
}

SpectDelimiterPanel::~SpectDelimiterPanel()
{
    // The observed values belong to the wizard and outlive this page, so they must not keep a
    // pointer to it.
    delimiter->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    ignoreFirst->RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
    DeleteChildren(this);
}

void SpectDelimiterPanel::OnEnter()
{
    // Both Set calls below would reach OnChange and split or repaint too early; busy holds that
    // back so that one Resplit serves for both. The presets are taken from the file on every
    // entry, which replaces a choice made on an earlier visit.
    busy = true;
    lines = DataLines::ReadDataFile(*fileName);
    delimiter->Set(DataLines::DelimiterOf(*fileName));
    // The count is tested first because an empty file has no lines[0]; it then counts as having no
    // heading.
    ignoreFirst->Set(lines.Count() > 0 && DataLines::IsHeaderLine(lines[0]));
    Resplit();
    busy = false;
    FitWizardPage(this);
}

void SpectDelimiterPanel::Resplit()
{
    if (lines.Count() == 0)
        return;
    *rows = DataLines::SplitLines(lines, delimiter->value);
    preview->SetData(rows);
}

void SpectDelimiterPanel::OnChange(int, int)
{
    if (!busy)
        Resplit();
}

void SpectDelimiterPanel::OnChange(bool, int)
{
    // The heading line stays in the rows whatever the flag says, so a repaint is enough. The line
    // is passed over only when SpectDefinePanel::OnNext builds the spectrum.
    if (!busy)
        preview->update();
}

// ---------------------------------------------------------------- column page

FXIMPLEMENT(SpectDefinePanel, Z3DWizardPanel, nullptr, 0)

SpectDefinePanel::SpectDefinePanel(FXComposite* parent, const DataLines::Rows* rows,
                                   const ZTools::ObsValue<bool>* ignoreFirst)
    : Z3DWizardPanel(parent), rows(rows), ignoreFirst(ignoreFirst)
{
    // The order is relied on by Columns(), which reads the picked columns as Max, Min, Count, the
    // roles after "ignore". The flag marks the roles that must be held before the page is
    // complete.
    roles = TextQuantities{{String(UiText("ignore")), false},
                           {String(UiText("Max")), true},
                           {String(UiText("Min")), true},
                           {String(UiText("Count")), false}};
    auto* group = new FXGroupBox(this, UiLabel("Select the Max and Min columns"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    picker = new Z3DPickColumns(roles, &picked, group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

SpectDefinePanel::~SpectDefinePanel()
{
    DeleteChildren(this);
}

void SpectDefinePanel::OnEnter()
{
    picker->SetData(rows);
    FitWizardPage(this);
}

bool SpectDefinePanel::IsComplete()
{
    return picker->IsComplete();
}

DataLines::SpectrumColumns SpectDefinePanel::Columns() const
{
    List<int> columns;
    picker->GetPicked(columns);
    return {columns[0], columns[1], columns[2]};
}

void SpectDefinePanel::OnNext()
{
    spectrum = std::make_unique<ZTools::LoadSpectrum>();
    // With a heading, building starts at row 1 instead of row 0.
    if (!DataLines::BuildSpectrum(*rows, ignoreFirst->value ? 1 : 0, Columns(), *spectrum)) {
        // Nothing is handed on: the caller keeps the spectrum it had.
        spectrum.reset();
        ShowErrorBox(this, String(UiText("Spectrum Error")),
                     String(UiText("The ranges count more cycles than one pass of a spectrum can hold.")));
    }
}

// ---------------------------------------------------------------- wizard

SpectrumWizard::SpectrumWizard(FXWindow* owner) : Z3DVsWizard(owner)
{
    selectPanel = new SelectSpectFilePanel(AddPage(), &fileName);
    AddPanel(selectPanel, String(UiText("Select a spectrum file")), String("Select"), String("Delimiter"));
    delimiterPanel = new SpectDelimiterPanel(AddPage(), &fileName, &rows, &delimiter, &ignoreFirst);
    AddPanel(delimiterPanel, String(UiText("Spectrum file delimiter")), String("Delimiter"), String("Define"));
    definePanel = new SpectDefinePanel(AddPage(), &rows, &ignoreFirst);
    AddPanel(definePanel, String(UiText("Define spectrum file columns")), String("Define"), String(""));
}

// The pages' widgets observe the wizard's values: the pages go first.
SpectrumWizard::~SpectrumWizard()
{
    // This body runs before the wizard's members are destroyed, so delimiter and ignoreFirst are
    // still alive when SpectDelimiterPanel takes itself off their observer lists.
    for (Z3DWizardDBox* page : pages)
        delete page;
    pages.Clear();
}

void SpectrumWizard::CopySpectrum(ZTools::LoadSpectrum& target) const
{
    const ZTools::LoadSpectrum* built = definePanel->spectrum.get();
    if (built == nullptr)
        return;
    target.label = built->label;
    target.multiCount = built->multiCount;
    target.numCycles = built->numCycles;
    target.current = built->current;
    target.currentCount = built->currentCount;
    // The one field not taken from the built spectrum: the target gets -2 whatever built holds.
    target.lastCycle = -2;
    target.ranges = built->ranges;
}
