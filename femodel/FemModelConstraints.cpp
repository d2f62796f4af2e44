/*
 * Adds contact pairs, ties, couplings, rigid bodies and other constraint records to the model's
 * tables. Pairs and ties are keyed by name, the rest by id, and couplings also have a name index
 * that must be kept in step. The convenience overloads build or pick out a record and pass it to
 * the overload that stores it, so their edit guards nest. The returned reference is to the stored
 * record, which callers may go on filling in.
 */
#include "femodel/FemModel.h"

namespace ZTools {

FemModel::SurfPairDef& FemModel::AddContactPair(const SurfPairDef& pair)
{
    const EditCheck<FemModel> editCheck(*this);
    // The name is the key, so adding a second pair under the same name replaces the first.
    contactPairs.Set(pair.name, pair);
    // Looked up again so that the caller gets the table's copy, not the argument.
    return contactPairs.Get(pair.name);
}

FemModel::SurfPairDef& FemModel::AddContactPair(const String& name, const String& firstSurface,
                                                const String& secondSurface)
{
    const EditCheck<FemModel> editCheck(*this);
    SurfPairDef pair;
    pair.name = name;
    pair.firstSurfaces.Append(firstSurface);
    pair.secondSurfaces.Append(secondSurface);
    return AddContactPair(pair);
}

FemModel::SurfPairDef& FemModel::AddContactPair(const String& name, const List<String>& firstSurfaces,
                                                const List<String>& secondSurfaces)
{
    const EditCheck<FemModel> editCheck(*this);
    SurfPairDef pair;
    pair.name = name;
    pair.firstSurfaces = firstSurfaces;
    pair.secondSurfaces = secondSurfaces;
    return AddContactPair(pair);
}

FemModel::Coupling& FemModel::AddCoupling(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    // The caller gives no id here, so the next one is drawn; kind keeps its declared default.
    return AddCoupling(NextCouplingId(), name);
}

FemModel::Coupling& FemModel::AddCoupling(int id, const String& name, int kind)
{
    const EditCheck<FemModel> editCheck(*this);
    Coupling coupling;
    coupling.name = name;
    coupling.kind = kind;
    // Index and table must change together, since CheckConsistency reports a name that leads to a
    // missing id. Reusing a name points it at the new id.
    couplingIds.Set(name, id);
    return StoreRecord(couplings, &lastCouplingId, id, std::move(coupling));
}

FemModel::Coupling& FemModel::AddCoupling(const Coupling& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddCoupling(other.id, other);
}

FemModel::Coupling& FemModel::AddCoupling(int id, const Coupling& other)
{
    const EditCheck<FemModel> editCheck(*this);
    // The copy takes over the name: copying coupling 3 to id 8 makes the name lead to 8, while 3
    // can still be found by its id.
    couplingIds.Set(other.name, id);
    return StoreRecord(couplings, &lastCouplingId, id, other);
}

FemModel::CpSet& FemModel::AddCpSet(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    // The null pointer means no id counter is passed, unlike for couplings and rigid bodies; the
    // caller chooses the id.
    return StoreRecord(cpSets, nullptr, id, CpSet());
}

FemModel::CpSet& FemModel::AddCpSet(int id, const String& nodeSet)
{
    const EditCheck<FemModel> editCheck(*this);
    // The blank record is stored first and filled in afterwards, which works only because the
    // reference leads into the table.
    CpSet& record = AddCpSet(id);
    record.nodeSet = nodeSet;
    return record;
}

FemModel::CpSet& FemModel::AddCpSet(int id, const String& firstPairedSet, const String& secondPairedSet)
{
    const EditCheck<FemModel> editCheck(*this);
    CpSet& record = AddCpSet(id);
    record.firstPairedSet = firstPairedSet;
    record.secondPairedSet = secondPairedSet;
    return record;
}

FemModel::CpSet& FemModel::AddCpSet(const CpSet& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(cpSets, nullptr, other.id, other);
}

FemModel::SurfPairDef& FemModel::AddTie(const SurfPairDef& tie)
{
    const EditCheck<FemModel> editCheck(*this);
    // Ties have their own table, so a tie and a contact pair can share a name without clashing.
    ties.Set(tie.name, tie);
    return ties.Get(tie.name);
}

FemModel::SurfPairDef& FemModel::AddTie(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    // Both surface lists start empty, for the caller to fill through the returned reference.
    SurfPairDef tie;
    tie.name = name;
    return AddTie(tie);
}

FemModel::RigidBody& FemModel::AddRigidBody(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    // The counter goes along because CheckConsistency requires it not to fall below the highest
    // rigid body id in use.
    return StoreRecord(rigidBodies, &lastRigidBodyId, id, RigidBody());
}

FemModel::RigidBody& FemModel::AddRigidBody(const RigidBody& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return AddRigidBody(other.id, other);
}

FemModel::RigidBody& FemModel::AddRigidBody(int id, const RigidBody& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(rigidBodies, &lastRigidBodyId, id, other);
}

FemModel::Mpc& FemModel::AddMpc(int id, int type)
{
    const EditCheck<FemModel> editCheck(*this);
    Mpc constraint;
    constraint.type = type;
    return StoreRecord(mpcs, nullptr, id, std::move(constraint));
}

FemModel::Mpc& FemModel::AddMpc(int id, const Mpc& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(mpcs, nullptr, id, other);
}

FemModel::Equation& FemModel::AddEquation(const Equation& equation)
{
    const EditCheck<FemModel> editCheck(*this);
    // The equation's own id serves as the key; CheckConsistency reports a key and id that differ,
    // and unequal numbers of degrees of freedom and coefficients.
    return StoreRecord(equations, nullptr, equation.id, equation);
}

FemModel::PretensionSection& FemModel::AddPretensionSection(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(pretensionSections, nullptr, id, PretensionSection());
}

FemModel::PretensionSection& FemModel::AddPretensionSection(int id, const PretensionSection& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(pretensionSections, nullptr, id, other);
}

} // namespace ZTools
