#pragma once
#include "base/Dict.h"
#include "femodel/FemModel.h"

namespace ZTools {

/// The solid faces a pressure condition on a node set recorded
/// (memberValues: face code -> the pressures of the cards read on it), read
/// in one model: whether they still stand for the condition, and the node
/// values they give. A condition from PLOAD cards (attribute "nas_card"
/// PLOAD) holds at each grid the pressure of one of its cards, any other the
/// mean of the cards of the faces on the node.
class RecordedFaces {
public:
    /// Borrows the model, which must outlive the object.
    explicit RecordedFaces(const FemModel& model) : model(&model) {}

    /// True when the condition records faces, each a face of a solid element
    /// of the model whose corners all lie in the set, and a node table still
    /// holds what those faces give: a table scaled, edited or widened since
    /// does not.
    bool Hold(const FemModel::BoundCond& bc, const FemModel::Set& set);
    /// Sets in the table, at every node of the recorded faces (at their
    /// corners for PLOAD cards, which name no other), the value they give;
    /// other entries stay. The faces must be solid faces of the model.
    void FillTable(const FemModel::BoundCond& bc, Dict<int, double>& table) const;

private:
    /// Whether the condition's table holds at each corner of its faces the
    /// value their cards give, and, unless from PLOAD cards, no node off them
    /// but a mid-side one.
    bool TableHolds(const FemModel::BoundCond& bc, const FemModel::Set& set);
    /// Node -> the pressures of the cards on the faces that hold it, at the
    /// corners only or at every face node.
    Dict<int, List<double>> CardsAtNodes(const FemModel::BoundCond& bc, bool cornersOnly) const;

    const FemModel* model;
    /// Every mid-side node of the model, gathered on first need.
    Dict<int, int> midsides;
    bool midsidesBuilt = false;
};

/// The pressure on each face (face code -> pressure) of a pressure condition
/// (types 10 and 11) whose faces carry values of their own rather than a
/// node table's: the faces it records (memberValues, the sum of the cards
/// read on each; on a node set only while they still stand for it, each
/// card at the condition's value), else the faces of its face set (at the
/// set's table where it has one), of its face-based surface or the face it
/// names at its value, or for a single value on a node set the faces
/// PressureFacesOnNodes chooses. False, with the faces empty, for a node
/// table, a node-based surface or a target the model lacks: the writers
/// write those their own way or say they cannot.
bool ConstantFacePressures(const FemModel& model, const FemModel::BoundCond& bc, Dict<int, double>& faces);

} // namespace ZTools
