#pragma once
// New events of the load schedule editor: the "Event type" dialog offers the
// kinds that may sit under the selected event, and in a model of one load
// step the new event's lists start with that step.
#include "base/ObsValue.h"
#include "gui/dialogs/materials/LoadScheduleView.h"
#include "gui/framework/DialogBox.h"

#include <memory>

class Z3DRadioButtonObs;

namespace ZTools {
class LoadEvent;
class LoadStepList;
class LoadStepMap;
}

/// A model of exactly one load step without a sub-step range.
bool IsOneStepModel(const ZTools::LoadStepMap& map);
/// Fills a new event's load-step lists with the one step: a simple cycle's
/// K max and hold lists, the single spectrum of a spectrum event, a hold's
/// cases; other kinds stay as they are.
void FillOneStepLists(ZTools::LoadEvent& event, const ZTools::LoadStepList& steps);

/// The radio buttons of the event kinds; the selected type index is `typeIndex`.
class LoadEventSelectPanel : public Z3DDialogPanel {
    FXDECLARE(LoadEventSelectPanel)
protected:
    LoadEventSelectPanel() = default;

public:
    /// parentKind: the kind code of the event the new one goes under; under a
    /// dynamic pair only the four paired kinds are offered.
    LoadEventSelectPanel(FX::FXComposite* parent, Z3DDialogBox* owner, bool oneStep, int parentKind,
                         FX::FXuint options = 0);
    ~LoadEventSelectPanel() override;

    ZTools::ObsValue<int> typeIndex{0};
    /// The buttons in screen order.
    ZTools::List<Z3DRadioButtonObs*> buttons;
};

/// The editor's event tree: its new events come from the "Event type" dialog.
class LoadScheduleCreator : public LoadScheduleView {
public:
    using LoadScheduleView::LoadScheduleView;

    /// Asks for the kind of the event to add under a group of the kind code;
    /// null when cancelled.
    std::unique_ptr<ZTools::LoadEvent> NewEvent(int kind) override;

    /// The editor's load step map (not owned).
    const ZTools::LoadStepMap* stepMap = nullptr;
};
