/*
 * Checks three observable models by registering recorders, changing the model and comparing what
 * the recorders were told with what the model holds. The moment of the call is the main rule under
 * test: the float table and the mixed table store first and then tell, while the check list tells
 * first and then stores. The recorders therefore look into the model during the callback, since
 * afterwards the two orders could not be told apart. Other tests fix which changes stay silent and
 * which contents are copied.
 */
#include "gui/framework/ObsCheckList.h"
#include "gui/framework/ObsFloatTable.h"
#include "gui/framework/ObsMixedTable.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ZTools;

namespace {

struct FloatRecorder : FloatTableObserver {
    struct Call {
        int row, col;
        double value;
        int rowLength;   // the row's length when told: the data changes first
    };
    void CellChanged(ObsFloatTable* table, int row, int col, double value) override
    {
        // The row is read back inside the call, so rowLength shows whether the table had already
        // grown.
        calls.push_back({row, col, value, table->rows[row].Count()});
    }
    std::vector<Call> calls;
};

} // namespace

TEST(ObsFloatTable, SetValueFillsToTheColumnAndTellsAfterStoring)
{
    ObsFloatTable table;
    FloatRecorder recorder;
    table.AddObserver(&recorder);
    table.AppendRow();
    EXPECT_TRUE(recorder.calls.empty()) << "AppendRow tells nobody";
    table.SetValue(0, 0, 7.0);
    // The row holds one cell here, so storing at column 4 has to grow it to five. The gap at
    // columns 1 to 3 takes the new value 2.5 and not 0, while the 7.0 in column 0 stays.
    table.SetValue(0, 4, 2.5);
    ASSERT_EQ(table.rows[0].Count(), 5);
    const double expected[] = {7.0, 2.5, 2.5, 2.5, 2.5};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(table.GetValue(0, k), expected[k]) << k;
    // Two SetValue calls give two notices: the filled cells 1 to 3 are not told one by one.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[1].row, 0);
    EXPECT_EQ(recorder.calls[1].col, 4);
    EXPECT_EQ(recorder.calls[1].value, 2.5);
    EXPECT_EQ(recorder.calls[1].rowLength, 5);

    // Overwriting never shrinks; the same value twice is told twice.
    table.SetValue(0, 1, 1.0);
    table.SetValue(0, 1, 1.0);
    EXPECT_EQ(table.rows[0].Count(), 5);
    EXPECT_EQ(recorder.calls.size(), 4u);
    table.RemoveObserver(&recorder);
}

TEST(ObsFloatTable, TwiceRegisteredObserverIsToldTwiceUntilRemovedOnce)
{
    ObsFloatTable table;
    table.AppendRow();
    FloatRecorder recorder;
    FloatRecorder absent;
    table.AddObserver(&recorder);
    table.AddObserver(&recorder);
    table.SetValue(0, 0, 1.0);
    EXPECT_EQ(recorder.calls.size(), 2u);
    // Removing an observer that was never added changes nothing. The next call takes off just one
    // of the two registrations, so the following SetValue adds one notice, 2 + 1 = 3.
    table.RemoveObserver(&absent);
    table.RemoveObserver(&recorder);
    table.SetValue(0, 0, 2.0);
    EXPECT_EQ(recorder.calls.size(), 3u);
    table.RemoveObserver(&recorder);
}

namespace {

struct MixedRecorder : MixedTableObserver {
    void CellChanged(ObsMixedTable* table, int row, int column, MixedTableEntryBase* entry) override
    {
        types.push_back(entry->type);
        // This has to be compared during the call, because a later change may put another entry in
        // the cell.
        sameAsStored.push_back(table->GetEntry(row, column) == entry);
    }
    std::vector<int> types;
    std::vector<bool> sameAsStored;
};

// A minimal object for SetPointer. Its value can be changed from outside, which lets a test alter
// the original after it was stored and see whether the table holds a copy.
struct Payload : ObsMixedTable::Cloneable {
    explicit Payload(int v) : value(v) {}
    // Returns a new heap object that the caller has to own.
    Cloneable* Clone() const override { return new Payload(value); }
    int value;
};

} // namespace

TEST(ObsMixedTable, NewCellsAreEmptyAndOutsideIsNull)
{
    ObsMixedTable table(3, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table.GetEntry(r, c)->type, 0) << r << "," << c;
    // The valid rows are 0 to 2 and the valid columns 0 to 3, so each of these two lookups is one
    // step past the end.
    EXPECT_EQ(table.GetEntry(3, 0), nullptr);
    EXPECT_EQ(table.GetEntry(0, 4), nullptr);
    // Empty cells count here: the check asks whether entries exist, not whether they hold a value.
    EXPECT_TRUE(table.HasAllEntries());
}

TEST(ObsMixedTable, SettersStoreThenTellAndClearOfEmptyIsSilent)
{
    ObsMixedTable table(3, 4);
    MixedRecorder recorder;
    table.AddObserver(&recorder);
    table.ClearCell(0, 0);
    EXPECT_TRUE(recorder.types.empty());
    table.SetFloat(1, 2, 0.5);
    table.SetInt(0, 3, 12);
    table.SetBool(2, 0, true);
    table.SetString(2, 1, String("text"));
    table.ClearCell(0, 3);
    // These are the type numbers in the order of the calls: float 3, int 1, bool 2, string 4, and
    // 0 for the cell that was cleared.
    EXPECT_EQ(recorder.types, (std::vector<int>{3, 1, 2, 4, 0}));
    for (bool same : recorder.sameAsStored)
        EXPECT_TRUE(same);
    EXPECT_EQ(table.GetFloat(1, 2), 0.5);
    EXPECT_EQ(static_cast<ObsMixedTable::StringEntry*>(table.GetEntry(2, 1))->value, "text");
    table.RemoveObserver(&recorder);
}

TEST(ObsMixedTable, ResizeKeepsInsideCellsSilently)
{
    ObsMixedTable table(3, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            table.SetInt(r, c, 10 * r + c);
    // The recorder joins after the cells are filled, so whatever it logs can only come from
    // Resize.
    MixedRecorder recorder;
    table.AddObserver(&recorder);
    // One row goes and one column comes: row 2 is lost, column 4 starts empty, and the other cells
    // keep the distinct values 10 * r + c, which would reveal a cell that moved.
    table.Resize(2, 5);
    EXPECT_TRUE(recorder.types.empty());
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(table.GetInt(r, c), 10 * r + c);
        EXPECT_EQ(table.GetEntry(r, 4)->type, 0);
    }
    EXPECT_EQ(table.GetEntry(2, 0), nullptr);
    table.RemoveObserver(&recorder);
}

TEST(ObsMixedTable, NestedTablesAndObjectsAreCopiesAndCloneDropsObservers)
{
    ObsMixedTable inner(1, 1);
    inner.SetFloat(0, 0, 1.0);
    ObsMixedTable table(1, 2);
    table.SetTable(0, 0, &inner);
    Payload payload(5);
    table.SetPointer(0, 1, &payload);
    // Both originals change after they were stored. The table must still show 1.0 for the inner
    // table and 5 for the payload.
    inner.SetFloat(0, 0, 2.0);
    payload.value = 6;
    auto* stored = static_cast<ObsMixedTable::ObsMixedTableEntry*>(table.GetEntry(0, 0));
    EXPECT_EQ(stored->value->GetFloat(0, 0), 1.0);
    EXPECT_NE(stored->value.get(), &inner);

    MixedRecorder recorder;
    // An observer is registered just for the cloning, so that an empty observer list in the copy
    // proves something.
    table.AddObserver(&recorder);
    std::unique_ptr<ObsMixedTable> copy(table.Clone());
    table.RemoveObserver(&recorder);
    EXPECT_EQ(copy->observers.Count(), 0);
    // The type numbers are asserted before the static_casts below, which would be undefined on
    // another kind of entry.
    ASSERT_EQ(copy->GetEntry(0, 0)->type, 13);
    ASSERT_EQ(copy->GetEntry(0, 1)->type, 14);
    auto* copiedTable = static_cast<ObsMixedTable::ObsMixedTableEntry*>(copy->GetEntry(0, 0));
    EXPECT_NE(copiedTable->value.get(), stored->value.get());
    EXPECT_EQ(copiedTable->value->GetFloat(0, 0), 1.0);
    auto* copiedObject = static_cast<ObsMixedTable::PointerEntry*>(copy->GetEntry(0, 1));
    EXPECT_EQ(static_cast<Payload*>(copiedObject->value.get())->value, 5);
}

namespace {

struct CheckRecorder : CheckListObserver<double> {
    struct Call {
        int kind, index;
        double value;
        bool checked, storedChecked;
    };
    // The value pointer is read for each kind of notice, so it must not be null even where index
    // is -1 and no row is meant. In that case storedChecked is simply false.
    void OnCheckListChange(ObsCheckList<double>* list, int kind, int index, const double* value, bool checked) override
    {
        calls.push_back({kind, index, *value, checked, index >= 0 ? bool(list->checks[index]) : false});
        rowsSeen.push_back(list->Count());
        if (order)
            order->push_back(this);
    }
    std::vector<Call> calls;
    /// The list's row count during each call.
    std::vector<int> rowsSeen;
    /// Shared by several recorders: who was told, in order.
    std::vector<const CheckRecorder*>* order = nullptr;
};

} // namespace

TEST(ObsCheckList, TellsBeforeStoringAndOnlyOnRealChanges)
{
    ObsCheckList<double> list;
    list.Append(1.0, false);
    list.Append(2.0, true);
    CheckRecorder recorder;
    list.AddObserver(&recorder);
    list.SetCheck(1, true);   // unchanged: silent
    list.Uncheck(0);          // not checked: silent
    EXPECT_TRUE(recorder.calls.empty());
    list.BeginUpdate();
    list.SetCheck(0, true);
    list.SetValue(1, 4.5);
    list.Uncheck(1);
    list.EndUpdate();
    // Three changes between the begin notice (4) and the end notice (5) make five calls: the
    // bracket does not merge or delay the single notices.
    ASSERT_EQ(recorder.calls.size(), 5u);
    EXPECT_EQ(recorder.calls[0].kind, 4);
    EXPECT_EQ(recorder.calls[0].index, -1);
    EXPECT_EQ(recorder.calls[1].kind, 1);
    EXPECT_TRUE(recorder.calls[1].checked);
    EXPECT_FALSE(recorder.calls[1].storedChecked) << "told before the change";
    EXPECT_EQ(recorder.calls[2].value, 4.5);
    EXPECT_TRUE(recorder.calls[2].checked);
    // Uncheck passes the row's stored value along, which is 4.5 since the SetValue before it.
    EXPECT_EQ(recorder.calls[3].value, 4.5);
    EXPECT_FALSE(recorder.calls[3].checked);
    EXPECT_EQ(recorder.calls[4].kind, 5);
    EXPECT_EQ(list.values[1], 4.5);
    EXPECT_FALSE(list.checks[1]);
    list.RemoveObserver(&recorder);
}

TEST(ObsCheckList, AppendAndClearTellBeforeTheRowsChange)
{
    ObsCheckList<double> list;
    std::vector<const CheckRecorder*> order;
    CheckRecorder first;
    CheckRecorder second;
    first.order = &order;
    second.order = &order;
    list.Clear();   // no observer: silent
    list.AddObserver(&first);
    list.AddObserver(&second);

    list.Clear();   // an empty list still tells
    list.Append(0.5, false);
    list.Append(2.0, false);
    list.Append(1.0, true);
    ASSERT_EQ(first.calls.size(), 4u);
    EXPECT_EQ(first.calls[0].kind, 0);
    EXPECT_EQ(first.calls[0].index, -1);
    EXPECT_EQ(first.calls[0].value, 0.0);
    EXPECT_EQ(first.calls[3].kind, 2);
    EXPECT_EQ(first.calls[3].index, -1);
    EXPECT_EQ(first.calls[3].value, 1.0);
    EXPECT_TRUE(first.calls[3].checked);
    // The clear and the first append both see 0 rows, and the next two appends see 1 and 2.
    // Telling after the change would have given 0, 1, 2, 3.
    EXPECT_EQ(first.rowsSeen, (std::vector<int>{0, 0, 1, 2})) << "told before the row is added";
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.values[2], 1.0);
    EXPECT_TRUE(list.checks[2]);

    list.Clear();
    EXPECT_EQ(first.rowsSeen.back(), 3) << "told before the rows go";
    EXPECT_EQ(first.calls.back().kind, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.checks.Count(), 0);
    ASSERT_EQ(list.observers.Count(), 2);   // the observers stay
    list.Append(3.0, false);
    EXPECT_EQ(first.calls.size(), 6u);

    // Six notices to two recorders make twelve entries. Even places belong to the first observer
    // and odd ones to the second, so each notice reaches both, in the order they were added,
    // before the next one starts.
    ASSERT_EQ(order.size(), 12u);
    for (std::size_t k = 0; k < order.size(); ++k)
        EXPECT_EQ(order[k], k % 2 == 0 ? &first : &second) << k;
    EXPECT_EQ(second.calls.size(), first.calls.size());
}
