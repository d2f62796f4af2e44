/*
 * Provides the import and export pages with the file-pattern texts of the solver decks and with
 * builders for widgets they share. BuildPatternTexts has to run before a page takes a text from
 * patternTexts; PatternIndexOf then leads from a solver code to the matching slot. The builders
 * return the new widget so that the page can add to it, and FOX deletes it with its parent.
 */
#include "gui/dialogs/modelfiles/MeshCommon.h"

#include "base/List.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Wizard.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

// Wraps the extensions in one outer entry to match the one name: bdf, nas and dat stand together
// under NASTRAN, while the ANSYS text below pairs three entries with three names.
String OneType(const char* name, const List<String>& extensions)
{
    return MakeFilePatternsMultiExt(List<List<String>>{extensions}, List<String>{String(name)});
}

struct MeshSolverButton {
    int code;
    const char* label;
};
// Each code is a single bit, so a solver set is the sum of its codes: 12 offers ABAQUS (4) and
// NASTRAN (8), and 0 leaves the group empty.
const MeshSolverButton kMeshSolverButtons[] = {
    {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {16, "SIERRA"}, {32, "Tarmek"},
};

} // namespace

void MeshCommonMixIn::BuildPatternTexts()
{
    patternTexts[ANSYS_PATTERNS] =
        MakeFilePatternsMultiExt(List<List<String>>{{String("cdb")}, {String("dat")}, {String("db")}},
                                 List<String>{String("ANSYS"), String("ANSYS WB"), String("ANSYS DB")});
    patternTexts[ABAQUS_PATTERNS] = MakeFilePatterns(List<String>{String("inp")}, List<String>{String("ABAQUS")});
    patternTexts[NASTRAN_PATTERNS] = OneType("NASTRAN", List<String>{String("bdf"), String("nas"), String("dat")});
    patternTexts[SIERRA_PATTERNS] = OneType("Sierra", List<String>{String("i")});
    patternTexts[TARMEK_PATTERNS] = MakeFilePatterns(List<String>{String("h5")}, List<String>{String("Tarmek")});
    patternTexts[ANSYS_LOAD_STEP_PATTERNS] = OneType("ANSYS", List<String>{String("s*")});
    patternTexts[ANSYS_DECK_PATTERNS] = OneType("ANSYS", List<String>{String("cdb")});
}

int MeshCommonMixIn::PatternIndexOf(int solverCode)
{
    switch (solverCode) {
    case 2:
        return ANSYS_PATTERNS;
    case 8:
        return NASTRAN_PATTERNS;
    case 16:
        return SIERRA_PATTERNS;
    case 32:
        return TARMEK_PATTERNS;
    // Takes 4 and also 0, the value of a mesh type not yet set.
    default:
        return ABAQUS_PATTERNS;
    }
}

FXGroupBox* MakeTitledGroup(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title),
                          FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

FXHorizontalFrame* MakeSolverTypeGroup(FXComposite* parent, ZTools::ObsValue<int>* code, std::uint32_t solverSet)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* group = new FXGroupBox(row, UiLabel("Mesh File Type"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    auto* buttons = new FXHorizontalFrame(group, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const MeshSolverButton& solver : kMeshSolverButtons) {
        if (solverSet & static_cast<std::uint32_t>(solver.code))
            new Z3DRadioButtonObs(code, solver.code, buttons, UiLabel(solver.label));
    }
    return row;
}

Z3DFilePanel* MakePageBrowser(FXComposite* group, const String& patterns, int mode, FXComposite* page)
{
    auto* browser = new Z3DFilePanel(group, patterns, mode);
    // A page of another container type still gets its browser, without the link to Next.
    if (auto* container = dynamic_cast<Z3DVsContainer*>(page))
        container->ConnectNext(browser);
    return browser;
}
