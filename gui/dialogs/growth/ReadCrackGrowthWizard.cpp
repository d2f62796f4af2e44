#include "gui/dialogs/growth/ReadCrackGrowthWizard.h"

#include "base/FileIterator.h"
#include "growth/step/CrackPropagationData.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMngr.h"

#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr FXuint kReadGroupBox = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X;
constexpr FXuint kFileField = FXuint(JUSTIFY_LEFT) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y;

FXLabel* RowLabel(FXComposite* parent, const char* text)
{
    return new FXLabel(parent, UiLabel(text), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
}

} // namespace

FXDEFMAP(ReadCrackGrowthPanel) ReadCrackGrowthPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE, ReadCrackGrowthPanel::onCmdBrowse),
};
FXIMPLEMENT(ReadCrackGrowthPanel, Z3DGlWizardPanel, ReadCrackGrowthPanelMap, ARRAYNUMBER(ReadCrackGrowthPanelMap))

ReadCrackGrowthPanel::ReadCrackGrowthPanel(FXComposite* parent, ReadCrackGrowthWizard* wizard, DisplayObject* display,
                                           ZTools::FlawFront* fitter, ZTools::Dict<int, String>* chosenFiles,
                                           NodeCoordHandler* nodeHandler)
    // A margin round the view, so that the page itself is exposed and painted.
    : Z3DGlWizardPanel(parent, display, wizard, nodeHandler, 0, 0, 0, 0, 0, 4, 4, 4, 4),
      owner(wizard),
      displayObject(display),
      front_fitter(fitter),
      files(chosenFiles)
{
    building = true;
    num_fronts = front_fitter ? front_fitter->frontPoints.Count() : 0;
    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    if (num_fronts < 2) {
        auto* row = new FXHorizontalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        RowLabel(row, "File:");
        new Z3DStringFieldObs(&frt_file, row, 60, nullptr, 0, kFileField);
        BrowseButton(row);
    } else {
        auto* modeRow = new FXHorizontalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        RowLabel(modeRow, "Read growth for:");
        new Z3DRadioButtonObs(&read_mode, 0, modeRow, UiLabel("all fronts"));
        new Z3DRadioButtonObs(&read_mode, 1, modeRow, UiLabel("separate fronts"));

        frtGroup = new FXGroupBox(controls, UiLabel("Read .frt file"), kReadGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
        Z3DEnableGroupBase* frtEnable = AddEnableGroup(&read_mode, 0);
        auto* frtRow = new FXHorizontalFrame(frtGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        frtEnable->AddWidget(frtGroup);
        frtEnable->AddWidget(RowLabel(frtRow, "File:"));
        frtEnable->AddWidget(new Z3DStringFieldObs(&frt_file, frtRow, 65, nullptr, 0, kFileField));
        frtEnable->AddWidget(BrowseButton(frtRow));

        txtGroup = new FXGroupBox(controls, UiLabel("Read separate .txt files"), kReadGroupBox, 0, 0, 0, 0, 4, 4, 4,
                                  4);
        Z3DEnableGroupBase* txtEnable = AddEnableGroup(&read_mode, 1);
        txtEnable->AddWidget(txtGroup);
        auto* frontRow = new FXHorizontalFrame(txtGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        txtEnable->AddWidget(RowLabel(frontRow, "Front:"));
        List<String> labels;
        for (int k = 0; k < num_fronts; ++k) {
            front_values.Append(k);
            labels.Append(String::Format("%d", k + 1));
        }
        auto* box = new Z3DIntComboBoxObs(&front_choice, front_values, labels, frontRow, 4, nullptr, 0,
                                          FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
        box->setNumVisible(num_fronts);
        box->OnChange(front_choice.value, -1);
        txtEnable->AddWidget(box);
        auto* fileRow = new FXHorizontalFrame(txtGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        txtEnable->AddWidget(RowLabel(fileRow, "File:"));
        txtEnable->AddWidget(new Z3DStringFieldObs(&txt_file, fileRow, 60, nullptr, 0, kFileField));
        txtEnable->AddWidget(BrowseButton(fileRow));
    }
    read_mode.AddObserver(static_cast<ZTools::IntObserver*>(this), READ_MODE_ID);
    front_choice.AddObserver(static_cast<ZTools::IntObserver*>(this), FRONT_CHOICE_ID);
    read_mode.Set(0);
    front_choice.Set(0);
    txt_file.Set(String());
    current_front = 0;
    building = false;
}

ReadCrackGrowthPanel::~ReadCrackGrowthPanel()
{
    // The enable groups and the bound controls observe this page's own
    // values, which die before the base classes: both go first.
    enableGroups.Clear();
    DeleteChildren(this);
    viewPanel = nullptr;
    canvas = nullptr;
}

FXButton* ReadCrackGrowthPanel::BrowseButton(FXComposite* parent)
{
    return new FXButton(parent, UiLabel(" Browse "), nullptr, this, ID_BROWSE, FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
}

void ReadCrackGrowthPanel::create()
{
    Z3DGlWizardPanel::create();
    created = true;
}

bool ReadCrackGrowthPanel::IsComplete()
{
    if (!files || files->Count() == 0)
        return false;
    for (const auto& entry : *files) {
        if (entry.value.Length() == 0)
            return false;
    }
    return true;
}

long ReadCrackGrowthPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    const bool separate = read_mode.value == 1;
    std::ifstream stream;
    String fileName;
    if (!AskOpenFile(this, String(separate ? "txt" : "frt"), String(separate ? ".txt" : ".frt"), stream, fileName,
                     String(UiText("Locate file"))))
        return 1;
    // Only the name is kept: the files are read again when the fit page is entered.
    stream.close();
    if (separate)
        txt_file.Set(fileName);
    else
        frt_file.Set(fileName);
    if (files)
        files->Set(current_front, fileName);
    ReadForPreview(fileName);
    DrawReadPoints();
    return 1;
}

void ReadCrackGrowthPanel::ReadForPreview(const String& fileName)
{
    ZTools::CrackPropagationData read;
    bool readWell = true;
    try {
        read.ReadFile(fileName, current_front);
    } catch (const ZTools::FileIterator::NumValuesExc&) {
        // The choice stays: the fit page reports it again when it reads the files.
        readWell = false;
        ShowErrorBox(this, String(UiText("File read Error")),
                     String::Format(UiText("Format error while reading file (%s)"), fileName.CStr()));
    }
    if (current_front == 0) {
        read_points.Clear();
        if (readWell)
            read.NewPointMap(read_points);
        return;
    }
    List<Trivex> points;
    if (readWell)
        read.NewPointsOf(current_front, points);
    read_points.Set(current_front, points);
}

void ReadCrackGrowthPanel::OnChange(int, int id)
{
    if (building || !created)
        return;
    if (id == READ_MODE_ID) {
        // Files chosen in one mode are never mixed with the other's.
        if (files)
            files->Clear();
        read_points.Clear();
        DrawReadPoints();
        if (read_mode.value == 0) {
            current_front = 0;
            txt_file.Set(String());
        } else {
            current_front = front_choice.value + 1;
            frt_file.Set(String());
        }
    } else if (id == FRONT_CHOICE_ID) {
        current_front = front_choice.value + 1;
    }
}

void ReadCrackGrowthPanel::DrawReadPoints()
{
    if (building || !created)
        return;
    displayObject->DeleteGroup(String("point"));
    displayObject->DeleteGroup(String("readgrowth"));
    displayObject->PushGroup(String("readgrowth"));
    for (const auto& entry : read_points) {
        DrawPoints(entry.value, displayObject, String("point"));
        if (num_fronts <= 1)
            continue;
        const int k = entry.key;
        Trivex at;
        if (k >= 1 && k <= num_fronts && front_fitter->frontPoints[k - 1].Count() > 0) {
            const List<Trivex>& current = front_fitter->frontPoints[k - 1];
            at = current[current.Count() / 2];
        }
        displayObject->AddText(at, String::Format("cf_%d", k));
    }
    displayObject->PopGroup();
    displayObject->Draw();
}

FXIMPLEMENT(ReadCrackGrowthWizard, Z3DGlWizard, nullptr, 0)

ReadCrackGrowthWizard::ReadCrackGrowthWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& view,
                                             const DisplayObject* display, ZTools::FlawFront* front_fitter,
                                             NodeCoordHandler* nodeHandler)
    : Z3DGlWizard(owner, title, view, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    // Both pages open on the crack.
    Z3DView::Camera camera;
    if (ViewMngrBase::Instance().FindView(String(UiText("(crack)")), camera))
        viewState.current = camera;
    viewState.markers = true;

    read_display = display ? std::make_unique<DisplayObject>(*display) : std::make_unique<DisplayObject>();
    read_page = new ReadCrackGrowthPanel(switcher, this, read_display.get(), front_fitter, &files, nodeHandler);
    AddPanel(read_page, "Read", "Display");
    fit_display = display ? std::make_unique<DisplayObject>(*display) : std::make_unique<DisplayObject>();
    display_page = new ReadGrowthDisplayPanel(switcher, this, fit_display.get(), front_fitter, &files, nodeHandler);
    AddPanel(display_page, "Display", "");
}

ReadCrackGrowthWizard::~ReadCrackGrowthWizard()
{
    // The pages' views show the displays: they go first.
    delete display_page;
    display_page = nullptr;
    delete read_page;
    read_page = nullptr;
    read_display->SetCanvas(nullptr);
    fit_display->SetCanvas(nullptr);
}
