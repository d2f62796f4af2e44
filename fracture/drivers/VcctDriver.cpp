/*
 * Computes energy release rates G and stress intensity factors K along a crack front by virtual
 * crack closure: nodal forces of the innermost wedges times the openings just behind the front,
 * per area. ComputeFrontVcct checks the front and hands a callback to the layer driver; the
 * callback gives one layer to ComputeVcctLayer, which finds the wedge materials, sets up a
 * VcctLayer and loops over the result sets. Per set, CrackClosure gathers forces through
 * HalfForces, divides the work by the area and calls KFromG. SetUp must come first, and the
 * reference temperature and face loads must be in place before CrackClosure reads them.
 */
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SurfElemClass.h"
#include "fracture/drivers/EnergyReleaseDrivers.h"
#include "fracture/drivers/LayerDriverSteps.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/drivers/VcctLayer.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/RoutineHelpers.h"
#include "records/LoadStepMap.h"
#include "transforms/ModelMaterials.h"

#include <cmath>
#include <cstdio>

namespace ZTools {

namespace {

// The rows of axes are the new directions, so each result component is a projection: with axes[0]
// = (0, 1, 0), v = (3, 5, 7) gets x = 5. No origin is subtracted, so positions need any shift
// beforehand.
Trivex TurnInto(const Trivex (&axes)[3], const Trivex& v)
{
    return Trivex(axes[0].Dot(v), axes[1].Dot(v), axes[2].Dot(v));
}

// Multiplies by a 6x6 matrix stored row by row, entry (i, j) at 6i + j; the sum relies on a
// ColTensor starting at zero.
ColTensor TurnTensor(const Matrix6x6& bond, const ColTensor& tensor)
{
    ColTensor turned;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            turned[i] += bond[6 * i + j] * tensor[j];
    return turned;
}

// Works by component, so the sign of one mode's work never affects another's.
Trivex AbsoluteWork(const Trivex& v)
{
    return Trivex(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

/// The wedge routine's option bits of a layer's own word.
int WedgeOptions(int options)
{
    // The layer and the wedge routine number their bits separately, so each is translated by name.
    // Interface has no counterpart here; it reaches the wedges as a material per half instead.
    int bits = 0;
    if (options & VcctLayer::Thermal)
        bits |= SifOptions::Thermal;
    if (options & VcctLayer::InitialStress)
        bits |= SifOptions::InitialStress;
    if (options & VcctLayer::InitialStrain)
        bits |= SifOptions::InitialStrain;
    return bits;
}

/// Writes the note of a modal load step, whose closure values are amplitudes
/// of one mode shape only.
void ModalNote(const FemModel& model, const ResultsId& set)
{
    // A set whose step is out of range or has no attributes gets no note, and this test also
    // guards the dereference below.
    if (set.step < 0 || set.step >= model.loadSteps.Count() || !model.loadSteps[set.step].attrs)
        return;
    const FemModel::AttrTable& attrs = *model.loadSteps[set.step].attrs;
    if (!attrs.Has("modal_step"))
        return;
    if (set.subStep == 2 || attrs.Has("modal_second_step") || attrs.Has("modal_first_step"))
        std::fputs("Modal load step VCCT SIF might not reflect true amplitude \n", stdout);
}

/// One crack-closure point of a layer over every result set of the map.
void ComputeVcctLayer(const LayerPlanes& planes, int nc, int rings, FemModel& model, const FemResults& results,
                      ModelMaterials& materials, const SifCompParams& params, LoadStepMap& map,
                      const Dict<int, ColTensor>& initialStresses, const Dict<int, ColTensor>& initialStrains,
                      List<FrontPoint>& points)
{
    // The material of every ring-1 wedge; a front node on no element (the
    // template's first layer can name none) falls back to the front's.
    const int frontSection = FirstElementSection(model, planes.ids[1][0]);
    // One entry per wedge, in order around the front, so wedgeMaterials[i] belongs to the wedge
    // between node lines i and i + 1.
    List<int> wedgeMaterials;
    bool interface = false;
    for (int i = 0; i < nc; ++i) {
        List<int> corners;
        // The first six wedge nodes are enough to identify the element.
        for (int k = 0; k < 6; ++k)
            corners.Append(planes.ids[WedgeNodePlane(k)][WedgeNodeIndex(i, k, nc)]);
        wedgeMaterials.Append(RoutineDetail::SectionOfElement(model, ElementSharingNodes(model, corners), frontSection));
        // Index -1 is the entry just appended. One wedge that differs from wedge 0 makes the whole
        // layer an interface: materials 1, 1, 2, 2 set the flag at the third wedge and it stays
        // set.
        interface = interface || wedgeMaterials[-1] != wedgeMaterials[0];
    }
    int options = 0;
    if (params.thermalTerms)
        options |= VcctLayer::Thermal;
    if (params.initStress.present)
        options |= VcctLayer::InitialStress;
    if (params.initStrain.present)
        options |= VcctLayer::InitialStrain;
    if (interface)
        options |= VcctLayer::Interface;

    VcctLayer layer(model, results, nc, rings, materials);
    // The layer keeps a pointer to the plane positions, so planes must outlive it. This call also
    // sets the reference temperature to 0, which is why the real one is stored later, inside the
    // loop.
    layer.SetUp(planes);
    points.AppendDefault();
    FrontPoint& point = points[-1];
    LayerNodalValues values;
    // The lists grow in step with planes.ids, so one plane and index pair addresses the same node
    // in all of them. Initial stresses and strains are filled once and shared by all result sets;
    // displacements and temperatures are handed to ReadLayerSet for each set.
    for (int p = 0; p < 3; ++p) {
        const int count = planes.ids[p].Count();
        for (int i = 0; i < count; ++i) {
            values.displacements[p].Append(Trivex());
            values.temperatures[p].Append(0.0);
            const int id = planes.ids[p][i];
            const ColTensor* stress = initialStresses.Find(id);
            const ColTensor* strain = initialStrains.Find(id);
            values.initialStresses[p].Append(stress ? *stress : ColTensor());
            values.initialStrains[p].Append(strain ? *strain : ColTensor());
        }
    }
    for (const UPair<int>& at : map.ResultSets()) {
        const ResultsId set{at.first, at.second};
        // A set that cannot be read still gets its own append, and the loop goes on with the next
        // one.
        if (!ReadLayerSet(planes, model, results, set, params.thermalTerms, values.displacements,
                          values.temperatures)) {
            AppendNoValueSet(point);
            continue;
        }
        if (params.thermalTerms)
            layer.SetReferenceTemperature(params.refTemperature);
        SetPointFrame(point, layer);
        // Starts from fresh loads for each set, so nothing carries over from the set before.
        layer.faceLoads = CrackFaceLoadSets();
        layer.faceLoads.pressure = params.pressureTerms;
        layer.faceLoads.pressureSet = set;
        layer.faceLoads.contact = params.crackFaceContact;
        layer.faceLoads.contactSet = set;
        Trivex G, K;
        layer.CrackClosure(values, options, wedgeMaterials, planes, true, G, K);
        ModalNote(model, set);
        AppendLayerSet(point, G, K, params.thermalTerms, values.temperatures[1][0]);
        point.NodeId = planes.ids[1][0];
    }
    SetLayerPointFlags(point);
}

} // namespace

// Passes symmetric as false because the closure needs both crack faces. The base class keeps a
// const model only, so the editable reference is stored here for CrackFaceLoadWork.
VcctLayer::VcctLayer(FemModel& model, const FemResults& results, int nc, int rings, ModelMaterials& materials)
    : TemplateLayerGeometry(model, results, false, nc, rings, materials), editableModel_(model)
{
}

void VcctLayer::BeforeLocal()
{
    const List<Trivex>& corner = Planes()[0];
    const double radial = (corner[1] - corner[0]).Length();
    const double outer = (corner[Around() + 2] - corner[0]).Length();
    quarterPoint_ = radial / outer < 0.3;
}

void VcctLayer::ClosureAxes(const Trivex (&points)[8], double xi, double eta, Trivex (&axes)[3])
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(FemModel::ElemSurfQuad8, solid, surface);
    Trivex derivatives[8];
    surface->ShapeDerivatives(Trivex(xi, eta, 0.0), derivatives);
    Trivex a, b;
    for (int k = 0; k < 8; ++k) {
        a += points[k] * derivatives[k].x;
        b += points[k] * derivatives[k].y;
    }
    // With a = (1, 0, 0) and b = (0, 0, -1) the normal is (0, 1, 0) and the third row (0, 0, 1).
    // The third axis thus runs against b, and the rows form a right-handed set.
    const Trivex normal = a.Cross(b);
    axes[0] = a.Normalized();
    axes[1] = normal.Normalized();
    axes[2] = a.Cross(normal).Normalized();
}

// Sums the closure forces of one half of the template. Positions, displacements and tensors are
// all turned into the same axes before the wedge routine sees them, so the slots come out in those
// axes and must be paired with openings in the same ones.
void VcctLayer::HalfForces(FlawIntegral& integral, const LayerNodalValues& values, int options,
                           const List<int>& wedgeMaterials, int begin, int end, bool lowerHalf, int halfMaterial,
                           const Trivex (&axes)[3], bool shiftOrigin, ClosureForces& slots) const
{
    const IntegrationRule& rule = *FindRule(WedgeShape, 28);
    const Matrix6x6 bond = BondStressMatrix(axes[0], axes[1], axes[2]);
    const Trivex shift = shiftOrigin ? Origin() : Trivex();
    const int ligament = lowerHalf ? end - 1 : begin;
    for (Trivex& slot : slots)
        slot = Trivex();
    const int bits = WedgeOptions(options);
    for (int i = begin; i < end; ++i) {
        Trivex x[15], u[15], forces[15];
        double temperatures[15];
        ColTensor stresses[15], strains[15];
        for (int k = 0; k < 15; ++k) {
            const int plane = WedgeNodePlane(k);
            const int index = WedgeNodeIndex(i, k, Around());
            x[k] = TurnInto(axes, Planes()[plane][index] - shift);
            u[k] = TurnInto(axes, values.displacements[plane][index]);
            temperatures[k] = values.temperatures[plane][index];
            // Without the option bit the tensors stay at zero.
            if (options & InitialStress)
                stresses[k] = TurnTensor(bond, values.initialStresses[plane][index]);
            if (options & InitialStrain)
                strains[k] = TurnTensor(bond, values.initialStrains[plane][index]);
        }
        // A half material of -1 means each wedge uses its own; an interface layer passes one
        // material for the whole half.
        const int material = halfMaterial >= 0 ? halfMaterial : wedgeMaterials[i];
        integral.WedgeNodalForces(material, x, u, temperatures, stresses, rule, bits, forces, strains);
        AddWedgeClosureForces(forces, i == ligament, lowerHalf, slots);
    }
}

void VcctLayer::CrackClosure(const LayerNodalValues& values, int options, const List<int>& wedgeMaterials,
                             const LayerPlanes& planes, bool wantK, Trivex& G, Trivex& K)
{
    if (options & Interface) {
        InterfaceCrackClosure(values, options, wedgeMaterials, planes, wantK, G, K);
        return;
    }
    const int C = Around();
    const List<Trivex>(&x)[3] = Planes();
    const List<Trivex>(&u)[3] = values.displacements;
    const Trivex& T0 = x[0][0];
    const Trivex& T1 = x[1][0];
    const Trivex& T2 = x[2][0];
    // Midpoints of the node pairs on the two crack faces behind the front.
    const Trivex outer0 = (x[0][C + 2] + x[0][3 * C + 2]) * 0.5;
    const Trivex outer2 = (x[2][C + 2] + x[2][3 * C + 2]) * 0.5;
    // Ring 1 of a corner plane has its radial row at 1 to C + 1 and its arc at C + 2 to 3C + 2.
    // With C = 8 the crack-face nodes are therefore 1 and 9 on the row, 10 and 26 on the arc. The
    // mid plane has only the row.
    const Trivex radial0 = (x[0][1] + x[0][C + 1]) * 0.5;
    const Trivex radial2 = (x[2][1] + x[2][C + 1]) * 0.5;
    const Trivex middle = (x[1][1] + x[1][C + 1]) * 0.5;
    // The crack-face quadrilateral behind the front, split along the diagonal from T2 to outer0 so
    // that it need not be flat.
    const double area = TriangleArea(T0, T2, outer0) + TriangleArea(T2, outer2, outer0);
    Trivex Q[3];
    // This point order makes the first direction run from behind the crack to the front and the
    // second from plane 2 to plane 0. ClosureAxes then yields x ahead, y normal to the crack and z
    // from plane 0 to plane 2.
    ClosureAxes({outer2, T2, T0, outer0, radial2, T1, radial0, middle}, 0.0, 0.0, Q);

    ClosureOpenings D = {TurnInto(Q, u[0][1] - u[0][C + 1]), TurnInto(Q, u[0][C + 2] - u[0][3 * C + 2]),
                         TurnInto(Q, u[1][1] - u[1][C + 1]), TurnInto(Q, u[2][C + 2] - u[2][3 * C + 2]),
                         TurnInto(Q, u[2][1] - u[2][C + 1])};
    FlawIntegral integral(Model(), Materials(), ReferenceTemperature());
    ClosureForces lower, upper;
    HalfForces(integral, values, options, wedgeMaterials, 0, C / 2, true, -1, Q, false, lower);
    HalfForces(integral, values, options, wedgeMaterials, C / 2, C, false, -1, Q, false, upper);
    // Both halves work over the full face-to-face opening, so each estimates the whole work and
    // the two are averaged. Works of 4 and -6 in one component give 5; a signed sum would let them
    // cancel.
    Trivex S = (AbsoluteWork(ClosureWork(lower, D, quarterPoint_)) + AbsoluteWork(ClosureWork(upper, D, quarterPoint_)))
               * 0.5;

    if (faceLoads.pressure || faceLoads.contact) {
        // The line-0 crack face: T2, T0, the outer corners of planes 0 and 2,
        // T1, the radial mid-sides of plane 0, the mid plane and plane 2.
        const int face[8][2] = {{2, 0}, {0, 0}, {0, C + 2}, {2, C + 2}, {1, 0}, {0, 1}, {1, 1}, {2, 1}};
        const Trivex zero;
        // Follows the node order of the table above: the three front nodes do not open, and the
        // other five take the D entry of their own plane and position.
        const Trivex openings[8] = {zero, zero, D[1], D[3], zero, D[0], D[2], D[4]};
        List<int> ids;
        Trivex positions[8];
        for (int k = 0; k < 8; ++k) {
            ids.Append(planes.ids[face[k][0]][face[k][1]]);
            positions[k] = TurnInto(Q, x[face[k][0]][face[k][1]]);
        }
        Trivex work;
        // The load work is subtracted with its sign, after the absolute values were taken; when
        // the call returns false, S stays as it is.
        if (CrackFaceLoadWork(ids, positions, openings, faceLoads, Axes(), editableModel_, Results(), integral, work))
            S -= work;
    }
    G = Trivex(S.y, S.x, S.z) / (2.0 * area);
    if (wantK)
        K = KFromG(integral, G, D[2], wedgeMaterials[0], options, T1, values.temperatures[1][0]);
}

void VcctLayer::InterfaceCrackClosure(const LayerNodalValues& values, int options, const List<int>& wedgeMaterials,
                                      const LayerPlanes& planes, bool wantK, Trivex& G, Trivex& K)
{
    // Must come first, since both HalfForces calls and KFromG read the two half materials it
    // stores.
    InterfaceMaterials(planes, wedgeMaterials);
    const int C = Around();
    const List<Trivex>(&x)[3] = Local();
    const List<Trivex>(&u)[3] = values.displacements;
    // Uses the line-0 face alone, not midpoints between the faces.
    const double area = TriangleArea(x[0][0], x[2][0], x[0][C + 2]) + TriangleArea(x[2][0], x[2][C + 2], x[0][C + 2]);
    // Openings of each face against the front node of its own plane.
    auto faceOpenings = [&](bool lowerFace, ClosureOpenings& d) {
        // Same slot order as in the homogeneous case, but each face is measured from its own
        // plane's front node, so the two sets of openings differ.
        const int radial = lowerFace ? 1 : C + 1;
        const int outer = lowerFace ? C + 2 : 3 * C + 2;
        d[0] = ToAxes(u[0][radial] - u[0][0]);
        d[1] = ToAxes(u[0][outer] - u[0][0]);
        d[2] = ToAxes(u[1][radial] - u[1][0]);
        d[3] = ToAxes(u[2][outer] - u[2][0]);
        d[4] = ToAxes(u[2][radial] - u[2][0]);
    };
    ClosureOpenings lowerOpenings, upperOpenings;
    faceOpenings(true, lowerOpenings);
    faceOpenings(false, upperOpenings);
    FlawIntegral integral(Model(), Materials(), ReferenceTemperature());
    ClosureForces lower, upper;
    HalfForces(integral, values, options, wedgeMaterials, 0, C / 2, true, lowerMaterial_, Axes(), true, lower);
    HalfForces(integral, values, options, wedgeMaterials, C / 2, C, false, upperMaterial_, Axes(), true, upper);
    // Not halved, unlike the homogeneous case: each half works only over its own face's movement,
    // so the two works are parts of one total.
    const Trivex S = AbsoluteWork(ClosureWork(lower, lowerOpenings, quarterPoint_))
                     + AbsoluteWork(ClosureWork(upper, upperOpenings, quarterPoint_));
    G = Trivex(S.y, S.x, S.z) / (2.0 * area);
    // With the Interface bit set, KFromG ignores the opening and the wedge material passed here
    // and uses the two stored half materials.
    if (wantK)
        K = KFromG(integral, G, lowerOpenings[2], wedgeMaterials[0], options, Planes()[1][0],
                   values.temperatures[1][0]);
}

void VcctLayer::InterfaceMaterials(const LayerPlanes& planes, const List<int>& wedgeMaterials)
{
    const int C = Around();
    auto brickMaterial = [&](int j, int fallback) {
        // Bricks exist only from ring 2 outwards, so a one-ring template keeps the wedge material.
        if (Rings() < 2)
            return fallback;
        List<int> ids;
        for (int k = 0; k < 20; ++k)
            ids.Append(planes.ids[BrickNodePlane(k)][BrickNodeIndex(j, k, C)]);
        return RoutineDetail::SectionOfElement(Model(), Model().ElementWithNodes(ids), fallback);
    };
    lowerMaterial_ = brickMaterial(0, wedgeMaterials[0]);
    upperMaterial_ = brickMaterial(C - 1, wedgeMaterials[C - 1]);
}

Trivex VcctLayer::KFromG(FlawIntegral& integral, const Trivex& G, const Trivex& opening, int materialId, int options,
                         const Trivex& tipPosition, double tipTemperature)
{
    // Needed by both branches, so it comes before the interface return.
    integral.SetFrontSegment(Planes()[0][0], Planes()[2][0], tipPosition);
    if (options & Interface)
        return integral.KFromEnergyReleaseBimaterial(G, lowerMaterial_, upperMaterial_, tipTemperature);
    integral.SetupOrientedMaterial(materialId, tipTemperature, Axes());
    // Kind() is read only after the material has been set up and oriented. An interface layer
    // returns earlier and leaves the stored kind unchanged.
    SetMaterialKind(integral.Kind());
    return integral.KFromEnergyRelease(G, integral.Kind() == IsotropicKind, materialId, tipTemperature, opening,
                                       1e-6, true);
}

int ComputeFrontVcct(FemModel& model, const FemResults& results, const TemplateNodesFront& front,
                     SifCompParams& params, CrackGrowthData& growth, int frontIndex,
                     const Dict<int, ColTensor>& initialStresses, const Dict<int, ColTensor>& initialStrains,
                     int loadStep, bool check)
{
    // One evaluator serves all layers, and each layer's SetUp turns it to its own axes, so layers
    // must be handled one after another.
    ModelMaterials materials(model);
    LoadStepMap& map = growth.EnsureLoadStepMap(-1);
    // Updates params in place before the callback, which holds it by reference, reads the
    // reference temperature.
    if (params.thermalTerms)
        CompleteReferenceTemperature(model, params);
    const int code = CheckFullTemplateFront(model, results, front, loadStep, check, map);
    if (code != SifStored)
        return code;
    // num_circ counts node lines, one more than the elements between them: 9 lines give nc = 8.
    const int nc = front.num_circ - 1;
    const int rings = front.num_rings;
    return RunLayerDriver(model, front, growth, frontIndex, 1, [&](const LayerPlanes& planes, List<FrontPoint>& points) {
        ComputeVcctLayer(planes, nc, rings, model, results, materials, params, map, initialStresses, initialStrains,
                         points);
    });
}

} // namespace ZTools
