/*
 * Checks the factories that turn integer kinds into default rate models. Each table row holds the
 * expected dynamic type, or null where the factory must return no model, and typeid of the result
 * is compared with it. A created model must carry the units it was given, and the parameters read
 * from paired and time models must be zero. A separate test shows what those zeros do to the rate
 * of a Paris default.
 */
#include "growth/rates/FullRateModels.h"
#include "growth/rates/TimeRateModels.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace ZTools;

namespace {

Units BuilderUnits()
{
    Units units;
    units.Set(Units::LengthField, Units::LEN_MM);
    units.Set(Units::StressField, Units::STR_MPA);
    return units;
}

} // namespace

TEST(DefaultRateModels, CycleKinds)
{
    const Units units = BuilderUnits();
    // rateModel and ratioModel are read only for rows that expect a PairedModel, so the other rows
    // leave them null.
    struct Case { int rate; int ratio; const std::type_info* model; const std::type_info* rateModel;
                  const std::type_info* ratioModel; };
    // For a pair, the first number picks the rate part and the second the ratio correction. Ratio
    // 3 gives a table for rates 1 and 9 but nothing for 5, while rates 6 and 7 give their wrapper
    // even with ratios such as 5 or -1.
    const Case cases[] = {
        {1, 0, &typeid(PairedModel), &typeid(ParisModel), &typeid(SRModel)},
        {2, 1, &typeid(PairedModel), &typeid(BilinearParisModel), &typeid(WalkerEquation)},
        {3, 2, &typeid(PairedModel), &typeid(SigmoidalModel), &typeid(Closure)},
        {4, 0, &typeid(PairedModel), &typeid(SinhModel), &typeid(SRModel)},
        {8, 1, &typeid(PairedModel), &typeid(SxAccParisModel), &typeid(WalkerEquation)},
        {9, 2, &typeid(PairedModel), &typeid(TableModel), &typeid(Closure)},
        {1, 3, &typeid(RTableModel), nullptr, nullptr},
        {9, 3, &typeid(RTableModel), nullptr, nullptr},
        {6, 5, &typeid(Nasgro3Wrapper), nullptr, nullptr},
        {6, 0, &typeid(Nasgro3Wrapper), nullptr, nullptr},
        {7, -1, &typeid(Nasgro4Wrapper), nullptr, nullptr},
        {7, 3, &typeid(Nasgro4Wrapper), nullptr, nullptr},
        {5, 0, nullptr, nullptr, nullptr},
        {0, 0, nullptr, nullptr, nullptr},
        {10, 1, nullptr, nullptr, nullptr},
        {-1, 1, nullptr, nullptr, nullptr},
        {1, 4, nullptr, nullptr, nullptr},
        {1, -1, nullptr, nullptr, nullptr},
        {5, 3, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << ", " << c.ratio);
        const auto model = GrowthRateModel::CreateDefault(c.rate, c.ratio, units);
        // The checks below dereference the model, so rows without one must end here.
        if (c.model == nullptr) {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(typeid(*model), *c.model);
        EXPECT_EQ(model->UnitsWord().word, units.word);
        EXPECT_EQ(model->NumEntries(), 0);
        if (const auto* paired = dynamic_cast<const PairedModel*>(model.get())) {
            EXPECT_EQ(typeid(paired->RateModel()), *c.rateModel);
            EXPECT_EQ(typeid(paired->RatioModel()), *c.ratioModel);
            List<double> params;
            paired->GetParams(params);
            for (double value : params)
                EXPECT_EQ(value, 0.0);
        }
    }
}

// With a toughness of 0, even ΔK = 0 is critical: Kmax = 0 / (1 - 0) = 0 already reaches it, so
// the rate is 1e50 instead of 0.
TEST(DefaultRateModels, ParisDefaultIsUnstableUntilSet)
{
    const auto model = GrowthRateModel::CreateDefault(1, 0, BuilderUnits());
    EXPECT_EQ(model->Toughness(BuilderUnits(), nullptr), 0.0);
    EXPECT_EQ(model->Rate(0.0, 0.0, BuilderUnits(), nullptr), 1e50);
    EXPECT_EQ(model->Rate(5.0, 0.5, BuilderUnits(), nullptr), 1e50);
}

TEST(DefaultRateModels, TimeKinds)
{
    const Units units = BuilderUnits();
    struct Case { int kind; const std::type_info* model; };
    // The valid kinds have a gap: 3 gives no model although 2 and 4 do.
    const Case cases[] = {{1, &typeid(PowerLawTimeModel)}, {2, &typeid(TerachiTimeModel)},
                          {4, &typeid(TimeTableModel)}, {3, nullptr}, {0, nullptr}, {5, nullptr}, {-2, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto model = TimeRateModel::CreateDefault(c.kind, units);
        if (c.model == nullptr) {
            EXPECT_EQ(model, nullptr);
            continue;
        }
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(typeid(*model), *c.model);
        EXPECT_EQ(model->UnitsWord().word, units.word);
        List<double> params;
        model->GetParams(params);
        for (double value : params)
            EXPECT_EQ(value, 0.0);
    }
}
