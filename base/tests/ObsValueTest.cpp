#include "base/ObsValue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using ZTools::ObsValue;
using ZTools::String;

namespace {

/// Records every notification as "name:value:id" into a shared journal and
/// runs its action once, at the first notification after it was set.
struct Recorder : ZTools::IntObserver, ZTools::StringObserver {
    Recorder(const char* name, std::vector<std::string>& journal) : name(name), journal(journal) {}
    void OnChange(int value, int id) override
    {
        journal.push_back(name + ":" + std::to_string(value) + ":" + std::to_string(id));
        if (action)
            std::exchange(action, nullptr)();
    }
    void OnChange(const String& value, int id) override
    {
        journal.push_back(name + ":" + value.CStr() + ":" + std::to_string(id));
    }
    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> action;
};

} // namespace

TEST(ObsValue, NotifiesInRegistrationOrderWithIdsAlsoForAnUnchangedValue)
{
    std::vector<std::string> journal;
    Recorder a("a", journal), b("b", journal);
    ObsValue<int> value(3);
    value.AddObserver(&a, -1);
    value.AddObserver(&b, 7);
    value.AddObserver(&a, 2);   // a second registration is a separate entry
    value.Set(5);
    value.Set(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5:-1", "b:5:7", "a:5:2", "a:5:-1", "b:5:7", "a:5:2"}));

    journal.clear();
    value.RemoveObserver(&a);   // the first registration only
    value.RemoveObserver(&a);
    value.RemoveObserver(&a);   // not registered any more: nothing happens
    value.Set(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:6:7"}));

    ObsValue<String> text;
    text.AddObserver(&b, 1);
    text.Set("label");
    EXPECT_EQ(journal.back(), "b:label:1");
    EXPECT_STREQ(text.value.CStr(), "label");
}

TEST(ObsValue, ChangesDuringAPass)
{
    std::vector<std::string> journal;
    Recorder a("a", journal), b("b", journal), c("c", journal), late("late", journal);
    ObsValue<int> value;
    value.AddObserver(&a, 0);
    value.AddObserver(&b, 1);
    value.AddObserver(&c, 2);

    // A nested Set runs a full pass; the outer pass goes on with the newest value.
    a.action = [&] { value.Set(9); };
    value.Set(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1:0", "a:9:0", "b:9:1", "c:9:2", "b:9:1", "c:9:2"}));

    // An observer added during the pass is called in it; a removed one shifts
    // the later entries, so the next one is skipped in that pass.
    journal.clear();
    a.action = [&] {
        value.AddObserver(&late, 3);
        value.RemoveObserver(&a);
    };
    value.Set(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2:0", "c:2:2", "late:2:3"}));
}
