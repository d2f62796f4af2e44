#include "gui/commands/FlawCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"
#include "geometry/GeoSearchTree.h"
#include "geometry/PlanarMesh.h"
#include "gui/commands/EnableRules.h"
#include "gui/commands/ProgressBoxes.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/flaw/FileFlawWizards.h"
#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/MultipleCrackDialog.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/view/DisplayObject.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <cmath>
#include <fstream>
#include <sstream>

using ZCore::Z3DCore;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;

namespace {

const char* const kInsertionError = "Crack Insertion Error";
/// The flaw written when a flaw is added to a cracked model without a file of the user's.
const char* const kAddedFlawFile = "_added_.crk";

void ShowInsertionWarning(Zorva3DObjectBase& app, const char* text)
{
    ZTools::Logger::Instance().Warning("%s", UiText(text));
    ShowWarningBox(app.mainWindow, String(UiText(kInsertionError)), String(UiText(text)));
}

void ShowFlawCoreError(Zorva3DObjectBase& app, const ZTools::ExceptBase& error)
{
    app.ReportError(ZCore::ErrorMessageTable::Instance().Describe(error));
}

/// Runs a core call; a core error is shown and gives false.
template <typename Call>
bool GuardedFlawCall(Zorva3DObjectBase& app, Call call)
{
    try {
        call();
        return true;
    } catch (const ZTools::ExceptBase& error) {
        ShowFlawCoreError(app, error);
        return false;
    }
}

Z3DView::ViewState FlawViewState(Zorva3DObjectBase& app)
{
    Z3DMainWindow* main = app.mainWindow;
    return main && main->viewPanel ? main->viewPanel->GetViewState() : Z3DView::ViewState();
}

/// What the cracked-model check leaves a run to do.
enum class InsertInto { Nothing, UncrackedModel, CrackedModel };

/// A model that holds a flaw takes another only when it was saved since, and
/// only when the user agrees; the new flaw is then merged with the old one.
InsertInto CrackedModelCheck(Zorva3DObjectBase& app)
{
    const Z3DCore& core = *app.core;
    if ((core.stateFlags & Z3DCore::InsertedFlaw) == 0)
        return InsertInto::UncrackedModel;
    if (core.stateFlags & Z3DCore::UnsavedChanges) {
        ShowInsertionWarning(app, "Cannot insert a flaw into an unsaved model.");
        return InsertInto::Nothing;
    }
    const bool yes = Z3DMessages::Question(app.mainWindow, FX::MBOX_YES_NO, UiText("Crack Insertion Warning"),
                                                "%s", UiText("Inserting crack into cracked model.\nContinue?")) ==
                     FX::MBOX_CLICKED_YES;
    return yes ? InsertInto::CrackedModel : InsertInto::Nothing;
}

/// The name the save dialog starts from: the working directory once the user chose one.
String InitialFlawFileName(Zorva3DObjectBase& app)
{
    return app.workDirSet ? app.core->workingDirectory + "/" : String();
}

enum class Saved { Declined, Written, Failed };

/// Asks for a flaw file and writes the flaw into it, whole or not at all; a
/// file that could not be written is reported.
Saved SaveFlawFile(Zorva3DObjectBase& app, const FlawGeometry& flaw, String& fileName)
{
    fileName = InitialFlawFileName(app);
    if (!AskSaveFile(app.mainWindow, String("crk"), String(UiText("Flaw definition")), fileName))
        return Saved::Declined;
    std::ostringstream text;
    flaw.Write(text);
    if (!ReplaceWithText(fileName, text.str())) {
        ShowWriteError(app.mainWindow, fileName);
        return Saved::Failed;
    }
    return Saved::Written;
}

/// The status text and the progress box of one insertion; the status text
/// goes on every way out.
class InsertionRun {
public:
    explicit InsertionRun(Zorva3DObjectBase& app) : app(app), box(app.mainWindow)
    {
        if (app.mainWindow)
            app.mainWindow->PushStatus(String(UiText("Inserting the crack ...")));
    }
    ~InsertionRun()
    {
        if (app.mainWindow)
            app.mainWindow->PopStatus();
    }
    InsertionRun(const InsertionRun&) = delete;
    InsertionRun& operator=(const InsertionRun&) = delete;

    /// Runs the core's insertion. A core error hides the box, is shown and
    /// puts the uncracked model back; false then. A run the user cancelled
    /// ends the same way without the error: the core reports a cancel as a
    /// failed re-mesh, and the user asked for nothing to happen.
    template <typename Call>
    bool Insert(Call call)
    {
        try {
            call(&box);
            return true;
        } catch (const ZTools::ExceptBase& error) {
            if (box.Hide()) {
                ShowFlawCoreError(app, error);
                refused = true;
            } else {
                app.RefuseLastStatement(String(UiText("cancelled by the user")));
            }
            app.core->RestoreUncrackedModel();
            return false;
        } catch (const Zorva3DObjectBase::CancelException&) {
            // A cancel the core did not absorb must not leave the command.
            box.Hide();
            app.RefuseLastStatement(String(UiText("cancelled by the user")));
            app.core->RestoreUncrackedModel();
            return false;
        }
    }

    /// After an insertion: the new model shown, its first crack step current
    /// and the view of the crack stored.
    void Refresh()
    {
        app.core->currentCrackStep = 0;
        app.RebuildDisplayResetView();
        app.SaveCrackView(FlawViewState(app).current.perspective);
    }

    /// Whether the core refused the insertion (shown to the user), rather
    /// than the user cancelling it.
    bool refused = false;

private:
    Zorva3DObjectBase& app;
    InsertStatus box;
};

/// The symmetry plane a symmetric file flaw lies on.
struct SymmetryPlane {
    List<int> nodes;
    String name;
    /// 1 a surface, 0 a node set.
    int kind = 0;
    ZTools::Trivex normal;
    double offset = 0.0;
};

/// The model's symmetry plane nearest to the flaw among those it lies along;
/// false, after telling the user why, when there is none.
bool FindSymmetryPlane(Zorva3DObjectBase& app, const FlawGeometry& flaw, SymmetryPlane& plane)
{
    const String caption(UiText("No Symmetry Surface Found"));
    ZTools::FemModel& model = *app.core->femModel;
    List<ZTools::Dict<int, int>> planeNodes;
    List<int> planeKinds, setKinds;
    List<ZTools::Trivex> normals;
    List<String> setNames;
    model.SymmetryPlanes(planeNodes, planeKinds, normals, setNames, setKinds);
    if (planeNodes.Count() == 0) {
        ShowErrorBox(app.mainWindow, caption,
                     String(UiText("No surface suitable for use for a symmetry crack was found\n\nThere must be at "
                                   "least one surface or node set that has all\nnodes on a plane and a zero "
                                   "displacement boundary condition\napplied normal to the plane.  There should be "
                                   "no other boundary\nconditions applied to that surface or node set.")));
        return false;
    }
    // The flaw's facing, from a point well inside its first patch.
    const double u = 0.33333, v = 0.33333;
    const ZTools::CubicBezSurf& first = flaw.patches[0].surface;
    const ZTools::Trivex facing = first.Normal(u, v).Normalized();
    const ZTools::Trivex centre = first.Evaluate(u, v);
    for (int i = 1; i < flaw.patches.Count(); ++i)
        if (flaw.patches[i].surface.Normal(u, v).Normalized().Dot(facing) < 0.9) {
            ShowErrorBox(app.mainWindow, String(UiText("Symmetry Surface Normals")),
                         String(UiText("Symmetry crack surface normals are not consistent.")));
            return false;
        }
    int best = -1;
    double bestDistance = 0.0;
    double bestOffset = 0.0;
    for (int i = 0; i < planeNodes.Count(); ++i) {
        if (std::fabs(facing.Dot(normals[i])) < 0.9975 || planeNodes[i].Count() == 0)
            continue;
        const ZTools::FemModel::Node* node = model.nodes.Find((*planeNodes[i].begin()).key);
        if (!node)
            continue;
        const double distance = std::fabs((centre - node->position).Dot(facing));
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
            bestOffset = -node->position.Dot(normals[i]);
        }
    }
    ZTools::Trivex boxCentre, extents, axis1, axis2, axis3;
    flaw.PrincipalBox(boxCentre, extents, axis1, axis2, axis3);
    if (best < 0 || bestDistance > 0.01 * extents.Length()) {
        ShowErrorBox(app.mainWindow, caption,
                     String(UiText("No surface suitable for use for a symmetry crack was found\n\nEither the crack "
                                   "surface normal was not similar enough to the\nnormals for the symmetry plans, "
                                   "or the crack was too far away.")));
        return false;
    }
    plane.nodes.Clear();
    for (auto entry : planeNodes[best])
        plane.nodes.Append(entry.key);
    plane.name = setNames[best];
    plane.kind = setKinds[best] == 2 ? 1 : 0;
    plane.normal = normals[best];
    plane.offset = bestOffset;
    return true;
}

/// The flaw file the user chose, or the combination of the files; empty when
/// the user chose none or the combination failed (then it was reported).
String ChooseFlawFile(Zorva3DObjectBase& app)
{
    List<String> names;
    if (!AskOpenFiles(app.mainWindow, String("crk"), String(UiText("Flaw definition")), names,
                      String(UiText("Locate .crk flaw file(s)"))) ||
        names.Count() == 0)
        return String();
    if (names.Count() == 1)
        return names[0];
    List<ZTools::FileName> files;
    for (const String& name : names)
        files.Append(ZTools::FileName(name));
    String combined;
    if (!GuardedFlawCall(app, [&] { app.core->CombineFlawFiles(files, combined); }))
        return String();
    return combined;
}

/// The flaw of the file; null, after telling the user, when it cannot be read.
std::unique_ptr<FlawGeometry> ReadFlawFile(Zorva3DObjectBase& app, const String& fileName)
{
    std::ifstream in(fileName.CStr());
    std::unique_ptr<FlawGeometry> flaw;
    try {
        if (in)
            flaw = FlawGeometry::ReadFile(in);
    } catch (const std::exception&) {
        // The reader's exceptions (the program's family among them): the file is not a flaw file.
        flaw.reset();
    }
    if (!flaw)
        app.ReportError(String(UiText("Error reading .crk file")));
    return flaw;
}

} // namespace

bool CheckFlawCompatibility(const FlawGeometry& current, const FlawGeometry& added, FX::FXWindow* owner)
{
    const char* text = nullptr;
    if (current.flawKind != added.flawKind) {
        if (current.flawKind == FlawGeometry::Crack)
            text = "Current model has a crack; cannot insert a notch or void.";
        else if (current.flawKind == FlawGeometry::Notch)
            text = "Current model has a notch; cannot insert a crack or void.";
        else
            text = "Current model has a void; cannot insert a crack or notch.";
    } else if (current.symmetryFlag && !added.symmetryFlag) {
        text = "Current model has a symmetry crack.";
    } else if (!current.symmetryFlag && added.symmetryFlag) {
        text = "Current model has a crack; cannot insert a symmetry crack.";
    } else if (current.biMaterialFlag && !added.biMaterialFlag) {
        text = "Current model has a bimaterial crack.";
    } else if (!current.biMaterialFlag && added.biMaterialFlag) {
        text = "Current model has a crack; cannot insert a bimaterial crack.";
    }
    if (!text)
        return true;
    ShowWarningBox(owner, String(UiText(kInsertionError)), String(UiText(text)));
    return false;
}

bool CheckFrontInsideModel(const FlawGeometry& flaw, Zorva3DObjectBase& application)
{
    if (flaw.symmetryFlag || flaw.frontGeometry.Count() == 0)
        return true;
    ZTools::GeoSearchTree* tree = application.BoundaryTree();
    if (!tree)
        return false;
    auto inside = [tree](const ZTools::Trivex& p) {
        return tree->PointInside(p, 0.0, false) == ZTools::GeoSearchTree::Inside;
    };
    for (const List<ZTools::FrontGeomSegment>& front : flaw.frontGeometry) {
        if (front.Count() == 0)
            continue;
        if (inside(front[0].curve.Evaluate(0.0)))
            return true;
        for (const ZTools::FrontGeomSegment& segment : front)
            if (inside(segment.curve.Evaluate(1.0)))
                return true;
    }
    return false;
}

bool WriteTemporaryFlawFile(const FlawGeometry& flaw, const String& fileName, Zorva3DObjectBase& application)
{
    std::ostringstream text;
    flaw.Write(text);
    if (ReplaceWithText(fileName, text.str()))
        return true;
    ShowInsertionWarning(application, "Unable to save temporary .crk file.");
    return false;
}

bool FlawCommand::IsEnabled()
{
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

// A refused insertion opens the wizard again with every value the user gave,
// so that one can be changed; a cancel or any other end closes it.
std::unique_ptr<Zui::ZuiStateToken> CmdFlawWizard::Execute()
{
    Zorva3DObjectBase& app = *application;
    const InsertInto target = CrackedModelCheck(app);
    if (target == InsertInto::Nothing)
        return nullptr;
    std::unique_ptr<FlawWizardData> kept;
    while (RunWizard(static_cast<int>(target), kept) == Attempt::Refused) {
    }
    return nullptr;
}

CmdFlawWizard::Attempt CmdFlawWizard::RunWizard(int into, std::unique_ptr<FlawWizardData>& kept)
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    app.ReloadMeshParams();
    const Msh3D::MeshParams meshParams = core.meshParams;
    const ZTools::TemplateParams templateParams = core.GetTemplateParams();

    FlawWizard wizard(app.mainWindow, UiLabel("Flaw insertion"), FlawViewState(app), app.ModelDisplay(),
                      core.geomRecon.get(), app.BoundaryTree(), app.NodeSource(), core.femModel.get(), true);
    wizard.Init(meshParams, templateParams, false, false, 0.0, nullptr);
    if (kept)
        wizard.Record().TakeValues(*kept);
    // The crack surface's interior points come from a process-wide generator.
    // The wizard's previews build the flaw again and again; the flaw inserted
    // must be built from the state the session's recorded statements leave,
    // or the session log replays to another crack.
    // A flaw not inserted (refused, cancelled or only saved) leaves the
    // generator as it was too, as the session log replays without it.
    const int jitter = ZTools::PlanarMesh::JitterState();
    const bool accepted = wizard.execute(FX::PLACEMENT_CURSOR);
    ZTools::PlanarMesh::RestoreJitterState(jitter);
    if (!accepted)
        return Attempt::Ended;
    const Attempt attempt = InsertDefined(wizard, into);
    if (attempt == Attempt::Inserted)
        return attempt;
    ZTools::PlanarMesh::RestoreJitterState(jitter);
    if (attempt == Attempt::Refused) {
        // The values outlive this wizard, whose model and views the refusal replaced.
        kept = std::make_unique<FlawWizardData>();
        kept->TakeValues(wizard.Record());
    }
    return attempt;
}

CmdFlawWizard::Attempt CmdFlawWizard::InsertDefined(FlawWizard& wizard, int into)
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    const auto target = static_cast<InsertInto>(into);
    ZTools::FlawOrient placement;
    Msh3D::MeshParams chosenMesh;
    int refinementLevel = 1;
    // The flaw is built again from the record here; a user mesh read anew
    // that fails ends the command with the reader's reason.
    std::unique_ptr<FlawGeometry> flaw;
    try {
        flaw = wizard.GetFlawDefinition(placement, chosenMesh, refinementLevel);
    } catch (const ZTools::ExceptBase& error) {
        ShowFlawCoreError(app, error);
        return Attempt::Ended;
    } catch (const std::exception& error) {
        app.ReportError(String(error.what()));
        return Attempt::Ended;
    }
    const FlawWizardData& record = wizard.Record();
    const int fileOption = record.flaw_file_option.value;

    const ZTools::TemplateParams flawTemplates = flaw->templateParams;
    if (!GuardedFlawCall(app, [&] {
            core.SetMeshingParameters(chosenMesh);
            core.SetTemplateParams(flawTemplates);
        }))
        return Attempt::Ended;

    const std::unique_ptr<FlawGeometry> placed = flaw->Transformed(placement.Transform());
    if (placed->flawKind != FlawGeometry::Void && !placed->templateParams.UseTemplates) {
        ShowInsertionWarning(app, "Cracks without templates no longer supported.");
        return Attempt::Ended;
    }

    // "Save to file and add flaw" (1) and "Save to file only" (2): the placed
    // flaw, refined as the insertion would refine it.
    String savedFile;
    if (fileOption == 1 || fileOption == 2) {
        FlawGeometry refined(*placed);
        for (int level = 0; level < refinementLevel; ++level)
            refined.Refine(false, ZTools::Trivex());
        String chosen;
        const Saved saved = SaveFlawFile(app, refined, chosen);
        // A file the user chose but that could not be written ends the run:
        // nothing is inserted that the user believes saved.
        if (saved == Saved::Failed)
            return Attempt::Ended;
        if (saved == Saved::Written)
            savedFile = chosen;
    }
    if (fileOption == 2)
        return Attempt::Ended;
    if (!CheckFrontInsideModel(*placed, app)) {
        ShowInsertionWarning(app, "Defined crack front not inside the mesh.");
        return Attempt::Refused;
    }

    InsertionRun run(app);
    ZCore::UserFlawOptions options;
    options.biMaterial = placed->biMaterialFlag;
    options.biMaterialAngle = 0.0;
    options.symmetric = placed->symmetryFlag;
    if (options.symmetric) {
        options.symmetrySurfaceName = record.symmetry_surf_name;
        options.symmetrySurfaceType = record.symmetry_surf_type != 0 ? 1 : 0;
    }
    options.anchorNode = -1;

    bool inserted = false;
    if (target == InsertInto::CrackedModel) {
        if (core.flawGeometry && !CheckFlawCompatibility(*core.flawGeometry, *placed, app.mainWindow))
            return Attempt::Ended;
        // The file holds the flaw already placed (and, when the user saved it,
        // already refined): the core is told to place it where it is and to
        // refine only what was not refined yet.
        String file = savedFile;
        int mergeLevel = 0;
        if (file.IsEmpty()) {
            file = String(kAddedFlawFile);
            mergeLevel = refinementLevel;
            if (!WriteTemporaryFlawFile(*placed, file, app))
                return Attempt::Ended;
        }
        ZCore::MergeFlawOptions merge;
        merge.refinementLevel = mergeLevel;
        merge.symmetric = options.symmetric;
        merge.symmetrySurfaceName = options.symmetrySurfaceName;
        merge.symmetrySurfaceType = options.symmetrySurfaceType;
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertMergedFlaw(file, ZTools::FlawOrient(), merge, flawTemplates, box);
        });
    } else if (const auto* points = dynamic_cast<const ZTools::UserBdryCrack*>(flaw.get())) {
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertUserBdryFlaw(List<ZTools::Trivex>(points->points), List<int>(points->frontFlags), String(), 0,
                                    placement, options, flawTemplates, box);
        });
    } else if (const auto* mesh = dynamic_cast<const ZTools::UserMeshCrack*>(flaw.get())) {
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertUserMeshFlaw(mesh->flawKind, mesh->meshFile, List<String>(mesh->frontGroups),
                                    List<ZTools::Trivex>(mesh->frontPoints), mesh->scaling, mesh->doReverse,
                                    placement, options, flawTemplates, box);
        });
    } else if (const auto* meshVoid = dynamic_cast<const ZTools::UserMeshVoid*>(flaw.get())) {
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertUserMeshFlaw(meshVoid->flawKind, meshVoid->meshFile, List<String>(), List<ZTools::Trivex>(),
                                    meshVoid->scaling, false, placement, options, flawTemplates, box);
        });
    } else if (auto* shaped = dynamic_cast<ZTools::ParametricFlaw*>(flaw.get())) {
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertParamFlaw(*shaped, placement, refinementLevel, box);
        });
    } else {
        ShowInsertionWarning(app, "The defined flaw has no shape that can be inserted.");
        return Attempt::Ended;
    }
    if (!inserted)
        return run.refused ? Attempt::Refused : Attempt::Ended;
    run.Refresh();
    return Attempt::Inserted;
}

std::unique_ptr<Zui::ZuiStateToken> CmdFlawFromFile::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    const InsertInto target = CrackedModelCheck(app);
    if (target == InsertInto::Nothing)
        return nullptr;
    app.ReloadMeshParams();
    const Msh3D::MeshParams meshParams = core.meshParams;

    const String fileName = ChooseFlawFile(app);
    if (fileName.IsEmpty())
        return nullptr;
    const std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(app, fileName);
    if (!flaw)
        return nullptr;
    if (flaw->patches.Count() == 0) {
        ShowInfoBox(app.mainWindow, String(UiText("Crack Insertion Warning")), String(UiText("Empty .crk file")));
        return nullptr;
    }
    // A void's file holds no template; a crack's or a notch's own stands.
    if (flaw->flawKind != FlawGeometry::Crack && flaw->flawKind != FlawGeometry::Notch)
        flaw->templateParams.SetDefaults();

    ZTools::FlawOrient placement;
    Msh3D::MeshParams chosenMesh;
    ZTools::TemplateParams templates;
    String surfaceName;
    int surfaceKind = 0;
    if (!flaw->symmetryFlag) {
        FlawOrientWizard wizard(app.mainWindow, UiLabel("Orient user flaw"), FlawViewState(app), app.ModelDisplay(),
                                core.geomRecon.get(), app.BoundaryTree(), *flaw, app.NodeSource());
        wizard.SetMeshParams(meshParams);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        wizard.GetResult(placement, chosenMesh, templates);
    } else {
        SymmetryPlane plane;
        if (!core.femModel || !FindSymmetryPlane(app, *flaw, plane))
            return nullptr;
        SymFlawOrientWizard wizard(app.mainWindow, UiLabel("Orient file flaw"), FlawViewState(app),
                                   app.ModelDisplay(), core.geomRecon.get(), app.BoundaryTree(), *flaw,
                                   app.NodeSource(), core.femModel.get(), plane.nodes, plane.name, plane.kind,
                                   plane.normal, plane.offset);
        wizard.SetMeshParams(meshParams);
        if (!wizard.execute(FX::PLACEMENT_CURSOR))
            return nullptr;
        wizard.GetResult(placement, chosenMesh, templates);
        surfaceName = plane.name;
        surfaceKind = plane.kind;
    }

    if (!GuardedFlawCall(app, [&] {
            core.SetMeshingParameters(chosenMesh);
            core.SetTemplateParams(templates);
        }))
        return nullptr;
    flaw->templateParams = templates;
    const std::unique_ptr<FlawGeometry> placed = flaw->Transformed(placement.Transform());

    InsertionRun run(app);
    bool inserted = false;
    if (target == InsertInto::CrackedModel) {
        if (core.flawGeometry && !CheckFlawCompatibility(*core.flawGeometry, *placed, app.mainWindow))
            return nullptr;
        ZCore::MergeFlawOptions merge;
        merge.refinementLevel = 1;
        merge.symmetric = placed->symmetryFlag;
        if (merge.symmetric) {
            merge.symmetrySurfaceName = surfaceName;
            merge.symmetrySurfaceType = surfaceKind;
        }
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertMergedFlaw(fileName, placement, merge, templates, box);
        });
    } else {
        // A saved flaw is already refined: the core refines it no further.
        inserted = run.Insert([&](ZCore::Z3DCoreStatusHandler* box) {
            core.InsertFileFlaw(fileName, placement, templates, placed->symmetryFlag, surfaceName, surfaceKind, 0,
                                box);
        });
    }
    if (inserted)
        run.Refresh();
    return nullptr;
}

std::unique_ptr<Zui::ZuiStateToken> CmdMultipleFlawDialog::Execute()
{
    Zorva3DObjectBase& app = *application;
    Z3DCore& core = *app.core;
    const bool barred = (core.stateFlags & Z3DCore::InsertedFlaw) != 0;
    if (barred)
        ShowInsertionWarning(app, "Cannot insert multiple cracks into a cracked model.\nSave crack(s) to file or Cancel.");
    app.ReloadMeshParams();
    const Msh3D::MeshParams meshParams = core.meshParams;
    const ZTools::TemplateParams templateParams = core.GetTemplateParams();

    MultipleCrackDialog dialog(app.mainWindow, UiLabel("Multiple crack definition"), FlawViewState(app),
                               dynamic_cast<const DisplayObject*>(app.ModelDisplay()), core.geomRecon.get(),
                               app.BoundaryTree(), app.NodeSource(), core.femModel.get());
    dialog.panel->SetParams(meshParams, templateParams);
    if (!dialog.execute(FX::PLACEMENT_CURSOR))
        return nullptr;
    const int saveChoice = dialog.panel->add_mode.value;
    MultipleCrackPanel::FlawList flaws;
    List<ZTools::FlawOrient> placements;
    List<int> levels;
    Msh3D::MeshParams chosenMesh;
    dialog.panel->GetFlaws(flaws, placements, levels, chosenMesh);
    if (flaws.Count() == 0)
        return nullptr;

    if (!GuardedFlawCall(app, [&] {
            core.SetMeshingParameters(chosenMesh);
            core.SetTemplateParams(flaws[0]->templateParams);
        }))
        return nullptr;

    // "Add / save" (1) and "Save only" (2) write the union of the placed flaws.
    if (saveChoice == 1 || saveChoice == 2) {
        std::unique_ptr<FlawGeometry> all = flaws[0]->Transformed(placements[0].Transform());
        for (int i = 1; i < flaws.Count(); ++i)
            all->Merge(*flaws[i]->Transformed(placements[i].Transform()));
        String chosen;
        if (SaveFlawFile(app, *all, chosen) == Saved::Failed)
            return nullptr;
    }
    if (saveChoice == 2 || barred)
        return nullptr;

    List<ZTools::ParametricFlaw*> shaped;
    for (const std::unique_ptr<FlawGeometry>& flaw : flaws) {
        auto* parametric = dynamic_cast<ZTools::ParametricFlaw*>(flaw.get());
        if (!parametric) {
            ShowInsertionWarning(app, "The defined flaw has no shape that can be inserted.");
            return nullptr;
        }
        shaped.Append(parametric);
    }
    InsertionRun run(app);
    if (run.Insert([&](ZCore::Z3DCoreStatusHandler* box) { core.InsertMultParamFlaw(shaped, placements, levels, box); }))
        run.Refresh();
    return nullptr;
}
