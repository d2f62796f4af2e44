/*
 * Shows contour integrals that arrive ready-made, one list of ring values per front point. The
 * dialog keeps these lists as members, and Rows turns them into the row form of the ring integral
 * base class. create first fills the ring and position choices from them and then draws the plot,
 * while the file command is answered here without doing anything.
 */
#include "gui/dialogs/sif/CIdataDialog.h"

#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

FXDEFMAP(CIdataDialog) CIdataDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CIdataDialog::ID_CREATE_FILE, CIdataDialog::onCmdCreateFile),
};
FXIMPLEMENT(CIdataDialog, RingIntegralDialog, CIdataDialogMap, ARRAYNUMBER(CIdataDialogMap))

CIdataDialog::CIdataDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                           const List<ZTools::Trivex>& points, const List<List<double>>& ringValues,
                           const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                           const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display, int front,
                           FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                           FXint padRight)
    // The values have no crack step, front, load step or sub step: no selectors.
    : RingIntegralDialog(parent, window, viewState, String(UiText("Contour Integral Data")), data, femUnits,
                         displayUnits, display,
                         Texts{String(UiText("Contour Integral by Ring at Npos = %5.3f")),
                               String(UiText("Contour Integral for Ring %d")),
                               String(UiText("Contour Integral for All Rings")), String("${\\rm Contour Integral}"),
                               String("Ring_%d"), 1},
                         0, data.NumFrontPoints(-1, front), options, x, y, width, height, padLeft, padRight),
      points(points),
      ringValues(ringValues)
{
    // Nothing can write these values.
    if (createFileButton)
        createFileButton->disable();
}

void CIdataDialog::create()
{
    // Goes straight to KsDialogBase, past the direct base class, because the lists are filled here
    // from this dialog's own data.
    KsDialogBase::create();
    ChoosePlotOfKind(KIND_J);
    // The first point's ring count stands for the whole front; without points the list gets 0
    // rings.
    FillRingList(ringValues.Count() > 0 ? ringValues[0].Count() : 0, true);
    const List<Row> rows = Rows();
    // Starts at the middle position, the lower one for an even count: 5 rows give index 2, 4 rows
    // give index 1, and no rows give 0.
    FillPositionList(rows, rows.Count() > 0 ? (rows.Count() - 1) / 2 : 0);
    UpdatePlot();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    plotMode.Set(ALONG_FRONT);
}

List<RingIntegralDialog::Row> CIdataDialog::Rows()
{
    List<Row> rows;
    const int n = ringValues.Count();
    // Positions are spaced evenly by index, not by distance along the front: 5 points give 0,
    // 0.25, 0.5, 0.75 and 1. The coordinates come from a separate list, so a row past its end
    // keeps the default coord.
    for (int i = 0; i < n; ++i) {
        Row row;
        // A single point sits at the front's start.
        row.x = n > 1 ? double(i) / (n - 1) : 0.0;
        row.values = ringValues[i];
        if (i < points.Count())
            row.coord = points[i];
        rows.Append(row);
    }
    return rows;
}

long CIdataDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // Returning 1 tells FOX the command was handled.
    return 1;
}
