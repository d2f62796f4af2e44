/*
 * Checks that an observable list tells its observers of a change before making it, and that a
 * removed observer hears no more. A recorder keeps each notice with the list's state at that
 * moment, and the tests compare this record with the calls made.
 */
#include "gui/framework/ObsList.h"

#include <gtest/gtest.h>

#include <vector>

using ZTools::ListObserver;
using ZTools::ObsList;

namespace {

struct Notice {
    int kind;
    int index;
    bool value;
    int countBefore;
    bool lastBefore;
};

struct Recorder : ListObserver<bool> {
    void OnListChange(ObsList<bool>* list, int kind, int index, const bool* value) override
    {
        // Index -1 means the last element, which an empty list does not have, so the count is
        // checked first.
        notices.push_back({kind, index, *value, list->Count(), list->Count() ? (*list)[-1] : false});
    }
    std::vector<Notice> notices;
};

} // namespace

TEST(ObsList, EveryKindIsToldBeforeTheChange)
{
    ObsList<bool> list;
    list.Append(false);
    list.Append(false);
    Recorder recorder;
    list.AddObserver(&recorder);

    list.Append(true);
    list.SetAt(-1, false);
    list.SetAt(0, true);
    list.BeginUpdate();
    list.EndUpdate();
    list.Clear();

    struct Expected {
        int kind, index;
        bool value;
        int countBefore;
    };
    // The index is told as it was passed: SetAt(-1) on three elements reports -1, not 2. The first
    // count is 2 because two elements went in before the observer.
    const Expected expected[] = {
        {2, -1, true, 2}, {1, -1, false, 3}, {1, 0, true, 3}, {5, -1, false, 3}, {6, -1, false, 3}, {0, -1, false, 3},
    };
    ASSERT_EQ(recorder.notices.size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(recorder.notices[k].kind, expected[k].kind);
        EXPECT_EQ(recorder.notices[k].index, expected[k].index);
        EXPECT_EQ(recorder.notices[k].value, expected[k].value);
        EXPECT_EQ(recorder.notices[k].countBefore, expected[k].countBefore);
    }
    // SetAt(-1, false) was told while the last element still held true.
    EXPECT_TRUE(recorder.notices[1].lastBefore);
    EXPECT_EQ(list.Count(), 0);
    // The recorder is declared after the list and so destroyed before it; it has to come off
    // first.
    list.RemoveObserver(&recorder);
}

TEST(ObsList, StoresAfterTellingAndForgetsRemovedObservers)
{
    ObsList<bool> list;
    Recorder first;
    Recorder second;
    list.AddObserver(&first);
    list.AddObserver(&second);
    list.Append(true);
    list.SetAt(-1, false);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list[0]);

    list.RemoveObserver(&first);
    list.RemoveObserver(&first); // not registered any more: nothing happens
    list.Append(true);
    EXPECT_EQ(first.notices.size(), 2u);
    EXPECT_EQ(second.notices.size(), 3u);
    list.RemoveObserver(&second);
}
