/*
 * Builds the wizard page that names an outside analysis's mesh file and its stress or strain file,
 * and supplies the file types its file dialogs offer. Constant tables pair a solver code with file
 * extensions, and one lookup template turns a table and a code into the lists a dialog takes. The
 * constructor binds the input widgets to the panel's observable members and then registers
 * pointers to those members with the wizard under string keys. The browse handlers use the solver
 * code selected at that moment and store just the chosen file name.
 */
#include "gui/dialogs/model/MeshTractPanel.h"

#include "gui/dialogs/model/TractionRecord.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;

namespace {

// One row per extension, so a solver with several extensions has several rows with the same code.
// Row order within a code is the order in which the types reach the dialog.
struct TractFileType {
    int code;
    const char* extension;
    const char* name;
};

const TractFileType kMeshTypes[] = {
    {2, "cdb", "Ansys"},    {4, "inp", "Abaqus"},   {8, "dat", "Nastran"}, {8, "nas", "Nastran"},
    {8, "bdf", "Nastran"},  {16, "i", "Sierra i"},  {32, "hd5", "Tarmek"},
};

// There is no row for code 32, so that solver gets no results type of its own from this table, and
// StressFileTypes(32) offers "dtp" alone.
const TractFileType kStressTypes[] = {
    {2, "str", "Ansys str"},   {4, "odb", "Abaqus odb"}, {4, "fil", "Abaqus fil"},
    {4, "rpt", "Abaqus rpt"},  {8, "pch", "Nastran pch"}, {16, "e", "Sierra e"},
};

// Differs from kMeshTypes in the row for code 16, which has the extension "fi" here and "i" there.
const TractFileType kTemperatureTypes[] = {
    {2, "cdb", "Ansys"},   {4, "inp", "Abaqus"}, {8, "dat", "Nastran"}, {8, "nas", "Nastran"},
    {8, "bdf", "Nastran"}, {16, "fi", "Sierra"}, {32, "hd5", "Tarmek"},
};

// Takes the table by reference to an array so that N is deduced and the loop covers every row
// without a separate count. For kStressTypes and code 4 the result is odb, fil, rpt in that order;
// a code without rows gives two empty lists.
template <std::size_t N>
TractFileTypes CollectFileTypes(const TractFileType (&table)[N], int code)
{
    TractFileTypes types;
    for (const TractFileType& type : table) {
        if (type.code == code) {
            // Both lists grow in the same step, which keeps an extension and its name at the same
            // index.
            types.extensions.Append(String(type.extension));
            types.names.Append(String(type.name));
        }
    }
    return types;
}

struct OfferedSolver {
    int code;
    const char* name;
};

// The codes are distinct powers of two, so a solver mask can hold several of them: mask 10 (2 + 8)
// offers ANSYS and NASTRAN. A new entry needs a bit of its own.
const OfferedSolver kOfferedSolvers[] = {{2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "Tarmek"}};

constexpr int kSierraCode = 16;

} // namespace

TractFileTypes MeshFileTypes(int analysisCode)
{
    return CollectFileTypes(kMeshTypes, analysisCode);
}

TractFileTypes StressFileTypes(int analysisCode)
{
    TractFileTypes types = CollectFileTypes(kStressTypes, analysisCode);
    // Appended after the solver's own types, so it comes last, and it is the one entry left for a
    // code the table does not know.
    types.extensions.Append(String("dtp"));
    types.names.Append(String("Zorva3D dtp"));
    return types;
}

TractFileTypes TemperatureFileTypes(int analysisCode)
{
    return CollectFileTypes(kTemperatureTypes, analysisCode);
}

FXDEFMAP(MeshTractPanel) MeshTractPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MeshTractPanel::ID_BROWSE_MESH, MeshTractPanel::OnBrowseMesh),
    FXMAPFUNC(SEL_COMMAND, MeshTractPanel::ID_BROWSE_STRESS, MeshTractPanel::OnBrowseStress),
};

FXIMPLEMENT(MeshTractPanel, Z3DWizardPanel, MeshTractPanelMap, ARRAYNUMBER(MeshTractPanelMap))

MeshTractPanel::MeshTractPanel(FXComposite* parent, Z3DVsWizard* owner, int solverMask, int analysisCode,
                               bool stress)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), stressMode(stress)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* solvers = new FXGroupBox(column, UiLabel("Analysis code:"),
                                   FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* solverRow = new FXHorizontalFrame(solvers, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Buttons are made just for the solvers in the mask, and they share the value `code`, so
    // choosing one replaces the former choice.
    for (const OfferedSolver& solver : kOfferedSolvers)
        if ((solverMask & solver.code) != 0)
            solverButtons.Append(new Z3DRadioButtonObs(&code, solver.code, solverRow, solver.name));

    fieldGroup = new FXGroupBox(column,
                                UiLabel(stressMode ? "Mesh Based Stress Distribution" : "Mesh Based Strain Distribution"),
                                FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    // The matrix has three columns and is filled row by row, so each row below must add exactly
    // three children. The empty labels are fillers; without one, the widgets after it would move
    // up a cell.
    auto* grid = new FXMatrix(fieldGroup, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(grid, UiLabel("Mesh filename:"));
    new Z3DStringFieldObs(&meshFile, grid, 30, nullptr, 0, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X);
    new FXButton(grid, UiLabel(" Browse "), nullptr, this, ID_BROWSE_MESH);
    new FXLabel(grid, UiLabel(stressMode ? "Stress filename:" : "Strain filename:"));
    new Z3DStringFieldObs(&stressFile, grid, 30, nullptr, 0, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X);
    new FXButton(grid, UiLabel(" Browse "), nullptr, this, ID_BROWSE_STRESS);
    const char* scaling = stressMode ? "Stress scaling: " : "Strain scaling: ";
    // Sierra names its results by time step rather than by load step and
    // substep; the layout follows the model's own code, chosen once.
    if (analysisCode == kSierraCode) {
        new FXLabel(grid, UiLabel(scaling));
        new Z3DFloatFieldObs(&scale, grid, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT);
        new FXLabel(grid, "");
        // Both buttons write `substep`: -1 for the final time step and -2 for all of them. No
        // widget is bound to `step` in this layout, so it keeps the 1 set below.
        new Z3DRadioButtonObs(&substep, -1, grid, UiLabel("Final timestep"));
        new Z3DRadioButtonObs(&substep, -2, grid, UiLabel("All timesteps"));
        new FXLabel(grid, "");
    } else {
        new FXLabel(grid, UiLabel("External load step: "));
        new Z3DIntFieldObs(&step, grid, 10, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT);
        new FXLabel(grid, "");
        new FXLabel(grid, UiLabel("External substep: "));
        new Z3DIntFieldObs(&substep, grid, 10, nullptr, 0, FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT);
        new FXLabel(grid, "");
        new FXLabel(grid, UiLabel(scaling));
        new Z3DFloatFieldObs(&scale, grid, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT);
        new FXLabel(grid, "");
        new FXLabel(fieldGroup, UiLabel("External substep of -1 means the final substep"));
    }

    // The start values are set once the bound widgets exist. A later change of `code` alters the
    // file types offered but not the rows, which were laid out from analysisCode above.
    code.Set(analysisCode);
    meshFile.Set(String());
    stressFile.Set(String());
    step.Set(1);
    substep.Set(-1);
    scale.Set(1.0);
    // The wizard receives the addresses of this panel's members, not copies, so these entries are
    // usable just as long as the panel lives. The type tag must match the member it points to,
    // because the address alone does not tell its type.
    wizard->Set(String("analysis_code"), {Z3DDataMixin::TYPE_OBS_INT, &code});
    wizard->Set(String("external_mesh_file"), {Z3DDataMixin::TYPE_OBS_STRING, &meshFile});
    wizard->Set(String("external_stress_file"), {Z3DDataMixin::TYPE_OBS_STRING, &stressFile});
    wizard->Set(String("external_step"), {Z3DDataMixin::TYPE_OBS_INT, &step});
    wizard->Set(String("external_substep"), {Z3DDataMixin::TYPE_OBS_INT, &substep});
    wizard->Set(String("external_scale"), {Z3DDataMixin::TYPE_OBS_DOUBLE, &scale});
}

MeshTractPanel::~MeshTractPanel()
{
    // The child widgets are bound to this panel's values. Deleting them in the destructor body
    // removes them while those members still exist, since members are destroyed after the body has
    // run.
    DeleteChildren(this);
}

bool MeshTractPanel::IsComplete()
{
    // Tests just that both names are filled in; it neither opens the files nor looks at step,
    // substep or scale.
    return !meshFile.value.IsEmpty() && !stressFile.value.IsEmpty();
}

int MeshTractPanel::SuccessorIndex()
{
    // The next page depends on data held in the wizard, so the choice is left to TractionRecord
    // instead of a fixed index.
    return TractionRecord::TemperatureSuccessor(*wizard);
}

long MeshTractPanel::OnBrowseMesh(FXObject*, FXSelector, void*)
{
    // Read at the click, so the types offered follow the radio button selected now and not the
    // analysisCode the panel was built with.
    const TractFileTypes types = MeshFileTypes(code.value);
    std::ifstream stream;
    String name;
    if (!AskOpenFile(this, types.extensions, types.names, stream, name, String(UiText("Locate the mesh file"))))
        return 1;
    // Only the name is wanted here; the openers read the file.
    stream.close();
    // Reached only when a file was chosen; the early return above leaves the former name in place.
    meshFile.Set(name);
    return 1;
}

long MeshTractPanel::OnBrowseStress(FXObject*, FXSelector, void*)
{
    const TractFileTypes types = StressFileTypes(code.value);
    std::ifstream stream;
    String name;
    // The mode changes just the dialog title; stress and strain files share the same type list and
    // the same member.
    const char* title = stressMode ? "Locate the stress file" : "Locate the strain file";
    if (!AskOpenFile(this, types.extensions, types.names, stream, name, String(UiText(title))))
        return 1;
    stream.close();
    stressFile.Set(name);
    return 1;
}
