#pragma once
// The fretting model's results: either a pair of result files (the load step
// at peak load, "P + Qmax", and optionally the one at minimum load,
// "P + Qmin"), each with its chosen load step, or one neutral results file
// holding every load step. The page checks each chosen file by the deck's
// solver and offers its load steps.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "femodel/FemResults.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <fstream>

class FrettingResultsPanel : public Z3DWizardPanel {
    FXDECLARE(FrettingResultsPanel)
protected:
    FrettingResultsPanel() = default;

public:
    enum { ID_BROWSE_LC1 = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_LC2, ID_BROWSE_DTP, ID_LAST };

    /// The page over the wizard's data record, for a deck of that extension (lower case).
    FrettingResultsPanel(FX::FXComposite* parent, Z3DWizard* wizard, const ZTools::String& deckExtension);
    ~FrettingResultsPanel() override;

    /// The P + Qmax result is always needed, the P + Qmin one only while its
    /// check is on (off, its text is cleared); the .dtp choice needs its file.
    bool IsComplete() override;
    /// A path typed into an entry's field, or edited after browsing, is that
    /// entry's file, at load step (1, 0).
    void OnNext() override;

    /// Chooses the results file of one entry and, when it holds several load
    /// steps, one of them. The entry is emptied first, so a cancelled choice
    /// leaves it empty.
    void LocateResults(ZTools::ObsValue<ZTools::String>& text, ZTools::String& fileName, ZTools::ResultsId& id,
                       const ZTools::String& otherFileName);

    long onCmdBrowseMax(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseMin(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseDtp(FX::FXObject*, FX::FXSelector, void*);

    Z3DWizard* wizard = nullptr;
    /// 0 "Pair of results", 1 "Multiple load steps (.dtp file)".
    ZTools::ObsValue<int> results_option;
    ZTools::ObsValue<bool> fretting_lc1;
    ZTools::ObsValue<bool> fretting_lc2;
    /// The P + Qmax and P + Qmin file names.
    ZTools::List<ZTools::String> fretting_file;
    /// The load step chosen in each file; not in the data record, which has
    /// no kind for result ids.
    ZTools::List<ZTools::ResultsId> fretting_lcs;
    ZTools::ObsValue<ZTools::String> fretting_dtp_file;
    ZTools::ObsValue<ZTools::String> maxText;
    ZTools::ObsValue<ZTools::String> minText;
    ZTools::String deckExtension;
    /// The load steps of the file read last, and its name.
    ZTools::List<ZTools::ResultsId> lastSteps;
    ZTools::String lastStepsFile;

private:
    /// The load steps of a chosen results file by its extension; a listing's
    /// missing companion file is reported.
    void ListSteps(const ZTools::String& path, std::ifstream& stream);
};

/// The wizard of the single page "ReadResults", which finishes it.
class FrettingResultsReadWizard : public Z3DWizard {
    FXDECLARE(FrettingResultsReadWizard)
protected:
    FrettingResultsReadWizard() = default;

public:
    FrettingResultsReadWizard(FX::FXWindow* owner, const FX::FXString& title, const ZTools::String& deckExtension);

    FrettingResultsPanel* page = nullptr;
};
