#pragma once
// The fatigue life window's data table: columns of numbers under their
// headers, each in its named format, with an "Export" button that writes
// the cells as shown, tab or comma separated.
#include "base/List.h"
#include "base/String.h"

#include <fx.h>

class Z3DFloatTable;

class LifeDataTable : public FX::FXHorizontalFrame {
    FXDECLARE(LifeDataTable)
protected:
    LifeDataTable() = default;

public:
    enum { ID_EXPORT = 54 };

    LifeDataTable(FX::FXComposite* parent, const ZTools::List<ZTools::List<double>>& columns,
                  const ZTools::List<ZTools::String>& headers, const ZTools::List<ZTools::String>& formats,
                  FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0,
                  FX::FXint spacing = 4);

    /// Asks for a file and writes the header and the cells; ',' for a .csv
    /// name (any case), a tab otherwise.
    long onCmdExport(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// Writes the table to the stream with the delimiter.
    void Write(std::ostream& out, char delimiter) const;
    /// The delimiter of a file name.
    static char DelimiterOf(const ZTools::String& fileName);

    Z3DFloatTable* table = nullptr;
    FX::FXButton* exportButton = nullptr;
};
