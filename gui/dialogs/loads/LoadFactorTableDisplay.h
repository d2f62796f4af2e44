#pragma once
// The load factor table of a multiple-spectra event: read from a file, viewed
// and edited in a dialog, and written back in the load factor file format.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "records/LoadStepList.h"

#include <fx.h>

#include <memory>
#include <ostream>

class Z3DRleIcon;

namespace ZTools {
class LoadStepMap;
}

/// Writes a load factor file: a header line of the columns ("unused" for a
/// negative step, "%d" for a negative sub-step, else "%d:%d"), then one line
/// per row of "%g" numbers, every cell separated by the separator.
void WriteLoadFactorFile(std::ostream& out, const ZTools::List<ZTools::UPair<int>>& columns,
                         const ZTools::List<ZTools::List<double>>& rows, char separator);

/// Page 0 "No load factor table defined " with "Read a table"; page 1 "Load
/// factor table:" with "Read from file", "View/Edit" and "Save to file".
class LoadFactorTableDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadFactorTableDisplay)
protected:
    LoadFactorTableDisplay() = default;

public:
    enum { ID_READ_TABLE = FX::FXSwitcher::ID_LAST, ID_VIEW_EDIT, ID_SAVE_TABLE, ID_LAST };

    /// modified: the owner's flag, raised after a table was read or an edit accepted.
    LoadFactorTableDisplay(ZTools::ObsValue<bool>* modified, FX::FXComposite* parent, FX::FXuint options = 0,
                           FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~LoadFactorTableDisplay() override;

    /// The columns from the first item of each list, a copy of the rows and the
    /// map (which must outlive the display's use of it).
    void SetSteps(const ZTools::List<ZTools::LoadStepList>& lists, const ZTools::List<ZTools::List<double>>& rows,
                  const ZTools::LoadStepMap& map);
    /// Page 1 while there is a column, else page 0.
    void Refresh();
    /// One list per column with a single item of its step and sub-step
    /// (multiplier 1, temperature multiplier and offset 0).
    ZTools::List<ZTools::LoadStepList> StepLists() const;

    long onCmdRead(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdViewEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSave(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool>* modified = nullptr;
    std::unique_ptr<Z3DRleIcon> icon;
    ZTools::List<ZTools::UPair<int>> columns;
    ZTools::List<ZTools::List<double>> rows;
    const ZTools::LoadStepMap* map = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* rereadButton = nullptr;
    FX::FXButton* editButton = nullptr;
    FX::FXButton* saveButton = nullptr;
};
