#pragma once
// Small pieces of the crop panel: the content of its "Reference Point"
// dialog, the check list of its material and element group dialogs, and the
// colour swatch that shows whether a plane point has been picked.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsList.h"

#include <fx.h>

#include <memory>

class Z3DEnableGroupObs;

class RefPointPanel : public Z3DDialogPanel {
    FXDECLARE(RefPointPanel)
protected:
    RefPointPanel() = default;

public:
    RefPointPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~RefPointPanel() override;

    void SetValues(int mode, int nodeId, const ZTools::Trivex& point);
    /// The mode; with mode 1 the node id (the point untouched), else the
    /// point (the node id untouched).
    void GetValues(int& mode, int& nodeId, ZTools::Trivex& point) const;

    /// 0 by coordinates, 1 by node.
    ZTools::ObsValue<int> mode{0};
    ZTools::ObsValue<int> nodeId{0};
    ZTools::ObsValue<double> x{0.0};
    ZTools::ObsValue<double> y{0.0};
    ZTools::ObsValue<double> z{0.0};
    std::unique_ptr<Z3DEnableGroupObs> coordGroup;
    std::unique_ptr<Z3DEnableGroupObs> nodeGroup;
};

class CheckListPanel : public Z3DDialogPanel {
    FXDECLARE(CheckListPanel)
protected:
    CheckListPanel() = default;

public:
    /// One check box per label over the list's entries, at most `rows` rows
    /// shown at once.
    CheckListPanel(FX::FXComposite* parent, Z3DDialogBox* owner, ZTools::ObsList<bool>* checks,
                   const ZTools::List<ZTools::String>& labels, int rows);
};

/// A small frame in a colour while an observed bool is true, white while it
/// is false.
class Z3DFrameColorObs : public FX::FXFrame, public ZTools::BoolObserver {
    FXDECLARE(Z3DFrameColorObs)
protected:
    Z3DFrameColorObs() = default;

public:
    Z3DFrameColorObs(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, FX::FXColor color,
                     FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 15,
                     FX::FXint height = 15);
    ~Z3DFrameColorObs() override;
    void OnChange(bool value, int id) override;

    ZTools::ObsValue<bool>* value = nullptr;
    FX::FXColor color = 0;
};
