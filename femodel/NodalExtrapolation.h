#pragma once
#include "base/FixedVector.h"
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// The element shapes whose classes turn values at integration points into
/// nodal values; the planar and surface classes of one shape share theirs.
enum class ExtrapolationShape {
    Line3,
    Triangle3,
    Triangle6,
    Quadrilateral4,
    Quadrilateral8,
    Tetrahedral4,
    Tetrahedral10,
    Wedge6,
    Brick8,
    Brick20,
};

/// One rule of a shape: the matrix C with a row per node and a column per
/// integration point; node i receives Σⱼ C[i][j]·valueⱼ.
class ExtrapolationTable {
public:
    ExtrapolationTable() = default;
    /// A table of zeros.
    ExtrapolationTable(int nodeCount, int pointCount);

    int NodeCount() const { return nodeCount; }
    int PointCount() const { return pointCount; }
    /// Coefficient of an integration point's value in a node's value.
    double At(int node, int point) const { return coefficients[node * pointCount + point]; }
    double& At(int node, int point) { return coefficients[node * pointCount + point]; }

private:
    int nodeCount = 0;
    int pointCount = 0;
    List<double> coefficients;
};

/// The rules of one shape, chosen by the number of integration points.
struct ExtrapolationRules {
    int nodeCount = 0;
    List<ExtrapolationTable> tables;

    /// The table for that many points, or null when the shape has no such rule.
    const ExtrapolationTable* Find(int pointCount) const;
};

/// The rules of a shape; the tables are fitted once, on first use, and stay for the whole run.
const ExtrapolationRules& ExtrapolationRulesOf(ExtrapolationShape shape);

namespace ExtrapolationDetail {
inline void AddScaled(double& sum, double value, double coefficient) { sum += coefficient * value; }
inline void AddScaled(Trivex& sum, const Trivex& value, double coefficient) { sum += value * coefficient; }
template <int N>
void AddScaled(FixedVector<N>& sum, const FixedVector<N>& value, double coefficient)
{
    for (int i = 0; i < N; ++i)
        sum.v[i] += coefficient * value.v[i];
}
} // namespace ExtrapolationDetail

/// Clears atNodes and gives it one value per node of the shape: a single value
/// at the points is copied to every node; a count with a rule gives the fitted
/// values; any other count leaves zeros. Works componentwise on every value type.
template <class T>
void ExtrapolateToNodes(ExtrapolationShape shape, const List<T>& atPoints, List<T>& atNodes)
{
    const ExtrapolationRules& rules = ExtrapolationRulesOf(shape);
    atNodes.Clear();
    for (int node = 0; node < rules.nodeCount; ++node)
        atNodes.Append(T());
    const int pointCount = atPoints.Count();
    if (pointCount == 1) {
        for (int node = 0; node < rules.nodeCount; ++node)
            atNodes[node] = atPoints[0];
        return;
    }
    const ExtrapolationTable* table = rules.Find(pointCount);
    if (table == nullptr)
        return;
    for (int node = 0; node < rules.nodeCount; ++node) {
        for (int point = 0; point < pointCount; ++point)
            ExtrapolationDetail::AddScaled(atNodes[node], atPoints[point], table->At(node, point));
    }
}

} // namespace ZTools

/// Defines the four value-transfer operations of an element class by the rules of a shape.
#define ZTOOLS_DEFINE_EXTRAPOLATION(Class, shape)                                                             \
    void Class::ExtrapolateFullTensors(const List<FullTensor>& atPoints, List<FullTensor>& atNodes) const     \
    {                                                                                                        \
        ExtrapolateToNodes(shape, atPoints, atNodes);                                                        \
    }                                                                                                        \
    void Class::ExtrapolateColTensors(const List<ColTensor>& atPoints, List<ColTensor>& atNodes) const       \
    {                                                                                                        \
        ExtrapolateToNodes(shape, atPoints, atNodes);                                                        \
    }                                                                                                        \
    void Class::ExtrapolateVectors(const List<Trivex>& atPoints, List<Trivex>& atNodes) const                \
    {                                                                                                        \
        ExtrapolateToNodes(shape, atPoints, atNodes);                                                        \
    }                                                                                                        \
    void Class::ExtrapolateScalars(const List<double>& atPoints, List<double>& atNodes) const                \
    {                                                                                                        \
        ExtrapolateToNodes(shape, atPoints, atNodes);                                                        \
    }

/// Defines the four value-transfer operations of a class without rules: the
/// output list is left exactly as the caller passed it.
#define ZTOOLS_DEFINE_NO_EXTRAPOLATION(Class)                                              \
    void Class::ExtrapolateFullTensors(const List<FullTensor>&, List<FullTensor>&) const {} \
    void Class::ExtrapolateColTensors(const List<ColTensor>&, List<ColTensor>&) const {}    \
    void Class::ExtrapolateVectors(const List<Trivex>&, List<Trivex>&) const {}             \
    void Class::ExtrapolateScalars(const List<double>&, List<double>&) const {}
