#pragma once
// The fretting menu's commands: the import of the fretting life data, the
// nucleation computation and the region colouring of the model display.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// "Import Nucleation Data...": the life data wizard over a copy of the
/// core's life data; on Finish the copy goes to the core, which reads the
/// chosen file again and fits the chosen curve.
class CmdFrettingDataRead : public Zui::ZuiCommand {
public:
    explicit CmdFrettingDataRead(Zorva3DObjectBase* application)
        : ZuiCommand("CmdFrettingDataRead", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// By the command's rule over the core's state.
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// "Fretting crack Nucleation...": the load-step pair when the results hold
/// more than two sets, then the nucleation wizard over copies of the model,
/// its results and the fretting record; on Finish the record goes back to
/// the core, which computes the nucleation cycles.
class CmdFrettingNucleation : public Zui::ZuiCommand {
public:
    explicit CmdFrettingNucleation(Zorva3DObjectBase* application)
        : ZuiCommand("CmdFrettingNucleation", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// By the command's rule over the core's state.
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// "Region Color...": whether the main view colours the material regions;
/// a changed choice is stored in the fretting record and the model display
/// rebuilt, shown as a solid.
class CmdFrettingRegionColor : public Zui::ZuiCommand {
public:
    explicit CmdFrettingRegionColor(Zorva3DObjectBase* application)
        : ZuiCommand("CmdFrettingRegionColor", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// By the command's rule over the core's state.
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// The residual-stress surface file of a fretting model: "<model>_FRET_RS_SURF.txt"
/// in the working directory, one face code (element id × 10 + local face) per line.
ZTools::String ResidualSurfaceFileName(const ZTools::String& modelName);
/// Writes the codes, one decimal integer per line; false when the file cannot
/// be written completely.
bool WriteResidualSurfaceFile(const ZTools::String& fileName, const ZTools::List<int>& faceCodes);
