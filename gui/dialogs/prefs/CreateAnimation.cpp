/*
 * Turns a list of .zdb databases into one display per readable database, to be stepped through or
 * written as a movie. ReadFiles calls ReadFrame for each path and then replaces the three parallel
 * lists of displays and search trees together. Stepping, painting, reading and movie writing all
 * go through ShowFrame, which shows whatever currentFrame selects. That index is -1 while there
 * are no frames. The step handler saves the camera before it moves, so that the next frame opens
 * from the same viewpoint.
 */
#include "gui/dialogs/prefs/CreateAnimation.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/dialogs/prefs/ModelFrames.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/UiText.h"
#include "gui/view/AviWriter.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"
#include "records/AnalysisMeta.h"
#include "topology/GeomRecon.h"

#include <cfloat>
#include <climits>
#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// The all-null entry ends the table, since BuildMenus is handed no count. Each id used here also
// needs its entry in the message map below.
const Z3DMenuedMixin::MenuItem kFileItems[] = {
    {"Read Files...", "", "Read .zdb files.", CreateAnimation::ID_READ_FILES, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
const Z3DMenuedMixin::MenuItem kSettingsItems[] = {
    {"Frame Rate...", "", "Set the frames per second.", CreateAnimation::ID_FRAME_RATE, nullptr, nullptr},
    {"Angle Threshold...", "", "Set edge angle threshold.", CreateAnimation::ID_ANGLE_THRESHOLD, nullptr, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr, nullptr},
};
const Z3DMenuedMixin::MenuList kMenus[] = {
    {"File", kFileItems},
    {"Settings", kSettingsItems},
    {nullptr, nullptr},
};

constexpr int kMaxFrameRate = 30;

void EnableIf(FXButton* button, bool on)
{
    if (on)
        button->enable();
    else
        button->disable();
}

// A frame shows its solid, not its mesh.
void ShowSolid(DisplayObject& display, bool showMesh)
{
    display.SetGroupVisible("mesh", showMesh);
    display.SetGroupVisible("solid", !showMesh);
    display.SetDisplayMode(showMesh ? 1 : 2);
}

} // namespace

// The button row is mapped as a range, 54 to 58, so those five ids must stay contiguous and a new
// command needs a number outside it.
FXDEFMAP(CreateAnimation) CreateAnimationMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CreateAnimation::onPaint),
    FXMAPFUNCS(SEL_COMMAND, CreateAnimation::ID_PREV, CreateAnimation::ID_NEXT, CreateAnimation::onCmdStep),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_READ_FILES, CreateAnimation::onCmdReadFiles),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_FRAME_RATE, CreateAnimation::onCmdFrameRate),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_ANGLE_THRESHOLD, CreateAnimation::onCmdAngleThreshold),
};
FXIMPLEMENT(CreateAnimation, FXVerticalFrame, CreateAnimationMap, ARRAYNUMBER(CreateAnimationMap))

CreateAnimation::CreateAnimation(FXComposite* parent, const List<String>& extensions, const List<String>& typeNames)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4),
      modelFileExtensions(extensions), modelFileTypeNames(typeNames), emptyDisplay(std::make_unique<DisplayObject>()),
      nextIcon(std::make_unique<Z3DRleIcon>(getApp(), kNextIconRle)),
      prevIcon(std::make_unique<Z3DRleIcon>(getApp(), kBackIconRle))
{
    BuildMenus(this, this, kMenus);
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
    auto* sunken = new FXPacker(row, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                2, 2, 2, 2);
    canvas = new Z3DCanvas(sunken, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* side = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    viewPanel = new Z3DViewOptPanel(side, canvas, savedViewState, emptyDisplay.get(), this, nullptr, nullptr,
                                    Z3DViewPanelBase::kAllParts);
    emptyDisplay->SetCanvas(canvas);

    auto* buttons = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 4, 4, 2, 2, 8, 0);
    const FXuint look = FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_CENTER_X;
    prevButton = new FXButton(buttons, UiLabel("Prev"), prevIcon.get(), this, ID_PREV, look | ICON_BEFORE_TEXT);
    firstButton = new FXButton(buttons, UiLabel("First"), nullptr, this, ID_FIRST, look);
    aviButton = new FXButton(buttons, UiLabel("avi file"), nullptr, this, ID_AVI, look);
    lastButton = new FXButton(buttons, UiLabel("Last"), nullptr, this, ID_LAST, look);
    nextButton = new FXButton(buttons, UiLabel("Next"), nextIcon.get(), this, ID_NEXT, look | ICON_AFTER_TEXT);
    UpdateButtons();
}

// The children must be deleted in this body: members are destroyed after it, and the FXComposite
// base, which would otherwise delete the child widgets, only after the members.
CreateAnimation::~CreateAnimation()
{
    // The view and the buttons borrow the displays and the icons: they go first.
    DeleteChildren(this);
}

FXint CreateAnimation::getDefaultWidth()
{
    return defaultWidth > 0 ? defaultWidth : FXVerticalFrame::getDefaultWidth();
}

FXint CreateAnimation::getDefaultHeight()
{
    return defaultHeight > 0 ? defaultHeight : FXVerticalFrame::getDefaultHeight();
}

// Switches every frame, so that stepping keeps the choice. The loop dereferences entries
// unchecked, which holds because ReadFiles appends only displays that were really made.
void CreateAnimation::SetMeshDisplay(bool showMesh, bool redraw)
{
    if (currentFrame < 0 || currentFrame >= frames.Count() || !frames[currentFrame])
        return;
    for (std::unique_ptr<DisplayObject>& frame : frames)
        ShowSolid(*frame, showMesh);
    if (redraw)
        frames[currentFrame]->Draw();
}

void CreateAnimation::ShowFrame()
{
    if (currentFrame < 0 || currentFrame >= frames.Count())
        return;
    DisplayObject* display = frames[currentFrame].get();
    display->SetCanvas(canvas);
    viewPanel->AttachDisplay(display, true);
    // Only the first frame shown goes through ResetView; from then on the saved camera is applied,
    // so the model does not jump between steps. ReadFiles leaves the flag set, so a second batch
    // keeps the camera too.
    if (viewFitted) {
        viewPanel->SetViewState(savedViewState);
        return;
    }
    viewPanel->ResetView(true);
    viewFitted = true;
}

// Works from the frame count and currentFrame alone, so it must be called after either changes.
// With three frames at index 0, Prev and First are off and the rest on; at index 2, Last and Next
// are off. One frame or none disables all five.
void CreateAnimation::UpdateButtons()
{
    const int count = frames.Count();
    const bool several = count > 1;
    const bool atStart = currentFrame <= 0;
    const bool atEnd = currentFrame >= count - 1;
    EnableIf(prevButton, several && !atStart);
    EnableIf(firstButton, several && !atStart);
    EnableIf(aviButton, several);
    EnableIf(lastButton, several && !atEnd);
    EnableIf(nextButton, several && !atEnd);
}

long CreateAnimation::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXVerticalFrame::onPaint(sender, selector, data);
    ShowFrame();
    return 1;
}

// The index is not clamped here: UpdateButtons disables Prev and First at the start and Last and
// Next at the end, which keeps the steps in range.
long CreateAnimation::onCmdStep(FXObject*, FXSelector selector, void*)
{
    const int id = FXSELID(selector);
    if (id == ID_AVI) {
        String fileName;
        if (!AskSaveFile(this, String("avi"), String("avi file"), fileName))
            return 1;
        String refusal;
        if (!WriteAvi(fileName, refusal)) {
            if (refusal.IsEmpty())
                ShowWriteError(this, fileName);
            else
                Z3DMessages::Error(this, MBOX_OK, UiText("File Save Error"), "%s", refusal.CStr());
        }
        return 1;
    }
    // Must come before currentFrame changes: ShowFrame applies this state to the next display, and
    // turning or zooming since the last step would otherwise be lost.
    savedViewState = viewPanel->GetViewState();
    previousFrame = currentFrame;
    if (id == ID_PREV)
        currentFrame = currentFrame - 1;
    else if (id == ID_FIRST)
        currentFrame = 0;
    else if (id == ID_LAST)
        currentFrame = frames.Count() - 1;
    else
        currentFrame = currentFrame + 1;
    UpdateButtons();
    ShowFrame();
    return 1;
}

// Shows each frame in the live view, reads its pixels back and collects the bitmaps. The file is
// written once, after the last frame, so all bitmaps are in memory together.
bool CreateAnimation::WriteAvi(const String& fileName, String& refusal)
{
    AviWriter writer;
    writer.framesPerSecond = framesPerSecond;
    const int shown = currentFrame;
    for (int i = 0; i < frames.Count(); ++i) {
        previousFrame = currentFrame;
        // The member itself is moved, not a local index: ShowFrame reads it, and a paint event
        // dispatched by runWhileEvents comes back through onPaint to ShowFrame and must find the
        // same frame.
        currentFrame = i;
        ShowFrame();
        // The view shows the frame before its pixels are read.
        getApp()->runWhileEvents();
        getApp()->flush();
        Z3DView::PixelImage image;
        frames[i]->ReadPixels(image);
        // The loops below stop at the stated size or at the rows delivered, whichever is shorter,
        // so a short image is not read past its end.
        DevIndBitmap bitmap(image.width, image.height);
        // Both count rows from the bottom; a bitmap pixel is stored blue first.
        for (int y = 0; y < image.height && y < static_cast<int>(image.rows.size()); ++y) {
            const std::vector<std::uint32_t>& row = image.rows[static_cast<std::size_t>(y)];
            for (int x = 0; x < image.width && x < static_cast<int>(row.size()); ++x) {
                const std::uint32_t pixel = row[static_cast<std::size_t>(x)];
                // The lowest byte goes in first: a pixel of 0x00332211 is passed as 0x11, 0x22,
                // 0x33.
                bitmap.SetPixel(y, x, static_cast<std::uint8_t>(pixel & 0xFF),
                                static_cast<std::uint8_t>((pixel >> 8) & 0xFF),
                                static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
            }
        }
        writer.frames.Append(std::move(bitmap));
    }
    refusal = writer.Refusal();
    const bool written = writer.Write(fileName);
    previousFrame = currentFrame;
    // The frame on view before the export comes back whether or not the file could be written.
    currentFrame = shown;
    ShowFrame();
    return written;
}

long CreateAnimation::onCmdReadFiles(FXObject*, FXSelector, void*)
{
    List<String> databases;
    if (AskOpenFiles(this, String("zdb"), String(UiText("ZORVA3D Files")), databases,
                     String(UiText("Select .zdb file(s)"))))
        ReadFiles(databases);
    return 1;
}

// Databases that fail are left out, so five paths with one unreadable give four frames. An empty
// list leaves the present frames alone, but a list in which every file fails still replaces them
// with nothing.
void CreateAnimation::ReadFiles(const List<String>& databases)
{
    if (databases.Count() == 0)
        return;
    std::unique_ptr<Z3DProgressDialog> progress;
    if (databases.Count() > 1) {
        progress = std::make_unique<Z3DProgressDialog>(this, String(UiText("Progress")),
                                                       String(UiText("Processing Files")), true);
        progress->Show();
    }
    // The new lists are filled on the side, so the former frames stay intact until all files have
    // been read.
    List<std::unique_ptr<DisplayObject>> newFrames;
    List<std::unique_ptr<ZTools::SearchTreeSpline>> newPatchTrees;
    List<std::unique_ptr<ZTools::SearchTreePoly>> newPolygonTrees;
    for (int i = 0; i < databases.Count(); ++i) {
        std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
        std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
        std::unique_ptr<DisplayObject> display = ReadFrame(databases[i], patchTree, polygonTree);
        // The three lists grow together, which keeps a frame and its trees under the same index; a
        // skipped database adds to none of them.
        if (display) {
            newFrames.Append(std::move(display));
            newPatchTrees.Append(std::move(patchTree));
            newPolygonTrees.Append(std::move(polygonTree));
        }
        // The dialog exists only for two or more files, so the divisor is at least 1. Five files
        // give 0, 25, 50, 75 and 100.
        if (progress)
            progress->SetProgress(100 * i / (databases.Count() - 1));
    }
    // The view lets go of the former frames before they are freed.
    viewPanel->AttachDisplay(emptyDisplay.get(), false);
    frames = std::move(newFrames);
    patchTrees = std::move(newPatchTrees);
    polygonTrees = std::move(newPolygonTrees);
    previousFrame = currentFrame;
    currentFrame = frames.Count() > 0 ? 0 : -1;
    // Without frames ShowFrame returns at once, so the empty display is drawn here in place of the
    // former picture.
    if (currentFrame < 0)
        emptyDisplay->Draw();
    UpdateButtons();
    ShowFrame();
    if (progress)
        progress->Hide();
}

// Goes from database to record, mesh file, model and display, and returns null at the first step
// that fails, so that one bad file does not stop the batch. An ExceptBase from reading the record
// or building the display ends here as a log line. The trees are output parameters, which
// ReadFiles stores beside the frame.
std::unique_ptr<DisplayObject> CreateAnimation::ReadFrame(const String& database,
                                                          std::unique_ptr<ZTools::SearchTreeSpline>& patchTree,
                                                          std::unique_ptr<ZTools::SearchTreePoly>& polygonTree)
{
    ZTools::Logger& log = ZTools::Logger::Instance();
    ZTools::AnalysisMeta meta;
    String meshFile;
    try {
        // A database without a readable record names no mesh: it is skipped
        // like one whose mesh cannot be read.
        const StaticMetaRead read = ReadStaticMeta(database, meta);
        if (read == StaticMetaRead::CannotOpen)
            return nullptr;
        log.Warning(UiText("Reading file: %s"), database.CStr());
        if (read == StaticMetaRead::Missing) {
            log.Warning(UiText("Error reading file (%s)"), database.CStr());
            return nullptr;
        }
    } catch (const ZTools::ExceptBase&) {
        log.Warning(UiText("Error reading file (%s)"), database.CStr());
        return nullptr;
    }
    meshFile = meta.meshFile;
    // The path recorded in the database may no longer hold, so the mesh is located first, with the
    // database's own directory as a hint. A false result skips this database.
    if (!LocateModelFile(this, meshFile, database.PathDirectory(), modelFileExtensions, modelFileTypeNames))
        return nullptr;
    try {
        std::unique_ptr<ZTools::FemModel> model = TranslateMeshFile(meta.analysisType, meshFile);
        if (!model) {
            log.Warning(UiText("Error reading file (%s)"), meshFile.CStr());
            return nullptr;
        }
        std::unique_ptr<DisplayObject> display =
            MakeFrameDisplay(*model, meta.analysisType, angleThreshold, patchTree, polygonTree);
        ShowSolid(*display, false);
        return display;
    } catch (const ZTools::ExceptBase&) {
        log.Warning(UiText("Error reading file (%s)"), meshFile.CStr());
        return nullptr;
    }
}

long CreateAnimation::onCmdFrameRate(FXObject*, FXSelector, void*)
{
    FXint rate = framesPerSecond;
    // The dialog takes any integer and the range is tested afterwards: an entry of 60 fails the
    // test and the former rate silently stays.
    if (FXInputDialog::getInteger(rate, this, UiLabel("Frame Rate"), UiLabel("Frames per sec in .avi file:"),
                                  nullptr, -INT_MAX, INT_MAX) &&
        rate >= 1 && rate <= kMaxFrameRate)
        framesPerSecond = rate;
    return 1;
}

long CreateAnimation::onCmdAngleThreshold(FXObject*, FXSelector, void*)
{
    // While the threshold is still the initial -1, the dialog offers GeomRecon's own kink_angle.
    // The angle entered is only stored; frames already read are not rebuilt.
    FXdouble angle = angleThreshold >= 0.0 ? angleThreshold : ZTools::GeomRecon().kink_angle;
    if (FXInputDialog::getReal(angle, this, UiLabel("Angle Threshold"), UiLabel("Edge angle threshold:"), nullptr,
                               -DBL_MAX, DBL_MAX))
        angleThreshold = angle;
    return 1;
}
