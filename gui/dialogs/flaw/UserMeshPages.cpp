/*
 * Two wizard pages let the user choose a mesh file as a crack or as a void, check it and preview
 * it. The shared base page asks for the file, reads it into its own mesh model and watches the
 * scale value. That model serves the usability check and, for a crack, the front group names; the
 * drawn geometry is built separately through the wizard record, which holds the file name, scale
 * and front data. A page counts as complete only while points_valid is set. Drawing starts with
 * the first paint of the current page, and later reads or scale changes redraw it. Going on stores
 * the built flaw in the record.
 */
#include "gui/dialogs/flaw/UserMeshPages.h"

#include "base/Logger.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/flaw/FlawShapeIcons.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/UserMeshFiles.h"
#include "gui/dialogs/flaw/UserPoints.h"
#include "gui/dialogs/prefs/ChooserPanels.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Form.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/view/CameraBuilders.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <fstream>

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

void FileErrorWarning(FXWindow* owner, const char* text)
{
    // The text goes through "%s" because it can contain a file name or a reader's message, where a
    // percent sign would otherwise be taken as a format.
    Z3DMessages::Warning(owner, MBOX_OK, UiText("File Error"), "%s", text);
}

/// The flaw the record describes, or none when its mesh file cannot be read
/// again (changed or removed since the page read it): the preview then shows
/// nothing and the later pages get no shape flaw, instead of the error ending
/// the program.
template <class Make>
std::unique_ptr<FlawGeometry> BuildFlaw(Make make)
{
    try {
        return make();
    } catch (const std::exception& error) {
        // Exceptions derived from std::exception end here as a log entry and a null result, so
        // each caller has to test the pointer before drawing. Anything else thrown passes through.
        ZTools::Logger::Instance().Warning("%s", error.what());
        return nullptr;
    }
}

} // namespace

// ---------------------------------------------------------------- GroupLabelEntry

FXIMPLEMENT(GroupLabelEntry, Z3DDialogPanel, nullptr, 0)

GroupLabelEntry::GroupLabelEntry(FXComposite* parent, Z3DDialogBox* owner, const List<String>& groupNames)
    : Z3DDialogPanel(parent, owner, LAYOUT_FILL_X | LAYOUT_FILL_Y), names(groupNames)
{
    // One tick per name at the same index. The ticks are filled before the list is built, since
    // the list is handed the address of this array.
    for (int k = 0; k < names.Count(); ++k)
        ticks.Append(false);
    auto* group = new FXGroupBox(this, "Select Crack Front Group",
                                 FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The size argument is one more than the number of names, capped at 10: 3 names give 4, 12
    // names give 10.
    new Z3DScrollToggleList(&ticks, names, std::min(names.Count() + 1, 10), group, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

// The list observes the panel's ticks: it goes first.
GroupLabelEntry::~GroupLabelEntry()
{
    DeleteChildren(this);
}

// Returns the ticked names in the order they were given. The panel belongs to the dialog box, so
// this has to be called while the box still exists, after execute has returned.
List<String> GroupLabelEntry::SelectedGroups() const
{
    List<String> selected;
    for (int k = 0; k < names.Count() && k < ticks.Count(); ++k)
        if (ticks[k])
            selected.Append(names[k]);
    return selected;
}

// ------------------------------------------------------------------ UserMeshPage

FXIMPLEMENT_ABSTRACT(UserMeshPage, Z3DGlWizardPanel, nullptr, 0)

UserMeshPage::UserMeshPage(FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                           Z3DView::DisplayManager* display, const String& feInput, const char* title,
                           ZTools::ObsValue<double>* scale)
    : Z3DGlWizardPanel(parent, display, wizard, nullptr), record(record), fe_input(feInput), scale(scale)
{
    // The page owns the icon and the label below only borrows it. The destructor deletes the child
    // windows in its body, before the members go, so the icon outlives the label.
    picture = std::make_unique<Z3DGIFIcon>(getApp(), kUserMeshGif, FXColor(0), FXuint(IMAGE_OPAQUE));
    auto* group = new FXGroupBox(this, UiLabel(title), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_Y);
    auto* form = new Z3DForm(group);
    new FXButton(form, UiLabel("Read Mesh File"), nullptr, this, ID_READ_MESH, BUTTON_NORMAL);
    // Place names no widget, so each call stands directly after the creation of the widget it
    // positions. Keep these pairs together when adding fields.
    form->Place(0, 0, 1, 1, 0, 0);
    new FXLabel(form, UiLabel("scale factor"));
    form->Place(0, 1, 1, 1, 0, 0);
    new Z3DFloatFieldObs(scale, form, 8, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    form->Place(1, 1, 1, 1, 0, 0);
    auto* pictureFrame = new FXVerticalFrame(form);
    form->Place(2, 0, 1, 4, 0, 0);
    new FXLabel(pictureFrame, FXString(), picture.get());

    scale->AddObserver(static_cast<DoubleObserver*>(this), -1);
    // The scale lives in the record and may hold a value from an earlier page, so each new page
    // starts it again at 1. The same value goes into last_scale, so a repeated report of 1 causes
    // no redraw.
    scale->Set(1.0);
    last_scale = 1.0;
}

// The scale field observes the record: it goes first, then the page stops
// observing it.
UserMeshPage::~UserMeshPage()
{
    DeleteChildren(this);
    if (scale)
        scale->RemoveObserver(static_cast<DoubleObserver*>(this));
}

// Redraws for a new scale once the page has been built and painted. With last_scale at 1, a change
// to 2 redraws and is remembered; a second report of 2 returns early.
void UserMeshPage::OnChange(double value, int)
{
    if (building || !preview_shown)
        return;
    if (value == last_scale && !std::isnan(value) && !std::isnan(last_scale))
        return;
    last_scale = value;
    RefreshPreview();
}

void UserMeshPage::OnBack()
{
    Z3DGlWizardPanel::OnBack();
    // The flaw stored by OnNext does not outlive a step back from this page.
    record->shape_flaw.reset();
}

bool UserMeshPage::AskMeshFile(bool crack, String& fileName, bool& extraFrontFile)
{
    // The global and local translations are zeroed before the dialog opens, so this also happens
    // when the user cancels.
    FlawWizardData& d = *record;
    for (ZTools::ObsValue<double>* value :
         {&d.trans_x, &d.trans_y, &d.trans_z, &d.local_trans_x, &d.local_trans_y, &d.local_trans_z})
        value->Set(0.0);
    List<String> extensions, typeNames;
    for (const ZTools::MeshFileType& type : ZTools::UserMeshFileTypes(fe_input, crack)) {
        extensions.Append(String(type.pattern));
        typeNames.Append(String(type.name));
    }
    // Set ahead of the dialog and taken back on cancel here, on an empty file name in the callers,
    // or on a failed read in ReadMesh. The final value comes from CheckUserMesh.
    points_valid = true;

    Z3DDialogBox box(this, UiLabel("User Crack Mesh File"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    new ReadCrackMeshPanel(box.container, &box, extensions, typeNames);
    if (!box.execute(PLACEMENT_CURSOR)) {
        points_valid = false;
        return false;
    }
    fileName = box.GetString(String("file_name"));
    extraFrontFile = box.GetBool(String("extra_frtfile"));
    return true;
}

// True means only that the file could be read; whether the mesh suits a crack or a void is decided
// afterwards by CheckUserMesh. An unread file type ends silently, a missing element type goes to
// the log, and a reader failure opens a message box. All three leave the page incomplete.
bool UserMeshPage::ReadMesh(const String& fileName)
{
    const ZTools::UserMeshReadResult read = ZTools::ReadUserFlawMesh(fileName, mesh_model);
    switch (read.status) {
    case ZTools::UserMeshRead::Read:
        return true;
    case ZTools::UserMeshRead::NotRead:
        break;
    case ZTools::UserMeshRead::NoElementType:
        ZTools::Logger::Instance().Warning("%s", UiText("No valid ET type defined in cdb file"));
        break;
    case ZTools::UserMeshRead::Failed:
        // The reader's message names the file and what was wrong in it.
        FileErrorWarning(this, read.message.CStr());
        break;
    }
    points_valid = false;
    return false;
}

// ------------------------------------------------------------------ UmParamsPanel

FXDEFMAP(UmParamsPanel) UmParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, UmParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, UmParamsPanel::ID_READ_MESH, UmParamsPanel::onCmdReadMesh),
};
FXIMPLEMENT(UmParamsPanel, UserMeshPage, UmParamsPanelMap, ARRAYNUMBER(UmParamsPanelMap))

UmParamsPanel::UmParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                             Z3DView::DisplayManager* display, const String& feInput)
    : UserMeshPage(parent, wizard, record, display, feInput, "User Defined Crack Mesh", &record->user_mesh_scale)
{
    record->user_mesh_front_groups.Clear();
    record->user_mesh_front_points.Clear();
    // OnChange and RefreshPreview return early while this flag is set, so it is cleared only after
    // the base constructor has set up the scale field and observer.
    building = false;
    points_valid = false;
}

// This query has a side effect: while no usable mesh is present it also wipes the display, so a
// crack from an earlier read does not stay visible.
bool UmParamsPanel::IsComplete()
{
    if (!points_valid) {
        display->ClearAll();
        display->DeleteGroup(String("crack"));
        display->Draw();
    }
    return points_valid;
}

void UmParamsPanel::OnNext()
{
    Z3DGlWizardPanel::OnNext();
    // The old flaw is released before the new one is built, so the two are not held at the same
    // time. If the build fails the record is left without a flaw.
    record->shape_flaw.reset();
    record->shape_flaw = BuildFlaw([this] { return record->makeCrackGeometry(); });
}

int UmParamsPanel::SuccessorIndex()
{
    // The result selects among the page's successors: 1 with the symmetry flag set, otherwise 0.
    return record->symmetry_flag.value ? 1 : 0;
}

void UmParamsPanel::RefreshPreview()
{
    if (building || !preview_shown || !points_valid)
        return;
    // Built before the display is cleared. When the build fails the old crack is still removed and
    // the view stays empty, rather than showing a shape that no longer matches the record.
    const std::unique_ptr<FlawGeometry> crack = BuildFlaw([this] { return record->makeCrackGeometry(); });
    display->ClearAll();
    display->DeleteGroup(String("crack"));
    if (crack)
        DrawUserMeshCrack(*crack);
    display->Draw();
}

void UmParamsPanel::DrawUserMeshCrack(const FlawGeometry& crack)
{
    // Everything drawn up to PopGroup belongs to the group "crack", the name by which the other
    // methods delete it. Each push needs its pop, in reverse order.
    display->PushGroup(String("crack"));
    DrawPatchEdges(crack, display);
    // The front is highlighted in green only when the user has named it, by node groups or by
    // points from a front file. Otherwise just the patch edges appear.
    if (record->user_mesh_front_groups.Count() > 0 || record->user_mesh_front_points.Count() > 0) {
        display->PushVectorColor(Z3DView::Color{0.0F, 1.0F, 0.0F, 1.0F});
        display->PushLineWidth(2.0F);
        DrawFrontCurves(crack, display);
        display->PopLineWidth();
        display->PopVectorColor();
    }
    display->PopGroup();
    record->show_local_axes.Set(false);
    if (viewPanel)
        viewPanel->ResetView(true);
}

long UmParamsPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    // A paint event can reach a page that is not the current one. The display is shared with the
    // other pages, so such a page must not draw into it.
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!preview_shown) {
        // Set before drawing, so a further paint finds the first preview already handled. From now
        // on RefreshPreview is allowed to work.
        preview_shown = true;
        if (const std::unique_ptr<FlawGeometry> crack = BuildFlaw([this] { return record->makeCrackGeometry(); }))
            DrawUserMeshCrack(*crack);
        if (viewPanel)
            viewPanel->ResetView(true);
    }
    display->Draw();
    return 1;
}

long UmParamsPanel::onCmdReadMesh(FXObject*, FXSelector, void*)
{
    FlawWizardData& d = *record;
    String fileName;
    bool extraFrontFile = false;
    if (!AskMeshFile(true, fileName, extraFrontFile))
        return 1;
    d.user_mesh_file = fileName;
    d.user_mesh_reverse = false;
    if (fileName.Length() == 0) {
        points_valid = false;
        return 1;
    }
    d.user_mesh_front_points.Clear();

    String frontFile;
    if (extraFrontFile) {
        std::ifstream stream;
        // The result replaces the flag: without a front file the mesh is still read, just with no
        // front points.
        extraFrontFile = AskOpenFile(this, String("frt,*.txt"), String(UiText("ascii coords")), stream, frontFile,
                                     String(UiText("Locate the front file")));
    }
    if (!ReadMesh(fileName))
        return 1;

    const bool stl = fileName.PathExtension().Lower() == "stl";
    if (stl && extraFrontFile) {
        // The front file is opened again here because the stream used by the dialog was local to
        // the block above. Its points are used only with an stl mesh; for other types the chosen
        // file is ignored.
        std::ifstream stream(frontFile.CStr());
        List<Trivex> points;
        // An unopened stream gives 0, so the bad line warning is kept for files that were really
        // read. The open failure has its own message below.
        const int badLine = stream ? ZTools::ReadFrontPoints(stream, frontFile, points) : 0;
        d.user_mesh_front_points = points;
        if (!stream.is_open()) {
            FileErrorWarning(this, (String(UiText("Cannot open ")) + frontFile).CStr());
        } else if (badLine != 0) {
            FileErrorWarning(this, UiText("File error, each line must have at least 3 values (x,y, and z)."));
        }
    }

    const ZTools::UserMeshUse use = ZTools::CheckUserMesh(mesh_model, true);
    // Only NoMesh stops here. An Unusable mesh still goes on to the group choice, but
    // RefreshPreview then returns because points_valid is false.
    points_valid = use == ZTools::UserMeshUse::Usable;
    if (use == ZTools::UserMeshUse::NoMesh)
        return 1;

    List<String> groups;
    mesh_model.NodeSetNames(groups);
    for (int k = 0; k < groups.Count(); ++k)
        if (groups[k].Upper() == "ALL") {
            // The set "ALL" is not offered as a front, in whatever case it is written. The loop
            // ends right after the removal, as the later indices have shifted.
            groups.RemoveAt(k);
            break;
        }
    if (groups.Count() > 0) {
        Z3DDialogBox box(this, UiLabel("Select a Crack Front Group"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
        auto* entry = new GroupLabelEntry(box.container, &box, groups);
        if (box.execute(PLACEMENT_CURSOR)) {
            const List<String> selected = entry->SelectedGroups();
            if (selected.Count() > 0)
                d.user_mesh_front_groups = selected;
        }
    }
    RefreshPreview();
    return 1;
}

// ------------------------------------------------------------------ UvParamsPanel

FXDEFMAP(UvParamsPanel) UvParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, UvParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, UvParamsPanel::ID_READ_MESH, UvParamsPanel::onCmdReadVoidMesh),
};
FXIMPLEMENT(UvParamsPanel, UserMeshPage, UvParamsPanelMap, ARRAYNUMBER(UvParamsPanelMap))

UvParamsPanel::UvParamsPanel(FXComposite* parent, Z3DGlWizard* wizard, FlawWizardData* record,
                             Z3DView::DisplayManager* display, const String& feInput)
    : UserMeshPage(parent, wizard, record, display, feInput, "User Defined Void Mesh", &record->user_void_scale)
{
    building = false;
    points_valid = false;
}

// Like the crack page's query, this removes a leftover preview while the page is incomplete, but
// it deletes only the "crack" group and leaves the rest of the display alone.
bool UvParamsPanel::IsComplete()
{
    if (!points_valid) {
        display->DeleteGroup(String("crack"));
        display->Draw();
    }
    return points_valid;
}

void UvParamsPanel::OnNext()
{
    Z3DGlWizardPanel::OnNext();
    record->shape_flaw.reset();
    record->shape_flaw = BuildFlaw([this] { return record->makeVoidGeometry(); });
}

void UvParamsPanel::RefreshPreview()
{
    if (building || !preview_shown)
        return;
    // The void uses the same group name as the crack. The old group goes first, so a failed or
    // empty build leaves no void on display.
    display->DeleteGroup(String("crack"));
    DrawUserMeshVoid();
    display->Draw();
}

void UvParamsPanel::DrawUserMeshVoid()
{
    const std::unique_ptr<FlawGeometry> hole = BuildFlaw([this] { return record->makeVoidGeometry(); });
    // Besides sparing an empty group, this return protects the bounds below: with no patch they
    // would keep their inverted start values and give a meaningless size and camera.
    if (!hole || hole->patches.Count() == 0)
        return;
    display->PushGroup(String("crack"));
    display->PushPolyColor(Z3DView::Color{0.353F, 0.627F, 0.275F, 1.0F});
    display->PushOpacity(0.75);
    // The box starts inverted so that the first corner sets both limits. Only patch corners are
    // measured, so a curved side bulging past its corners is not counted.
    Trivex low(DBL_MAX, DBL_MAX, DBL_MAX);
    Trivex high(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (const auto& patch : hole->patches) {
        // Control points 1, 7 and 10 are the patch's corners.
        const Trivex corners[3] = {patch.surface.Evaluate(1.0, 0.0), patch.surface.Evaluate(0.0, 1.0),
                                   patch.surface.Evaluate(0.0, 0.0)};
        for (int k = 0; k < 3; ++k) {
            // The modulo closes the triangle: k = 2 joins corner 2 to corner 0.
            display->AddVector(corners[k], corners[(k + 1) % 3]);
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], corners[k][c]);
                high[c] = std::max(high[c], corners[k][c]);
            }
        }
        display->AddTriangle(corners[0], corners[1], corners[2]);
    }
    display->PopOpacity();
    display->PopPolyColor();
    display->PopGroup();

    const Trivex extent = high - low;
    // The smallest side becomes the flaw size and the largest sets the camera. A void of 2 by 3 by
    // 5 records 2, while the camera is aimed at the box centre with 5.
    record->flaw_size = std::min({extent.x, extent.y, extent.z});
    if (viewPanel)
        viewPanel->SetCamera(
            Z3DView::MakeSphereCamera((low + high) * 0.5, std::max({extent.x, extent.y, extent.z}), true));
}

long UvParamsPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!preview_shown) {
        preview_shown = true;
        DrawUserMeshVoid();
        if (viewPanel)
            viewPanel->ResetView(true);
    }
    display->Draw();
    return 1;
}

// Follows the crack page's steps without front data: the extra front file flag is required by
// AskMeshFile but not used here.
long UvParamsPanel::onCmdReadVoidMesh(FXObject*, FXSelector, void*)
{
    String fileName;
    bool extraFrontFile = false;
    if (!AskMeshFile(false, fileName, extraFrontFile))
        return 1;
    record->user_void_file = fileName;
    if (fileName.Length() == 0) {
        points_valid = false;
        return 1;
    }
    if (!ReadMesh(fileName))
        return 1;
    const ZTools::UserMeshUse use = ZTools::CheckUserMesh(mesh_model, false);
    points_valid = use == ZTools::UserMeshUse::Usable;
    // An Unusable mesh is refreshed too, which clears the previous void from the display, while
    // points_valid keeps the page incomplete.
    if (use != ZTools::UserMeshUse::NoMesh)
        RefreshPreview();
    return 1;
}
