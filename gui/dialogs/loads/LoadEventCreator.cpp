/*
 * Asks for the kind of a new load event and makes it. NewEvent runs a modal box around
 * LoadEventSelectPanel, whose radio buttons write the chosen index into typeIndex, and turns that
 * index into a kind code for MakeLoadEvent. If the step map holds a single step without sub-steps,
 * FillOneStepLists enters that step in the new event.
 */
#include "gui/dialogs/loads/LoadEventCreator.h"

#include "growth/loading/LoadEventKinds.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "records/LoadStepMap.h"

using namespace FX;
using ZTools::LoadEvent;
using ZTools::LoadStepList;

bool IsOneStepModel(const ZTools::LoadStepMap& map)
{
    return map.NumLoadSteps() == 1 && !map.HasSubSteps(1);
}

// The casts rely on event.kind matching the object's real class.
void FillOneStepLists(LoadEvent& event, const LoadStepList& steps)
{
    switch (event.kind) {
    case LoadEvent::SIMPLE_CYCLIC:
        static_cast<ZTools::SimpleCyclic&>(event).kmax = steps;
        event.holdCases = steps;
        break;
    case LoadEvent::SPECTRUM: {
        auto& spectrum = static_cast<ZTools::SpectrumEvent&>(event);
        // The spectrum list needs its one entry before index 0 is written.
        spectrum.SetNumSpectra(1);
        spectrum.spectrumSteps[0] = steps;
        break;
    }
    case LoadEvent::HOLD:
        event.holdCases = steps;
        break;
    default:
        break;
    }
}

FXIMPLEMENT(LoadEventSelectPanel, Z3DDialogPanel, nullptr, 0)

LoadEventSelectPanel::LoadEventSelectPanel(FXComposite* parent, Z3DDialogBox* owner, bool oneStep, int parentKind,
                                           FXuint options)
    : Z3DDialogPanel(parent, owner, options)
{
    auto* column = new FXVerticalFrame(this, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4);
    new FXLabel(column, UiLabel("Event type:"));
    struct Choice {
        int index;
        const char* text;
    };
    auto add = [&](const Choice& choice) {
        buttons.Append(new Z3DRadioButtonObs(&typeIndex, choice.index, column, UiLabel(choice.text)));
        return buttons[-1];
    };
    if (parentKind == LoadEvent::DYNAMIC_PAIR) {
        for (const Choice& choice : {Choice{7, "Low cycle reversal"}, Choice{8, "High cycle const amplitude"},
                                     Choice{9, "Resonance blossom"}, Choice{10, "Multi-Spectra"}})
            add(choice);
        // Index 0 is not among the paired kinds, so the first one offered is preselected.
        typeIndex.Set(7);
        return;
    }
    for (const Choice& choice : {Choice{0, "Simple cyclic"}, Choice{1, "Non-Proportional cyclic"},
                                 Choice{2, "Transient"}, Choice{3, "Spectrum"}, Choice{4, "Hold Event"},
                                 Choice{6, "Dynamic pairing"}, Choice{5, "Schedule"}}) {
        Z3DRadioButtonObs* button = add(choice);
        // One step makes neither a non-proportional cycle nor a transient.
        if (oneStep && (choice.index == 1 || choice.index == 2))
            button->disable();
    }
    typeIndex.Set(0);
}

LoadEventSelectPanel::~LoadEventSelectPanel()
{
    // The buttons are bound to typeIndex, a member, so they must go before the members do.
    DeleteChildren(this);
}

std::unique_ptr<LoadEvent> LoadScheduleCreator::NewEvent(int kind)
{
    // Without a step map the model is not treated as one-step, and all kinds stay enabled.
    const bool oneStep = stepMap && IsOneStepModel(*stepMap);
    Z3DDialogBox box(this, UiLabel("Event type"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new LoadEventSelectPanel(box.container, &box, oneStep, kind);
    if (!box.execute(PLACEMENT_CURSOR))
        return nullptr;
    const int index = panel->typeIndex.value;
    // The index becomes a bit shift below, so a value outside 0 to 10 must stop here.
    if (index < 0 || index > 10)
        return nullptr;
    // Kind codes are single bits: choosing "Spectrum", index 3, asks for kind 8.
    std::unique_ptr<LoadEvent> event = ZTools::MakeLoadEvent(1 << index);
    if (event && oneStep) {
        LoadStepList steps;
        steps.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        FillOneStepLists(*event, steps);
    }
    return event;
}
