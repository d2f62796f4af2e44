/*
 * Checks how kind and code numbers map to type names, factory classes and size faults. The
 * factories turn a code and a shape list into a flaw whose dynamic class and type name are
 * compared with a shared table; the crack rows of that table also serve as good shapes that are
 * spoiled one size at a time. Flaws are written and read back to see which type information and
 * text survive, and codes with no template must give a null pointer.
 */
#include "base/tests/WarningCapture.h"
#include "flaws/EllipseCracks.h"
#include "flaws/EllipseNotch.h"
#include "flaws/Ellipsoid.h"
#include "flaws/FlawFactories.h"
#include "flaws/LongCracks.h"
#include "flaws/PlateNotches.h"
#include "flaws/ThroughCracks.h"
#include "flaws/UserBdryCrack.h"
#include "flaws/UserMeshFlaws.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>

namespace ZTools {
namespace {

TEST(FlawTypeName, EveryKindAndCode)
{
    // kind picks the family: 0 crack, 1 notch, 2 void. A code beyond the family's last named one
    // gives the bare family name, and a kind outside these three gives unknown_flaw.
    struct Case {
        int kind;
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "crack_generic"},
        {0, 1, "crack_through"},
        {0, 2, "crack_center_through"},
        {0, 3, "crack_ellipse"},
        {0, 4, "crack_elongated_surface"},
        {0, 5, "crack_ring"},
        {0, 6, "crack_elongated_interior"},
        {0, 7, "crack_curved_ellipse"},
        {0, 8, "crack_user_defined"},
        {0, 9, "crack_user_defined"},
        {0, 10, "crack_unknown"},
        {0, 11, "crack"},
        {0, -1, "crack"},
        {1, 0, "notch_ellipse"},
        {1, 1, "notch_through"},
        {1, 2, "notch_center_through"},
        {1, 3, "notch_elongated_surface"},
        {1, 4, "notch_curved_ellipse"},
        {1, 5, "notch_generic"},
        {1, 6, "notch_unknown"},
        {1, 7, "notch"},
        {2, 0, "void_ellipsoid"},
        {2, 1, "void_user_defined"},
        {2, 2, "void_generic"},
        {2, 3, "void_unknown"},
        {2, 4, "void"},
        {3, 0, "unknown_flaw"},
        {-1, 0, "unknown_flaw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlawGeometry flaw;
        flaw.flawKind = c.kind;
        // Just the code field that goes with the kind is set, so the name has to come from that
        // field: {1, 4} sets notchType = 4 and leaves the crack and void codes at 0.
        flaw.crackType = c.kind == 0 ? c.code : 0;
        flaw.notchType = c.kind == 1 ? c.code : 0;
        flaw.voidType = c.kind == 2 ? c.code : 0;
        EXPECT_STREQ(flaw.TypeName(), c.name);
    }
    EXPECT_STREQ(FlawGeometry().TypeName(), "unknown_flaw");
}

TEST(FlawTypeName, ReadAndMergedFlaws)
{
    TemplateParams notchParams;
    notchParams.TemplateType = TemplateParams::NotchTemplate;
    notchParams.NotchRadius = 0.05;
    // The order crack, notch, void must match the two name arrays below, since index k pairs them.
    const std::unique_ptr<FlawGeometry> flaws[] = {createCrackFlaw(3, {1.0, 0.5}, TemplateParams()),
                                                   createNotchFlaw(3, {4.0, 1.0, 0.4, 0.05}, notchParams),
                                                   createVoidFlaw(0, {1.0, 2.0, 3.0})};
    const char* const readNames[] = {"crack_unknown", "notch_unknown", "void_unknown"};
    const char* const mergedNames[] = {"crack_generic", "notch_generic", "void_generic"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(readNames[k]);
        ASSERT_TRUE(flaws[k]);
        std::stringstream text;
        flaws[k]->Write(text);
        // The written text does not bring the specific type back: the ellipse crack, code 3, reads
        // as crack_unknown.
        EXPECT_STREQ(FlawGeometry::ReadFile(text)->TypeName(), readNames[k]);
        // The copy has the plain base class, so Merge works on base data alone. Merging even with
        // an identical flaw turns the type into the generic one.
        FlawGeometry merged = *flaws[k];
        merged.Merge(*flaws[k]);
        EXPECT_STREQ(merged.TypeName(), mergedNames[k]);
    }
}

// One factory call and its expected result. The type is held by pointer because std::type_info
// cannot be copied; typeid objects live until the program ends.
struct FactoryCase {
    char family; // 'c' crack, 'n' notch, 'v' void
    int code;
    List<double> shape;
    const std::type_info* type;
    const char* name;
};

TemplateParams FactoryNotchTemplate()
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchRadius = 0.05;
    return params;
}

// A family other than 'c' or 'n' goes to the void factory, so a wrong letter in the table shows up
// as a wrong class or a null pointer.
std::unique_ptr<FlawGeometry> Make(const FactoryCase& c)
{
    switch (c.family) {
    case 'c': return createCrackFlaw(c.code, c.shape, TemplateParams());
    case 'n': return createNotchFlaw(c.code, c.shape, FactoryNotchTemplate());
    default: return createVoidFlaw(c.code, c.shape);
    }
}

// Two tests share these rows. The size fault test alters single entries of the crack rows, so each
// crack code it uses needs a row here whose sizes are all good.
const FactoryCase kBuildable[] = {
    {'c', 1, {1.0, 1.0, 1.0, 4.0}, &typeid(ThroughCrack), "crack_through"},
    {'c', 2, {1.0, 1.2, 0.8, 0.5, 0.7, 0.6, 2.0}, &typeid(CenterCrack), "crack_center_through"},
    {'c', 3, {1.0, 0.5}, &typeid(EllipseCrack), "crack_ellipse"},
    {'c', 4, {10.0, 2.0, 0.5}, &typeid(LongCrack), "crack_elongated_surface"},
    {'c', 5, {10.0, 10.0, 2.0, 2.0, 1.0, 1.0}, &typeid(RingCrack), "crack_ring"},
    {'c', 6, {4.0, 1.0}, &typeid(ELongCrack), "crack_elongated_interior"},
    {'c', 7, {1.0, 0.5, 10.0}, &typeid(CurvedEllipseCrack), "crack_curved_ellipse"},
    {'n', 0, {3.0, 1.5, 0.05, 0.0, 0.0}, &typeid(EllipseNotch), "notch_ellipse"},
    {'n', 1, {2.0, 2.0, 2.0, 1.0, 0.05}, &typeid(ThroughNotch), "notch_through"},
    {'n', 2, {1.0, 1.2, 0.8, 0.5, 0.7, 0.6, 2.0, 0.05}, &typeid(CenterNotch), "notch_center_through"},
    {'n', 3, {4.0, 1.0, 0.4, 0.05}, &typeid(LongNotch), "notch_elongated_surface"},
    {'n', 4, {1.0, 0.5, 4.0, 0.05}, &typeid(CurvedEllipseNotch), "notch_curved_ellipse"},
    {'v', 0, {1.0, 2.0, 3.0}, &typeid(Ellipsoid), "void_ellipsoid"},
};

TEST(FlawFactories, EachCodeBuildsItsClassAndWritesStably)
{
    for (const FactoryCase& c : kBuildable) {
        SCOPED_TRACE(c.name);
        const auto flaw = Make(c);
        ASSERT_TRUE(flaw);
        EXPECT_EQ(typeid(*flaw), *c.type);
        EXPECT_STREQ(flaw->TypeName(), c.name);
        EXPECT_GT(flaw->patches.Count(), 0);
        // Writing, reading and writing again must give the same text, so a value that is dropped
        // or rounded on reading shows up as a difference.
        std::stringstream first;
        flaw->Write(first);
        const auto read = FlawGeometry::ReadFile(first);
        std::stringstream second;
        read->Write(second);
        EXPECT_EQ(first.str(), second.str());
    }
}

TEST(FlawFactories, CrackSizeFaultNamesTheFirstSizeWithoutExtent)
{
    // Every crack that builds has good sizes; one size of it set to zero (or
    // below) is named, and but for the centre crack the template then builds
    // no surface at all.
    struct Case {
        int code;
        int index;
        double value;
        const char* fault;
    };
    const Case cases[] = {
        {1, 3, 0.0, "Through crack: the plate thickness d must be positive (it is 0)"},
        {2, 6, -2.0, "Centre through crack: the plate thickness g must be positive (it is -2)"},
        {3, 0, 0.0, "Elliptical crack: the semi-axis a must be positive (it is 0)"},
        {3, 1, -0.5, "Elliptical crack: the semi-axis b must be positive (it is -0.5)"},
        {4, 1, 0.0, "Long surface crack: the depth b must be positive (it is 0)"},
        {4, 2, 0.0, "Long surface crack: the corner radius r must be positive (it is 0)"},
        {5, 3, 0.0, "Ring crack: the inner semi-axis d must be positive (it is 0)"},
        {5, 2, 10.0, "Ring crack: the inner semi-axes c = 10 and d = 2 must be smaller than the outer a = 10 and b = 10"},
        {6, 1, 0.0, "Long interior crack: the end radius r must be positive (it is 0)"},
        {7, 2, 0.0, "Curved elliptical crack: the circle radius R must be positive (it is 0)"},
    };
    for (const FactoryCase& c : kBuildable) {
        if (c.family != 'c') continue;
        EXPECT_EQ(std::string(CrackSizeFault(c.code, c.shape).CStr()), "") << c.name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const FactoryCase* good = nullptr;
        for (const FactoryCase& f : kBuildable)
            if (f.family == 'c' && f.code == c.code) good = &f;
        ASSERT_TRUE(good);
        // Work on a copy, since the table is shared and const. Case {3, 1, -0.5} turns {1.0, 0.5}
        // into {1.0, -0.5}, and the message must name b.
        List<double> shape = good->shape;
        shape[c.index] = c.value;
        EXPECT_EQ(std::string(CrackSizeFault(c.code, shape).CStr()), c.fault);
        if (c.code == 2) continue;
        WarningCapture quiet;
        // The result is dereferenced at once: for a known code with bad sizes the factory must
        // return an empty flaw and not a null pointer.
        EXPECT_EQ(createCrackFlaw(c.code, shape, TemplateParams())->patches.Count(), 0);
    }
    // Missing parameters count as 0; codes without sizes have no fault.
    EXPECT_EQ(std::string(CrackSizeFault(3, List<double>()).CStr()), "Elliptical crack: the semi-axis a must be positive (it is 0)");
    for (const int code : {0, 8, 9, 10})
        EXPECT_EQ(std::string(CrackSizeFault(code, List<double>()).CStr()), "") << code;
}

TEST(FlawFactories, UserFlawsIgnoreParametersAndOtherCodesGiveNoFlaw)
{
    const auto boundary = createCrackFlaw(8, {1.0, 2.0, 3.0}, TemplateParams());
    ASSERT_TRUE(boundary);
    EXPECT_EQ(typeid(*boundary), typeid(UserBdryCrack));
    // The three parameters passed in must be dropped. static_cast makes no run-time check, so it
    // relies on the class deriving from ParametricFlaw.
    EXPECT_EQ(static_cast<ParametricFlaw&>(*boundary).shapeParams.Count(), 0);
    EXPECT_EQ(boundary->patches.Count(), 0);
    {
        WarningCapture quiet; // no mesh file to read
        const auto mesh = createCrackFlaw(9, {1.0}, TemplateParams());
        ASSERT_TRUE(mesh);
        EXPECT_EQ(typeid(*mesh), typeid(UserMeshCrack));
        EXPECT_EQ(static_cast<ParametricFlaw&>(*mesh).shapeParams.Count(), 0);
    }
    {
        WarningCapture quiet;
        const auto meshVoid = createVoidFlaw(1, {1.0, 2.0});
        ASSERT_TRUE(meshVoid);
        EXPECT_EQ(typeid(*meshVoid), typeid(UserMeshVoid));
        EXPECT_EQ(static_cast<ParametricFlaw&>(*meshVoid).shapeParams.Count(), 0);
    }
    // Codes 0 and 10 have type names, crack_generic and crack_unknown, but the factory builds
    // nothing for them and returns null; the same goes for notch code 5 and void code 2.
    for (int code : {0, 10, -1})
        EXPECT_FALSE(createCrackFlaw(code, {1.0, 1.0}, TemplateParams())) << code;
    for (int code : {5, -1})
        EXPECT_FALSE(createNotchFlaw(code, {1.0, 1.0}, TemplateParams())) << code;
    EXPECT_FALSE(createVoidFlaw(2, {1.0, 1.0, 1.0}));
}

} // namespace
} // namespace ZTools
