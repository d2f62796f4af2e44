#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/LmFit.h"
#include "base/Logger.h"
#include "base/String.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Runs the action, which must throw, and returns what a caller that knows only
// the standard exception sees; fails the test when nothing or something not
// derived from ExceptBase arrives.
std::string WhatOfThrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ExceptBase& error) {
        const std::exception& standard = error;
        return standard.what();
    } catch (...) {
        ADD_FAILURE() << "threw something that is not an ExceptBase";
        return std::string();
    }
    ADD_FAILURE() << "nothing was thrown";
    return std::string();
}

int ExceptLineOfListIndex = 0;
int ExceptLineOfDictGet = 0;

void IndexPastEnd()
{
    List<int> list{1, 2, 3};
    ExceptLineOfListIndex = __LINE__ + 1;
    (void)list[7];
}

void GetAbsentKey()
{
    Dict<String, int> dict;
    dict.Set("present", 1);
    ExceptLineOfDictGet = __LINE__ + 1;
    (void)dict.Get("absent");
}

} // namespace

TEST(ExceptBase, IsAStandardRuntimeErrorWithAMessage)
{
    EXPECT_EQ(WhatOfThrown([] { throw ExceptBase(101, "a.dat"); }), "a.dat");
    EXPECT_EQ(WhatOfThrown([] { throw ExceptBase(140); }), "error 140");
    try {
        throw ExceptBase(0, "x");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "x");
    }
}

// Each library error a caller may meet: caught as ExceptBase (and so as
// std::exception), with a message of its own.
TEST(ExceptBase, BaseErrorsShareTheRoot)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* inMessage;
    };
    const Case cases[] = {
        {"field of a short line",
         [] {
             std::istringstream text("ONE TWO\n");
             FileIterator in(text);
             in.Next();
             (void)in.Field(5);
         },
         "ONE TWO"},
        {"interpolation out of range",
         [] {
             InterpFunc table;
             table.SetRangeMode(1);
             table.AddPoint(1.0, 1.0);
             table.AddPoint(2.0, 2.0);
             (void)table.Value(5.0);
         },
         "outside"},
        {"log file in a missing directory",
         [] { Logger::Instance().AddFileHandler("/nonexistent-directory/sub/log.txt"); }, "file error"},
        {"argument", [] { throw ArgumentError("bad step 0"); }, "bad step 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(WhatOfThrown(c.action).find(c.inMessage), std::string::npos);
    }
}

/// The place a LookupError thrown by the action names.
std::string PlaceOfThrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LookupError& error) {
        return error.place.CStr();
    }
    return "(nothing thrown)";
}

TEST(LookupError, NamesTheIndexOrKeyAndKeepsTheCallSiteOutOfTheMessage)
{
    const std::string list = WhatOfThrown(IndexPastEnd);
    EXPECT_NE(list.find("index 7"), std::string::npos) << list;
    // The message reaches users: no source file in it.
    EXPECT_EQ(list.find(".cpp"), std::string::npos) << list;
    // From the source tree's top folder, not the absolute path of the tree it was built in.
    EXPECT_EQ(PlaceOfThrown(IndexPastEnd), "base/tests/ExceptBaseTest.cpp:" + std::to_string(ExceptLineOfListIndex));

    const std::string dict = WhatOfThrown(GetAbsentKey);
    EXPECT_NE(dict.find("\"absent\""), std::string::npos) << dict;
    EXPECT_EQ(dict.find(".cpp"), std::string::npos) << dict;
    EXPECT_EQ(PlaceOfThrown(GetAbsentKey), "base/tests/ExceptBaseTest.cpp:" + std::to_string(ExceptLineOfDictGet));

    Dict<Pair<int, int>, int> pairs;
    const std::string pair = WhatOfThrown([&pairs] { (void)pairs.Get(Pair<int, int>{3, -4}); });
    EXPECT_NE(pair.find("(3, -4)"), std::string::npos) << pair;
}

TEST(LmMinimize, AnExceptionOfTheResidualsReachesTheCaller)
{
    double params[1] = {1.0};
    int calls = 0;
    const auto throwing = [&calls](const double*, int, double*) -> bool {
        ++calls;
        throw ArgumentError("residuals failed");
    };
    EXPECT_THROW(LmMinimize(1, params, 2, throwing), ArgumentError);
    EXPECT_EQ(calls, 1);
}
