/*
 * Evaluates domain integrals around a crack or notch front: J for a series of nested ring domains,
 * and the interaction integral over the two inner rings, which yields K, J and the T-stress. Both
 * drivers take the same course: DomainCall makes the layer iterator and settles the material kind,
 * then for each layer and entry the material is refreshed, a walk object sums volume and
 * crack-face terms, and the sums are divided by the layer weight. DomainFront carries material id,
 * temperature and stiffness between these steps and is shared by driver and walk, so the material
 * setup has to precede the walk.
 */
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/SurfElemClass.h"
#include "fracture/drivers/SifFrame.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/FrontLoads.h"
#include "fracture/integrals/RoutineHelpers.h"
#include "fracture/integrals/TemplateRoutines.h"
#include "fracture/iterators/TemplateIterators.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/TemplateNodes.h"
#include "transforms/ModelMaterials.h"

#include <array>
#include <cmath>
#include <vector>

namespace ZTools {

namespace {

namespace FP = FractureParams;
using namespace RoutineDetail;

/// The material kind of a front and the material state its walk carries from
/// entry to entry and layer to layer.
struct DomainFront {
    MaterialPair pair;
    bool anisotropic = false;
    bool bimaterial = false;
    // The id whose properties the next volume term uses. On an interface crack it changes halfway
    // round each ring.
    int currentId = -1;
    double lastTemperature = 0.0;
    Matrix6x6 stiffness;
};

/// The front node's temperature of an entry in the current layer.
double EntryFrontTemperature(const LayerIterator& layers, int entry)
{
    // An entry beyond the temperature list reads as 0.0, so callers need no check of their own.
    if (entry >= layers.Temperatures().Count())
        return 0.0;
    return layers.Temperatures()[entry][1][layers.TipIndexMid()];
}

/// Decides the material kind of the front and sets up a homogeneous
/// isotropic material at the first entry's front temperature; restarts the
/// layer iterator. False when no material was found at the front.
bool SetUpDomainFront(LayerIterator& layers, const FemModel& model, ModelMaterials& materials, FlawIntegral& integral,
                      int elementsAround, bool symmetric, DomainFront& state)
{
    // Read while the iterator still stands on the first layer, before the material search below is
    // handed the iterator.
    const double T0 = EntryFrontTemperature(layers, 0);
    StoreFrontSegment(integral, layers);
    state.pair = FrontMaterialPair(layers, model, elementsAround);
    layers.First();
    if (state.pair.first < 0)
        return false;
    // No second element found: the front is taken as homogeneous.
    if (state.pair.second < 0)
        state.pair.second = state.pair.first;
    state.currentId = state.pair.first;
    // A symmetric model is never treated as an interface crack: with ids 3 and 7 it goes on as
    // homogeneous with material 3.
    if (state.pair.first != state.pair.second && !symmetric) {
        state.bimaterial = true;
        return true;
    }
    // This return and the one above leave the stiffness unset. On an interface crack the walk sets
    // it at element 0 of a ring; an anisotropic front relies on the setup made for each entry.
    if (!materials.IsIsotropic(state.pair.first)) {
        state.anisotropic = true;
        return true;
    }
    // From here on currentId is the section of the element at the front, while pair.first keeps
    // the id found by the search.
    state.currentId = SectionOfElement(model, layers.TipElementId(), state.pair.first);
    state.stiffness = integral.SetupIsotropicMaterial(state.currentId, T0);
    state.lastTemperature = T0;
    return true;
}

/// What a domain routine sets up before its walk: the layer iterator, the
/// materials evaluator, the evaluator of the integrals and the front's
/// material; `ready` is false when there is nothing to walk.
struct DomainCall {
    std::unique_ptr<LayerIterator> layers;
    // Members are initialised in declaration order and `integral` is constructed from `materials`,
    // so `materials` has to stay above it.
    ModelMaterials materials;
    FlawIntegral integral;
    DomainFront state;
    bool ready = false;

    DomainCall(bool allRings, FemModel& model, const FemResults& results, const TemplateParams& templateParams,
               const TemplateNodesFront& front, const List<FP::LoadStepData>& entries,
               const Dict<int, ColTensor>& initialFields, double referenceTemperature, int options)
        : layers(MakeTemplateIterator(allRings, templateParams, front, model, results, entries, initialFields,
                                      options, false)),
          materials(model), integral(model, materials, referenceTemperature)
    {
        // An empty entry list leaves `ready` false, so code behind a `ready` check may read entry
        // 0.
        if (!layers || entries.Count() == 0)
            return;
        layers->First();
        ready = SetUpDomainFront(*layers, model, materials, integral, front.num_circ - 1,
                                 (options & SifOptions::Symmetric) != 0, state);
    }
};

/// The option word of one entry: thermal when the entry asks for it and the
/// layer has temperatures.
int EntryOptions(int options, const FP::LoadStepData& entry, const LayerIterator& layers)
{
    // The bit passed in by the caller is dropped first, so the entry and the layer alone decide,
    // and one thermal entry cannot affect the next.
    options &= ~SifOptions::Thermal;
    if (entry.thermal && layers.HasTemperatures())
        options |= SifOptions::Thermal;
    return options;
}

/// The element class of a volume element by node count (tetrahedra for any
/// count but 20 and 15) and the rule shape that goes with it.
const ElemClass& VolumeClass(int count, RuleShape& shape)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    // Class and shape are chosen from the same count and must stay in step: 15 nodes give the
    // 15-node wedge with WedgeShape, and any count other than 20 or 15 ends at the 10-node
    // tetrahedron with TetShape.
    const Fem::ElemType type = count == 20   ? FemModel::ElemBrick20
                               : count == 15 ? FemModel::ElemWedge15
                                             : FemModel::ElemTet10;
    shape = count == 20 ? BrickShape : count == 15 ? WedgeShape : TetShape;
    FemModel::ElemClassOf(type, solid, surface);
    return *solid;
}

/// The face class by node count (8: quadrilateral, else 6-node triangle) and its rule.
const SurfElemClass& FaceClass(int count, const IntegrationRule*& rule)
{
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(count == 8 ? FemModel::ElemSurfQuad8 : FemModel::ElemSurfTri6, solid, surface);
    // The rule has to match the class chosen above, because the face terms evaluate that class's
    // shape functions at the rule's points.
    rule = count == 8 ? FindRule(QuadFaceShape, 9) : FindRule(TriangleFaceShape, 12);
    return *surface;
}

/// The full-order rule of a volume element: 27 points for bricks, 28 for
/// wedges, 15 for tetrahedra.
const IntegrationRule& VolumeRule(RuleShape shape)
{
    // The result of FindRule is dereferenced directly, so a new shape needs its point count here
    // together with an existing rule of that size.
    return *FindRule(shape, shape == BrickShape ? 27 : shape == WedgeShape ? 28 : 15);
}

/// Reads the nodes of the current element or face for an entry.
void ReadCell(const TemplateCellIterator& cells, int entry, CellData& cell)
{
    // Loads and initial tensors are left untouched. The face code depends on this, as it gathers
    // the loads first and reads the cell afterwards.
    cell.count = cells.NodeCoords(cell.positions);
    cells.NodeDisplacements(entry, cell.displacements);
    cells.NodeTemperatures(entry, cell.temperatures);
}

/// Gathers the crack-face loads of an entry on the current face into the
/// cell's loads, in the layer frame: the applied pressure and tractions when
/// the entry has a load factor and, with `withContact`, the solver's contact
/// pressure. False when neither is found.
bool GatherFaceLoads(const SurfaceIterator& faces, const FP::LoadStepData& entry, FemModel& model,
                     const FemResults& results, const Trivex (&axes)[3], bool withContact, bool quarterPoint,
                     CellData& cell)
{
    // The cell is reused from face to face, so loads of the previous face have to be cleared even
    // when this one turns out to have none.
    for (Trivex& load : cell.loads)
        load = Trivex();
    const List<int> ids = faces.NodeIds();
    bool found = false;
    // A NaN factor counts as a load factor.
    if (!(entry.tractionFactor == 0.0)) {
        Trivex global[8];
        if (CrackFaceLoads(ids, entry.loadStep, entry.subStep, model, entry.tractionFactor, global)) {
            found = true;
            // The loads are assigned here, not added, so this block has to stay ahead of the
            // contact pressure, which would otherwise be overwritten.
            for (int k = 0; k < 8; ++k)
                cell.loads[k] = Trivex(axes[0].Dot(global[k]), axes[1].Dot(global[k]), axes[2].Dot(global[k]));
        }
    }
    // Contact pressure is taken for 8-node faces alone; a 6-node face can still carry applied
    // pressure.
    if (withContact && entry.contact && ids.Count() == 8
        && ContactPressureLoads(ids, entry.loadStep, entry.subStep, results, quarterPoint, cell.loads))
        found = true;
    return found;
}

/// The per-layer walk of the J rings.
class JRingsWalk {
public:
    // The walk keeps references to the model, results, evaluator, state and entries, which
    // therefore have to outlive it. `sums_` holds one pair per ring: [0] for the plateau weights
    // and [1] for the ramp weights.
    JRingsWalk(FemModel& model, const FemResults& results, FlawIntegral& integral, DomainFront& state,
               const List<FP::LoadStepData>& entries, int rings, int elementsAround, int options, bool notch)
        : model_(model), results_(results), integral_(integral), state_(state), entries_(entries),
          sums_(rings), elementsAround_(elementsAround), options_(options), notch_(notch)
    {
    }

    /// Sums every ring's plateau and ramp contributions of one entry.
    void Integrate(LayerIterator& layers, int entry)
    {
        for (std::array<double, 2>& sum : sums_)
            sum = {0.0, 0.0};
        // Numbering restarts for each entry, so an element has the same slot in every entry of a
        // layer and cached point data can be found again.
        slot_ = 0;
        const int options = EntryOptions(options_, entries_[entry], layers);
        std::unique_ptr<RingIterator> ring = layers.MakeRingIterator();
        for (ring->First(); ring->More(); ring->Next()) {
            IntegrateElements(layers, *ring, entry, options);
            if (!(entries_[entry].tractionFactor == 0.0))
                IntegrateFaces(layers, *ring, entry);
        }
    }

    /// J of the domains 1 .. R-1 over the layer weight.
    List<double> DomainJs(double layerWeight, FiniteResults& guard, int nodeId) const
    {
        List<double> js;
        double plateau = 0.0;
        // Domain j has full weight on rings 0 to j - 1 and falls off across ring j, so it adds
        // their plateau sums to the ramp sum of ring j. With plateau sums 0.4 and 0.1, ramp sums
        // 0.6 and 0.5 for rings 1 and 2, and a layer weight of 2, the values are (0.4 + 0.6) / 2 =
        // 0.5 and (0.5 + 0.5) / 2 = 0.5. One walk thus serves all domains; a single ring gives an
        // empty list.
        for (std::size_t j = 1; j < sums_.size(); ++j) {
            plateau += sums_[j - 1][0];
            js.Append(guard.Check((plateau + sums_[j][1]) / layerWeight, nodeId));
        }
        return js;
    }

private:
    void IntegrateElements(const LayerIterator& layers, const RingIterator& ring, int entry, int options)
    {
        const FP::LoadStepData& data = entries_[entry];
        const double T = EntryFrontTemperature(layers, entry);
        std::unique_ptr<ElementIterator> elements = ring.MakeElementIterator();
        for (elements->First(); elements->More(); elements->Next()) {
            // The slot is taken before any `continue`, so an element that is left out does not
            // shift the slots of those after it.
            const int slot = slot_++;
            ReadCell(*elements, entry, cell_);
            if (options & SifOptions::InitialStrain)
                elements->NodeInitialTensors(cell_.initialTensors);
            // This comes before the branches that may leave the element out, since element 0 or
            // the middle one sets the material for those that follow.
            SwitchBimaterialSide(elements->Index(), T);
            RuleShape shape;
            const ElemClass& solid = VolumeClass(cell_.count, shape);
            double values[2] = {0.0, 0.0};
            if (options & SifOptions::Epj) {
                const int elementId = model_.ElementWithNodes(elements->NodeIds());
                const ResultsId set{data.loadStep, data.subStep};
                // An element without stored stresses contributes nothing to its ring, and the
                // remaining elements still count.
                if (elementId < 0 || !results_.HasValue(elementId, 1, FemResults::ElemStress, set))
                    continue;
                // Each stress belongs to one integration point, so the number of stresses selects
                // the rule: 27 stresses in a brick ask for the 27-point rule. The fixed choice of
                // VolumeRule applies to the other branch.
                const List<ColTensor>& stresses = results_.TensorListValues(elementId, 1, FemResults::ElemStress, set);
                // A point count without a rule leaves the element out, like missing stresses.
                const IntegrationRule* rule = FindRule(shape, stresses.Count());
                if (!rule)
                    continue;
                const ElementPoints& points = cache_.Points(slot, solid, cell_, *rule);
                integral_.JVolumeTermEpj(cell_, state_.currentId, points, &stresses[0], layers.Axes(),
                                         cache_.Weights(slot, 0, elements->QWeights(true)),
                                         cache_.Weights(slot, 1, elements->QWeights(false)), options, values);
            } else {
                const ElementPoints& points = cache_.Points(slot, solid, cell_, VolumeRule(shape));
                integral_.JVolumeTerm(cell_, state_.currentId, points, state_.stiffness,
                                      cache_.Weights(slot, 0, elements->QWeights(true)),
                                      cache_.Weights(slot, 1, elements->QWeights(false)), options, values);
            }
            // A symmetric model holds half of the ring, and the mirrored half adds the same amount
            // to J.
            const double factor = (options & SifOptions::Symmetric) ? 2.0 : 1.0;
            sums_[ring.RingIndex()][0] += factor * values[0];
            sums_[ring.RingIndex()][1] += factor * values[1];
        }
    }

    void IntegrateFaces(const LayerIterator& layers, const RingIterator& ring, int entry)
    {
        std::unique_ptr<SurfaceIterator> faces = ring.MakeSurfaceIterator();
        for (faces->First(); faces->More(); faces->Next()) {
            // A crack template integrates the first crack face and counts it twice.
            if (!notch_ && faces->FaceIndex() > 0)
                break;
            // Faces without loads are skipped before the cell is read. Contact pressure is not
            // requested here, so J takes in the applied loads alone.
            if (!GatherFaceLoads(*faces, entries_[entry], model_, results_, layers.Axes(), false, false, face_))
                continue;
            ReadCell(*faces, entry, face_);
            const IntegrationRule* rule = nullptr;
            const SurfElemClass& shape = FaceClass(face_.count, rule);
            double values[2] = {0.0, 0.0};
            integral_.JFaceTerm(face_, *rule, shape, faces->QWeights(true), faces->QWeights(false), values);
            // The two faces of a notch are integrated one by one and count once each. For a crack
            // the loop stops after the first face, whose value stands for both.
            const double factor = notch_ ? 1.0 : 2.0;
            sums_[ring.RingIndex()][0] += factor * values[0];
            sums_[ring.RingIndex()][1] += factor * values[1];
        }
    }

    /// On an interface crack the first element takes the first material, the
    /// element straight ahead the second.
    void SwitchBimaterialSide(int element, double T)
    {
        if (!state_.bimaterial)
            return;
        // The chosen side stays in force until the next switch, which requires the elements of a
        // ring to come in order from 0. With eight elements, 0 selects the first material, 1 to 3
        // keep it, 4 selects the second and 5 to 7 keep that. The next ring begins with the first
        // material again.
        if (element == 0) {
            state_.stiffness = integral_.SetupBimaterial(state_.pair.first, state_.pair.second, T);
            state_.currentId = state_.pair.first;
        } else if (element == elementsAround_ / 2) {
            state_.stiffness = integral_.SecondMaterialStiffness(state_.pair.second, T);
            state_.currentId = state_.pair.second;
        }
    }

    FemModel& model_;
    const FemResults& results_;
    FlawIntegral& integral_;
    DomainFront& state_;
    const List<FP::LoadStepData>& entries_;
    std::vector<std::array<double, 2>> sums_;
    int elementsAround_;
    int options_;
    bool notch_;
    // Both buffers are reused from cell to cell, so whatever ReadCell does not write still holds
    // the previous cell's values.
    CellData cell_;
    CellData face_;
    /// The element's place in the walk of the current entry.
    int slot_ = 0;
    ElementPointCache cache_;
};

// The J driver asks for one marker per domain, so an entry without results gets a list as long as
// those from DomainJs.
List<double> Markers(int count)
{
    List<double> values;
    for (int i = 0; i < count; ++i)
        values.Append(NO_DBL_VALUE);
    return values;
}

} // namespace

double FiniteResults::Check(double value, int nodeId)
{
    if (std::isfinite(value))
        return value;
    // One warning per object is enough, as a bad model may fail at many nodes. The drivers create
    // one object per call, so the warning names the first failing node of that call.
    if (!warned_)
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("No finite result at front node %d"), nodeId);
    warned_ = true;
    return NO_DBL_VALUE;
}

Trivex FiniteResults::Check(const Trivex& value, int nodeId)
{
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
        return value;
    // One bad component discards the whole triple. The call with NAN reuses the warning of the
    // scalar version, and its return value is not needed.
    Check(NAN, nodeId);
    return kNoValueTriple;
}

// The interaction walk accepts 20-node bricks and 15-node wedges and skips other elements, so
// tetrahedra at the front would leave the inner domain without contributions.
bool MIntegralFitsTemplate(const TemplateParams& templateParams)
{
    if (templateParams.TetElems)
        return false;
    return templateParams.TemplateType != TemplateParams::CrackTemplate
           || templateParams.FrontElemType != TemplateParams::TetFront;
}

List<FP::JOnlyParams>& EvaluateJRings(List<FP::JOnlyParams>& out, FemModel& model, const FemResults& results,
                                      const TemplateParams& templateParams, const TemplateNodesFront& front,
                                      const List<FP::LoadStepData>& entries, const Dict<int, ColTensor>& initialFields,
                                      double referenceTemperature, int options)
{
    // `true` asks for all rings, since each further ring gives one more J domain; the interaction
    // integral passes `false`.
    DomainCall call(true, model, results, templateParams, front, entries, initialFields, referenceTemperature,
                    options);
    if (!call.ready)
        return out;
    LayerIterator* layers = call.layers.get();
    FlawIntegral& integral = call.integral;
    DomainFront& state = call.state;
    const int around = front.num_circ - 1;
    const bool notch = templateParams.TemplateType == TemplateParams::NotchTemplate;
    if (notch)
        options |= SifOptions::Notch;
    const int rings = front.num_rings;
    JRingsWalk walk(model, results, integral, state, entries, rings, around, options, notch);
    FiniteResults guard;
    for (; layers->More(); layers->Next()) {
        const double layerWeight = layers->LayerWeight();
        StoreFrontSegment(integral, *layers);
        for (int i = 0; i < entries.Count(); ++i) {
            // Runs for each entry, with or without results, so the carried state follows the entry
            // order. The interface flag is passed as false because the walk itself switches
            // materials at element 0 and at the middle element.
            integral.SetupStepMaterial(i, *layers, (options & SifOptions::SingleSection) != 0, state.anisotropic,
                                       false, state.pair.first, state.pair.second, state.currentId,
                                       state.lastTemperature, state.stiffness);
            if (!entries[i].noResults)
                walk.Integrate(*layers, i);
            // The record is made at the first entry even if that one has no results. FillHead has
            // to come before the J values are checked, because the check reports record.nodeId.
            if (i == 0) {
                out.AppendDefault();
                FillHead(out[-1], *layers);
            }
            FP::JOnlyParams& record = out[-1];
            if (entries[i].noResults) {
                record.temperatures.Append(NO_DBL_VALUE);
                record.ringJs.Append(Markers(rings - 1));
                continue;
            }
            // Every entry reports the front temperature of the first one.
            record.temperatures.Append(entries[0].noResults ? NO_DBL_VALUE : EntryFrontTemperature(*layers, 0));
            record.ringJs.Append(walk.DomainJs(layerWeight, guard, record.nodeId));
        }
    }
    return out;
}

namespace {

/// The per-layer walk of the interaction integral over rings 0 and 1.
class MIntegralWalk {
public:
    MIntegralWalk(FemModel& model, const FemResults& results, FlawIntegral& integral, DomainFront& state,
                  const List<FP::LoadStepData>& entries, int elementsAround, int options)
        : model_(model), results_(results), integral_(integral), state_(state), entries_(entries),
          elementsAround_(elementsAround), options_(options)
    {
    }

    /// The seven sums of one entry; also the axial displacements of the two
    /// front nodes of ring 0's first element.
    FlawIntegral::MJTContrib Integrate(LayerIterator& layers, int entry, double (&axial)[2])
    {
        FlawIntegral::MJTContrib total;
        const int options = EntryOptions(options_, entries_[entry], layers);
        const FP::LoadStepData& data = entries_[entry];
        const double T = EntryFrontTemperature(layers, entry);
        // Counted through both rings, so ring 1 continues where ring 0 ended and the two never
        // share a cache slot.
        int slot = 0;
        std::unique_ptr<RingIterator> ring = layers.MakeRingIterator();
        // Ring 0 takes the plateau weights and ring 1 the ramp weights, which together form the
        // same domain as the first J of the ring walk.
        for (ring->First(); ring->More() && ring->RingIndex() < 2; ring->Next()) {
            const bool inner = ring->RingIndex() == 0;
            // The front quadrilateral belongs to the ring, so it is stored before any element of
            // that ring is integrated.
            integral_.SetFrontQuad(ring->FrontQuad());
            std::unique_ptr<ElementIterator> elements = ring->MakeElementIterator();
            for (elements->First(); elements->More(); elements->Next()) {
                const int elementSlot = slot++;
                ReadCell(*elements, entry, cell_);
                if (cell_.count != 20 && cell_.count != 15)
                    continue;
                if (options & SifOptions::InitialStrain)
                    elements->NodeInitialTensors(cell_.initialTensors);
                const int e = elements->Index();
                // The interface setup comes before the auxiliary fields are requested further
                // down, as those are built through the same evaluator.
                if (e == 0 && state_.bimaterial) {
                    state_.stiffness = integral_.SetupBimaterial(state_.pair.first, state_.pair.second, T);
                    state_.currentId = state_.pair.first;
                }
                // Nodes 0 and 3 are the ends of the element's front edge. The caller divides the
                // difference of their z displacements by the segment length to get the strain
                // along the front.
                if (e == 0 && inner) {
                    axial[0] = cell_.displacements[0].z;
                    axial[1] = cell_.displacements[3].z;
                }
                if (e == elementsAround_ / 2 && state_.bimaterial) {
                    state_.stiffness = integral_.SecondMaterialStiffness(state_.pair.second, T);
                    state_.currentId = state_.pair.second;
                }
                RuleShape shape;
                const ElemClass& solid = VolumeClass(cell_.count, shape);
                const ElementPoints& points = cache_.Points(elementSlot, solid, cell_, VolumeRule(shape));
                FlawIntegral::MJTContrib c = integral_.MVolumeTerm(
                    cell_, points, cache_.Weights(elementSlot, 0, elements->QWeights(inner)),
                    cache_.Auxiliary(elementSlot, integral_, cell_), state_.stiffness, state_.currentId, options);
                if (options & SifOptions::Symmetric) {
                    c.m[0] *= 2.0;
                    c.m[1] = c.m[2] = 0.0;
                    c.j *= 2.0;
                    c.mT *= 2.0;
                }
                total += c;
            }
            // The term is entered for contact alone too, unlike in the ring walk, and a NaN factor
            // counts as a load.
            if (!(data.tractionFactor == 0.0) || data.contact)
                total += FaceTerm(layers, *ring, entry, inner);
        }
        return total;
    }

private:
    /// The crack-face term of the ring's first crack-face element, counted for both faces.
    FlawIntegral::MJTContrib FaceTerm(const LayerIterator& layers, const RingIterator& ring, int entry, bool inner)
    {
        FlawIntegral::MJTContrib c;
        std::unique_ptr<SurfaceIterator> faces = ring.MakeSurfaceIterator();
        faces->First();
        // Without a face or without loads the default contribution is returned, which adds
        // nothing. `inner` doubles as the quarter-point flag for the contact loads, because ring 0
        // is the one that touches the front.
        if (!faces->More()
            || !GatherFaceLoads(*faces, entries_[entry], model_, results_, layers.Axes(), true, inner, face_))
            return c;
        ReadCell(*faces, entry, face_);
        if (face_.count != 8)
            return c;
        const IntegrationRule* rule = nullptr;
        const SurfElemClass& shape = FaceClass(8, rule);
        c = integral_.MFaceTerm(face_, faces->QWeights(inner), *rule, shape);
        // The second face is accounted for by doubling. Face area and normal traction keep their
        // single-face values, since TStress uses only their ratio.
        for (double& m : c.m)
            m *= 2.0;
        c.j *= 2.0;
        c.mT *= 2.0;
        return c;
    }

    FemModel& model_;
    const FemResults& results_;
    FlawIntegral& integral_;
    DomainFront& state_;
    const List<FP::LoadStepData>& entries_;
    int elementsAround_;
    int options_;
    CellData cell_;
    CellData face_;
    ElementPointCache cache_;
};

/// T = E/(1 − ν²) (ν (ε_zz − ε_zz,th) + M_T), less the mean crack-face normal traction.
double TStress(const IsotropicCTFields& fields, double mT, double axialStrain, double thermalStrain,
               const FlawIntegral::MJTContrib& sums, bool faceTerms)
{
    const double E = fields.YoungsModulus();
    const double nu = fields.PoissonRatio();
    // With E = 200000, ν = 0.3, an axial strain of 0.001 and both other terms zero, the factor is
    // 200000 / 0.91 = 219780 and T is 219780 · 0.3 · 0.001 = 65.9.
    double T = E / (1.0 - nu * nu) * (nu * (axialStrain - thermalStrain) + mT);
    // The area test prevents a division by zero when no loaded face was integrated. A summed
    // traction of -20 over an area of 2 raises T by 10.
    if (sums.area > 0.0 && faceTerms)
        T -= sums.normalTraction / sums.area;
    return T;
}

} // namespace

List<FP::CrackParams>& EvaluateMIntegral(List<FP::CrackParams>& out, FemModel& model, const FemResults& results,
                                         const TemplateParams& templateParams, const TemplateNodesFront& front,
                                         const List<FP::LoadStepData>& entries,
                                         const Dict<int, ColTensor>& initialFields, double referenceTemperature,
                                         int options)
{
    if (!MIntegralFitsTemplate(templateParams))
        return out;
    DomainCall call(false, model, results, templateParams, front, entries, initialFields, referenceTemperature,
                    options);
    if (!call.ready)
        return out;
    LayerIterator* layers = call.layers.get();
    FlawIntegral& integral = call.integral;
    ModelMaterials& materials = call.materials;
    DomainFront& state = call.state;
    const int around = front.num_circ - 1;
    // The point-force field, and so T, exists only for a homogeneous isotropic front.
    const bool withT = !state.anisotropic && !state.bimaterial;
    MIntegralWalk walk(model, results, integral, state, entries, around, options);
    FiniteResults guard;
    for (; layers->More(); layers->Next()) {
        const double layerWeight = layers->LayerWeight();
        // Stores the layer's segment in the evaluator and returns its length, so it has to run
        // before the entries that use either.
        const double segmentLength = StoreFrontSegment(integral, *layers);
        for (int i = 0; i < entries.Count(); ++i) {
            const FP::LoadStepData& entry = entries[i];
            // Here the interface flag is passed on, unlike in the J driver, although the walk also
            // switches sides within each ring.
            integral.SetupStepMaterial(i, *layers, (options & SifOptions::SingleSection) != 0, state.anisotropic,
                                       state.bimaterial, state.pair.first, state.pair.second, state.currentId,
                                       state.lastTemperature, state.stiffness);
            double axial[2] = {0.0, 0.0};
            FlawIntegral::MJTContrib sums;
            if (!entry.noResults)
                sums = walk.Integrate(*layers, i, axial);
            // The list of entries is known to be non-empty, so each layer gets exactly one record,
            // and later entries append to that same record.
            if (i == 0) {
                out.AppendDefault();
                FillHead(out[-1], *layers);
                out[-1].sectionIds[0] = state.pair.first;
                out[-1].sectionIds[1] = state.pair.second;
            }
            FP::CrackParams& record = out[-1];
            if (entry.noResults) {
                record.ks.Append(kNoValueTriple);
                record.js.Append(NO_DBL_VALUE);
                record.temperatures.Append(NO_DBL_VALUE);
                if (withT)
                    record.ts.Append(NO_DBL_VALUE);
                continue;
            }
            double m[3];
            // The sums are integrals along the front weighted by the layer's weight function, and
            // dividing by its integral gives the local value. A zero weight produces infinity or
            // NaN, which the guard turns into the marker.
            for (int k = 0; k < 3; ++k)
                m[k] = sums.m[k] / layerWeight;
            const double T = EntryFrontTemperature(*layers, i);
            record.ks.Append(guard.Check(integral.KFromInteraction(m), record.nodeId));
            record.js.Append(guard.Check(sums.j / layerWeight, record.nodeId));
            // Each entry reports its own front temperature, whereas the J driver repeats that of
            // the first entry.
            record.temperatures.Append(T);
            // The T formula needs Young's modulus and Poisson's ratio from the isotropic fields.
            // If the evaluator holds another kind, the cast gives null and T is left out for this
            // entry.
            const auto* fields = dynamic_cast<const IsotropicCTFields*>(integral.Fields());
            if (!withT || !fields)
                continue;
            // Recomputed for this entry because the walk keeps its own copy of the options and
            // does not hand back the thermal bit.
            const int entryOptions = EntryOptions(options, entry, *layers);
            double thermalStrain = 0.0;
            // Component 8 is the zz entry, the direction along the front. It is the free expansion
            // from the reference temperature to T and is subtracted so that only mechanical strain
            // enters T.
            if (entryOptions & SifOptions::Thermal)
                thermalStrain = materials.ThermalStrain(state.currentId, layers->TipPointsLocal()[2],
                                                        T - referenceTemperature, referenceTemperature)[8];
            // End displacements of 0.003 and 0.001 over a segment of length 2 give a strain of
            // 0.001. The order, node 0 minus node 3, decides the sign.
            const double axialStrain = (axial[0] - axial[1]) / segmentLength;
            // Mirrors the condition under which the walk integrates the crack faces, so the
            // traction correction is applied just when its sums were collected.
            const bool faceTerms = !(entry.tractionFactor == 0.0) || entry.contact;
            record.ts.Append(guard.Check(
                TStress(*fields, sums.mT / layerWeight, axialStrain, thermalStrain, sums, faceTerms), record.nodeId));
        }
    }
    return out;
}

} // namespace ZTools
