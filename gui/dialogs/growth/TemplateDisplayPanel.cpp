/*
 * Draws the crack-front template as a tube along each fitted front that passes the tests, and
 * checks those tubes against the model surface. Edits in the radius group arrive through the three
 * OnChange overloads, which update params.Radii and call UpdatePreview; that clears the old
 * groups, lets BuildPreview refill them from the fitter, and draws. Two flags steer this: guard is
 * up while the page sets its own values, and active stays down until the window exists. Both must
 * allow it before UpdatePreview does anything. Surface findings are collected over the loop and
 * shown at its end.
 */
#include "gui/dialogs/growth/TemplateDisplayPanel.h"

#include "base/Logger.h"
#include "base/String.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsCheckList.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"
#include "records/CrackGrowthData.h"

#include <algorithm>

using namespace FX;
using ZTools::GeoSearchTree;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

// An open front, or one with fewer than 3 centres, is left as it is. The tolerance scales with the
// polyline's length, so it works in any unit. Four corners of a unit square give length 3 and a
// gap of 1, far above 3e-6, so the first corner is appended and 5 centres result. Both lists must
// have the same length on entry and keep matching, because each centre is paired with its normal.
void CloseTemplateLoop(bool closedFront, List<Trivex>& centres, List<Trivex>& normals)
{
    if (!closedFront || centres.Count() < 3)
        return;
    double length = 0.0;
    for (int k = 0; k + 1 < centres.Count(); ++k)
        length += (centres[k + 1] - centres[k]).Length();
    // The template's tube closes only on the very point it started from.
    if ((centres[-1] - centres[0]).Length() <= 1e-6 * length) {
        centres[-1] = centres[0];
        normals[-1] = normals[0];
        return;
    }
    centres.Append(centres[0]);
    normals.Append(normals[0]);
}

namespace {

// The translated text goes in as an argument and not as the format, so a percent sign in it is
// printed as it stands.
void LogTemplateWarning(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", UiText(text));
}

// The mean of the values above 0; 0 without one.
double MeanPositive(const List<double>& values)
{
    double sum = 0.0;
    int count = 0;
    for (double value : values) {
        if (value > 0.0) {
            sum += value;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// The growth page's factors when the wizard names them.
const ZTools::ObsCheckList<double>* GrowthFactorsOf(Z3DGlWizard* wizard)
{
    if (!wizard)
        return nullptr;
    const Z3DDataMixin::Item* item = wizard->items.Find(String("crack_growth_factors"));
    if (!item || item->type != Z3DDataMixin::TYPE_OBS_CHECK_LIST)
        return nullptr;
    return static_cast<const ZTools::ObsCheckList<double>*>(item->address);
}

} // namespace

// The two command IDs are those BuildTemplateGroup gives its buttons, whose target is this page.
FXDEFMAP(TemplateDisplayPanel) TemplateDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, TemplateDisplayPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::ID_MESH_PARAMS, TemplateDisplayPanel::onCmdMeshParams),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::ID_CONFIG_TEMPLATE, TemplateDisplayPanel::onCmdConfigTemplate),
};
FXIMPLEMENT(TemplateDisplayPanel, Z3DGlWizardPanel, TemplateDisplayPanelMap, ARRAYNUMBER(TemplateDisplayPanelMap))

TemplateDisplayPanel::TemplateDisplayPanel(FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                                           NodeCoordHandler* nodeHandler, const ZTools::GeomRecon* geomRecon,
                                           const ZTools::CrackGrowthData* growthData, ZTools::FlawFront* fitter)
    : Z3DGlWizardPanel(parent, display, wizard, nodeHandler), geomRecon(geomRecon), growthData(growthData),
      fitter(fitter)
{
    // Held up to the end of the constructor, so the starting values set below do not start a
    // preview.
    guard = true;
    mesh_params.LoadPrefs();

    auto* row = new FXHorizontalFrame(viewColumn, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* box = new FXGroupBox(row, UiLabel("Flaw template"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X,
                               0, 0, 0, 0, 4, 4, 4, 4);
    BuildTemplateGroup(box, this, nullptr, true);

    // The page has three observer bases, and each cast picks the one that fits the value's type.
    // Values registered with -1 need no ID of their own: the int handler ignores the ID and the
    // bool handler only looks for ALL_FRONTS_ID.
    auto* ints = static_cast<ZTools::IntObserver*>(this);
    auto* bools = static_cast<ZTools::BoolObserver*>(this);
    radius_type.AddObserver(ints, -1);
    radius.AddObserver(static_cast<ZTools::DoubleObserver*>(this), RADIUS_ID);
    front.AddObserver(ints, FRONT_ID);
    all_fronts.AddObserver(bools, ALL_FRONTS_ID);
    show_full_template.AddObserver(bools, -1);

    radius_type.Set(ZTools::TemplateParams::RelativeRadius);
    radius.Set(50.0);
    front.Set(0);
    params.ProgRatio = 1.0;
    params.NumRings = 3;
    params.NumCirc = 8;
    params.MaxAspect = 2.0;
    show_full_template.Set(true);
    // Left false so that the first OnEnter proposes a radius; SetTemplate turns it on to prevent
    // that.
    initialised = false;
    guard = false;
}

TemplateDisplayPanel::~TemplateDisplayPanel()
{
    // The bound controls and the enable groups observe this page's values,
    // which die before the base classes.
    front_group.reset();
    enableGroups.Clear();
    DeleteChildren(this);
}

void TemplateDisplayPanel::SetTemplate(const Msh3D::MeshParams& meshParams,
                                       const ZTools::TemplateParams& templateParams, const List<bool>& closed)
{
    guard = true;
    mesh_params = meshParams;
    SetParams(templateParams);
    // SetParams shows the first radius but does not move the front, so the front and the
    // write-back index are both put on entry 0 here.
    writeBackIndex = 0;
    front.Set(0);
    closedFronts = closed;
    guard = false;
    initialised = true;
}

// Without growth data or steps the count is 0, so OnEnter adds no radii and BuildPreview's front
// comparison always holds.
int TemplateDisplayPanel::LastStepFronts() const
{
    if (!growthData || growthData->steps.Count() == 0)
        return 0;
    return growthData->steps[-1].fronts.Count();
}

void TemplateDisplayPanel::SetAllRadii(double value)
{
    // The earlier guard is restored instead of being cleared, so a caller that already holds it up
    // keeps its protection.
    const bool was = guard;
    guard = true;
    for (int k = 0; k < params.Radii.Count(); ++k)
        params.Radii[k] = value;
    guard = was;
}

void TemplateDisplayPanel::create()
{
    // The base call comes first because drawing needs the window. Message boxes are held back
    // during creation; the warned flags then stay unset, so the same finding can still open its
    // box on a later rebuild.
    Z3DGlWizardPanel::create();
    active = true;
    warningsAllowed = false;
    UpdatePreview();
    warningsAllowed = true;
}

void TemplateDisplayPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    // Mean of the per-front means, where a front without a positive extension counts as 0.
    // Extensions {0, 2, 4} and {0, 0} give 3 and 0, so 1.5, and an absolute radius would be
    // proposed as 0.75.
    double meanExtension = 0.0;
    if (fitter && fitter->extensions.Count() > 0) {
        for (const List<double>& values : fitter->extensions)
            meanExtension += MeanPositive(values);
        meanExtension /= fitter->extensions.Count();
    }

    const int fronts = LastStepFronts();
    guard = true;
    // New fronts start with the radius on show; existing entries, including surplus ones, are
    // kept. One radius of 50 and three fronts give {50, 50, 50}.
    while (params.Radii.Count() < fronts)
        params.Radii.Append(radius.value);
    // One flaw front has become several, so later radius edits go to all of them. The guard keeps
    // this tick from overwriting radii that already differ.
    if (flaw && flaw->fronts.Count() == 1 && fronts > 1)
        all_fronts.Set(true);
    if (front_list) {
        // Items are labelled from 1 while front.value counts from 0, so item "1" stands for
        // Radii[0].
        front_list->clearItems();
        for (int k = 0; k < params.Radii.Count(); ++k)
            front_list->appendItem(FXString(String::Format("%d", k + 1).CStr()));
        front_list->setNumVisible(std::max(1, std::min(params.Radii.Count(), 15)));
    }
    front_choice.Set(params.Radii.Count() > 1);

    if (!initialised) {
        if (radius_type.value == ZTools::TemplateParams::AbsoluteRadius) {
            radius.Set(0.5 * meanExtension);
        } else {
            // Any type other than absolute or relative is turned into relative here, since the 50
            // set next is a percentage.
            if (radius_type.value != ZTools::TemplateParams::RelativeRadius)
                radius_type.Set(ZTools::TemplateParams::RelativeRadius);
            radius.Set(50.0);
        }
        initialised = true;
    }
    // Must drop before UpdatePreview, which returns at once while the guard is up.
    guard = false;
    active = true;
    UpdatePreview();
}

bool TemplateDisplayPanel::IsComplete()
{
    return radius.value > 0.0;
}

void TemplateDisplayPanel::OnChange(int, int)
{
    // The front on show or the radius type changed: show that front's radius.
    if (guard || !active)
        return;
    // The guard stops the radius handler from redrawing, and from copying this front's radius to
    // all the others when "Set all fronts" is ticked. The index is clamped first because a
    // negative front would become a huge unsigned number.
    guard = true;
    writeBackIndex = static_cast<unsigned>(std::max(0, front.value));
    if (front.value >= 0 && front.value < params.Radii.Count())
        radius.Set(params.Radii[front.value]);
    guard = false;
    UpdatePreview();
}

void TemplateDisplayPanel::OnChange(double value, int)
{
    // Stored before the guard test, so a radius the page sets itself, such as the proposal in
    // OnEnter, also reaches the entry of the front on show.
    if (front.value >= 0 && front.value < params.Radii.Count())
        params.Radii[front.value] = value;
    if (guard || !active)
        return;
    if (all_fronts.value)
        SetAllRadii(value);
    UpdatePreview();
}

void TemplateDisplayPanel::OnChange(bool value, int id)
{
    if (guard || !active)
        return;
    // Only ticking copies the radius. Unticking leaves the radii as they are, and the
    // full-template switch merely redraws.
    if (id == ALL_FRONTS_ID && value)
        SetAllRadii(radius.value);
    UpdatePreview();
}

void TemplateDisplayPanel::UpdatePreview()
{
    if (guard || !active)
        return;
    display->DeleteGroup(String("point"));
    display->DeleteGroup(String("polygon"));
    display->DeleteGroup(String("template"));
    BuildPreview();
    display->Draw();
}

// For each front this settles a radius, draws the tube and then runs two checks: the end rings
// against the model's inside, and the centres against its surface. A continue skips the rest for
// one front only.
void TemplateDisplayPanel::BuildPreview()
{
    if (!fitter)
        return;
    const ZTools::ObsCheckList<double>* factors = GrowthFactorsOf(wizard);
    const int lastFronts = LastStepFronts();
    const int flawFronts = flaw ? flaw->fronts.Count() : 0;
    const bool symmetric = flaw && flaw->symmetryFlag;
    const int fronts = fitter->newPoints.Count();
    bool endPointsInside = false;
    bool closeToSurface = false;

    for (int i = 0; i < fronts; ++i) {
        if (params.Radii.Count() == 0)
            break;
        // Fronts beyond the list share the first radius. Percentages below 1 are skipped along
        // with values that are not positive.
        const double v = i < params.Radii.Count() ? params.Radii[i] : params.Radii[0];
        if (v <= 0.0 || (radius_type.value == ZTools::TemplateParams::RelativeRadius && v < 1.0))
            continue;
        // A front unticked on the growth page gets no template. The list is consulted only when it
        // covers all fronts, which also keeps the index in range.
        if (factors && factors->Count() >= fronts && !factors->checks[i])
            continue;
        const List<Trivex>& newPts = fitter->newPoints[i];
        const int n = newPts.Count();
        // A tube needs two centres; a single point has no direction.
        if (n < 2)
            continue;
        const List<Trivex> noPoints;
        const List<Trivex>& oldPts = i < fitter->oldPoints.Count() ? fitter->oldPoints[i] : noPoints;
        List<double> ext;
        // The fitter's extensions are used only if there is one per new point. Otherwise the
        // distance from old to new point stands in, with 0 where no old point exists.
        if (i < fitter->extensions.Count() && fitter->extensions[i].Count() == n) {
            ext = fitter->extensions[i];
        } else {
            for (int k = 0; k < n; ++k)
                ext.Append(k < oldPts.Count() ? (newPts[k] - oldPts[k]).Length() : 0.0);
        }

        double sum = 0.0;
        int count = 0;
        bool zeroExtension = false;
        // The end points do not count, and zeros are left out of the mean but remembered.
        // Extensions {5, 0, 2, 4, 5} give a mean of 3 with zeroExtension set. Two points leave
        // nothing to average, so the mean is 0.
        for (int k = 1; k <= n - 2; ++k) {
            if (ext[k] == 0.0) {
                zeroExtension = true;
                continue;
            }
            sum += ext[k];
            ++count;
        }
        const double m = count > 0 ? sum / count : 0.0;
        // With a mean of 3, an absolute 0.4 stays 0.4, a relative 50 becomes 1.5, and any other
        // type takes half the mean, also 1.5.
        const double r = radius_type.value == ZTools::TemplateParams::AbsoluteRadius ? v
                         : radius_type.value == ZTools::TemplateParams::RelativeRadius ? v / 100.0 * m
                                                                                        : 0.5 * m;

        // Above 100 points every second one is used, and both end points are kept: 101 points give
        // 49 inner centres and 51 in all, while 100 points give 100.
        const int step = n > 100 ? 2 : 1;
        const List<ZTools::Basis> noBases;
        const List<ZTools::Basis>& bases = i < fitter->pointBases.Count() ? fitter->pointBases[i] : noBases;
        // The normal is the second row of the point's basis, or the y axis where the fitter has
        // none.
        auto normalAt = [&bases](int k) { return k < bases.Count() ? bases[k].rows[1] : Trivex(0.0, 1.0, 0.0); };
        List<Trivex> centres;
        List<Trivex> normals;
        centres.Append(newPts[0]);
        normals.Append(normalAt(0));
        for (int k = step; k < n - step; k += step) {
            // A point that has not advanced is taken from the old front, if that front has a point
            // at this index.
            centres.Append(ext[k] > 1e-15 || k >= oldPts.Count() ? newPts[k] : oldPts[k]);
            normals.Append(normalAt(k));
        }
        centres.Append(newPts[n - 1]);
        normals.Append(normalAt(n - 1));
        CloseTemplateLoop(i < closedFronts.Count() && closedFronts[i], centres, normals);

        // A zero radius (no increment to take a percentage of) draws nothing either.
        if (r < m / 5000.0 || r <= 0.0) {
            ZTools::Logger::Instance().Warning(UiText("Not drawing template with radius: %f"), r);
            continue;
        }
        // Written into params itself, so the replacement value lasts beyond this preview and is
        // handed out by GetParams.
        if (params.MaxAspect <= 0.0)
            params.MaxAspect = 0.25;
        ZTools::DisplayTemplate shown(centres, normals, &params, symmetric);
        shown.Build(r);
        DrawTemplate(shown, show_full_template.value, display, String("template"));
        // The tube of a front with a standing inner point is drawn, but both surface checks are
        // skipped.
        if (zeroExtension)
            continue;

        const bool closed = i < closedFronts.Count() && closedFronts[i];
        // Only open, non-symmetric fronts have their end rings tested, and no further ones once a
        // probe has hit.
        if (!params.SimpleIntersect && !closed && !symmetric && !endPointsInside) {
            const List<Trivex> firstRing = shown.SectionRim(0);
            const List<Trivex> lastRing = shown.SectionRim(-1);
            // An empty rim ends the whole preview: later fronts are not drawn and the boxes at the
            // end are not reached.
            if (firstRing.Count() == 0 || lastRing.Count() == 0) {
                LogTemplateWarning("Cannot draw template");
                return;
            }
            // Two points half a rim apart on each end ring: with 8 rim points these are 0 and 4.
            const Trivex probes[4] = {firstRing[0], firstRing[firstRing.Count() / 2], lastRing[0],
                                      lastRing[lastRing.Count() / 2]};
            for (const Trivex& p : probes) {
                const GeoSearchTree::PointType kind = fitter->PointTypeOf(p, 1e-8);
                if (kind == GeoSearchTree::Inside || kind == GeoSearchTree::OnBoundary) {
                    endPointsInside = true;
                    break;
                }
                if (kind != GeoSearchTree::Outside)
                    LogTemplateWarning("Error with GeoSearchTree for template end point");
            }
        }

        // The surface check is left out when the flaw has fewer fronts than the last growth step.
        if (flawFronts < lastFronts || symmetric)
            continue;
        const double d = 2.0 * r;
        List<GeoSearchTree::PointType> kinds;
        List<double> distances;
        List<int> indices;
        fitter->SurfaceProximity(centres, d, kinds, distances, indices, closed);
        // Goes on only if some centre is not inside or lies within the tube's diameter of the
        // surface.
        bool relevant = false;
        for (int h = 0; h < kinds.Count(); ++h)
            relevant = relevant || kinds[h] != GeoSearchTree::Inside || distances[h] <= d;
        if (!relevant)
            continue;
        bool leaves = false;
        bool returns = false;
        ZTools::FlawFront::ScanPointTypes(kinds, leaves, returns);
        // Only fronts where both flags or neither are set are examined further.
        if (leaves != returns)
            continue;
        int testIndex = -1;
        if (leaves) {
            // Set before the count test, so the growth warning comes up even when the rim test is
            // skipped.
            closeToSurface = true;
            if (ZTools::FlawFront::CountOutsideBeyond(kinds, distances, d) > 2)
                continue;
            ZTools::FlawFront::FarthestNonInside(kinds, distances, indices, testIndex);
        } else {
            ZTools::FlawFront::NearestSurfacePoint(distances, indices, d, testIndex);
            if (testIndex >= 0)
                closeToSurface = true;
        }
        // No ring was chosen. A negative index must not go on, because SectionRim takes -1 as the
        // last ring.
        if (testIndex < 0)
            continue;
        bool inside = false;
        bool outside = false;
        // A rim with points on both sides means the tube crosses the surface. Here a boundary
        // point counts as outside, whereas the end probes count it as inside.
        for (const Trivex& p : shown.SectionRim(testIndex)) {
            const GeoSearchTree::PointType kind = fitter->PointTypeOf(p, 0.0);
            if (kind == GeoSearchTree::Inside)
                inside = true;
            else if (kind == GeoSearchTree::OnBoundary || kind == GeoSearchTree::Outside)
                outside = true;
            else
                LogTemplateWarning("Error with GeoSearchTree for template point");
        }
        if (inside && outside)
            LogTemplateWarning("Template near or spanning model surface.");
    }

    if (!warningsAllowed)
        return;
    if (endPointsInside && !extrapolationWarned) {
        // Set before the box opens, so a rebuild while it is up cannot open a second one.
        extrapolationWarned = true;
        ShowWarningBox(this, String(UiText("Extrapolation warning")),
                       String(UiText("Template mesh end points might fall inside.\nVerify before proceeding.")));
    }
    if (closeToSurface && !growthWarned) {
        growthWarned = true;
        ShowWarningBox(this, String(UiText("Growth warning")),
                       String(UiText("Template is close to model surface,\ngrowth/meshing might fail.")));
    }
}

long TemplateDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXHorizontalFrame::onPaint(sender, selector, data);
    // Pages that are not current must not draw over the one on show.
    if (!wizard || wizard->CurrentPage() != pageIndex)
        return 0;
    if (!active) {
        // Set before building, so a repaint during BuildPreview does not build the preview again.
        active = true;
        BuildPreview();
        viewPanel->ResetView(true);
    }
    display->Draw();
    return 1;
}

long TemplateDisplayPanel::onCmdMeshParams(FXObject*, FXSelector, void*)
{
    // No redraw follows, since the preview does not read the meshing parameters.
    EditMeshParams(this, mesh_params);
    return 1;
}

long TemplateDisplayPanel::onCmdConfigTemplate(FXObject*, FXSelector, void*)
{
    // The preview depends on params, so it is rebuilt once the dialog is accepted; a cancel
    // changes nothing.
    if (ConfigureTemplate(this, params))
        UpdatePreview();
    return 1;
}
