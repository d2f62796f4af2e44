// The menu commands of the result and model families, by their registered names.
#include "gui/shell/ResultCommands.h"
#include "gui/shell/ShellMenuCommands.h"

namespace {

// A row ties a registered command name to a page and an anchor in it. The anchor is written
// without '#', which OpenDocument puts in front of a section that is not empty. The pointers own
// nothing: they aim at string literals, which last as long as the program.
struct HelpManual {
    const char* command;
    const char* document;
    const char* section;  ///< the page's part that covers the item, empty for its start
};

// Every item opens the page of the shipped documents that covers it: the
// guide's session in the window for the tutorials (its import covers the
// ANSYS and NASTRAN decks too), its Python hooks for the user models and its
// checks against handbook solutions for the benchmarks.
const HelpManual kManuals[] = {
    {"CmdHelpReference", "commands.html", ""},
    {"CmdHelpCommandPython", "guide.html", "your-own-growth-law-and-kink-criterion-in-python"},
    {"CmdHelpAnsysTutorial", "guide.html", "a-session-in-the-window"},
    {"CmdHelpAbaqusTutorial", "guide.html", "a-session-in-the-window"},
    {"CmdHelpNastranTutorial", "guide.html", "a-session-in-the-window"},
    {"CmdHelpBenchmark", "guide.html", "checks-against-handbook-solutions"},
    {"CmdHelpUserGuide", "guide.html", ""},
};

} // namespace

// Builds a fresh set of command objects at each call and passes their ownership to the caller
// through the unique_ptr elements; nothing is registered here. A class that serves a single item
// gets just the application, while one that serves several items is also told the registered name.
ZTools::List<std::unique_ptr<Zui::ZuiCommand>> MakeShellMenuCommands(Zorva3DObject* app)
{
    ZTools::List<std::unique_ptr<Zui::ZuiCommand>> list;
    list.Append(std::make_unique<CmdCloseFile>(app));
    list.Append(std::make_unique<CmdCrackTractionDialog>(app));
    list.Append(std::make_unique<CmdCrystalOrient>(app));
    list.Append(std::make_unique<CmdEdgeWizard>(app));
    list.Append(std::make_unique<CmdNoCrackRegions>(app));
    list.Append(std::make_unique<CmdEditRetained>(app));
    // One class under two names: the flag is true for the stress file and false for the strain
    // file.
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
    // Another page of the shipped documents needs just a new row in kManuals. The first row, for
    // example, becomes a command named CmdHelpReference on commands.html with an empty section.
    for (const HelpManual& manual : kManuals)
        list.Append(std::make_unique<CmdHelpDocument>(manual.command, manual.document, manual.section, app));
    // The adjacent literals after the name join into one message, so each piece that runs on needs
    // its trailing blank; the sole line break is the '\n' after the first sentence.
    list.Append(std::make_unique<CmdHelpNotShipped>(
        "CmdHelpTutorials",
        "The tutorials #2-14 are a manual that is not shipped with this program.\n"
        "Open Help / User's Guide instead: its session in the window goes through an import, a crack, the "
        "analysis, the stress-intensity factors and a growth step, and Help / Reference describes every batch "
        "command.",
        app));
    list.Append(std::make_unique<CmdHelpOnline>(app));

    // The four names share one viewer class, and the enumerator decides which variant an item
    // opens. Name and enumerator have to be changed together.
    list.Append(std::make_unique<CmdSifViewer>("CmdSIFAll", CmdSifViewer::ALL, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdSIFPath", CmdSifViewer::PATH, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdResolvedSIFPath", CmdSifViewer::RESOLVED_PATH, app));
    list.Append(std::make_unique<CmdSifViewer>("CmdResolvedMaxDirPath", CmdSifViewer::RESOLVED_MAX_DIR_PATH, app));
    list.Append(std::make_unique<CmdSIFWizard>(app));
    list.Append(std::make_unique<CmdJRings>(app));
    list.Append(std::make_unique<CmdWriteCODData>(app));
    // Again one class for two items: true goes with the maximum-direction name, false with the
    // slip-system name.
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
