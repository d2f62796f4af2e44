/*
 * Gives the sides of the model's faces their region ids by flooding the spaces between the faces
 * from one open side at a time. A table of pending faces records which sides have been reached.
 * Sides holding placeholder codes are flooded first, then spaces marked as new get fresh ids, and
 * only then do existing ids spread through the spaces that are left. New spaces and split regions
 * draw on one running id counter, so the two steps cannot hand out the same id. The table of seed
 * faces per region supplies the first free id at the start and is brought up to date at the end.
 */
#include "mesher/solid/SolidModel.h"

#include <algorithm>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::UPair;

namespace {

// Codes of a face side after an insertion.
constexpr int AssignNoRegion = SolidModel::NoRegion;
constexpr int AssignSpecialRegion = SolidModel::SpecialRegion;
constexpr int AssignNewRegion = SolidModel::NewRegion;

// A pending face side (bit not yet set) whose region passes the test.
template <class Test>
bool AssignFindOpenSide(const SolidModel& model, const Dict<int, int>& pending, Test test, int& faceId, int& side)
{
    // Bit 1 stands for the region0 side and bit 2 for the region1 side, so a value of 1 leaves
    // only region1 to test. The scan starts afresh on each call; a caller that loops must mark the
    // side it was given, or it gets the same one again.
    for (const auto entry : pending) {
        const SolidModel::FaceData& face = model.faces.Get(entry.key);
        if ((entry.value & 1) == 0 && test(face.region0)) {
            faceId = entry.key;
            side = 0;
            return true;
        }
        if ((entry.value & 2) == 0 && test(face.region1)) {
            faceId = entry.key;
            side = 1;
            return true;
        }
    }
    return false;
}

} // namespace

List<UPair<int>> SolidModel::AssignRegions()
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    Dict<int, int> pending;
    List<UPair<int>> made = AssignRegions(pending);
    AssertConsistent();
    return made;
}

// Clears whatever the caller passes in `pending`. The returned pairs hold a new region id first
// and then its source: the region it was split from, or the new-region code for a space that had
// none.
List<UPair<int>> SolidModel::AssignRegions(Dict<int, int>& pending)
{
    const ZTools::EditCheck<SolidModel> editCheck(*this);
    List<UPair<int>> created;
    pending.Clear();
    for (const auto entry : faces) {
        pending.Set(entry.key, 0);
        FaceData& face = entry.value;
        if (face.region0 == AssignSpecialRegion)
            face.region0 = AssignNoRegion;
        if (face.region1 == AssignSpecialRegion)
            face.region1 = AssignNoRegion;
    }
    // New ids follow the largest region; a model without regions starts at 0.
    int nextRegion = 0;
    // The ids come from the keys of the seed table, not from the faces: keys 0 and 4 make 5 the
    // next id.
    for (const auto entry : regionSeedFaces)
        nextRegion = std::max(nextRegion, entry.key + 1);
    if (pending.Count() == 0)
        return created;

    // Spaces with a side of no region, or of a region still to be made, are flooded whole.
    bool madeNewSpaces = false;
    int faceId = 0;
    int side = 0;
    const auto isPlaceholder = [](int region) {
        return region == AssignNewRegion || region == AssignSpecialRegion || region == AssignNoRegion;
    };
    while (AssignFindOpenSide(*this, pending, isPlaceholder, faceId, side)) {
        const FaceData& face = faces.Get(faceId);
        const int code = side == 1 ? face.region1 : face.region0;
        // A new space keeps its code through this flood so that its sides can be found again when
        // it gets an id; the other placeholders all become no region.
        const int value = code == AssignNewRegion ? AssignNewRegion : AssignNoRegion;
        madeNewSpaces = madeNewSpaces || value == AssignNewRegion;
        MarkReachedSides(pending, FloodRegionSides(faceId, side, value));
    }

    if (madeNewSpaces)
        MakeRegionsOfNewSpaces(pending, nextRegion, created);

    // Region pass: each space takes the region of its first labelled side; a
    // second space of a region met before becomes a region of its own when a
    // face reached from it carries that region on its far side.
    Dict<int, int> seeds;
    const auto isRegion = [](int region) { return region >= 0; };
    while (pending.Count() > 0) {
        if (!AssignFindOpenSide(*this, pending, isRegion, faceId, side)) {
            AssignEnclosingRegions(pending, seeds);
            break;
        }
        const FaceData& face = faces.Get(faceId);
        int region = side == 1 ? face.region1 : face.region0;
        if (seeds.Contains(region)) {
            const Dict<int, int> sides = CollectFaceSides(faceId, side == 1 ? 1 : 0);
            for (const auto entry : sides) {
                const FaceData& other = faces.Get(entry.key);
                // A value of 1 or 2 means the space touches the face from one side only, so the
                // far side belongs to another space. With region 2 already met and 5 the next id,
                // a face with value 1 and region1 equal to 2 records {5, 2}, and this space is
                // flooded with 5.
                if ((entry.value == 1 && other.region1 == region) || (entry.value == 2 && other.region0 == region)) {
                    created.Append({nextRegion, region});
                    region = nextRegion++;
                    break;
                }
            }
        }
        MarkReachedSides(pending, FloodRegionSides(faceId, side, region));
        // A further space that keeps an id already met replaces that id's earlier seed face.
        if (region >= 0)
            seeds.Set(region, faceId);
    }
    RefreshRegionSeeds(seeds);
    return created;
}

void SolidModel::RefreshRegionSeeds(const Dict<int, int>& seeds)
{
    for (const auto entry : seeds) {
        if (!regionSeedFaces.Contains(entry.key)) {
            ZTools::SmallSet<int, 3> seed;
            seed.Append(entry.value);
            regionSeedFaces.Set(entry.key, std::move(seed));
        }
    }
    // The regions are gathered first because the loop below replaces entries of the table being
    // walked here.
    List<int> changed;
    for (const auto entry : regionSeedFaces) {
        const int region = entry.key;
        if (entry.value.Count() == 0)
            changed.Append(region);
        for (int f : entry.value) {
            const FaceData* face = faces.Find(f);
            if (!face || (face->region0 != region && face->region1 != region)) {
                changed.Append(region);
                break;
            }
        }
    }
    for (int region : changed) {
        ZTools::SmallSet<int, 3> kept;
        for (int f : regionSeedFaces.Get(region)) {
            const FaceData* face = faces.Find(f);
            if (face && (face->region0 == region || face->region1 == region))
                kept.Append(f);
        }
        if (kept.Count() > 0) {
            regionSeedFaces.Set(region, kept);
            continue;
        }
        // No old seed face borders the region any more, so the face its flood started from takes
        // over. A region that was not flooded keeps an entry with an empty set, and its id still
        // counts when the next free id is worked out.
        ZTools::SmallSet<int, 3> flooded;
        if (seeds.Contains(region))
            flooded.Append(seeds.Get(region));
        regionSeedFaces.Set(region, flooded);
    }
}

void SolidModel::MakeRegionsOfNewSpaces(Dict<int, int>& pending, int& nextRegion, List<UPair<int>>& created)
{
    List<int> bothSides;
    Dict<int, int> noted;  // face -> its side with -6
    for (const auto entry : faces) {
        const bool first = entry.value.region0 == AssignNewRegion;
        const bool second = entry.value.region1 == AssignNewRegion;
        if (first && second)
            bothSides.Append(entry.key);
        else if (first || second)
            noted.Set(entry.key, first ? 0 : 1);
    }
    // A face inside a new space separates nothing.
    for (int f : bothSides) {
        // The face must leave `pending` as well, since the search for open sides looks up each
        // pending face in the model.
        RemoveFace(f);
        pending.Remove(f);
    }
    while (noted.Count() > 0) {
        int faceId = 0;
        int side = 0;
        for (const auto entry : noted) {
            faceId = entry.key;
            side = entry.value;
            break;
        }
        // One flood covers a whole space, so dropping the faces it reached leaves only those of
        // other new spaces, which get the following ids.
        const List<UPair<int>> reached = FloodRegionSides(faceId, side, nextRegion);
        // The start side is always reached, so the loop ends.
        noted.Remove(faceId);
        for (const UPair<int>& sides : reached)
            noted.Remove(sides.first);
        ZTools::SmallSet<int, 3> seed;
        seed.Append(faceId);
        regionSeedFaces.Set(nextRegion, std::move(seed));
        created.Append({nextRegion, AssignNewRegion});
        ++nextRegion;
    }
}

} // namespace Msh3D
