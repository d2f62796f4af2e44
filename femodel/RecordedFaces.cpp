/*
 * Judges whether the faces recorded with a pressure condition still match its node set and node
 * table, turns their card pressures into node values, and works out one pressure per face for
 * conditions that have such. Faces travel as codes, element id times 10 plus face index, which are
 * resolved through the element's solid class. Hold checks the codes and corners before it compares
 * the table, because the gathering of cards by node asserts that each code is a solid face.
 * ConstantFacePressures uses Hold to choose between recorded faces and faces picked from the node
 * set.
 */
#include "femodel/RecordedFaces.h"

#include "base/Assert.h"
#include "femodel/ElemClass.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

// Decides which rule the node values follow; a condition without attributes falls under the mean.
bool FromPloadCards(const FemModel::BoundCond& bc)
{
    return bc.attrs && bc.attrs->Has("nas_card") && bc.attrs->GetString("nas_card") == "PLOAD";
}

// The solid class of a recorded face's element; null when the code names no
// face of a solid element of the model.
const ElemClass* SolidOfFace(const FemModel& model, int code, const FemModel::Elem*& elem)
{
    // Code 1234 is face 4 of element 123. The element may be set even when null is returned, so
    // callers test the returned class. A negative code leaves a remainder of 0 or below, hence the
    // check for face < 0.
    elem = model.elems.Find(code / 10);
    const ElemClass* solid = nullptr;
    const SurfElemClass* surface = nullptr;
    const int face = code % 10;
    if (!elem || !FemModel::ElemClassOf(elem->type, solid, surface) || !solid || face < 0 ||
        face >= solid->FaceCount())
        return nullptr;
    return solid;
}

} // namespace

bool RecordedFaces::Hold(const FemModel::BoundCond& bc, const FemModel::Set& set)
{
    if (bc.memberValues.Count() == 0)
        return false;
    for (const auto entry : bc.memberValues) {
        const FemModel::Elem* elem = nullptr;
        const ElemClass* solid = SolidOfFace(*model, entry.key, elem);
        if (!solid)
            return false;
        // Corners only: a PLOAD names its face by them, without its mid-side nodes.
        const int face = entry.key % 10;
        const int* corners = solid->FaceCorners(face);
        for (int c = 0; c < solid->FaceCornerCount(face); ++c) {
            if (!set.Contains(elem->nodes[corners[c]]))
                return false;
        }
    }
    // Without set values there is no table to compare, and the corner test alone decides. The
    // table comes last because CardsAtNodes needs codes already known to be solid faces.
    return !bc.fromSetValues || TableHolds(bc, set);
}

Dict<int, List<double>> RecordedFaces::CardsAtNodes(const FemModel::BoundCond& bc, bool cornersOnly) const
{
    Dict<int, List<double>> atNodes;
    for (const auto entry : bc.memberValues) {
        const FemModel::Elem* elem = nullptr;
        const ElemClass* solid = SolidOfFace(*model, entry.key, elem);
        ZASSERT(solid);
        const int face = entry.key % 10;
        const int count = cornersOnly ? solid->FaceCornerCount(face) : solid->FaceNodeCount(face);
        const int* positions = cornersOnly ? solid->FaceCorners(face) : solid->FaceNodes(face);
        for (int i = 0; i < count; ++i) {
            const int node = elem->nodes[positions[i]];
            // The list is created only at the first face on a node; later faces add to it. A node
            // shared by faces with cards 2 and 4 ends with both pressures.
            if (!atNodes.Contains(node))
                atNodes.Set(node, List<double>());
            atNodes.Get(node).AppendAll(entry.value);
        }
    }
    return atNodes;
}

bool RecordedFaces::TableHolds(const FemModel::BoundCond& bc, const FemModel::Set& set)
{
    if (bc.setValueList < 0 || bc.setValueList >= set.distributions.Count())
        return false;
    const Dict<int, double>& table = set.distributions[bc.setValueList];
    const bool pload = FromPloadCards(bc);
    // A PLOAD grid holds the pressure of the last card on it, a PLOAD4 node
    // the mean of the cards on its faces.
    for (const auto entry : CardsAtNodes(bc, true)) {
        // Each corner needs an entry of its own; a missing one counts as a mismatch, not as zero
        // pressure.
        const double* value = table.Find(entry.key);
        if (!value)
            return false;
        double sum = 0.0;
        bool oneOfThem = false;
        for (double pressure : entry.value) {
            sum += pressure;
            oneOfThem = oneOfThem || pressure == *value;
        }
        const double mean = sum / entry.value.Count();
        // A PLOAD value must equal one of the cards exactly, whichever it is: with cards 2 and 4,
        // both 2 and 4 pass but 3 does not. Otherwise 3 passes, within a relative 1e-12 for
        // rounding. Two zeros pass too, since the comparison is strict.
        if (pload ? !oneOfThem : std::abs(*value - mean) > 1e-12 * std::max(std::abs(mean), std::abs(*value)))
            return false;
    }
    // A corner node the faces do not hold widens the load beyond them. The
    // mid-side nodes a model made quadratic adds lie on edges between the
    // set's nodes, on a face or not; PLOAD grids that name no face are kept
    // in the table from the deck.
    if (pload)
        return true;
    // Gathered at most once per object, and only when a table gets this far, so an object used for
    // several conditions must see the same mesh throughout.
    if (!midsidesBuilt) {
        model->CollectMidsideNodes(midsides);
        midsidesBuilt = true;
    }
    // This second gathering takes in all face nodes, but only their presence counts: values at
    // nodes other than corners are not compared.
    const Dict<int, List<double>> faceNodes = CardsAtNodes(bc, false);
    for (const auto entry : table) {
        if (!faceNodes.Contains(entry.key) && !midsides.Contains(entry.key))
            return false;
    }
    return true;
}

void RecordedFaces::FillTable(const FemModel::BoundCond& bc, Dict<int, double>& table) const
{
    const bool pload = FromPloadCards(bc);
    for (const auto entry : CardsAtNodes(bc, pload)) {
        const List<double>& pressures = entry.value;
        if (pressures.Count() == 0)
            continue;
        double sum = 0.0;
        for (double pressure : pressures)
            sum += pressure;
        // For cards 2 then 4 on a node, PLOAD gives 4 and any other condition 3. "Last" follows
        // the walk over the recorded faces, then the order of the cards within a face.
        table.Set(entry.key, pload ? pressures[pressures.Count() - 1] : sum / pressures.Count());
    }
}

bool ConstantFacePressures(const FemModel& model, const FemModel::BoundCond& bc, Dict<int, double>& faces)
{
    // Cleared before any test, so that every return of false leaves no faces from an earlier call.
    faces.Clear();
    if (bc.type != 10 && bc.type != 11)
        return false;
    // Cards on one face add up here, unlike the mean taken at nodes: 2 and 4 give 6.
    const auto sums = [&] {
        for (const auto entry : bc.memberValues) {
            double sum = 0.0;
            for (const double pressure : entry.value)
                sum += pressure;
            faces.Set(entry.key, sum);
        }
        return true;
    };
    const auto ofSet = [&](const FemModel::Set& set) {
        const Dict<int, double>* table =
            bc.fromSetValues && bc.setValueList >= 0 && bc.setValueList < set.distributions.Count()
                ? &set.distributions[bc.setValueList]
                : nullptr;
        List<int> codes;
        set.GetData(codes, true);
        for (const int code : codes) {
            // With a table, a face it lacks gets 0, not the condition's value; that value serves
            // only when there is no usable table.
            const double* value = table ? table->Find(code) : &bc.value;
            faces.Set(code, value ? *value : 0.0);
        }
    };
    switch (bc.targetKind) {
    case FemModel::BoundCond::SurfSetTarget:
    case FemModel::BoundCond::SurfaceTarget: {
        // Mapped onto a remeshed model, each face holds its own pressure.
        if (bc.memberValues.Count() > 0)
            return sums();
        if (bc.targetKind == FemModel::BoundCond::SurfSetTarget) {
            const FemModel::Set* set = model.surfSets.Find(bc.targetId);
            if (set)
                ofSet(*set);
            return set != nullptr;
        }
        const FemModel::Surface* surface = model.surfaces.Find(bc.targetId);
        if (!surface || surface->type != FemModel::Surface::FaceBased)
            return false;
        // Ids of sets the model lacks are passed over, so the result can be true with no faces.
        for (const int setId : surface->setIds)
            if (const FemModel::Set* set = model.surfSets.Find(setId))
                ofSet(*set);
        return true;
    }
    case FemModel::BoundCond::FaceTarget:
        faces.Set(bc.targetId, bc.value);
        return true;
    case FemModel::BoundCond::NodeSetTarget: {
        const FemModel::Set* set = model.nodeSets.Find(bc.targetId);
        if (!set || bc.fromSetValues)
            return false;
        // Set values were ruled out above, so Hold comes down to its face and corner checks. The
        // recorded pressures only count the cards: a value of 3 with two cards on a face gives 6.
        if (RecordedFaces(model).Hold(bc, *set)) {
            for (const auto entry : bc.memberValues)
                faces.Set(entry.key, bc.value * entry.value.Count());
        } else {
            for (const int code : model.PressureFacesOnNodes(bc, *set, true))
                faces.Set(code, bc.value);
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace ZTools
