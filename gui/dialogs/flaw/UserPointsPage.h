#pragma once
// The shape page of a crack outlined by user points: the points come from a
// table or a points file and can be written back, are checked, may get extra
// non-front points or a smoothed front, and are previewed as the crack they
// make.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsMixedTable.h"

#include <fx.h>

struct FlawWizardData;
class Z3DMixedTable;
namespace ZTools {
struct UserPointsCheck;
}

/// The panel of the "User Defined Points" table: x, y, z and the front flag per row.
class UserPointEntry : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(UserPointEntry)
protected:
    UserPointEntry() = default;

public:
    UserPointEntry(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~UserPointEntry() override;
    void create() override;

    /// Every cell holds a value.
    bool IsComplete() override;
    /// The table resizes to the count.
    void OnChange(int value, int id) override;

    /// The points and flags into the table (at least three rows).
    void FillPointTable(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<int>& flags);
    /// Every row of the table back (empty cells read 0).
    void ReadPointTable(ZTools::List<ZTools::Trivex>& points, ZTools::List<int>& flags) const;
    /// Shows as many rows as fit on the screen.
    void FitTableRows();

    ZTools::ObsValue<int> point_count{3};
    ObsMixedTable point_table{3, 4};
    Z3DMixedTable* table_widget = nullptr;
    int row_height = 0;
    int extra_height = 0;
    int screen_height = 0;
    int margin = 150;
    bool created = false;
};

/// "UParams".
class UParamsPanel : public Z3DGlWizardPanel, public ZTools::BoolObserver, public ZTools::IntObserver {
    FXDECLARE(UParamsPanel)
protected:
    UParamsPanel() = default;

public:
    enum { ID_EDIT_POINTS = 54, ID_READ_POINTS, ID_GENERATE_NON_FRONT, ID_SAVE_POINTS };

    UParamsPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                 FlawWizardData* record);
    ~UParamsPanel() override;

    bool IsComplete() override { return points_valid; }
    /// The crack built from the points becomes the shape flaw.
    void OnNext() override;
    /// "SymOrient" for a symmetry surface crack.
    int SuccessorIndex() override;
    void OnBack() override;

    void OnChange(bool value, int id) override;
    void OnChange(int value, int id) override;

    /// Checks the record's points, showing what the check found; its result.
    bool CheckPoints();
    /// After new points: no translation, the front count, smoothing when on.
    void OnPointsChanged();
    /// Replaces the points by the crack's smoothed outline.
    void SmoothFront(int count);
    void RefreshPointsPreview();
    void DrawUserPointsCrack();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditPoints(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadPoints(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdGenerateNonFront(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSavePoints(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FlawWizardData* record = nullptr;
    bool preview_shown = false;
    bool building = true;
    bool points_valid = false;
    ZTools::ObsValue<bool> smooth_front;
    ZTools::ObsValue<int> front_count{10};
    ZTools::List<ZTools::Trivex> saved_points;
    ZTools::List<int> saved_flags;
    bool flag_column_missing = false;
};
