#pragma once
// The crack-face traction list: one row per traction of the core's list,
// with Add (the define wizard), Edit (the edit wizard of the traction's
// kind) and Delete. Every change goes to the core at once through the
// callback, so the rows always show the core's list.
#include "base/List.h"
#include "base/ObsValue.h"
#include "core/CoreRecords.h"
#include "gui/dialogs/model/CrackTractionCallback.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ViewInterfaces.h"
#include "records/LoadStepMap.h"

#include <fx.h>

#include <functional>
#include <memory>

class TractionWizardBase;
class Z3DIntListObs;

namespace ZTools {
class CrackTraction;
class CrackTractionList;
class FemModel;
} // namespace ZTools

class CrackTractionPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(CrackTractionPanel)
protected:
    CrackTractionPanel() = default;

public:
    enum { ID_ADD = 54, ID_EDIT = 55, ID_DELETE = 56 };

    /// The working map starts as a copy of the given one; the models and the
    /// view state are borrowed, the callback is taken over.
    CrackTractionPanel(FX::FXComposite* parent, Z3DDialogBox* box, int solverMask, int analysisCode,
                       const ZTools::LoadStepMap& loadStepMap, const ZTools::FemModel* uncrackedModel,
                       const ZTools::FemModel* currentModel, const Z3DView::ViewState& viewState,
                       std::unique_ptr<CrackTractionCallback> callback);
    ~CrackTractionPanel() override;

    /// The rows of the tractions added while the dialog was open, ascending.
    void AddedIndices(ZTools::List<int>& out) const;
    /// Rebuilds the rows from the list and clears the selection.
    void FillRows();
    /// Edit and Delete follow the selection.
    void OnChange(int value, int id) override;
    /// The temperature of a traction's load step from a wizard's record.
    static ZTools::CftTemperature ReadTemperature(Z3DDataMixin& record);

    long OnAdd(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnDelete(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The tractions now (none when the core has no list).
    int TractionCount() const;
    /// Hands the wizard's traction of the kind to the callback at the index;
    /// the polynomial takes exactly order + 1 coefficients and, for a new
    /// traction, the radial offset along the axis is 0.
    void Hand(TractionWizardBase& wizard, int kind, int index, int loadCase, const ZTools::CftTemperature& temperature,
              const ZTools::String& amplitude, bool zeroAxialOffset);

    int solverMask = 0;
    int analysisCode = 0;
    ZTools::LoadStepMap workingMap;
    const ZTools::FemModel* uncrackedModel = nullptr;
    const ZTools::FemModel* currentModel = nullptr;
    Z3DView::ViewState viewState;
    std::unique_ptr<CrackTractionCallback> callback;
    ZTools::CrackTractionList* tractions = nullptr;
    ZTools::List<bool> added;
    ZTools::ObsValue<int> selection{-1};
    Z3DIntListObs* list = nullptr;
    FX::FXButton* addButton = nullptr;
    FX::FXButton* editButton = nullptr;
    FX::FXButton* deleteButton = nullptr;

private:
    /// Runs one callback operation and keeps the list it returns; a failure
    /// that leaves it is shown in the error box and the list is taken anew.
    void Call(const std::function<ZTools::CrackTractionList*()>& operation);
};
