#pragma once
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsFloatTable.h"

/// Shows an ObsFloatTable in a fixed grid of labelled rows and columns and
/// writes the user's input back: the typed value goes to the model after the
/// editor's typing pause (the editor stays open), and again when the input is
/// accepted, which reformats the cell. Left and right moves wrap around the
/// grid. The model must outlive the widget.
class Z3DObsgFloatFixedSizeTable : public Z3DFloatTable, public ZTools::FloatTableObserver {
    FXDECLARE(Z3DObsgFloatFixedSizeTable)
protected:
    Z3DObsgFloatFixedSizeTable() = default;

public:
    Z3DObsgFloatFixedSizeTable(FX::FXComposite* parent, ZTools::ObsFloatTable* model,
                               const ZTools::List<ZTools::String>& columnLabels,
                               const ZTools::List<ZTools::String>& rowLabels, FX::FXObject* target = nullptr,
                               FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                               FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_MARGIN,
                               FX::FXint padRight = FX::DEFAULT_MARGIN, FX::FXint padTop = FX::DEFAULT_MARGIN,
                               FX::FXint padBottom = FX::DEFAULT_MARGIN);
    ~Z3DObsgFloatFixedSizeTable() override;

    /// Headers from the labels, then every model value inside the grid.
    void Refresh();

    void acceptInput(FX::FXbool notify = FALSE) override;
    void CellChanged(ZTools::ObsFloatTable* table, int row, int col, double value) override;

    long onTypingPause(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onMoveLeft(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onMoveRight(FX::FXObject* sender, FX::FXSelector selector, void* data);

private:
    void MoveTo(int row, int column);

    ZTools::ObsFloatTable* model = nullptr;
    bool echo = true;
    ZTools::List<ZTools::String> columnLabels;
    ZTools::List<ZTools::String> rowLabels;
};
