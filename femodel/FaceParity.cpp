/*
 * Pairs off equal faces as they arrive, so that a face shared by two elements drops out and an
 * unshared one stays. Toggle sorts the corners into a key and looks it up in an open-addressing
 * table, where each used slot heads a chain of records linked by index, newest first. Cancelled
 * records are reused, and Kept restores the order of meeting from the sequence numbers.
 */
#include "femodel/FaceParity.h"

#include <algorithm>

namespace ZTools {
namespace Fem {

namespace {

bool SameCorners(const int* a, int aCount, const int* b, int bCount)
{
    return aCount == bCount && a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

/// The corners sorted ascending, unused places -999 (the Face layout).
void SortedCorners(const FaceParity::Met& face, int* corners)
{
    for (int i = 0; i < 4; ++i)
        corners[i] = i < face.cornerCount ? face.corners[i] : -999;
    // Insertion sort: at most four values.
    for (int i = 1; i < face.cornerCount; ++i) {
        const int value = corners[i];
        int j = i;
        for (; j > 0 && corners[j - 1] > value; --j)
            corners[j] = corners[j - 1];
        corners[j] = value;
    }
}

} // namespace

// The multiplications carry differences into the upper bits; the closing shift folds them back
// into the low bits, which are the ones the slot mask keeps.
std::uint64_t FaceParity::HashOf(const int* corners, int cornerCount) const
{
    std::uint64_t hash = static_cast<std::uint64_t>(cornerCount);
    for (int i = 0; i < 4; ++i)
        hash = (hash ^ static_cast<std::uint32_t>(corners[i])) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}

// The mask works because the slot count is a power of two (64, then doubled). The search ends
// because at least half the slots are free between calls.
int FaceParity::FindSlot(const int* corners, int cornerCount) const
{
    const int mask = static_cast<int>(slots.size()) - 1;
    int slot = static_cast<int>(HashOf(corners, cornerCount) & static_cast<std::uint64_t>(mask));
    while (slots[slot].newest >= 0 && !SameCorners(slots[slot].corners, slots[slot].cornerCount, corners, cornerCount))
        slot = (slot + 1) & mask;
    return slot;
}

void FaceParity::FreeSlot(int slot)
{
    // Backward-shift deletion keeps every probe run unbroken without markers.
    const int mask = static_cast<int>(slots.size()) - 1;
    int hole = slot;
    for (int next = (hole + 1) & mask; slots[next].newest >= 0; next = (next + 1) & mask) {
        const int home = static_cast<int>(HashOf(slots[next].corners, slots[next].cornerCount)
                                          & static_cast<std::uint64_t>(mask));
        // The entry may fill the hole when its home is not inside (hole, next].
        const bool homeAfterHole = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        // With the hole at 6 of 8 slots and next wrapped round to 1, an entry whose home is 7
        // stays, while one whose home is 5 moves into the hole, since a search from 5 would stop
        // there.
        if (!homeAfterHole) {
            slots[hole] = slots[next];
            hole = next;
        }
    }
    slots[hole].newest = -1;
    --usedSlots;
}

// Slots must be placed anew because the mask changes. The chains need no repair: they hold indices
// into records, which stay put.
void FaceParity::Grow()
{
    std::vector<Slot> old = std::move(slots);
    slots = std::vector<Slot>(old.size() * 2);
    for (const Slot& entry : old) {
        if (entry.newest >= 0)
            slots[FindSlot(entry.corners, entry.cornerCount)] = entry;
    }
}

int FaceParity::NewRecord(const Met& face)
{
    const Record record{face, metCount, -1};
    if (freeRecords.empty()) {
        records.push_back(record);
        return static_cast<int>(records.size()) - 1;
    }
    const int index = freeRecords.back();
    freeRecords.pop_back();
    records[index] = record;
    return index;
}

void FaceParity::Toggle(const Met& face)
{
    // Counts cancelled faces too, so each sequence number is unique and positive, clear of the -1
    // that marks a cancelled record.
    ++metCount;
    int corners[4];
    SortedCorners(face, corners);
    const int slot = FindSlot(corners, face.cornerCount);
    Slot& entry = slots[slot];
    if (entry.newest >= 0) {
        // Newest first: cancel the first kept face whose tag agrees.
        int* link = &entry.newest;
        for (int index = *link; index >= 0; index = *link) {
            Record& kept = records[index];
            if (kept.face.tag == 0 || face.tag == 0 || kept.face.tag == face.tag) {
                *link = kept.older;
                kept.sequence = -1;
                freeRecords.push_back(index);
                // A slot with an empty chain reads as free and would cut probe runs that pass
                // through it, so it is removed properly at once.
                if (entry.newest < 0)
                    FreeSlot(slot);
                return;
            }
            // Pointing at the link itself lets the head and a middle record be unlinked in the
            // same way.
            link = &kept.older;
        }
        // NewRecord may reallocate records and leave link dangling, so the new record is hooked in
        // at the head through entry.
        const int index = NewRecord(face);
        records[index].older = entry.newest;
        entry.newest = index;
        return;
    }
    std::copy(corners, corners + 4, entry.corners);
    entry.cornerCount = face.cornerCount;
    entry.newest = NewRecord(face);
    // The 33rd used slot of 64 triggers growth to 128. Growing replaces slots and invalidates
    // entry, so it comes last.
    if (2 * ++usedSlots > static_cast<int>(slots.size()))
        Grow();
}

std::vector<FaceParity::Met> FaceParity::Kept() const
{
    std::vector<const Record*> kept;
    for (const Record& record : records) {
        if (record.sequence >= 0)
            kept.push_back(&record);
    }
    // Reused records break the index order: after A, B, A, C, face C sits in A's old place with
    // sequence 4, ahead of B with sequence 2.
    std::sort(kept.begin(), kept.end(), [](const Record* a, const Record* b) { return a->sequence < b->sequence; });
    std::vector<Met> faces;
    faces.reserve(kept.size());
    for (const Record* record : kept)
        faces.push_back(record->face);
    return faces;
}

} // namespace Fem
} // namespace ZTools
