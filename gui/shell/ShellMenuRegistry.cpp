// The menu commands of the result and model families, by their registered names.
#include "gui/shell/ResultCommands.h"
#include "gui/shell/ShellMenuCommands.h"

namespace {

struct HelpManual {
    const char* command;
    const char* document;
    bool shipped;   ///< made by the build from docs/ and installed with the program
};

const HelpManual kManuals[] = {
    {"CmdHelpReference", "commands.html", true},
    {"CmdHelpCommandPython", "ZORVA3D V8.8 Commands_Python.pdf", false},
    {"CmdHelpAnsysTutorial", "ZORVA3D V8.8 ANSYS Tutorial.pdf", false},
    {"CmdHelpAbaqusTutorial", "ZORVA3D V8.8 ABAQUS Tutorial.pdf", false},
    {"CmdHelpNastranTutorial", "ZORVA3D V8.8 NASTRAN Tutorial.pdf", false},
    {"CmdHelpTutorials", "ZORVA3D V8.8 Tutorials 2-15.pdf", false},
    {"CmdHelpBenchmark", "ZORVA3D V8.8 Benchmark.pdf", false},
    {"CmdHelpUserGuide", "guide.html", true},
};

} // namespace

ZTools::List<std::unique_ptr<Zui::ZuiCommand>> MakeShellMenuCommands(Zorva3DObject* app)
{
    ZTools::List<std::unique_ptr<Zui::ZuiCommand>> list;
    list.Append(std::make_unique<CmdCloseFile>(app));
    list.Append(std::make_unique<CmdCrackTractionDialog>(app));
    list.Append(std::make_unique<CmdCrystalOrient>(app));
    list.Append(std::make_unique<CmdEdgeWizard>(app));
    list.Append(std::make_unique<CmdNoCrackRegions>(app));
    list.Append(std::make_unique<CmdEditRetained>(app));
    list.Append(std::make_unique<CmdInitFieldFile>("CmdInitStressFile", app, true));
    list.Append(std::make_unique<CmdInitFieldFile>("CmdInitStrainFile", app, false));
    list.Append(std::make_unique<CmdAContourIntegral>(app));
    list.Append(std::make_unique<CmdAboutZ3D>(app));
    list.Append(std::make_unique<CmdReadResults>(app));
    list.Append(std::make_unique<CmdViewBCs>(app));
    list.Append(std::make_unique<CmdViewResponse>(app));
    list.Append(std::make_unique<CmdPlotCFTStressFile>(app));
    list.Append(std::make_unique<CmdWriteStdTempData>(app));
    list.Append(std::make_unique<CmdCrackGrowthMovie>(app));
    list.Append(std::make_unique<CmdCreateAnimation>(app));
    for (const HelpManual& manual : kManuals)
        list.Append(std::make_unique<CmdHelpDocument>(manual.command, manual.document, manual.shipped, app));
    list.Append(std::make_unique<CmdHelpOnline>(app));

    list.Append(std::make_unique<CmdSifViewer>("CmdSIFAll", CmdSifViewer::ALL, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdSIFPath", CmdSifViewer::PATH, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdResolvedSIFPath", CmdSifViewer::RESOLVED_PATH, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdResolvedMaxDirPath", CmdSifViewer::RESOLVED_MAX_DIR_PATH, app));
    list.Append(std::make_unique<CmdSIFWizard>(app));
    list.Append(std::make_unique<CmdJRings>(app));
    list.Append(std::make_unique<CmdWriteCODData>(app));
    list.Append(std::make_unique<CmdResolvedKs>("CmdResolvedMaxDirKs", true, app));
    list.Append(std::make_unique<CmdResolvedKs>("CmdResolvedSlipSysKs", false, app));
    list.Append(std::make_unique<CmdElectrostaticERR>(app));
    list.Append(std::make_unique<CmdExportCrackData>(app));
    list.Append(std::make_unique<CmdGrowthData>(app));
    list.Append(std::make_unique<CmdGrowthHist>(app));
    list.Append(std::make_unique<CmdGrowthRateFile>(app));
    list.Append(std::make_unique<CmdLifePrediction>(app));
    return list;
}
