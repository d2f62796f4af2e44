/*
 * Checks the temperature page's defaults, which traction kinds enable its same-file button, and
 * what OnNext stores as the file name.
 */
#include "gui/dialogs/model/TractTempPanel.h"

#include "gui/dialogs/tests/model/TractionPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::String;

namespace {
using TractionPages = TractionTesting::PageFixture;
} // namespace

TEST_F(TractionPages, TemperaturePageOffersTheResultsFileOnlyForMeshTractions)
{
    auto* page = Make<TempPanel>(4);
    EXPECT_EQ(wizard->GetInt(String("temp_source")), 1);
    EXPECT_TRUE(wizard->GetBool(String("therm_expan")));
    EXPECT_EQ(wizard->GetInt(String("loadstep_temp")), -1);
    for (int kind = 1; kind <= 6; ++kind) {
        SCOPED_TRACE(kind);
        // The record's "tract_type" points at this fixture variable, so a plain assignment changes
        // what OnEnter reads.
        tractType = kind;
        page->OnEnter();
        EXPECT_EQ(page->sameFileButton->isEnabled(), kind == 6);
    }

    // The file belongs to the mesh-file source only.
    page->source.Set(4);
    page->file.Set(String("temps.inp"));
    page->OnNext();
    EXPECT_STREQ(wizard->GetString(String("file_temp")).CStr(), "temps.inp");
    // The file field still holds "temps.inp"; the changed source alone makes OnNext store an empty
    // name.
    page->source.Set(2);
    page->OnNext();
    EXPECT_TRUE(wizard->GetString(String("file_temp")).IsEmpty());
}
