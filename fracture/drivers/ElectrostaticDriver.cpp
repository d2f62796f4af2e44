/*
 * Integrates the electrostatic energy release rate of each layer around a crack front, element by
 * element, from nodal voltages. ComputeFrontErr optionally checks the voltages, then hands
 * RunLayerDriver a step that runs once per layer. That step builds the layer geometry, gathers the
 * voltages of one result set at a time and has the layer integral add up its wedges and bricks by
 * numerical quadrature. The material table and the load step map are made once and shared by
 * reference across the layers.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/TemplateLayerGeometry.h"
#include "fracture/integrals/ElementIntegration.h"
#include "records/LoadStepMap.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

namespace ZTools {

namespace {

/// The permittivity of the integral: the stored rate is per unit permittivity.
constexpr double kUnitPermittivity = 1.0;

/// ∫ ε (∂φ/∂x)(∇q · ∇φ) dV of one element over its rule, in the layer's axes.
double ElementErrIntegral(int n, double permittivity, const Trivex* positions, const double* voltages,
                          const double* weights)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    // A count of 15 selects the wedge and anything else the brick. Shape functions, rule and
    // caller's arrays must agree on n, which may not exceed the 20 entries of the local derivative
    // arrays.
    FemModel::ElemClassOf(n == 15 ? FemModel::ElemWedge15 : FemModel::ElemBrick20, solid, surface);
    const IntegrationRule& rule = *FindRule(n == 15 ? WedgeShape : BrickShape, n == 15 ? 28 : 27);
    double sum = 0.0;
    for (int p = 0; p < rule.count; ++p) {
        Trivex dN[20], dNdx[20];
        solid->ShapeDerivatives(rule.points[p], dN);
        FieldMatrix J, inverse;
        double determinant = 0.0;
        VolumeJacobian(dN, positions, n, J, determinant, inverse);
        GlobalDerivatives(dN, inverse, n, dNdx);
        // Both gradients come from the same derivatives in the layer's axes, so g.x is the voltage
        // slope along the layer's x axis and h is the gradient of the weight q.
        const Trivex g = ScalarGradient(voltages, dNdx, n);
        const Trivex h = ScalarGradient(weights, dNdx, n);
        // The absolute value keeps the volume positive when the node order gives a negative
        // determinant; the inverse Jacobian stays right for either sign.
        sum += std::fabs(determinant) * rule.weights[p] * permittivity * g.x * h.Dot(g);
    }
    return sum;
}

/// The electrostatic energy release rate of one result set over the ring-1
/// wedges and ring-2 bricks of the layer; a half template counts every
/// element twice, for the half it mirrors.
double LayerErrIntegral(const TemplateLayerGeometry& layer, const List<double> (&voltages)[3])
{
    const int nc = layer.Around();
    const List<Trivex>(&x)[3] = layer.Local();
    const double area = layer.ExtensionArea();
    const double factor = layer.Symmetric() ? 2.0 : 1.0;
    double sum = 0.0;
    for (int i = 0; i < nc; ++i) {
        Trivex positions[15];
        double phi[15];
        for (int k = 0; k < 15; ++k) {
            // Plane and index are looked up together because positions and voltages share one
            // layout: three node planes, each with its own numbering.
            const int plane = WedgeNodePlane(k);
            const int index = WedgeNodeIndex(i, k, nc);
            positions[k] = x[plane][index];
            phi[k] = voltages[plane][index];
        }
        // One weight array serves every wedge because it is indexed by the element's own node
        // number, as the positions and voltages are.
        sum += factor * ElementErrIntegral(15, kUnitPermittivity, positions, phi, kLayerWedgePlateau);
    }
    for (int j = 0; j < nc; ++j) {
        Trivex positions[20];
        double phi[20];
        for (int k = 0; k < 20; ++k) {
            const int plane = BrickNodePlane(k);
            const int index = BrickNodeIndex(j, k, nc);
            positions[k] = x[plane][index];
            phi[k] = voltages[plane][index];
        }
        sum += factor * ElementErrIntegral(20, kUnitPermittivity, positions, phi, kLayerBrickRamp);
    }
    // The symmetry factor is applied to the sum only; the area is used as the geometry gives it.
    return sum / area;
}

/// One electrostatic point of a layer over every result set of the map.
void ComputeLayerErr(bool symmetric, int rings, int nc, const LayerPlanes& planes, const FemModel& model,
                     const FemResults& results, ModelMaterials& materials, LoadStepMap& map, List<FrontPoint>& points)
{
    TemplateLayerGeometry layer(model, results, symmetric, nc, rings, materials);
    // The geometry must be set up before its origin, axes or positions are read. It is done once,
    // outside the result set loop, where only the voltages change.
    layer.SetUp(planes);
    // The first node of the middle plane supplies the material and later the point's node id, so
    // that plane may not be empty.
    const int materialId = FirstElementSection(model, planes.ids[1][0]);
    points.AppendDefault();
    FrontPoint& point = points[-1];
    // The buffers are sized once to match the planes and overwritten for each result set.
    List<double> voltages[3];
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < planes.ids[p].Count(); ++i)
            voltages[p].Append(0.0);
    for (const UPair<int>& at : map.ResultSets()) {
        const ResultsId set{at.first, at.second};
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < planes.ids[p].Count(); ++i)
                voltages[p][i] = results.ScalarValue(planes.ids[p][i], 0, FemResults::Voltage, set);
        // Values are appended in the order of the map's result sets, so the index in Js is the
        // index of the set.
        point.Js.Append(LayerErrIntegral(layer, voltages));
    }
    point.NodeId = planes.ids[1][0];
    point.Coord = layer.Origin();
    for (int i = 0; i < 3; ++i)
        point.Axes[i] = layer.Axes()[i];
    // The material id has to fit in 16 bits.
    point.SectId[0] = static_cast<std::int16_t>(materialId);
    point.SectId[1] = -1;
    // The flags name just the five fields filled here; a field added to the point needs its flag
    // as well.
    point.presence = FrontPoint::HAS_JS | FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NODE_ID
                     | FrontPoint::HAS_SECT_ID;
}

} // namespace

int ComputeFrontErr(const FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                    CrackGrowthData& growth, int frontIndex, int loadStep, bool check)
{
    ModelMaterials materials(model);
    LoadStepMap& map = growth.EnsureLoadStepMap(-1);
    if (check) {
        // loadStep is used by this check alone, while the integral covers every result set of the
        // map.
        const int code = CheckFrontVoltages(model, results, front, loadStep, map);
        if (code != SifStored)
            return code;
    }
    // This is the number of elements around the front in each ring: num_circ = 9 gives 8 wedges
    // and 8 bricks. The driver is asked for at least two rings because the bricks lie in the
    // second.
    const int nc = front.num_circ - 1;
    const int rings = front.num_rings;
    // A half template takes the half-template axes and doubles its elements.
    return RunLayerDriver(model, front, growth, frontIndex, 2, [&](const LayerPlanes& planes, List<FrontPoint>& points) {
        ComputeLayerErr(front.symmetric, rings, nc, planes, model, results, materials, map, points);
    });
}

} // namespace ZTools
