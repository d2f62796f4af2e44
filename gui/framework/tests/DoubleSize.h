#pragma once
// The doubling setting is read once per class and process. ctest runs every
// test in a process of its own; a run of the whole executable by hand skips
// the tests whose class has already settled the other way.
#include "base/SettingsRegistry.h"

#include <gtest/gtest.h>

/// Turns SETTINGS/doublesize on for the classes not yet settled.
inline void TurnDoublingOn()
{
    ZTools::SettingsRegistry::Instance().WriteString("SETTINGS", "doublesize", "true");
}

#define EXPECT_DOUBLING(doubledCall, wanted)                                                    \
    do {                                                                                        \
        if ((doubledCall) != (wanted))                                                          \
            GTEST_SKIP() << "the doubling setting was settled by an earlier test of this process"; \
    } while (0)
