/*
 * Lets the user enter, read, smooth, extend and save the points that outline a crack, and previews
 * the crack built from them. UserPointEntry is the table shown in a dialog; UParamsPanel is the
 * wizard page, which keeps the points and flags in the wizard's record, where makeCrackGeometry
 * finds them. New points pass through OnPointsChanged, then CheckPoints, then
 * RefreshPointsPreview, in that order, since the first two may alter the lists that the last one
 * draws. The flags `building` and `preview_shown` hold back the observer callbacks until the page
 * is set up and has been painted once.
 */
#include "gui/dialogs/flaw/UserPointsPage.h"

#include "flaws/UserBdryCrack.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/UserPoints.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/MixedTable.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/CameraBuilders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// The caption is translated here, the text by the caller. The text goes through "%s", so a percent
// sign in it is not taken as a format.
void UserCrackWarning(FXWindow* owner, const char* caption, const char* text)
{
    Z3DMessages::Warning(owner, MBOX_OK, UiText(caption), "%s", text);
}

} // namespace

// ---------------------------------------------------------------- UserPointEntry

FXIMPLEMENT(UserPointEntry, Z3DDialogPanel, nullptr, 0)

UserPointEntry::UserPointEntry(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, UiLabel("Number of Points: "));
    new Z3DIntFieldObs(&point_count, row, 6, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    table_widget = new Z3DMixedTable(column, &point_table, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table_widget->setTableSize(3, 4);
    // The null entry marks the one heading that needs translation.
    static const char* const names[4] = {"x", "y", "z", nullptr};
    for (int c = 0; c < 4; ++c) {
        Z3DMixedTable::Column& described = table_widget->ColumnAt(c);
        described.name = String(names[c] ? names[c] : UiText("front"));
        described.type = c < 3 ? ObsMixedTable::TYPE_FLOAT : ObsMixedTable::TYPE_INT;
        described.automaticDecimals = c < 3;
        table_widget->setColumnText(c, described.name.CStr());
    }
    table_widget->setVisibleRows(3);
    table_widget->setVisibleColumns(4);
    point_count.AddObserver(this, -1);
}

// The fields observe the panel's own values: they go first.
UserPointEntry::~UserPointEntry()
{
    DeleteChildren(this);
}

// The sizes FitTableRows needs are taken here, once the widgets exist; until `created` is set,
// OnChange only resizes the table.
void UserPointEntry::create()
{
    Z3DDialogPanel::create();
    const int height = table_widget->getDefaultHeight();
    // The default height covers the visible rows and the header row: 80 pixels with three visible
    // rows make 20 per row.
    row_height = static_cast<int>(std::lround(double(height) / (table_widget->getVisibleRows() + 1)));
    FXWindow* dialog = getShell();
    // What the dialog needs besides the table, such as buttons and borders; it is added back when
    // the table's height is limited.
    extra_height = dialog->getDefaultHeight() - height;
    screen_height = getApp()->getRootWindow()->getDefaultHeight();
    if (screen_height <= 0)
        screen_height = getApp()->getRootWindow()->getHeight();
    created = true;
    FitTableRows();
}

// One empty cell, the front column included, makes the table incomplete.
bool UserPointEntry::IsComplete()
{
    for (int r = 0; r < point_table.Rows(); ++r)
        for (int c = 0; c < point_table.Columns(); ++c) {
            const MixedTableEntryBase* entry = point_table.GetEntry(r, c);
            if (!entry || entry->type == ObsMixedTable::TYPE_EMPTY)
                return false;
        }
    return true;
}

// Follows the point count field. The values and the widget must get the same number of rows; a
// negative count is treated as none.
void UserPointEntry::OnChange(int value, int)
{
    const int rows = std::max(0, value);
    point_table.Resize(rows, 4);
    table_widget->setTableSize(rows, 4);
    if (created) {
        FitTableRows();
        // FitTableRows has just changed the number of visible rows and with it the dialog's
        // default size, so the resize has to come after it.
        getShell()->resize(getShell()->getDefaultWidth(), getShell()->getDefaultHeight());
    }
}

void UserPointEntry::FitTableRows()
{
    const int rows = table_widget->getNumRows();
    int visible = rows;
    // Shows all rows if the dialog then fits the screen less the margin, else as many as fit, one
    // row's height going to the header. With rows of 20, 200 extra, a screen of 1000 and a margin
    // of 100, 50 rows would need 1220, so (1000 - 100 - 200) / 20 - 1 = 34 are shown. A row height
    // of zero skips the division.
    if (row_height > 0 && (rows + 1) * row_height + extra_height >= screen_height - margin)
        visible = (screen_height - margin - extra_height) / row_height - 1;
    table_widget->setVisibleRows(std::max(1, visible));
    // The row header widens with the digits of the highest row number: 33 from 100 rows, 44 from
    // 1000, 55 from 10000.
    const int header = rows > 9999 ? 55 : rows > 999 ? 44 : rows > 99 ? 33 : 24;
    table_widget->setRowHeaderWidth(header);
}

void UserPointEntry::FillPointTable(const List<Trivex>& points, const List<int>& flags)
{
    // Comes before the cells are written, because OnChange sizes the table to this count. Three
    // rows are the least, as a crack needs three points; rows beyond the given points are not
    // filled here.
    point_count.Set(std::max(3, points.Count()));
    for (int k = 0; k < points.Count(); ++k) {
        for (int c = 0; c < 3; ++c)
            point_table.SetFloat(k, c, points[k][c]);
        point_table.SetInt(k, 3, k < flags.Count() ? flags[k] : 0);
    }
}

void UserPointEntry::ReadPointTable(List<Trivex>& points, List<int>& flags) const
{
    points.Clear();
    flags.Clear();
    // A cell that holds no float counts as 0, so each row yields one point and one flag and the
    // two lists end up equally long.
    auto number = [this](int r, int c) {
        const MixedTableEntryBase* entry = point_table.GetEntry(r, c);
        return entry && entry->type == ObsMixedTable::TYPE_FLOAT ? point_table.GetFloat(r, c) : 0.0;
    };
    for (int r = 0; r < point_table.Rows(); ++r) {
        points.Append(Trivex(number(r, 0), number(r, 1), number(r, 2)));
        const MixedTableEntryBase* flag = point_table.GetEntry(r, 3);
        flags.Append(flag && flag->type == ObsMixedTable::TYPE_INT ? point_table.GetInt(r, 3) : 0);
    }
}

// ------------------------------------------------------------------ UParamsPanel

FXDEFMAP(UParamsPanel) UParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, UParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_EDIT_POINTS, UParamsPanel::onCmdEditPoints),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_READ_POINTS, UParamsPanel::onCmdReadPoints),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_GENERATE_NON_FRONT, UParamsPanel::onCmdGenerateNonFront),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_SAVE_POINTS, UParamsPanel::onCmdSavePoints),
};
FXIMPLEMENT(UParamsPanel, Z3DGlWizardPanel, UParamsPanelMap, ARRAYNUMBER(UParamsPanelMap))

UParamsPanel::UParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                           FlawWizardData* record)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), record(record)
{
    auto* group = new FXGroupBox(this, UiLabel("User Defined Crack Points"),
                                 FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_Y);
    auto* form = new Z3DForm(group);
    const struct {
        const char* text;
        int id;
    } buttons[4] = {{"View/Edit Points", ID_EDIT_POINTS},
                    {"Read From File", ID_READ_POINTS},
                    {"Generate Non-Front", ID_GENERATE_NON_FRONT},
                    {"Save To File", ID_SAVE_POINTS}};
    for (int row = 0; row < 4; ++row) {
        new FXButton(form, UiLabel(buttons[row].text), nullptr, this, buttons[row].id, BUTTON_NORMAL);
        form->Place(0, row, 2, 1, 0, 0);
    }
    new Z3DCheckButtonObs(&smooth_front, form, UiLabel("Smooth Front Points"));
    form->Place(0, 4, 2, 1, 0, 0);
    new FXLabel(form, UiLabel("# of points"));
    form->Place(0, 5, 1, 1, 0, 0);
    new Z3DIntFieldObs(&front_count, form, 8, nullptr, 0,
                       FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    form->Place(1, 5, 1, 1, 0, 0);
    auto* pictureFrame = new FXVerticalFrame(form);
    form->Place(2, 0, 1, 4, 0, 0);
    new FXLabel(pictureFrame, FXString(), record->crack_icons[7].get());

    // The page observes both a bool and an int value; the casts pick the matching base.
    smooth_front.AddObserver(static_cast<BoolObserver*>(this), -1);
    front_count.AddObserver(static_cast<IntObserver*>(this), -1);
    record->template_radius = 0.1;
    smooth_front.Set(false);
    front_count.Set(10);
    // Cleared only after the initial values are set, since both OnChange methods return while it
    // is true.
    building = false;
    points_valid = false;
    flag_column_missing = false;
}

// The fields observe the page's own values: they go first.
UParamsPanel::~UParamsPanel()
{
    DeleteChildren(this);
}

void UParamsPanel::OnNext()
{
    Z3DGlWizardPanel::OnNext();
    // Built afresh from the record, so it includes smoothing and added points.
    record->shape_flaw = record->makeCrackGeometry();
}

// Picks the second successor page for a symmetry crack, the first otherwise.
int UParamsPanel::SuccessorIndex()
{
    return record->symmetry_flag.value ? 1 : 0;
}

void UParamsPanel::OnBack()
{
    Z3DGlWizardPanel::OnBack();
    // Only the built geometry is dropped; the points stay in the record.
    record->shape_flaw.reset();
}

// More than a test: CheckUserPoints works on the record's own lists and may rotate them, fill in
// flags and set the template radius. Callers therefore redraw afterwards. An error fails the
// check, while advice only shows a warning, and both pieces of advice can appear in turn.
bool UParamsPanel::CheckPoints()
{
    const ZTools::UserPointsCheck check = ZTools::CheckUserPoints(record->user_points, record->user_point_flags,
                                                                  flag_column_missing, record->template_radius);
    if (!check.valid) {
        char text[256];
        // The point numbers appear only in the text with placeholders, for example "Points 2 and 5
        // are equal."; the other texts ignore the two arguments.
        std::snprintf(text, sizeof text, UiText(check.error), check.first, check.second);
        UserCrackWarning(this, "User Crack Error", text);
        return false;
    }
    if (check.adviseSmoothing)
        UserCrackWarning(this, "User Crack Front Points",
                         UiText("Smoothing the front points should produce better crack geometry."));
    if (check.adviseNonFront)
        UserCrackWarning(this, "User Crack Front Points",
                         UiText("Additional non-front points should produce better crack geometry."));
    return true;
}

// Called when the record has received other points, from the table or from a file, to bring the
// values that depend on them into line.
void UParamsPanel::OnPointsChanged()
{
    FlawWizardData& d = *record;
    // Translations entered for the previous points do not carry over to the new ones.
    for (ZTools::ObsValue<double>* value :
         {&d.trans_x, &d.trans_y, &d.trans_z, &d.local_trans_x, &d.local_trans_y, &d.local_trans_z})
        value->Set(0.0);
    const int fronts = static_cast<int>(std::count(d.user_point_flags.begin(), d.user_point_flags.end(), 1));
    // Flags 1 1 1 0 0 give 3; with no point flagged 1 the count of all points is used.
    front_count.Set(fronts > 0 ? fronts : d.user_points.Count());
    if (smooth_front.value && front_count.value > 0)
        SmoothFront(front_count.value);
    RefreshPointsPreview();
}

// Smooths on a temporary crack built from the record and copies its points and flags back, so
// their number may change. If the geometry is no UserBdryCrack or the smoothing fails, the record
// is left as it was.
void UParamsPanel::SmoothFront(int count)
{
    FlawWizardData& d = *record;
    std::unique_ptr<ZTools::FlawGeometry> built = d.makeCrackGeometry();
    auto* crack = dynamic_cast<ZTools::UserBdryCrack*>(built.get());
    if (!crack || !crack->SmoothBoundary(count))
        return;
    d.user_points = crack->points;
    d.user_point_flags = crack->frontFlags;
}

void UParamsPanel::OnChange(bool value, int)
{
    if (building || !preview_shown)
        return;
    if (value) {
        // Fewer than three front points are not smoothed, the same limit as in the int overload
        // below.
        if (front_count.value < 3)
            return;
        // The copy has to be taken before SmoothFront overwrites the record's points; unticking
        // the button puts it back.
        if (saved_points.Count() == 0) {
            saved_points = record->user_points;
            saved_flags = record->user_point_flags;
        }
        SmoothFront(front_count.value);
    } else if (saved_points.Count() > 0) {
        record->user_points = saved_points;
        record->user_point_flags = saved_flags;
    }
    RefreshPointsPreview();
}

// A new front count matters only while smoothing is ticked. It smooths the record's current
// points, not the saved copy.
void UParamsPanel::OnChange(int value, int)
{
    if (building || !preview_shown || !smooth_front.value || value <= 2)
        return;
    SmoothFront(value);
    RefreshPointsPreview();
}

void UParamsPanel::RefreshPointsPreview()
{
    // Before the first paint there is nothing to refresh, as onPaint makes the first drawing
    // itself. With an empty list the picture stays as it is.
    if (building || !preview_shown || record->user_points.Count() == 0)
        return;
    display->ClearAll();
    // Both groups are filled again by DrawUserPointsCrack, so the old ones are removed first.
    display->DeleteGroup(String("crack"));
    display->DeleteGroup(String("front"));
    DrawUserPointsCrack();
    record->show_local_axes.Set(false);
    display->Draw();
}

// Builds the crack once and uses it for the patch edges, the front curves and the camera. Each
// push on the display needs its pop in reverse order, or the marker, width or colour would leak
// into later drawing.
void UParamsPanel::DrawUserPointsCrack()
{
    FlawWizardData& d = *record;
    display->PushGroup(String("crack"));
    std::unique_ptr<ZTools::FlawGeometry> crack = d.makeCrackGeometry();
    DrawPatchEdges(*crack, display);
    display->PushMarkerType(14);
    for (int k = 0; k < d.user_points.Count(); ++k) {
        display->AddMarker(d.user_points[k]);
        char number[16];
        // Counted from 1, to match the point numbers in the error text for equal points.
        std::snprintf(number, sizeof number, "%d", k + 1);
        display->AddText(d.user_points[k], String(number));
    }
    display->PopMarkerType();
    display->PopGroup();

    display->PushGroup(String("front"));
    display->PushVectorColor(Z3DView::Color{0.0F, 1.0F, 0.0F, 1.0F});
    display->PushLineWidth(2.0F);
    DrawFrontCurves(*crack, display);
    display->PopLineWidth();
    display->PopVectorColor();
    display->PopGroup();

    // Without patches there is no body to frame, so the camera is left alone.
    if (!viewPanel || crack->patches.Count() == 0)
        return;
    Trivex centre, extents, first, second, third;
    crack->PrincipalBox(centre, extents, first, second, third);
    // Only the placement follows the crack's principal box; field of view and perspective are kept
    // from the current camera.
    const Z3DView::Camera current = viewPanel->GetCamera();
    viewPanel->SetCamera(Z3DView::MakeFrameCamera(centre, extents, first, second, current.fieldOfView,
                                                  current.perspective));
}

long UParamsPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    // Paint events can reach the page while another one is current; it must not draw its preview
    // then.
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!preview_shown) {
        // From here on changes to the smoothing controls take effect and RefreshPointsPreview
        // draws.
        preview_shown = true;
        if (record->user_points.Count() > 0)
            DrawUserPointsCrack();
        if (viewPanel)
            viewPanel->ResetView(true);
    }
    display->Draw();
    return 1;
}

long UParamsPanel::onCmdEditPoints(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("User Defined Points"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    // A child of the dialog's container, so it goes with `box` at the end of this method; its
    // table has to be read before that.
    auto* entry = new UserPointEntry(box.container, &box);
    entry->FillPointTable(record->user_points, record->user_point_flags);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    List<Trivex> points;
    List<int> flags;
    entry->ReadPointTable(points, flags);
    // An exact comparison of points and flags. Closing an unchanged table thus skips
    // OnPointsChanged, which would reset the translations and the front count.
    bool same = points.Count() == record->user_points.Count() && flags.Count() == record->user_point_flags.Count();
    for (int k = 0; same && k < points.Count(); ++k)
        same = points[k] == record->user_points[k];
    for (int k = 0; same && k < flags.Count(); ++k)
        same = flags[k] == record->user_point_flags[k];
    if (!same) {
        record->user_points = points;
        record->user_point_flags = flags;
        OnPointsChanged();
    }
    // A table is checked like a file: three points on a line make no crack.
    points_valid = CheckPoints();
    // Drawn again after the check, since a rotation of the lists changes the numbers beside the
    // points.
    RefreshPointsPreview();
    return 1;
}

long UParamsPanel::onCmdReadPoints(FXObject*, FXSelector, void*)
{
    std::ifstream stream;
    String fileName;
    if (!AskOpenFile(this, String("txt"), String("text file"), stream, fileName,
                     String(UiText("Select a text file with point definitions"))))
        return 1;
    ZTools::UserPointsFile file;
    // A line that is too short ends the command before the record is touched, so the previous
    // points stay in use.
    if (ZTools::ReadUserPoints(stream, fileName, file) != 0) {
        UserCrackWarning(this, "File Error", UiText("Each line must have at least 3 values (x,y, and z)"));
        return 1;
    }
    if (file.flagMissing)
        flag_column_missing = true;
    record->user_points = file.points;
    record->user_point_flags = file.flags;
    // The saved copy belongs to the points just replaced; left in place, unticking the smoothing
    // would bring them back.
    saved_points.Clear();
    saved_flags.Clear();
    OnPointsChanged();
    // Follows OnPointsChanged so that the check sees the points after any smoothing.
    points_valid = CheckPoints();
    RefreshPointsPreview();
    return 1;
}

long UParamsPanel::onCmdGenerateNonFront(FXObject*, FXSelector, void*)
{
    // Needs points that passed the last check; otherwise the button does nothing.
    if (!points_valid)
        return 1;
    switch (ZTools::GenerateNonFrontPoints(record->user_points, record->user_point_flags)) {
    case ZTools::NonFrontResult::NoNonFrontPoint:
        UserCrackWarning(this, "User Crack Front Points", UiText("Additional non-front points not generated"));
        // The lists are unchanged here, so neither a check nor a redraw is needed.
        return 1;
    case ZTools::NonFrontResult::NoneAdded:
        UserCrackWarning(this, "User Crack Front Points", UiText("No additional non-front points created."));
        break;
    case ZTools::NonFrontResult::Added:
        break;
    }
    // New midpoints shorten the non-front spacing, so the check runs again and its advice reflects
    // the longer list.
    points_valid = CheckPoints();
    RefreshPointsPreview();
    return 1;
}

long UParamsPanel::onCmdSavePoints(FXObject*, FXSelector, void*)
{
    SaveFileStream stream;
    String fileName;
    if (!AskSaveFile(this, String("txt"), String("x y z flag"), stream, fileName))
        return 1;
    ZTools::WriteUserPoints(stream, record->user_points, record->user_point_flags);
    // Closing writes out what is still buffered, so a late failure such as a full disk shows in
    // the state tested next.
    stream.close();
    if (!stream)
        ShowWriteError(this, fileName);
    return 1;
}
