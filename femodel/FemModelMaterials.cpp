/*
 * Adds, finds and deletes materials, sections and coordinate systems, and merges equal ones. A
 * section refers to its material and coordinate system by id, and an element refers to its section
 * by id, so a merge has to redirect these references as well as delete records. MergeGroups
 * carries the merge: it maps each grouped id to a group and each group to the id that survives.
 * CondenseProperties applies it to materials and systems, then to sections, whose comparison needs
 * the first two results, and last to elements. MergeEqualMaterials does the material part alone.
 */
#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

namespace ZTools {

namespace {

/// Groups of equal records: the representative ids in the order the groups
/// were opened and, for every record taking part, the index of its group. A
/// record joining a group lends it its id when that is smaller.
struct MergeGroups {
    // Indexed by group. An entry may change while records are still being placed, so ids are final
    // only once the last record is in.
    List<int> representatives;
    // Stores the group index rather than the representative id, so entries stay valid when a
    // smaller id takes over the group. Ids of records deleted later stay here, which lets
    // references to them still be resolved.
    Dict<int, int> groupOf;

    /// Puts the id into the first group whose representative `same` accepts,
    /// searching from index `first`, or into a new group.
    template <class Same>
    void Place(int id, int first, Same same)
    {
        // Compares with the current representative of each group, not with its other members. If
        // record 7 opens group 0 and an equal record 3 follows, representatives[0] changes from 7
        // to 3, both ids map to 0, and Redundant returns 7.
        for (int group = first; group < representatives.Count(); ++group) {
            if (!same(representatives[group]))
                continue;
            groupOf.Set(id, group);
            if (id < representatives[group])
                representatives[group] = id;
            return;
        }
        representatives.Append(id);
        groupOf.Set(id, representatives.Count() - 1);
    }

    /// The representative id of a grouped record.
    int RepresentativeOf(int id) const { return representatives[groupOf.Get(id)]; }

    /// The grouped ids that are not their group's representative.
    List<int> Redundant() const
    {
        List<int> ids;
        for (auto entry : groupOf) {
            if (representatives[entry.value] != entry.key)
                ids.Append(entry.key);
        }
        return ids;
    }
};

// Materials with the same properties, grouped under their lowest id.
MergeGroups EqualMaterialGroups(const Dict<int, FemModel::MatProps>& materials)
{
    MergeGroups groups;
    for (auto entry : materials) {
        const FemModel::MatProps& material = entry.value;
        groups.Place(entry.key, 0, [&](int representative) {
            return materials.Get(representative).SameProperties(material);
        });
    }
    return groups;
}

} // namespace

FemModel::MatProps& FemModel::AddMatProps(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(materials, matIds, lastMatId, NextMatId(), name);
}

FemModel::MatProps& FemModel::AddMatProps(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(materials, matIds, lastMatId, id, String::Format("mat_props_%d", id));
}

FemModel::MatProps& FemModel::AddMatProps(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(materials, matIds, lastMatId, id, name);
}

FemModel::MatProps& FemModel::AddMatProps(const String& name, const MatProps& other)
{
    const EditCheck<FemModel> editCheck(*this);
    const int id = NextMatId();
    MatProps& stored = StoreNamedRecord(materials, matIds, lastMatId, id, name);
    stored = other;
    // The record names its own key, so that later lookups by its id or name
    // find it and not the material it was copied from.
    stored.id = id;
    stored.name = name;
    return stored;
}

void FemModel::DeleteMatProps(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(materials, matIds, name);
}

void FemModel::DeleteMatProps(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(materials, matIds, id);
}

FemModel::Section& FemModel::AddSection(int matId, int coordSysId)
{
    const EditCheck<FemModel> editCheck(*this);
    Section& section = AddSection(NextSectionId());
    section.matId = matId;
    section.coordSysId = coordSysId;
    return section;
}

FemModel::Section& FemModel::AddSection(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(sections, &lastSectionId, id, Section());
}

FemModel::Section& FemModel::AddSection(int id, const Section& other)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(sections, &lastSectionId, id, other);
}

// A section matches when kind, element set, material and coordinate system all agree; one whose
// set or material is not in the model cannot match. An empty system name asks for sections with
// system id 0, not for any system. The first match in table order wins, and id is left untouched
// when the result is false.
bool FemModel::FindSection(int kind, const String& matName, const String& elemSetName,
                           const String& coordSysName, int& id) const
{
    for (auto entry : sections) {
        const Section& section = entry.value;
        if (section.kind != kind)
            continue;
        const Set* elemSet = elemSets.Find(section.elemSetId);
        const MatProps* material = materials.Find(section.matId);
        if (!elemSet || elemSet->name != elemSetName || !material || material->name != matName)
            continue;
        if (coordSysName.IsEmpty()) {
            if (section.coordSysId != 0)
                continue;
        } else {
            const CoordSys* system = section.coordSysId != 0 ? coordSystems.Find(section.coordSysId) : nullptr;
            if (!system || system->name != coordSysName)
                continue;
        }
        id = entry.key;
        return true;
    }
    return false;
}

void FemModel::CondenseProperties()
{
    const EditCheck<FemModel> editCheck(*this);
    // The groups are built before the deletion and keep the deleted ids. Sections may therefore go
    // on naming a deleted material until they are redirected further down.
    const MergeGroups materialGroups = EqualMaterialGroups(materials);
    for (int id : materialGroups.Redundant())
        DeleteMatProps(id);

    // The base system heads the list but is never merged into; nodal systems
    // stay apart, as their nodes name them.
    MergeGroups systemGroups;
    // Group 0 stands for system id 0, so a section without a system of its own finds a group
    // below. Placing starts at index 1, which keeps other systems out of it.
    systemGroups.representatives.Append(0);
    systemGroups.groupOf.Set(0, 0);
    for (auto entry : coordSystems) {
        const CoordSys& system = entry.value;
        if (entry.key <= 0 || (system.flags & (CoordSys::NodalTransform | CoordSys::NodalRotation)))
            continue;
        systemGroups.Place(entry.key, 1, [&](int representative) {
            return coordSystems.Get(representative).SameSystem(system);
        });
    }
    for (int id : systemGroups.Redundant())
        DeleteCoordSys(id);

    MergeGroups sectionGroups;
    Dict<int, UPair<int>> sectionKeys;
    for (auto entry : sections) {
        const Section& section = entry.value;
        // A section whose material or system belongs to no group is left out of sectionGroups. It
        // is then neither removed nor redirected, and elements naming it keep their propId.
        const int* materialGroup = materialGroups.groupOf.Find(section.matId);
        if (!materialGroup) {
            FemWarning("Section material ID %s is not defined", String(section.matId).CStr());
            continue;
        }
        const int* systemGroup = systemGroups.groupOf.Find(section.coordSysId);
        if (!systemGroup) {
            FemWarning("Section coordinate system  ID %s is not defined", String(section.coordSysId).CStr());
            continue;
        }
        // The key holds group indices, not ids, so sections naming different but merged records
        // compare equal. If materials 2 and 5 share group 0, a section with material 2 and one
        // with material 5, both with system 0, get the key 0, 0.
        const UPair<int> key{*materialGroup, *systemGroup};
        // Must be set before later sections are placed, since the comparison reads the key of each
        // representative.
        sectionKeys.Set(entry.key, key);
        sectionGroups.Place(entry.key, 0, [&](int representative) {
            const UPair<int>& other = sectionKeys.Get(representative);
            return other.first == key.first && other.second == key.second;
        });
    }
    for (int id : sectionGroups.Redundant())
        sections.Remove(id);

    // Only the surviving sections are left here. Their ids must be replaced because the material
    // or system they name may have been deleted above.
    for (auto entry : sections) {
        Section& section = entry.value;
        if (!materialGroups.groupOf.Contains(section.matId) || !systemGroups.groupOf.Contains(section.coordSysId))
            continue;
        section.matId = materialGroups.RepresentativeOf(section.matId);
        section.coordSysId = systemGroups.RepresentativeOf(section.coordSysId);
    }
    for (Dict<int, Elem>* table : {&elems, &nativeElems}) {
        for (auto entry : *table) {
            Elem& elem = entry.value;
            // Elements of removed sections move to the representative; sectionGroups still knows
            // the removed ids. A propId of -1 is passed over.
            if (elem.propId != -1 && sectionGroups.groupOf.Contains(elem.propId))
                elem.propId = sectionGroups.RepresentativeOf(elem.propId);
        }
    }
}

// Unlike CondenseProperties, leaves sections in place even when they become equal, and does not
// touch coordinate systems or elements. Sections are moved to the lowest id of each group before
// the other materials go, so no section names a deleted duplicate in between.
void FemModel::MergeEqualMaterials()
{
    const EditCheck<FemModel> editCheck(*this);
    const MergeGroups groups = EqualMaterialGroups(materials);
    for (auto entry : sections) {
        Section& section = entry.value;
        if (groups.groupOf.Contains(section.matId))
            section.matId = groups.RepresentativeOf(section.matId);
    }
    for (int id : groups.Redundant())
        DeleteMatProps(id);
}

FemModel::CoordSys& FemModel::AddCoordSys(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    if (const int* id = coordSysIds.Find(name)) {
        if (CoordSys* system = coordSystems.Find(*id))
            return *system;
    }
    return StoreNamedRecord(coordSystems, coordSysIds, lastCoordSysId, NextCoordSysId(), name);
}

// If the name is already in use, the existing system is returned by the inner call and its two
// vectors are overwritten, which affects everything that refers to it.
FemModel::CoordSys& FemModel::AddCoordSys(const String& name, const Trivex& firstVector, const Trivex& secondVector)
{
    const EditCheck<FemModel> editCheck(*this);
    CoordSys& system = AddCoordSys(name);
    system.firstVector = firstVector;
    system.secondVector = secondVector;
    return system;
}

FemModel::CoordSys& FemModel::AddCoordSys(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(coordSystems, coordSysIds, lastCoordSysId, id, String::Format("coord_sys_%d", id));
}

FemModel::CoordSys& FemModel::AddCoordSys(int id, const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreNamedRecord(coordSystems, coordSysIds, lastCoordSysId, id, name);
}

FemModel::CoordSys& FemModel::AddCoordSys(int id, const Trivex& angles)
{
    const EditCheck<FemModel> editCheck(*this);
    CoordSys system = CoordSys::FromAngles(angles);
    system.name = String::Format("coord_sys_%d", id);
    // StoreRecord is not given the name table, so the name has to be set on the record first and
    // entered in coordSysIds afterwards.
    CoordSys& stored = StoreRecord(coordSystems, &lastCoordSysId, id, std::move(system));
    coordSysIds.Set(stored.name, id);
    return stored;
}

FemModel::CoordSys& FemModel::AddCoordSys(int id, const CoordSys& other)
{
    const EditCheck<FemModel> editCheck(*this);
    const CoordSys copy = other; // other may be the system stored under id
    CoordSys& stored = AddCoordSys(id);
    // Replaces the whole record, including the name AddCoordSys gave it, so the id is set again
    // and the copied name is made to lead to it.
    stored = copy;
    stored.id = id;
    coordSysIds.Set(stored.name, id);
    return stored;
}

void FemModel::DeleteCoordSys(const String& name)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(coordSystems, coordSysIds, name);
}

void FemModel::DeleteCoordSys(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    DeleteNamedRecord(coordSystems, coordSysIds, id);
}

} // namespace ZTools
