#pragma once
#include <cstdint>
#include <vector>

namespace ZTools {
namespace Fem {

/// Keeps the faces met an odd number of times, by the identity of `Face`
/// (sorted corners; tags when both are nonzero), in compact records: the
/// exterior-face pass meets every face of a mesh of millions of elements.
/// A face cancels the most recently kept equal face; otherwise it is kept.
class FaceParity {
public:
    /// A face as the pass meets it: its corners, any order, at most four.
    struct Met {
        int corners[4];
        int cornerCount;
        int tag;
        int elemId;
        int localFace;
    };

    /// Cancels an equal kept face or keeps this one.
    void Toggle(const Met& face);
    /// The kept faces in the order they were met.
    std::vector<Met> Kept() const;

private:
    struct Record {
        Met face;
        /// Position in the sequence of faces met; -1 once cancelled.
        std::int64_t sequence;
        /// The next older kept record of the same corners, or -1.
        int older;
    };
    /// A corner key (sorted corners, unused ones -999) and the newest kept
    /// record of those corners; -1 marks a free slot.
    struct Slot {
        int corners[4];
        int cornerCount;
        int newest = -1;
    };

    std::uint64_t HashOf(const int* corners, int cornerCount) const;
    /// The slot of the key, or the free slot where it would go.
    int FindSlot(const int* corners, int cornerCount) const;
    /// Frees a slot, moving later entries of its probe run back.
    void FreeSlot(int slot);
    void Grow();
    int NewRecord(const Met& face);

    std::vector<Slot> slots = std::vector<Slot>(64);
    int usedSlots = 0;
    std::vector<Record> records;
    std::vector<int> freeRecords;
    std::int64_t metCount = 0;
};

} // namespace Fem
} // namespace ZTools
