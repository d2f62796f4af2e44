/*
 * Turns the displacement jump between the crack faces, taken at the outer edge of the first
 * element ring, into stress-intensity factors or reports it directly. Both public routines walk
 * the layers along the front, append one record per layer and add one triple per load entry to it.
 * MeasureOpening reads the jump in the layer's axes for both; CorrelatedK then scales it by the
 * material. Result triples are ordered by mode I, II, III, so the y component comes first, then x,
 * then z.
 */
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/FrontLoads.h"
#include "fracture/integrals/RoutineHelpers.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/iterators/TemplateIterators.h"
#include "transforms/ModelMaterials.h"

#include <cmath>

namespace ZTools {

namespace {

/// The stored constants of the isotropic correlation: 2π and π/2 as the
/// method has always used them.
constexpr double kCorrelationTwoPi = 6.283185308;
// Both constants are rounded to ten digits, about 1.3e-10 above the exact values in relative
// terms. Replacing them with full double precision would shift results in the last digits.
constexpr double kCorrelationHalfPi = 1.570796327;

/// The crack-face node pair of a layer's first ring at its outer edge.
struct CrackOpening {
    Trivex measuringNode;      ///< local position of the outer mid-plane node
    double distance = 0.0;     ///< from the mid-plane front node
    Trivex delta;              ///< the opening across the crack, layer frame
    double temperature = 0.0;  ///< the temperature the method takes
};

/// Reads the opening of one entry (geometry only for entry −1) from the
/// first ring's crack faces: quadrilaterals of bricks and wedges, or 6-node
/// triangles of a tetrahedral ring. On a symmetric front the opening is twice
/// the outer node's displacement relative to the front node.
void MeasureOpening(SurfaceIterator& faces, bool symmetric, bool tets, int entry, CrackOpening& opening)
{
    Trivex x[8], u[8], x2[8], u2[8], u3[8];
    double t[8] = {}, t2[8] = {};
    const bool withValues = entry >= 0;
    // Restarting at the first face lets one iterator serve repeated calls, one for each load entry
    // of a layer. The order of the reads below matters, because each Next() moves on to another
    // face.
    faces.First();
    faces.NodeCoords(x);
    if (withValues) {
        faces.NodeDisplacements(entry, u);
        faces.NodeTemperatures(entry, t);
    }
    if (!tets) {
        opening.distance = x[6].Distance(x[4]);
        opening.temperature = t[4];
        // The node roles swap with symmetry: here node 4 is the outer node and node 6 the front
        // node, while without symmetry node 6 is outer and node 4 lies on the front. An outer
        // displacement of 0.002 and a front displacement of 0.0005 in y give an opening of 0.003.
        if (symmetric) {
            opening.measuringNode = x[4];
            opening.delta = (u[4] - u[6]) * 2.0;
            return;
        }
        opening.measuringNode = x[6];
        faces.Next();
        if (withValues)
            faces.NodeDisplacements(entry, u2);
        // The jump is the second face's outer node minus the first face's, and this sign carries
        // through to K.
        opening.delta = u2[4] - u[6];
        return;
    }
    opening.measuringNode = x[4];
    faces.Next();
    faces.NodeCoords(x2);
    if (withValues) {
        faces.NodeDisplacements(entry, u2);
        faces.NodeTemperatures(entry, t2);
    }
    if (symmetric) {
        opening.distance = x[4].Distance(x2[3]);
        opening.delta = (u[4] - u2[3]) * 2.0;
        opening.temperature = t2[3];
        return;
    }
    // The second triangle supplies only the front node, for the distance and the temperature. The
    // outer node of the opposite crack face is on the third triangle, so the iterator has to
    // advance once more.
    opening.distance = x[4].Distance(x2[5]);
    opening.temperature = t2[5];
    faces.Next();
    if (withValues)
        faces.NodeDisplacements(entry, u3);
    opening.delta = u3[4] - u[4];
}

/// The material kind of a correlation front.
enum class CorrelationKind { Isotropic, Anisotropic, Bimaterial };

/// K of one opening with the material of the point.
Trivex CorrelatedK(CorrelationKind kind, FlawIntegral& integral, ModelMaterials& materials, int material,
                   const MaterialPair& pair, const Trivex (&axes)[3], const CrackOpening& opening)
{
    const double r = opening.distance;
    const Trivex& d = opening.delta;
    if (kind == CorrelationKind::Anisotropic) {
        // The material has to be set up before the inverse is requested, and again for each entry,
        // because the temperature can differ between entries and the axes between layers.
        integral.SetupOrientedMaterial(material, opening.temperature, axes);
        // In a homogeneous material the singular field moves the two faces by equal and opposite
        // amounts, so each face carries half of the opening.
        return MatrixTimesVector(integral.FaceDisplacementInverse(r), d) * 0.5;
    }
    if (kind == CorrelationKind::Bimaterial) {
        integral.SetupBimaterial(pair.first, pair.second, opening.temperature);
        // The two faces of an interface crack move by different amounts, so the matrix is applied
        // to the whole opening without halving.
        return MatrixTimesVector(integral.OpeningDisplacementInverse(r), d);
    }
    double E = 0.0, nu = 0.0;
    materials.IsotropicConstants(material, opening.temperature, E, nu);
    const double c = E / (8.0 * (1.0 - nu * nu));
    const double root = std::sqrt(kCorrelationTwoPi / r);
    return Trivex(c * d.y * root, c * d.x * root, E / (4.0 * (1.0 + nu)) * d.z * std::sqrt(kCorrelationHalfPi / r));
}

/// The material pair of a correlation front; an unfound second material
/// counts as the first.
MaterialPair CorrelationPair(LayerIterator& layers, const FemModel& model, int elementsAround)
{
    MaterialPair pair = FrontMaterialPair(layers, model, elementsAround);
    if (pair.second < 0)
        pair.second = pair.first;
    // Finding the pair takes the iterator itself, so it is put back on the first layer; the
    // callers' loops begin with More() and do no First() of their own.
    layers.First();
    return pair;
}

} // namespace

using namespace RoutineDetail;

List<FractureParams::CrackParams>& EvaluateDisplacementCorrelation(
    List<FractureParams::CrackParams>& out, FemModel& model, const FemResults& results,
    const TemplateParams& templateParams, const TemplateNodesFront& front,
    const List<FractureParams::LoadStepData>& entries, double referenceTemperature, int options)
{
    std::unique_ptr<LayerIterator> layers
        = FirstRingsIterator(templateParams, front, model, results, entries, options);
    if (!layers)
        return out;
    ModelMaterials materials(model);
    FlawIntegral integral(model, materials, referenceTemperature);
    const MaterialPair pair = CorrelationPair(*layers, model, front.num_circ - 1);
    // Without a first material there are no constants to scale an opening with, so the list goes
    // back as it came in.
    if (pair.first < 0)
        return out;
    int material = pair.first;
    // Different ids are tested first, so an interface front never reaches the isotropy test. A
    // missing second material was already set equal to the first and therefore cannot count as an
    // interface. The kind is settled once for the whole front.
    const CorrelationKind kind = pair.first != pair.second  ? CorrelationKind::Bimaterial
                                 : materials.IsIsotropic(material) ? CorrelationKind::Isotropic
                                                                   : CorrelationKind::Anisotropic;
    const bool symmetric = (options & SifOptions::Symmetric) != 0;
    const bool tets = (options & SifOptions::TetTemplate) != 0;
    FiniteResults guard;
    for (; layers->More(); layers->Next()) {
        std::unique_ptr<RingIterator> ring = layers->MakeRingIterator();
        ring->First();
        std::unique_ptr<SurfaceIterator> faces = ring->MakeSurfaceIterator();
        // Fronts that cross several sections look the material up again at each layer, passing in
        // the previous layer's id. An interface front keeps the first id of its pair, so that both
        // recorded section ids still describe the interface.
        if (!(options & SifOptions::SingleSection) && kind != CorrelationKind::Bimaterial)
            material = SectionOfElement(model, layers->TipElementId(), material);
        StoreFrontSegment(integral, *layers);
        out.AppendDefault();
        FractureParams::CrackParams& record = out[-1];
        // The head must be filled before the entry loop, which reads the record's axes and node
        // id.
        FillHead(record, *layers);
        record.sectionIds[0] = material;
        record.sectionIds[1] = pair.second;
        for (int i = 0; i < entries.Count(); ++i) {
            if (entries[i].noResults) {
                // A placeholder keeps ks[i] matched to entries[i]: if the second of three entries
                // has no results, the list still holds three triples.
                record.ks.Append(kNoValueTriple);
                continue;
            }
            CrackOpening opening;
            MeasureOpening(*faces, symmetric, tets, i, opening);
            record.ks.Append(guard.Check(
                CorrelatedK(kind, integral, materials, material, pair, record.axes, opening), record.nodeId));
        }
    }
    return out;
}

// Follows the same walk as EvaluateDisplacementCorrelation but evaluates no material law, so the
// reference temperature in the parameter list stays unnamed and unused.
List<FractureParams::CODParams>& EvaluateCrackOpening(List<FractureParams::CODParams>& out, FemModel& model,
                                                      const FemResults& results, const TemplateParams& templateParams,
                                                      const TemplateNodesFront& front,
                                                      const List<FractureParams::LoadStepData>& entries,
                                                      double, int options)
{
    std::unique_ptr<LayerIterator> layers
        = FirstRingsIterator(templateParams, front, model, results, entries, options);
    if (!layers)
        return out;
    const MaterialPair pair = CorrelationPair(*layers, model, front.num_circ - 1);
    // A negative first material does not stop this routine, because an opening can be measured
    // without constants; the id serves only for the record.
    int material = pair.first;
    const bool symmetric = (options & SifOptions::Symmetric) != 0;
    const bool tets = (options & SifOptions::TetTemplate) != 0;
    for (; layers->More(); layers->Next()) {
        std::unique_ptr<RingIterator> ring = layers->MakeRingIterator();
        ring->First();
        std::unique_ptr<SurfaceIterator> faces = ring->MakeSurfaceIterator();
        if (!(options & SifOptions::SingleSection) && pair.first == pair.second)
            material = SectionOfElement(model, layers->TipElementId(), material);
        out.AppendDefault();
        FractureParams::CODParams& record = out[-1];
        FillHead(record, *layers);
        record.sectionIds[0] = material;
        record.sectionIds[1] = pair.second;
        CrackOpening geometry;
        // The measuring point does not depend on the load, so it is read once per layer with entry
        // −1 and is recorded even when no entry has results.
        MeasureOpening(*faces, symmetric, tets, -1, geometry);
        const Trivex (&axes)[3] = layers->Axes();
        const Trivex& node = geometry.measuringNode;
        // Local coordinates become model coordinates by summing along the layer's axes. With
        // origin (1, 1, 1), first axis (0, 1, 0) and local position (2, 0, 0), the point is (1, 3,
        // 1).
        record.dcPoint = layers->Origin() + axes[0] * node.x + axes[1] * node.y + axes[2] * node.z;
        for (int i = 0; i < entries.Count(); ++i) {
            if (entries[i].noResults) {
                record.cods.Append(kNoValueTriple);
                continue;
            }
            CrackOpening opening;
            MeasureOpening(*faces, symmetric, tets, i, opening);
            // An opening of (0.001, 0.004, 0) in layer axes is stored as (0.004, 0.001, 0), in the
            // same mode order as the K triples.
            record.cods.Append(Trivex(opening.delta.y, opening.delta.x, opening.delta.z));
        }
    }
    return out;
}

} // namespace ZTools
