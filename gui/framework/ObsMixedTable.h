#pragma once
#include "base/List.h"
#include "base/String.h"

#include <memory>

class ObsMixedTable;
class MixedTableEntryBase;

// The observable mixed table lives outside ZTools: ZTools::ObsMixedTable is the
// rate models' view of a typed table (growth/rates), which this one can serve
// through an adapter without the two names meeting.

/// Told of every cell change of an ObsMixedTable, after the change.
class MixedTableObserver {
public:
    virtual ~MixedTableObserver() = default;
    /// entry: the cell's new entry, owned by the table.
    virtual void CellChanged(ObsMixedTable* /*table*/, int /*row*/, int /*column*/, MixedTableEntryBase* /*entry*/) {}
};

/// Every cell entry: a type code and a copy operation. Type 0 is the empty cell.
class MixedTableEntryBase {
public:
    explicit MixedTableEntryBase(int type = 0) : type(type) {}
    virtual ~MixedTableEntryBase() = default;
    /// A new copy of the same class, sharing nothing with this one.
    virtual MixedTableEntryBase* Clone() const { return new MixedTableEntryBase(type); }
    int type;
};

/// A fixed grid of typed cells (integers, booleans, numbers, texts, nested
/// tables, owned objects) with observers. Every cell always holds an entry;
/// the setters replace it and then tell the observers, first to last.
class ObsMixedTable {
public:
    enum Type { TYPE_EMPTY = 0, TYPE_INT = 1, TYPE_BOOL = 2, TYPE_FLOAT = 3, TYPE_STRING = 4, TYPE_TABLE = 13, TYPE_POINTER = 14 };

    using MixedTableEntry = MixedTableEntryBase;

    /// An object a cell may own, copied through Clone.
    class Cloneable {
    public:
        virtual ~Cloneable() = default;
        virtual Cloneable* Clone() const = 0;
    };

    class IntEntry : public MixedTableEntry {
    public:
        explicit IntEntry(int value) : MixedTableEntry(TYPE_INT), value(value) {}
        MixedTableEntry* Clone() const override { return new IntEntry(value); }
        int value;
    };
    class BoolEntry : public MixedTableEntry {
    public:
        explicit BoolEntry(bool value) : MixedTableEntry(TYPE_BOOL), value(value) {}
        MixedTableEntry* Clone() const override { return new BoolEntry(value); }
        bool value;
    };
    class FloatEntry : public MixedTableEntry {
    public:
        explicit FloatEntry(double value) : MixedTableEntry(TYPE_FLOAT), value(value) {}
        MixedTableEntry* Clone() const override { return new FloatEntry(value); }
        double value;
    };
    class StringEntry : public MixedTableEntry {
    public:
        explicit StringEntry(const ZTools::String& value) : MixedTableEntry(TYPE_STRING), value(value) {}
        MixedTableEntry* Clone() const override { return new StringEntry(value); }
        ZTools::String value;
    };
    /// Owns a nested table.
    class ObsMixedTableEntry : public MixedTableEntry {
    public:
        explicit ObsMixedTableEntry(ObsMixedTable* table) : MixedTableEntry(TYPE_TABLE), value(table) {}
        MixedTableEntry* Clone() const override { return new ObsMixedTableEntry(value->Clone()); }
        std::unique_ptr<ObsMixedTable> value;
    };
    /// Owns an object.
    class PointerEntry : public MixedTableEntry {
    public:
        explicit PointerEntry(Cloneable* object) : MixedTableEntry(TYPE_POINTER), value(object) {}
        MixedTableEntry* Clone() const override { return new PointerEntry(value ? value->Clone() : nullptr); }
        std::unique_ptr<Cloneable> value;
    };

    /// rows × columns empty cells, no observers.
    ObsMixedTable(int rows, int columns);
    ObsMixedTable(const ObsMixedTable&) = delete;
    ObsMixedTable& operator=(const ObsMixedTable&) = delete;
    /// Destroys the entries; nobody is told.
    virtual ~ObsMixedTable();
    /// The same size and a copy of every entry; no observers.
    virtual ObsMixedTable* Clone() const;

    /// A new grid of the given size: cells inside both sizes keep their
    /// entries, new cells are empty, the others are destroyed. Nobody is told.
    void Resize(int rows, int columns);

    void SetInt(int row, int column, int value);
    void SetBool(int row, int column, bool value);
    void SetFloat(int row, int column, double value);
    void SetString(int row, int column, const ZTools::String& value);
    /// Stores a copy of the table.
    void SetTable(int row, int column, const ObsMixedTable* table);
    /// Stores a copy of the object.
    void SetPointer(int row, int column, const Cloneable* object);
    /// Empties a cell that is not empty and tells the observers; an empty cell
    /// is left alone silently.
    void ClearCell(int row, int column);

    /// The value of an int (float) cell; the caller knows the column's type.
    int GetInt(int row, int column) const;
    double GetFloat(int row, int column) const;
    /// The entry, or null outside the grid.
    MixedTableEntry* GetEntry(int row, int column) const;
    /// True when no cell is null.
    bool HasAllEntries() const;
    int Rows() const { return rows; }
    int Columns() const { return columns; }

    void AddObserver(MixedTableObserver* observer) { observers.Append(observer); }
    /// Removes the first registration; nothing when there is none.
    void RemoveObserver(MixedTableObserver* observer);

    ZTools::List<MixedTableObserver*> observers;

private:
    void Store(int row, int column, MixedTableEntry* entry);

    int rows = 0;
    int columns = 0;
    std::unique_ptr<std::unique_ptr<MixedTableEntry>[]> entries;
};
