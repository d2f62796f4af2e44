#pragma once
// The two load-step pickers of the fretting commands: the pair of result sets
// a nucleation run compares, and the one load step taken from a results file.
// Each lists its steps as "step_<load step>_substep_<substep>" with a tick.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "femodel/FemResults.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsList.h"

#include <fx.h>

namespace ZCore {
struct FrettingState;
}

/// The row name of a result set: "step_" + load step + "_substep_" + substep.
ZTools::String LoadStepRowName(const ZTools::ResultsId& id);

/// "Pick pair" (mode 0: exactly two ticks) or "Find pair" (mode 1: at most
/// two) over the result sets of the fretting record.
class ChooseLcPanel : public Z3DDialogPanel {
    FXDECLARE(ChooseLcPanel)
protected:
    ChooseLcPanel() = default;

public:
    ChooseLcPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZCore::FrettingState& state);
    ~ChooseLcPanel() override;
    bool IsComplete() override;
    /// The mode and the ticked result sets in row order; with none ticked,
    /// mode 1 and the first and the last result set.
    void GetPairs(int& pairMode, ZTools::List<ZTools::ResultsId>& ids) const;

    ZTools::ObsValue<int> mode;
    ZTools::ObsList<bool> ticks;
    ZTools::List<ZTools::String> rows;
    ZTools::List<ZTools::ResultsId> loadSteps;
};

/// "Choose one:" of the load steps of a results file; complete with exactly one tick.
class PickLCPanel : public Z3DDialogPanel {
    FXDECLARE(PickLCPanel)
protected:
    PickLCPanel() = default;

public:
    PickLCPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<ZTools::ResultsId>& steps);
    ~PickLCPanel() override;
    bool IsComplete() override;
    /// The first ticked load step; the output stays when none is ticked.
    void GetSelected(ZTools::ResultsId& id) const;

    ZTools::ObsList<bool> ticks;
    ZTools::List<ZTools::String> rows;
    ZTools::List<ZTools::ResultsId> loadSteps;
};
