#include "femodel/ElemClass.h"
#include "femodel/SurfElemClass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ZTools;

namespace nodal_extrapolation_test {

namespace {

using Field = std::function<double(const Trivex&)>;

double Linear(const Trivex& p) { return 0.7 + 1.3 * p.x - 2.1 * p.y + 0.9 * p.z; }
double Bilinear(const Trivex& p) { return Linear(p) + 1.7 * p.x * p.y; }
double Quadratic(const Trivex& p)
{
    return Linear(p) + 0.8 * p.x * p.x - 0.5 * p.y * p.y + 0.3 * p.z * p.z + 1.1 * p.x * p.y - 0.6 * p.y * p.z
        + 0.4 * p.x * p.z;
}
double PlaneSerendipity(const Trivex& p)
{
    const double x = p.x, y = p.y;
    return Bilinear(p) + 0.8 * x * x - 0.5 * y * y + 0.6 * x * x * y - 1.2 * x * y * y;
}
double WedgeField(const Trivex& p) { return Linear(p) + 1.4 * p.x * p.z - 0.8 * p.y * p.z; }
double Trilinear(const Trivex& p) { return Bilinear(p) - 0.9 * p.y * p.z + 0.5 * p.x * p.z + 1.3 * p.x * p.y * p.z; }
double SpaceSerendipity(const Trivex& p)
{
    const double x = p.x, y = p.y, z = p.z;
    return Trilinear(p) + 0.8 * x * x - 0.5 * y * y + 0.3 * z * z + 0.6 * x * x * y - 0.4 * x * x * z
        + 0.7 * y * y * x - 0.2 * y * y * z + 0.9 * z * z * x - 1.1 * z * z * y + 0.5 * x * x * y * z
        - 0.3 * y * y * x * z + 0.8 * z * z * x * y;
}

// Points as the rules list them (to the eight or nine digits given for them).
std::vector<Trivex> FromArea(std::initializer_list<Trivex> area)
{
    std::vector<Trivex> points;
    for (const Trivex& l : area)
        points.push_back({l.y, l.z, 0});
    return points;
}

std::vector<Trivex> Square(const std::vector<double>& g)
{
    std::vector<Trivex> points;
    for (double eta : g)
        for (double xi : g)
            points.push_back({xi, eta, 0});
    return points;
}

std::vector<Trivex> Cube(const std::vector<double>& g, bool zetaFastest)
{
    std::vector<Trivex> points;
    for (double a : g)
        for (double b : g)
            for (double c : g)
                points.push_back(zetaFastest ? Trivex(a, b, c) : Trivex(c, b, a));
    return points;
}

std::vector<double> Unit(std::vector<double> g)
{
    for (double& value : g)
        value = (1 + value) / 2;
    return g;
}

std::vector<Trivex> Wedge(const std::vector<Trivex>& triangle, const std::vector<double>& gauss)
{
    std::vector<Trivex> points;
    for (double g : gauss)
        for (const Trivex& p : triangle)
            points.push_back({p.x, p.y, (1 + g) / 2});
    return points;
}

const std::vector<double> kG2 = {-0.57735027, 0.57735027};
const std::vector<double> kG3 = {-0.77459667, 0, 0.77459667};
const std::vector<double> kG4 = {-0.86113631, -0.33998104, 0.33998104, 0.86113631};
const double t = 1.0 / 3.0;

const std::vector<Trivex> kTri3Points = FromArea({{0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5}});
const std::vector<Trivex> kTri4Points = FromArea({{t, t, t}, {0.6, 0.2, 0.2}, {0.2, 0.6, 0.2}, {0.2, 0.2, 0.6}});
const double a7 = 0.0597158718, b7 = 0.470142064, c7 = 0.797426985, d7 = 0.101286507;
const std::vector<Trivex> kTri7Points = FromArea({{t, t, t}, {a7, b7, b7}, {b7, a7, b7}, {b7, b7, a7},
    {c7, d7, d7}, {d7, c7, d7}, {d7, d7, c7}});
const double e13 = 0.479308068, f13 = 0.260345966, g13 = 0.869739794, h13 = 0.0651301029;
const double P = 0.638444189, Q = 0.312865496, R = 0.0486903154;
const std::vector<Trivex> kTri13Points = FromArea({{t, t, t}, {e13, f13, f13}, {f13, e13, f13}, {f13, f13, e13},
    {g13, h13, h13}, {h13, g13, h13}, {h13, h13, g13}, {P, Q, R}, {Q, R, P}, {R, P, Q}, {Q, P, R}, {P, R, Q},
    {R, Q, P}});

const double ta = 0.58541020, tb = 0.13819660;
const std::vector<Trivex> kTet4Points = {{ta, tb, tb}, {tb, ta, tb}, {tb, tb, ta}, {tb, tb, tb}};
const double s6 = 1.0 / 6.0;
const std::vector<Trivex> kTet5Points = {{0.25, 0.25, 0.25}, {0.5, s6, s6}, {s6, 0.5, s6}, {s6, s6, 0.5},
    {s6, s6, s6}};
const double o = 1.0 / 14.0, el = 11.0 / 14.0, kc = 0.39940358, kd = 0.10059642;
const std::vector<Trivex> kTet11Points = {{0.25, 0.25, 0.25}, {o, o, o}, {el, o, o}, {o, el, o}, {o, o, el},
    {kc, kc, kd}, {kd, kc, kc}, {kd, kd, kc}, {kc, kd, kd}, {kc, kd, kc}, {kd, kc, kd}};
const double i11 = 1.0 / 11.0, j11 = 8.0 / 11.0, ke = 0.066550154, kf = 0.43344985;
const std::vector<Trivex> kTet15Points = {{0.25, 0.25, 0.25}, {t, t, t}, {0, t, t}, {t, 0, t}, {t, t, 0},
    {i11, i11, i11}, {j11, i11, i11}, {i11, j11, i11}, {i11, i11, j11},
    {ke, ke, kf}, {kf, ke, ke}, {kf, kf, ke}, {ke, kf, kf}, {ke, kf, ke}, {kf, ke, kf}};
const double p = 0.21460287, q = 0.35619139, r = 0.040673959, s = 0.87797812, u = 0.032986330;
const double tt = 0.32233789, v = 0.063661002, w = 0.26967233, x = 0.60300566;
const std::vector<Trivex> kTet24Points = {{p, p, p}, {q, p, p}, {p, q, p}, {p, p, q}, {r, r, r}, {s, r, r},
    {r, s, r}, {r, r, s}, {tt, tt, tt}, {u, tt, tt}, {tt, u, tt}, {tt, tt, u}, {v, v, w}, {x, v, v}, {w, x, v},
    {v, w, x}, {v, w, v}, {x, v, w}, {v, x, v}, {w, v, x}, {v, x, w}, {v, v, x}, {w, v, v}, {x, w, v}};

const double f12 = 0.063089014, e12 = 0.87382197, h12 = 0.24928675, g12 = 0.50142651;
const double q12 = 0.31035245, r12 = 0.053145050, p12 = 0.63650250;
const std::vector<Trivex> kWedge6Points = Wedge({{0, 0.5, 0}, {0.5, 0.5, 0}, {0.5, 0, 0}}, kG2);
const std::vector<Trivex> kWedge12Points = Wedge({{t, t, 0}, {0.2, 0.2, 0}, {0.2, 0.6, 0}, {0.6, 0.2, 0}}, kG3);
const std::vector<Trivex> kWedge28Points = Wedge({{t, t, 0}, {b7, b7, 0}, {b7, a7, 0}, {a7, b7, 0},
    {d7, d7, 0}, {d7, c7, 0}, {c7, d7, 0}}, kG4);
const std::vector<Trivex> kWedge48Points = Wedge({{f12, f12, 0}, {e12, f12, 0}, {f12, e12, 0}, {h12, h12, 0},
    {g12, h12, 0}, {h12, g12, 0}, {r12, q12, 0}, {q12, r12, 0}, {p12, r12, 0}, {r12, p12, 0}, {q12, p12, 0},
    {p12, q12, 0}}, kG4);

struct Target {
    const char* name;
    std::function<void(const List<double>&, List<double>&)> scalars;
    std::vector<Trivex> nodes;
};

template <class Class>
Target Make(const char* name, std::vector<Trivex> nodes)
{
    static const Class element;
    return {name, [](const List<double>& in, List<double>& out) { element.ExtrapolateScalars(in, out); },
        std::move(nodes)};
}

const double hf = 0.5;
const Target kLine = Make<SECLine3>("SECLine3", {{-1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
const Target kSurfTri3 = Make<SECTriangle3>("SECTriangle3", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
const Target kSurfTri6 = Make<SECTriangle6>("SECTriangle6",
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {hf, 0, 0}, {hf, hf, 0}, {0, hf, 0}});
const Target kSurfQuad4 = Make<SECQuadrilateral4>("SECQuadrilateral4", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
const Target kSurfQuad8 = Make<SECQuadrilateral8>("SECQuadrilateral8",
    {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
const Target kPlanarTri6 = Make<ECTriangle6>("ECTriangle6", kSurfTri6.nodes);
const Target kPlanarQuad8 = Make<ECQuadrilateral8>("ECQuadrilateral8", kSurfQuad8.nodes);
const Target kTet4 = Make<ECTetrahedral4>("ECTetrahedral4", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}});
const Target kTet10 = Make<ECTetrahedral10>("ECTetrahedral10", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0},
    {hf, hf, 0}, {0, hf, hf}, {hf, 0, hf}, {0, 0, hf}, {0, hf, 0}, {hf, 0, 0}});
const Target kWedge6 = Make<ECWedge6>("ECWedge6", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}});
const Target kBrick8 = Make<ECBrick8>("ECBrick8",
    {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}});
const Target kBrick20 = Make<ECBrick20>("ECBrick20", {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1},
    {1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}, {-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 0, -1},
    {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}, {0, -1, -1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 1}});

List<double> Sample(const Field& field, const std::vector<Trivex>& points)
{
    List<double> values;
    for (const Trivex& point : points)
        values.Append(field(point));
    return values;
}

std::vector<Trivex> Line(const std::vector<double>& g)
{
    std::vector<Trivex> points;
    for (double value : g)
        points.push_back({value, 0, 0});
    return points;
}

double LineQuadratic(const Trivex& point) { return 0.7 + 1.3 * point.x - 0.9 * point.x * point.x; }

} // namespace

// Each rule reproduces at the nodes every field of its basis sampled at its points.
TEST(NodalExtrapolation, RulesReproduceTheFieldsOfTheirBasis)
{
    struct Case { const Target* target; std::vector<Trivex> points; Field field; const char* fieldName; };
    const Case cases[] = {
        {&kLine, Line(kG2), Linear, "linear"},
        {&kLine, Line(kG3), LineQuadratic, "quadratic"},
        {&kSurfTri3, kTri3Points, Linear, "linear"},
        {&kSurfTri3, kTri4Points, Linear, "linear"},
        {&kSurfTri3, kTri7Points, Linear, "linear"},
        {&kSurfTri3, kTri13Points, Linear, "linear"},
        {&kSurfTri6, kTri3Points, Linear, "linear"},
        {&kSurfTri6, kTri4Points, Linear, "linear"},
        {&kSurfTri6, kTri7Points, Quadratic, "quadratic"},
        {&kSurfTri6, kTri13Points, Quadratic, "quadratic"},
        {&kPlanarTri6, kTri13Points, Quadratic, "quadratic"},
        {&kSurfQuad4, Square(kG2), Bilinear, "bilinear"},
        {&kSurfQuad4, Square(kG3), Bilinear, "bilinear"},
        {&kSurfQuad8, Square(kG2), Bilinear, "bilinear"},
        {&kSurfQuad8, Square(kG3), PlaneSerendipity, "serendipity"},
        {&kPlanarQuad8, Square(kG3), PlaneSerendipity, "serendipity"},
        {&kTet4, kTet4Points, Linear, "linear"},
        {&kTet4, kTet5Points, Linear, "linear"},
        {&kTet4, kTet11Points, Linear, "linear"},
        {&kTet4, kTet15Points, Linear, "linear"},
        {&kTet4, kTet24Points, Linear, "linear"},
        {&kTet10, kTet4Points, Linear, "linear"},
        {&kTet10, kTet5Points, Linear, "linear"},
        {&kTet10, kTet11Points, Quadratic, "quadratic"},
        {&kTet10, kTet15Points, Quadratic, "quadratic"},
        {&kTet10, kTet24Points, Quadratic, "quadratic"},
        {&kWedge6, kWedge6Points, WedgeField, "wedge"},
        {&kWedge6, kWedge12Points, WedgeField, "wedge"},
        {&kWedge6, kWedge28Points, WedgeField, "wedge"},
        {&kWedge6, kWedge48Points, WedgeField, "wedge"},
        {&kBrick8, Cube(Unit(kG2), false), Trilinear, "trilinear"},
        {&kBrick8, Cube(Unit(kG3), false), SpaceSerendipity, "serendipity"},
        {&kBrick8, Cube(Unit(kG4), true), SpaceSerendipity, "serendipity"},
        {&kBrick20, Cube(kG2, false), Trilinear, "trilinear"},
        {&kBrick20, Cube(kG3, false), SpaceSerendipity, "serendipity"},
        {&kBrick20, Cube(kG4, true), SpaceSerendipity, "serendipity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target->name << ", " << c.points.size() << " points, " << c.fieldName);
        List<double> atNodes;
        c.target->scalars(Sample(c.field, c.points), atNodes);
        ASSERT_EQ(atNodes.Count(), static_cast<int>(c.target->nodes.size()));
        for (int i = 0; i < atNodes.Count(); ++i)
            EXPECT_NEAR(atNodes[i], c.field(c.target->nodes[i]), 2e-6) << "node " << i;
        // Equal values everywhere come back unchanged.
        c.target->scalars(Sample([](const Trivex&) { return 3.5; }, c.points), atNodes);
        for (int i = 0; i < atNodes.Count(); ++i)
            EXPECT_NEAR(atNodes[i], 3.5, 1e-12) << "node " << i;
    }
}

// Rows of the coefficient tables as the system has always had them (six digits).
TEST(NodalExtrapolation, TellingRowsOfTheTables)
{
    struct Case { const Target* target; int points; int node; std::vector<std::pair<int, double>> row; };
    const Case cases[] = {
        {&kLine, 2, 0, {{0, 1.36603}, {1, -0.36603}}},
        {&kLine, 2, 2, {{0, 0.5}, {1, 0.5}}},
        {&kLine, 3, 0, {{0, 1.478831}, {1, -0.66667}, {2, 0.187836}}},
        {&kSurfTri3, 3, 0, {{0, 1}, {1, -1}, {2, 1}}},
        {&kSurfTri6, 3, 4, {{0, 0}, {1, 1}, {2, 0}}},
        {&kSurfTri3, 4, 0, {{0, 0.25}, {1, 1.91667}, {2, -0.583333}, {3, -0.583333}}},
        {&kSurfTri6, 4, 3, {{0, 0.25}, {1, 0.666667}, {2, 0.666667}, {3, -0.583333}}},
        {&kSurfTri3, 7, 0, {{0, 0.142857}, {1, -0.27612}, {2, 0.352346}, {4, 0.853501}, {6, -0.212465}}},
        {&kSurfTri6, 7, 0, {{0, -0.692308}, {1, 0.256377}, {2, -0.412676}, {4, 1.97439}, {5, 0.143445}}},
        {&kSurfTri6, 13, 0, {{0, -0.235616}, {1, -0.131947}, {2, -0.207545}, {4, 1.2511}, {5, 0.0999845},
            {7, 0.230915}, {8, -0.264635}, {9, 0.199511}, {12, 0.199511}}},
        {&kSurfQuad4, 4, 0, {{0, 1.86603}, {1, -0.5}, {2, -0.5}, {3, 0.133975}}},
        {&kSurfQuad8, 4, 4, {{0, 0.683013}, {1, 0.683013}, {2, -0.183013}, {3, -0.183013}}},
        {&kSurfQuad4, 9, 0, {{0, 0.958109}, {1, 0.326277}, {2, -0.305556}, {4, 0.111111}, {5, -0.104055},
            {8, 0.0974463}}},
        {&kSurfQuad8, 9, 0, {{0, 1.93694}, {1, -0.485887}, {2, 0.0277778}, {4, -0.555556}, {5, 0.374776},
            {8, -0.214718}}},
        {&kTet4, 4, 0, {{0, 1.92705}, {1, -0.309017}, {2, -0.309017}, {3, -0.309017}}},
        {&kTet4, 4, 3, {{0, -0.309017}, {3, 1.92705}}},
        {&kTet4, 5, 0, {{0, 0.2}, {1, 2.45}, {2, -0.55}, {3, -0.55}, {4, -0.55}}},
        {&kTet10, 4, 4, {{0, 0.809017}, {1, 0.809017}, {2, -0.309017}, {3, -0.309017}}},
        {&kTet10, 11, 0, {{0, -0.339458}, {1, 0.0472152}, {2, 2.00722}, {5, -0.469565}, {6, 0.199763},
            {10, 0.199763}}},
        {&kWedge6, 6, 0, {{0, 1.36603}, {1, -1.36603}, {2, 1.36603}, {3, -0.366025}, {4, 0.366025}}},
        {&kBrick8, 8, 0, {{0, 2.54904}, {1, -0.683013}, {3, 0.183013}, {7, -0.0490381}}},
        {&kBrick20, 8, 0, {{0, 2.54904}, {1, -0.683013}, {3, 0.183013}, {7, -0.0490381}}},
        {&kBrick20, 8, 8, {{0, 0.933013}, {1, -0.25}, {3, 0.0669873}, {4, 0.933013}}},
        {&kBrick8, 27, 0, {{0, 2.37499}, {1, -0.312463}, {3, -0.312463}, {9, -0.312463}, {13, -0.296296},
            {26, 0.11575}}},
        {&kBrick20, 27, 0, {{0, 2.37499}, {1, -0.312463}, {13, -0.296296}, {26, 0.11575}}},
        {&kBrick8, 64, 0, {{0, 1.20085}, {1, 0.303307}, {63, 0.0711181}}},
        {&kBrick20, 64, 0, {{0, 1.20085}, {1, 0.303307}, {63, 0.0711181}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target->name << ", " << c.points << " points, node " << c.node);
        for (const auto& [point, coefficient] : c.row) {
            List<double> unit;
            for (int j = 0; j < c.points; ++j)
                unit.Append(j == point ? 1.0 : 0.0);
            List<double> atNodes;
            c.target->scalars(unit, atNodes);
            EXPECT_NEAR(atNodes[c.node], coefficient, 1e-5) << "point " << point;
        }
    }
}

TEST(NodalExtrapolation, OneValueIsCopiedAndCountsWithoutRuleGiveZeros)
{
    struct Case { const Target* target; int points; };
    const Case withoutRule[] = {{&kLine, 4}, {&kSurfTri3, 2}, {&kSurfTri6, 9}, {&kSurfQuad4, 7}, {&kSurfQuad8, 3},
        {&kTet4, 7}, {&kTet10, 0}, {&kWedge6, 3}, {&kBrick8, 20}, {&kBrick20, 9}};
    for (const auto& c : withoutRule) {
        SCOPED_TRACE(testing::Message() << c.target->name << ", " << c.points << " points");
        const int nodes = static_cast<int>(c.target->nodes.size());
        List<double> atPoints, atNodes = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
        for (int j = 0; j < c.points; ++j)
            atPoints.Append(5.0 + j);
        c.target->scalars(atPoints, atNodes);
        ASSERT_EQ(atNodes.Count(), nodes);
        for (int i = 0; i < nodes; ++i)
            EXPECT_EQ(atNodes[i], 0.0);
        c.target->scalars(List<double>{-2.5}, atNodes);
        ASSERT_EQ(atNodes.Count(), nodes);
        for (int i = 0; i < nodes; ++i)
            EXPECT_EQ(atNodes[i], -2.5);
    }
}

TEST(NodalExtrapolation, PyramidsAndFifteenNodeWedgeLeaveTheOutputAlone)
{
    const ECPyramid5 pyramid5;
    const ECPyramid13 pyramid13;
    const ECWedge15 wedge15;
    for (const ElemClass* element : std::initializer_list<const ElemClass*>{&pyramid5, &pyramid13, &wedge15}) {
        List<double> scalars = {1, 2, 3};
        element->ExtrapolateScalars(List<double>{7}, scalars);
        EXPECT_EQ(scalars.Count(), 3);
        EXPECT_EQ(scalars[2], 3.0);
        List<Trivex> vectors;
        element->ExtrapolateVectors(List<Trivex>{{1, 2, 3}, {4, 5, 6}}, vectors);
        EXPECT_EQ(vectors.Count(), 0);
        List<ColTensor> tensors = {ColTensor(1, 2, 3, 4, 5, 6)};
        element->ExtrapolateColTensors(List<ColTensor>(), tensors);
        EXPECT_EQ(tensors.Count(), 1);
        List<FullTensor> full;
        element->ExtrapolateFullTensors(List<FullTensor>{FullTensor()}, full);
        EXPECT_EQ(full.Count(), 0);
    }
}

// Vectors and tensors give, component by component, what the scalar operation gives.
TEST(NodalExtrapolation, ValueTypesWorkComponentwise)
{
    const ECBrick20 brick;
    const SECTriangle6 triangle;
    struct Case { const char* name; std::function<void(const List<double>&, List<double>&)> scalars;
        std::function<void(const List<Trivex>&, List<Trivex>&)> vectors;
        std::function<void(const List<ColTensor>&, List<ColTensor>&)> tensors;
        std::function<void(const List<FullTensor>&, List<FullTensor>&)> full; int points; };
    const Case cases[] = {
        {"ECBrick20", [&](auto& in, auto& out) { brick.ExtrapolateScalars(in, out); },
            [&](auto& in, auto& out) { brick.ExtrapolateVectors(in, out); },
            [&](auto& in, auto& out) { brick.ExtrapolateColTensors(in, out); },
            [&](auto& in, auto& out) { brick.ExtrapolateFullTensors(in, out); }, 27},
        {"SECTriangle6", [&](auto& in, auto& out) { triangle.ExtrapolateScalars(in, out); },
            [&](auto& in, auto& out) { triangle.ExtrapolateVectors(in, out); },
            [&](auto& in, auto& out) { triangle.ExtrapolateColTensors(in, out); },
            [&](auto& in, auto& out) { triangle.ExtrapolateFullTensors(in, out); }, 7},
    };
    const auto value = [](int point, int component) { return std::sin(1.0 + point * 0.7 + component * 1.3); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        List<Trivex> vectors;
        List<ColTensor> tensors;
        List<FullTensor> full;
        for (int j = 0; j < c.points; ++j) {
            vectors.Append(Trivex(value(j, 0), value(j, 1), value(j, 2)));
            ColTensor tensor;
            FullTensor matrix;
            for (int k = 0; k < 9; ++k) {
                matrix[k] = value(j, k);
                if (k < 6)
                    tensor[k] = value(j, k);
            }
            tensors.Append(tensor);
            full.Append(matrix);
        }
        List<Trivex> vectorsAtNodes;
        List<ColTensor> tensorsAtNodes;
        List<FullTensor> fullAtNodes;
        c.vectors(vectors, vectorsAtNodes);
        c.tensors(tensors, tensorsAtNodes);
        c.full(full, fullAtNodes);
        for (int k = 0; k < 9; ++k) {
            List<double> component, atNodes;
            for (int j = 0; j < c.points; ++j)
                component.Append(value(j, k));
            c.scalars(component, atNodes);
            ASSERT_EQ(fullAtNodes.Count(), atNodes.Count());
            for (int i = 0; i < atNodes.Count(); ++i) {
                EXPECT_EQ(fullAtNodes[i][k], atNodes[i]);
                if (k < 6) {
                    EXPECT_EQ(tensorsAtNodes[i][k], atNodes[i]);
                }
                if (k < 3) {
                    EXPECT_EQ(vectorsAtNodes[i][k], atNodes[i]);
                }
            }
        }
    }
}

} // namespace nodal_extrapolation_test
