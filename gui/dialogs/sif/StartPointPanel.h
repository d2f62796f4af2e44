#pragma once
// The crack start condition of a growth history: a start point or an initial
// crack length; only the chosen one can be edited.
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/DialogBox.h"

namespace ZTools {

class StartPointPanel : public Z3DDialogPanel {
public:
    StartPointPanel(FX::FXComposite* container, Z3DDialogBox* box);
    ~StartPointPanel() override;

    void SetValues(bool startPointChosen, const Trivex& point, double length);
    /// Both the point and the length; the caller takes the chosen one.
    void GetValues(bool& startPointChosen, Trivex& point, double& length) const;

    ObsValue<int> choice{0};   ///< 0 start point, 1 initial crack length
    ObsValue<double> x{0.0};
    ObsValue<double> y{0.0};
    ObsValue<double> z{0.0};
    ObsValue<double> length{0.0};
};

} // namespace ZTools
