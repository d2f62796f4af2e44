/*
 * Draws each front that has points as separate line segments, all in one display group. The
 * constructor only collects the segments; create() draws them after the base class has created the
 * window.
 */
#include "gui/dialogs/sif/PlotFrontPanel.h"

namespace ZTools {

PlotFrontPanel::PlotFrontPanel(FX::FXComposite* container, Z3DDialogBox* box, const Z3DView::ViewState& viewState,
                               const CrackGrowthData& data)
    : Z3DGlDialogPanel(container, box, viewState)
{
    display->DeleteGroup("front");
    display->PushGroup("front");
    for (const CrackStep& step : data.steps) {
        for (const CrackFront& front : step.fronts) {
            const List<FrontPoint>& points = front.points;
            // The start and stop segments join the end points; a front without
            // points has nothing to join them to.
            if (points.Count() == 0)
                continue;
            if (front.presence & CrackFront::HAS_START)
                display->AddVector(front.start, points[0].Coord);
            // Three points with both flags set make four segments: one from the start, two here
            // and one to the stop. A single point adds none in this loop.
            for (int i = 1; i < points.Count(); ++i)
                display->AddVector(points[i - 1].Coord, points[i].Coord);
            if (front.presence & CrackFront::HAS_STOP)
                display->AddVector(points[-1].Coord, front.stop);
        }
    }
    display->PopGroup();
    if (data.steps.Count() > 0 && viewPanel)
        viewPanel->ResetView(false);
}

void PlotFrontPanel::create()
{
    Z3DGlDialogPanel::create();
    display->Draw();
}

} // namespace ZTools
