#pragma once
// The automatic crack growth analysis command: the SIF, growth, fitting and
// template, growth plan and analysis set-up dialogs in turn, then the core's
// automatic growth with its two progress boxes, the model pointed at the
// last step written and the reason the growth stopped.
#include "base/List.h"
#include "base/String.h"
#include "gui/commands/GrowthCommandStages.h"

#include <memory>

namespace ZCore {
class Z3DCore;
}

/// What the base name and start step of a growth analysis are made from.
struct GrowthStartState {
    /// The core's model name (directory and extension are dropped).
    ZTools::String modelName;
    /// The core's current crack step number.
    int crackStep = 0;
    /// The core's state bits.
    int stateFlags = 0;
    /// The number of crack steps of the crack growth data.
    int crackSteps = 0;
    /// The analysis metadata name a results file.
    bool hasResultsFile = false;
    /// The path of the uncracked model's file.
    ZTools::String uncrackedFile;
};

/// A growth analysis's default base name and start step.
struct GrowthStart {
    ZTools::String baseName;
    int step = 0;
};

/// The base name and start step a growth analysis offers: the model name
/// with a trailing "_STEP_nnn" taken off (its number, plus one for a changed
/// model, becomes the step), else the current step, plus one when the
/// changed model has no displacement results but a step to go on from;
/// "_crack" is appended to an empty name or the uncracked model's name.
GrowthStart GrowthBaseNameAndStep(const GrowthStartState& state);
/// The same from the core's state.
GrowthStart GrowthBaseNameAndStep(const ZCore::Z3DCore& core);

/// The front multipliers after the fitting wizard: the stored list becomes
/// the returned one when it is shorter, else its first entries take the
/// returned values and the rest stay. True when anything changed.
bool MergeFrontMultipliers(ZTools::List<double>& stored, const ZTools::List<double>& returned);

/// The text of a stop code (1 to 8) of an automatic growth; null for any other code.
const char* GrowthStopReasonText(int code);

/// "Crack Growth Analysis...": automatic crack growth from the current cracked model.
class CmdGrowthAnalysis : public GrowthCommand {
public:
    explicit CmdGrowthAnalysis(Zorva3DObjectBase* application) : GrowthCommand("CmdGrowthAnalysis", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;

    /// The start step read from the analysis set-up wizard at the last execution.
    int currentStep = 0;
};
