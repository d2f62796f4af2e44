#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace ZTools {

class FemModel;

/// The crack-face node sets of a cracked model (node pairs, face pairs, side
/// sets, fronts, void sets) as the model database carries them, and their
/// making from the mesher's crack records.
class CrackFaceNodes {
public:
    /// A keyword that does not match where one is required.
    class FormatException : public HouseFormat::SectionError {};
    /// A version above 3.
    class VersionException : public HouseFormat::SectionError {};

    struct Front {
        ZTools::List<int> nodes;
        int id = 0;
        bool closed = false;
    };

    /// One pair record of the mesher: a node, its mate and a third coincident
    /// node (-1 when none).
    struct MesherPair {
        int mate = -1;
        int third = -1;
    };

    /// Makes a line iterator on the stream and reads the section with ReadFrom.
    void ReadCrackFaceNodesSection(std::istream& in);
    /// Reads the "CRACKFACENODES" section of version 3; lower versions go on in
    /// ReadLegacy. Throws FormatException, VersionException or
    /// FileIterator::NumValuesExc.
    void ReadFrom(ZTools::FileIterator& in);
    /// Reads the body of a version 0 to 2 section after its "VERSION:" line.
    void ReadLegacy(ZTools::FileIterator& in, int version);
    /// Writes version 3; nothing at all when there are no pairs, fronts or void sets.
    void Write(std::ostream& out) const;

    /// Fills the record from the model's crack sets and crack-face table.
    void BuildFromModel(const ZTools::FemModel& model);
    /// Completes a legacy record from the model, then creates the model's sets.
    void ApplyToModel(ZTools::FemModel& model);
    /// Node pairs from the mesher's records (node to mate and third node), then
    /// the model's sets from them and the mesher's other records.
    void SetFromMesherPairs(const ZTools::Dict<int, MesherPair>& pairRecords,
                            const ZTools::Dict<int, int>& mesherFacePairs,
                            const ZTools::Dict<int, int>& mainSide, const ZTools::Dict<int, int>& mateSide,
                            const ZTools::List<Front>& mesherFronts, const ZTools::Dict<int, int>& voidNodeSet,
                            const ZTools::Dict<int, int>& voidFaceSet, ZTools::FemModel& model);
    /// A copy of every front's node list.
    ZTools::List<ZTools::List<int>> FrontNodeLists() const;

    ZTools::Dict<int, int> node_pairs;
    ZTools::Dict<int, int> face_pairs;
    ZTools::Dict<int, int> main_side_nodes;
    ZTools::Dict<int, int> mate_side_nodes;
    ZTools::List<Front> fronts;
    ZTools::Dict<int, int> void_nodes;
    ZTools::Dict<int, int> void_faces;
    ZTools::Dict<int, ZTools::Trivex> surface_coords;
    ZTools::List<ZTools::List<int>> surface_elems;
    bool legacy = false;
    ZTools::List<ZTools::List<int>> legacy_faces;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
    void CompleteLegacy(ZTools::FemModel& model);
    void CreateSets(ZTools::FemModel& model) const;
};

} // namespace ZTools
