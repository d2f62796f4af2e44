#pragma once
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/TextImport.h"

#include <fx.h>

#include <memory>
#include <utility>

// Scrolling views of a parsed data file as a table of text cells: a plain
// preview, and a picker with a row of list boxes above the table in which
// the user assigns file columns to the caller's quantities. The rows belong
// to the caller and must outlive the views' use of them.

/// A caller's quantity: its name and whether the import needs it. Entry 0
/// of a quantity list is the "ignore" entry.
using TextQuantity = std::pair<ZTools::String, bool>;
using TextQuantities = ZTools::List<TextQuantity>;

/// Draws the table: one outlined column per file column, the fields in a
/// fixed-width font, at most 200 rows and then "...".
class FileContentBox : public FX::FXCanvas {
    FXDECLARE(FileContentBox)
protected:
    FileContentBox() = default;

public:
    static constexpr int kMaxRowsDrawn = 200;
    static constexpr int kCellMargin = 2;

    FileContentBox(FX::FXComposite* parent, FX::FXuint options = 0, bool equalWidths = false, int alignment = 0);
    ~FileContentBox() override;
    void create() override;

    /// The right edge of the last column (equal widths: the columns' count
    /// times the widest column), plus one for the outline.
    FX::FXint getDefaultWidth() override;
    /// The font height times the rows shown (at most 200 and the "..." row),
    /// plus 2: a window may not grow past the server's size limit.
    FX::FXint getDefaultHeight() override;

    /// The rows (not owned) and the column positions: each column's start and
    /// a final entry for the right edge.
    void SetData(const TextRows* rows, const ZTools::List<int>& positions);
    /// The table font, created on first use.
    FX::FXFont* TableFont();
    /// Width and height of "0" in the table font.
    int ZeroWidth();
    int ZeroHeight();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool created = false;
    bool equalWidths = false;
    std::unique_ptr<FX::FXFont> font;
    /// The longest field of each column, in characters.
    ZTools::List<int> columnLengths;
    ZTools::List<int> columnPositions;
    const TextRows* rows = nullptr;
    bool headerBand = false;
    /// 0 left-aligned text, 1 numbers right-aligned at the column's end.
    int alignment = 0;
    int maxRows = kMaxRowsDrawn;
    int cellMargin = kCellMargin;
    FX::FXColor bandColor = FXRGB(255, 216, 0);
    /// A size set by the monospaced layout (0: from the rows and columns).
    int fixedWidth = 0;
    int fixedHeight = 0;
};

/// The packer around a table or a header: painted white when asked.
class FileDataFrame : public FX::FXPacker {
    FXDECLARE(FileDataFrame)
protected:
    FileDataFrame() = default;

public:
    FileDataFrame(FX::FXComposite* parent, bool white, FX::FXuint options = 0);
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool white = false;
};

/// A list box that shows its current quantity in a coloured display field.
class FilePickListBox : public FX::FXListBox {
    FXDECLARE(FilePickListBox)
protected:
    FilePickListBox() = default;

public:
    FilePickListBox(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector selector, FX::FXuint options,
                    FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height);
    /// Colours the display field only, not the drop-down list.
    void SetDisplayColor(FX::FXColor color);
    FX::FXColor DisplayColor() const;
};

/// The row of list boxes of the picker: list box i assigns file column i to
/// a quantity. Required quantities that do not have exactly one column are
/// marked with a warning icon in every list box.
class FilePickHeader : public FX::FXHorizontalFrame {
    FXDECLARE(FilePickHeader)
protected:
    FilePickHeader() = default;

public:
    enum { ID_FIRST_COLUMN = FX::FXHorizontalFrame::ID_LAST, ID_LAST_COLUMN = ID_FIRST_COLUMN + 1000 };
    static constexpr FX::FXColor kSingleColor = FXRGB(100, 200, 100);
    static constexpr FX::FXColor kSharedColor = FXRGB(225, 200, 40);
    static constexpr FX::FXColor kIgnoredColor = FXRGB(225, 255, 255);

    /// Empties the picked list and gives it -1 once per quantity.
    FilePickHeader(FX::FXComposite* parent, const TextQuantities& quantities, ZTools::List<int>* picked);
    ~FilePickHeader() override;
    void create() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    /// Places list box i at the column's position and width.
    void layout() override;

    /// One list box per column between the positions; column i starts on
    /// quantity i + 1 while there is one, else on the ignore entry.
    void Rebuild(const ZTools::List<int>& positions, int firstExtraWidth);
    /// The default width of a list box showing the quantities.
    int ListBoxWidth();
    /// The first column assigned to quantity q, or -1.
    int FirstColumn(int q) const;
    /// Every required quantity has exactly one column.
    bool IsComplete() const;

    long onCmdPick(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool created = false;
    TextQuantities quantities;
    /// Per quantity, the file columns assigned to it.
    ZTools::List<ZTools::List<int>> columnsOf;
    /// Per quantity, whether its warning icon is shown.
    ZTools::List<bool> warned;
    /// Per file column, its quantity.
    ZTools::List<int> quantityOf;
    ZTools::List<int>* picked = nullptr;
    ZTools::List<FilePickListBox*> listBoxes;
    std::unique_ptr<FX::FXIcon> warningIcon;

private:
    /// Colours the column's display after its quantity's count changed.
    void ColourAfterChange(int q);
    void UpdateWarnings();
    void UpdatePicked();
    ZTools::List<int> positions;
    int firstExtraWidth = 0;
};

/// The scrolling frame shared by the preview and the picker: the content is
/// a stack of frames (header, table), laid out and scrolled as one.
class FileTableView : public FX::FXScrollArea {
    FXDECLARE(FileTableView)
protected:
    FileTableView() = default;

public:
    static constexpr int kRowsShown = 20;
    static constexpr int kMaxWidth = 800;

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;
    /// Shows the horizontal bar when the content is wider than the view, the
    /// vertical one when it is taller; one step is the size of "0".
    void layout() override;

    /// The table of the view.
    FileContentBox* Box() const { return box; }

    const TextRows* rows = nullptr;
    int rowsShown = kRowsShown;
    int maxWidth = kMaxWidth;

protected:
    FileTableView(FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                  FX::FXint height);
    void moveContents(FX::FXint x, FX::FXint y) override;
    /// The header's height (0 for the preview) and width.
    virtual int HeaderHeight() { return 0; }
    virtual int HeaderWidth() { return 0; }
    void PlaceContents();

    FileDataFrame* headerFrame = nullptr;
    FileDataFrame* tableFrame = nullptr;
    FileContentBox* box = nullptr;
};

/// The plain preview of a parsed file.
class Z3DFileContent : public FileTableView {
    FXDECLARE(Z3DFileContent)
protected:
    Z3DFileContent() = default;

public:
    Z3DFileContent(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint width = 0, FX::FXint height = 0);

    /// Shows the rows (not owned): each column as wide as its widest field
    /// plus the cell margin.
    void SetData(const TextRows* rows);
    /// Columns of the width of "0" times their longest field (over the first
    /// 201 rows) plus 2, for monospaced numbers.
    void SetDataMonospaced(const TextRows* rows, bool headerBand);
    void SetHeaderBand(bool on);
};

/// The preview with a list box above each column for the user's choice of
/// quantity.
class Z3DPickColumns : public FileTableView {
    FXDECLARE(Z3DPickColumns)
protected:
    Z3DPickColumns() = default;

public:
    /// `picked` (not owned) becomes -1 once per quantity.
    Z3DPickColumns(const TextQuantities& quantities, ZTools::List<int>* picked, FX::FXComposite* parent,
                   FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                   FX::FXint height = 0);

    /// New list boxes and table for the rows (not owned); the flag switches
    /// the table's header band.
    void SetData(const TextRows* rows, bool headerBand = false);
    /// For each quantity q = 1 .. n-1: the first column assigned to it, or -1.
    void GetPicked(ZTools::List<int>& out) const;
    bool IsComplete() const;

    TextQuantities quantities;
    FilePickHeader* header = nullptr;

protected:
    int HeaderHeight() override;
    int HeaderWidth() override;
};
