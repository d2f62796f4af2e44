#pragma once
// The menu commands that show crack-front results in their viewers: SIFs,
// J by element rings, COD, resolved shear SIFs, growth values and history,
// the growth rate file and the fatigue life. Each computes the SIFs first
// where the model has results but none yet; a refusal of the core shows the
// error box and ends the command.
#include "gui/shell/ShellMenuCommands.h"

namespace ZTools {
class GrowthParams;
}

/// The SIF computation a viewer needs first: the stored parameters, or
/// those of the "Compute SIFs" dialog (filled from the model when asked),
/// then ComputeSif. False when cancelled or refused (the refusal shown).
bool ComputeViewerSifs(Zorva3DObject& application, bool fillFromModel);
/// ComputeViewerSifs when the cracked model has fronts, results are loaded
/// and the growth data holds no SIFs yet; true when there is nothing to do.
bool PrecomputeSifs(Zorva3DObject& application, bool fillFromModel = true);

/// One of the four SIF viewers opened after the pre-computation: all
/// fronts, a path, and the two resolved ones along a path.
class CmdSifViewer : public ShellMenuCommand {
public:
    enum Kind { ALL, PATH, RESOLVED_PATH, RESOLVED_MAX_DIR_PATH };
    CmdSifViewer(const char* name, Kind kind, Zorva3DObject* application)
        : ShellMenuCommand(name, application), kind(kind)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    Kind kind;
};

/// Computes the SIFs and opens the SIF viewer of the method (the energy
/// release rates for VCCT without SIFs at the first point).
class CmdSIFWizard : public ShellMenuCommand {
public:
    explicit CmdSIFWizard(Zorva3DObject* application) : ShellMenuCommand("CmdSIFWizard", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// J by element rings, after asking for the stress source.
class CmdJRings : public ShellMenuCommand {
public:
    explicit CmdJRings(Zorva3DObject* application) : ShellMenuCommand("CmdJRings", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Crack-opening displacements at a distance behind the front.
class CmdWriteCODData : public ShellMenuCommand {
public:
    explicit CmdWriteCODData(Zorva3DObject* application) : ShellMenuCommand("CmdWriteCODData", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// The distance behind the front, or a negative value after a refusal (shown).
    double Distance();
};

/// Resolved shear SIFs of cubic single crystals along each front.
class CmdResolvedKs : public ShellMenuCommand {
public:
    CmdResolvedKs(const char* name, bool maxDirection, Zorva3DObject* application)
        : ShellMenuCommand(name, application), maxDirection(maxDirection)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    bool maxDirection;
};

/// The electrostatic energy release rates.
class CmdElectrostaticERR : public ShellMenuCommand {
public:
    explicit CmdElectrostaticERR(Zorva3DObject* application) : ShellMenuCommand("CmdElectrostaticERR", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Exports the crack-growth data to a chosen file.
class CmdExportCrackData : public ShellMenuCommand {
public:
    explicit CmdExportCrackData(Zorva3DObject* application) : ShellMenuCommand("CmdExportCrackData", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the file was chosen.
    void WriteTo(const ZTools::String& fileName);
};

/// The crack-front growth values of the load schedule's events.
class CmdGrowthData : public ShellMenuCommand {
public:
    explicit CmdGrowthData(Zorva3DObject* application) : ShellMenuCommand("CmdGrowthData", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Edits a copy of the growth history and writes it to a file.
class CmdGrowthHist : public ShellMenuCommand {
public:
    explicit CmdGrowthHist(Zorva3DObject* application) : ShellMenuCommand("CmdGrowthHist", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Writes the predicted growth rates of a crack step.
class CmdGrowthRateFile : public ShellMenuCommand {
public:
    explicit CmdGrowthRateFile(Zorva3DObject* application) : ShellMenuCommand("CmdGrowthRateFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the step was chosen (-1 the last); false when the
    /// SIFs it needs could not be computed.
    bool Prepare(int step);
    /// Everything after the file was chosen.
    void WriteTo(const ZTools::String& fileName, int step);
};

/// The fatigue life on the cracked model, or stand-alone without one.
class CmdLifePrediction : public ShellMenuCommand {
public:
    explicit CmdLifePrediction(Zorva3DObject* application) : ShellMenuCommand("CmdLifePrediction", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// What the closed dialog leads to when it changed its growth
    /// parameters: on the model, the offer to use them for later growth;
    /// then, unless they are kept in a file already, the offer to save them.
    void OfferModifiedParams(const ZTools::GrowthParams& params, bool keptInFile, bool onModel);
    /// Asks for a growth-parameter file and writes the parameters to it (an
    /// unset growth type as subcritical); false when nothing was written.
    bool SaveParams(const ZTools::GrowthParams& params);
};
