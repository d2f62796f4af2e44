#pragma once
// What the model import and export wizards share: the file-pattern texts of
// the solver decks and the row of solver radio buttons.
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

#include <cstdint>

class Z3DFilePanel;

/// The seven file-pattern texts of the solver decks, in the order the
/// browsers of the import and export wizards index them.
class MeshCommonMixIn {
public:
    enum PatternIndex {
        ANSYS_PATTERNS = 0,
        ABAQUS_PATTERNS = 1,
        NASTRAN_PATTERNS = 2,
        SIERRA_PATTERNS = 3,
        TARMEK_PATTERNS = 4,
        ANSYS_LOAD_STEP_PATTERNS = 5,
        ANSYS_DECK_PATTERNS = 6,
        PATTERN_COUNT = 7
    };

    /// Fills patternTexts (type lines, then "All Files (*)").
    void BuildPatternTexts();
    /// The text index of a solver code's deck browser (2 ANSYS, 4 ABAQUS, 8
    /// NASTRAN, 16 Sierra, 32 Tarmek); ABAQUS's for any other code.
    static int PatternIndexOf(int solverCode);

    ZTools::String patternTexts[PATTERN_COUNT];
};

/// A grooved group box with the title (through the UI-text catalogue) that fills its parent.
FX::FXGroupBox* MakeTitledGroup(FX::FXComposite* parent, const char* title);

/// A group box "Mesh File Type" with one radio button per solver of the set,
/// in the order ANSYS, ABAQUS, NASTRAN, SIERRA, Tarmek, bound to the code.
/// Returns the row that holds the group box, for widgets on the same row.
FX::FXHorizontalFrame* MakeSolverTypeGroup(FX::FXComposite* parent, ZTools::ObsValue<int>* code,
                                           std::uint32_t solverSet);

/// A file browser in the group whose double click and Enter act as Next of
/// the wizard page whose container is `page`.
Z3DFilePanel* MakePageBrowser(FX::FXComposite* group, const ZTools::String& patterns, int mode,
                              FX::FXComposite* page);
