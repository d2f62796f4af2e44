/*
 * Holds the static data behind the main window's menus: an item array for each menu, a table tying
 * titles to those arrays, and a list of command names. An item refers to its command by a string,
 * so the compiler cannot catch a misspelt name. Walks over these arrays go by the null entry at
 * the end, as no length is stored with them. Each command string used in a menu also appears in
 * the name list, and the two have to be kept in step by hand.
 */
#include "gui/shell/MenuTable.h"

namespace {

// Fills the six fields of one entry, leaving the fourth and fifth null. An item without a shortcut
// passes an empty accel, not null. The three macros are undefined after the last item array, so
// that names as short as END do not reach later code in the same translation unit.
#define ITEM(label, accel, status, command) {label, accel, status, nullptr, nullptr, command}
// Its command is empty, so code that walks the items must recognise the label before looking up a
// command.
#define SEPARATOR {"#separator", "", "", nullptr, nullptr, ""}
// Must close each item array: a menu row keeps just a pointer to the array, and without this null
// label a walk would run past the end.
#define END {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}

// A new entry takes two edits: a row before END, and its command string in Z3DCommandNames if it
// is not there yet.
const Zui::ZuiMenuItem FileItems[] = {
    ITEM("Open...", "Ctl-O", "Open a file.", "CmdOpenFile"),
    ITEM("Work Directory...", "", "Set the current working directory.", "CmdWorkingDir"),
    ITEM("Close", "", "Close a file.", "CmdCloseFile"),
    ITEM("Save As...", "", "Save a file.", "CmdSaveAsFile"),
    SEPARATOR,
    ITEM("Import...", "", "Import an uncracked mesh model", "CmdImportFile"),
    ITEM("Export...", "", "Export a FE mesh model", "CmdExportFile"),
    SEPARATOR,
    ITEM("Read Results...", "", "Read results file.", "CmdReadResults"),
    SEPARATOR,
    ITEM("Playback...", "", "Playback a session file.", "CmdPlayback"),
    SEPARATOR,
    ITEM("Quit", "Ctl-Q", "Quit the application.", "CmdQuit"),
    END,
};

// Starts with a separator, so index 0 of a menu cannot be taken for a command.
const Zui::ZuiMenuItem EditItems[] = {
    SEPARATOR,
    ITEM("Unit Conversion...", "", "Set Units for Automatic Conversions.", "CmdConvUnits"),
    SEPARATOR,
    ITEM("Preferences...", "", "Set program preferences.     ", "CmdPreferences"),
    END,
};

const Zui::ZuiMenuItem CracksItems[] = {
    ITEM("New Flaw Wizard...", "", "Wizard to insert a new flaw.", "CmdFlawWizard"),
    ITEM("Flaw From Files...", "", "Insert new flaw from files.", "CmdFlawFromFile"),
    ITEM("Multiple Flaw Insert...", "", "Wizard to insert multiple cracks.", "CmdMultipleFlawDialog"),
    SEPARATOR,
    ITEM("Compute SIF's...", "", "Compute stress intensity factors.", "CmdSIFWizard"),
    ITEM("Grow Crack...", "", "Grow crack by increment", "CmdGrowCrackWizard"),
    ITEM("Read Crack Growth...", "", "Read crack growth increment", "CmdReadCrackGrowthWizard"),
    ITEM("Grow/Merge Cracks...", "", "Grow and merge crack fronts", "CmdMergeCrackWizard"),
    SEPARATOR,
    ITEM("Edit Crack Geometry...", "", "Edit crack geometry", "CmdEditCrackGeomDialog"),
    SEPARATOR,
    ITEM("SIF's Along a Path...", "", "Stress intensity factors on a user defined path.", "CmdSIFPath"),
    ITEM("SIF's For All Fronts...", "", "Stress intensity factors for all fronts.", "CmdSIFAll"),
    ITEM("J's For All Rings...", "", "J-integrals for element rings.", "CmdJRings"),
    END,
};

const Zui::ZuiMenuItem LoadsItems[] = {
    ITEM("Crack Face Pressure/Traction...", "", "Define crack face traction.", "CmdCrackTractionDialog"),
    ITEM("Show Boundary Conditions...", "", "Show boundary conditions.", "CmdViewBCs"),
    END,
};

const Zui::ZuiMenuItem AnalysisItems[] = {
    ITEM("Static Crack Analysis...", "", "Initiate static crack analysis.", "CmdStaticAnalysis"),
    ITEM("Crack Growth Analysis...", "", "Initiate crack growth analysis.", "CmdGrowthAnalysis"),
    END,
};

// Apart from the parameter editor, these commands may compute missing SIFs first, so a question
// can appear before the window the user chose.
const Zui::ZuiMenuItem FatigueItems[] = {
    ITEM("Fatigue Life Predictions...", "", "Compute and plot a fatigue life.", "CmdLifePrediction"),
    ITEM("View/Edit Growth Parameters...", "", "View or edit subcritical growth parameters.", "CmdGrowthParams"),
    ITEM("Crack Front Fatigue Values...", "", "Plot crack-front fatigue growth values.", "CmdGrowthData"),
    ITEM("Growth Rate File...", "", "Create a file with fatigue growth rate values.", "CmdGrowthRateFile"),
    END,
};

// This menu is optional, but its items and command names stay in the tables whatever the settings
// are.
const Zui::ZuiMenuItem FrettingItems[] = {
    ITEM("Read Model and Results...", "", "Read model and result data", "CmdFrettingModelRead"),
    ITEM("Import Nucleation Data...", "", "Import fretting nucleation data", "CmdFrettingDataRead"),
    ITEM("Fretting crack Nucleation...", "", "Compute fretting nucleation", "CmdFrettingNucleation"),
    ITEM("Region Color...", "", "Turn on/off region color", "CmdFrettingRegionColor"),
    END,
};

const Zui::ZuiMenuItem DisplayItems[] = {
    ITEM("View Response...", "", "View Response Data.", "CmdViewResponse"),
    ITEM("Create Animation...", "", "Create a .avi Animation.", "CmdCreateAnimation"),
    END,
};

// The two path commands share one status text; label and command string tell them apart.
const Zui::ZuiMenuItem SingleCrystalItems[] = {
    ITEM("Resolved Slip System Ks...", "", "Plot resolved slip system stress intensity factors.",
         "CmdResolvedSlipSysKs"),
    ITEM("Resolved Slip System Ks Along a Path...", "", "Resolved Stress Intensity Factors On a User Defined Path.",
         "CmdResolvedSIFPath"),
    ITEM("Resolved Max Shear Direction Ks...", "", "Plot resolved max shear direction stress intensity factors.",
         "CmdResolvedMaxDirKs"),
    ITEM("Resolved Max Shear Direction Ks Along a Path...", "",
         "Resolved Stress Intensity Factors On a User Defined Path.", "CmdResolvedMaxDirPath"),
    ITEM("View Crystal Orientations...", "", "View crystal lattice orientation or slip planes.", "CmdCrystalOrient"),
    END,
};

// A single entry still needs END, since the terminator alone marks the length.
const Zui::ZuiMenuItem ElectricalItems[] = {
    ITEM("Electrostatic Energy Release Rates...", "", "Plot electrostatic energy release rates.",
         "CmdElectrostaticERR"),
    END,
};

// Command strings are plain keys without a required prefix, as NoCrackRegionsTask shows.
const Zui::ZuiMenuItem AdvancedItems[] = {
    ITEM("Edges Wizard...", "", "Wizard to extract model edges.", "CmdEdgeWizard"),
    ITEM("No Crack Regions...", "", "Mark no-crack regions.", "NoCrackRegionsTask"),
    ITEM("Display COD Data...", "", "Display Crack Openning Displacement Data.", "CmdWriteCODData"),
    ITEM("Write Template Data...", "", "Write Standard Template Data.", "CmdWriteStdTempData"),
    ITEM("Create Growth History...", "", "Create A Growth History.", "CmdGrowthHist"),
    ITEM("Export Crack Data...", "", "Export a Crack Growth Data File.", "CmdExportCrackData"),
    ITEM("Read User Extensions...", "", "Read a user extension python file.", "CmdUserExtension"),
    ITEM("Plot CFT Stress File...", "", "Plot CFT stresses read from a file.", "CmdPlotCFTStressFile"),
    ITEM("Edit Retained Nodes...", "", "Edit the retained nodes.", "CmdEditRetained"),
    ITEM("Contour Integral Data...", "", "Read/display analysis code contour integral data.", "CmdAContourIntegral"),
    END,
};

const Zui::ZuiMenuItem HelpItems[] = {
    ITEM("Reference", "F1", "ZORVA3D Reference", "CmdHelpReference"),
    ITEM("Commands/Python", "", "ZORVA3D Commands/Python Reference", "CmdHelpCommandPython"),
    SEPARATOR,
    ITEM("Tutorial for ANSYS Users", "", "ZORVA3D ANSYS Tutorial", "CmdHelpAnsysTutorial"),
    ITEM("Tutorial for ABAQUS Users", "", "ZORVA3D ABAQUS Tutorial", "CmdHelpAbaqusTutorial"),
    ITEM("Tutorial for NASTRAN Users", "", "ZORVA3D NASTRAN Tutorial", "CmdHelpNastranTutorial"),
    ITEM("Tutorials #2-14", "", "ZORVA3D Tutorials #2-14", "CmdHelpTutorials"),
    SEPARATOR,
    ITEM("Benchmark Examples", "", "ZORVA3D Benchmark Document", "CmdHelpBenchmark"),
    SEPARATOR,
    ITEM("User's Guide", "", "ZORVA3D User's Guide", "CmdHelpUserGuide"),
    SEPARATOR,
    ITEM("ZORVA3D Website", "", "ZORVA3D Online Documentation", "CmdHelpOnline"),
    SEPARATOR,
    ITEM("About...", "", "About ZORVA3D", "CmdAboutZ3D"),
    END,
};

#undef ITEM
#undef SEPARATOR
#undef END

} // namespace

// A const array at namespace scope is private to its source by default; the extern declaration in
// the included header is what lets other sources link to it. Rows store the address of an item
// array, so the arrays themselves can stay in the unnamed namespace.
const Zui::ZuiMenu Z3DMenuTable[] = {
    {"File", FileItems},
    {"Edit", EditItems},
    {"Cracks", CracksItems},
    {"Loads", LoadsItems},
    {"Analysis", AnalysisItems},
    {"Fatigue", FatigueItems},
    {"Fretting", FrettingItems},
    {"Display", DisplayItems},
    {"SingleCrystal", SingleCrystalItems},
    {"Electrical", ElectricalItems},
    {"Advanced", AdvancedItems},
    {"Help", HelpItems},
    {nullptr, nullptr},
};

// Not a mirror of the menus: CmdCrackGrowthMovie, CmdInitStressFile and CmdInitStrainFile have no
// menu item, and CmdPreferences precedes CmdConvUnits here but follows it in the Edit menu. A new
// name goes before the closing null, at the place where it should be registered. External linkage
// comes from the header here too.
const char* const Z3DCommandNames[] = {
    "CmdOpenFile", "CmdWorkingDir", "CmdCloseFile", "CmdSaveAsFile", "CmdImportFile", "CmdExportFile",
    "CmdReadResults", "CmdPlayback", "CmdQuit", "CmdPreferences", "CmdConvUnits", "CmdFlawWizard",
    "CmdFlawFromFile", "CmdMultipleFlawDialog", "CmdSIFWizard", "CmdGrowCrackWizard", "CmdReadCrackGrowthWizard",
    "CmdMergeCrackWizard", "CmdEditCrackGeomDialog", "CmdSIFPath", "CmdSIFAll", "CmdJRings", "CmdStaticAnalysis",
    "CmdGrowthAnalysis", "CmdEdgeWizard", "NoCrackRegionsTask", "CmdWriteCODData", "CmdWriteStdTempData", "CmdCrackGrowthMovie",
    "CmdCrackTractionDialog", "CmdLifePrediction", "CmdGrowthParams", "CmdGrowthData", "CmdGrowthRateFile",
    "CmdViewResponse", "CmdCreateAnimation", "CmdGrowthHist", "CmdExportCrackData", "CmdInitStressFile",
    "CmdInitStrainFile", "CmdPlotCFTStressFile", "CmdEditRetained", "CmdViewBCs", "CmdAContourIntegral",
    "CmdUserExtension", "CmdResolvedSlipSysKs", "CmdResolvedSIFPath", "CmdResolvedMaxDirKs",
    "CmdResolvedMaxDirPath", "CmdCrystalOrient", "CmdFrettingModelRead", "CmdFrettingDataRead",
    "CmdFrettingNucleation", "CmdFrettingRegionColor", "CmdElectrostaticERR", "CmdHelpReference",
    "CmdHelpCommandPython", "CmdHelpAnsysTutorial", "CmdHelpAbaqusTutorial", "CmdHelpNastranTutorial",
    "CmdHelpTutorials", "CmdHelpBenchmark", "CmdHelpUserGuide", "CmdHelpOnline", "CmdAboutZ3D", nullptr,
};
