#include "femodel/FemModel.h"

namespace ZTools {

FemModel::SurfPairDef& FemModel::AddContactPair(const SurfPairDef& pair)
{
    contactPairs.Set(pair.name, pair);
    return contactPairs.Get(pair.name);
}

FemModel::SurfPairDef& FemModel::AddContactPair(const String& name, const String& firstSurface,
                                                const String& secondSurface)
{
    SurfPairDef pair;
    pair.name = name;
    pair.firstSurfaces.Append(firstSurface);
    pair.secondSurfaces.Append(secondSurface);
    return AddContactPair(pair);
}

FemModel::SurfPairDef& FemModel::AddContactPair(const String& name, const List<String>& firstSurfaces,
                                                const List<String>& secondSurfaces)
{
    SurfPairDef pair;
    pair.name = name;
    pair.firstSurfaces = firstSurfaces;
    pair.secondSurfaces = secondSurfaces;
    return AddContactPair(pair);
}

FemModel::Coupling& FemModel::AddCoupling(const String& name)
{
    ++lastCouplingId;
    return AddCoupling(lastCouplingId, name);
}

FemModel::Coupling& FemModel::AddCoupling(int id, const String& name, int kind)
{
    Coupling coupling;
    coupling.name = name;
    coupling.kind = kind;
    couplingIds.Set(name, id);
    return StoreRecord(couplings, &lastCouplingId, id, std::move(coupling));
}

FemModel::Coupling& FemModel::AddCoupling(const Coupling& other)
{
    return AddCoupling(other.id, other);
}

FemModel::Coupling& FemModel::AddCoupling(int id, const Coupling& other)
{
    couplingIds.Set(other.name, id);
    return StoreRecord(couplings, &lastCouplingId, id, other);
}

FemModel::CpSet& FemModel::AddCpSet(int id)
{
    return StoreRecord(cpSets, nullptr, id, CpSet());
}

FemModel::CpSet& FemModel::AddCpSet(int id, const String& nodeSet)
{
    CpSet& record = AddCpSet(id);
    record.nodeSet = nodeSet;
    return record;
}

FemModel::CpSet& FemModel::AddCpSet(int id, const String& firstPairedSet, const String& secondPairedSet)
{
    CpSet& record = AddCpSet(id);
    record.firstPairedSet = firstPairedSet;
    record.secondPairedSet = secondPairedSet;
    return record;
}

FemModel::CpSet& FemModel::AddCpSet(const CpSet& other)
{
    return StoreRecord(cpSets, nullptr, other.id, other);
}

FemModel::SurfPairDef& FemModel::AddTie(const SurfPairDef& tie)
{
    ties.Set(tie.name, tie);
    return ties.Get(tie.name);
}

FemModel::SurfPairDef& FemModel::AddTie(const String& name)
{
    SurfPairDef tie;
    tie.name = name;
    return AddTie(tie);
}

FemModel::RigidBody& FemModel::AddRigidBody(int id)
{
    return StoreRecord(rigidBodies, &lastRigidBodyId, id, RigidBody());
}

FemModel::RigidBody& FemModel::AddRigidBody(const RigidBody& other)
{
    return AddRigidBody(other.id, other);
}

FemModel::RigidBody& FemModel::AddRigidBody(int id, const RigidBody& other)
{
    return StoreRecord(rigidBodies, &lastRigidBodyId, id, other);
}

FemModel::Mpc& FemModel::AddMpc(int id, int type)
{
    Mpc constraint;
    constraint.type = type;
    return StoreRecord(mpcs, nullptr, id, std::move(constraint));
}

FemModel::Mpc& FemModel::AddMpc(int id, const Mpc& other)
{
    return StoreRecord(mpcs, nullptr, id, other);
}

FemModel::PretensionSection& FemModel::AddPretensionSection(int id)
{
    return StoreRecord(pretensionSections, nullptr, id, PretensionSection());
}

FemModel::PretensionSection& FemModel::AddPretensionSection(int id, const PretensionSection& other)
{
    return StoreRecord(pretensionSections, nullptr, id, other);
}

} // namespace ZTools
