#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/HistorySummary.h"
#include "records/TemplateNodes.h"
#include "records/Units.h"

#include <gtest/gtest.h>

#include <type_traits>

// The records belong to the program's namespace, so that nothing of theirs
// collides with names of the layers above.
TEST(RecordsNamespace, RecordTypesLiveInZTools)
{
    EXPECT_TRUE(std::is_class_v<ZTools::CrackGrowthData>);
    EXPECT_TRUE(std::is_class_v<ZTools::GrowthParams>);
    EXPECT_TRUE(std::is_class_v<ZTools::HistorySummary>);
    EXPECT_TRUE(std::is_class_v<ZTools::TemplateNodes>);
    EXPECT_EQ(ZTools::NO_DBL_VALUE, DBL_MAX);
}
