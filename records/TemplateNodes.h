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

/// One crack front's template (the defaults are those of a newly appended front).
struct TemplateNodesFront {
    int id = -1;
    int linear = 0;
    int num_layers = 0;
    int start_elem_id = -1;
    ZTools::List<int> nodes;
    ZTools::List<int> front_nodes;
    int num_rings = 0;
    int num_circ = 0;
    bool closed = false;
    bool symmetric = false;
    int stride = 1;
    int notch = 0;
    bool tets = false;
    int corner_stride = 0;
    int mid_stride = 0;
    ZTools::List<int> ring_starts;
};

/// The crack-front templates of a cracked model: per front its template
/// nodes, its crack-front nodes and its shape numbers.
class TemplateNodes {
public:
    using FrontData = TemplateNodesFront;

    /// A keyword that does not match where one is required, or shape numbers
    /// that do not fit the front's node list.
    class FormatException : public HouseFormat::SectionError {
    public:
        using HouseFormat::SectionError::SectionError;
    };
    /// A version above 2.
    class VersionException : public HouseFormat::SectionError {};

    /// Clears the list and reads the "TEMPLATENODES" section (its name line may
    /// have been consumed). Throws FormatException, VersionException or
    /// FileIterator::NumValuesExc; FormatException also for a version 0 or 1
    /// front whose ring or circle count exceeds its node list, from which no
    /// front nodes could be derived.
    void Read(ZTools::FileIterator& in);
    /// Writes the section in version 2.
    void Write(std::ostream& out) const;
    /// Fills front_nodes (and possibly closed) of a front read from a version 0
    /// or 1 section: the first node of every layer.
    static void DeriveFrontNodes(FrontData& front);

    /// The fronts in section order.
    ZTools::List<TemplateNodesFront> fronts;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(ZTools::FileIterator& in);
};

/// Positions of the template nodes at save time, so that a reopened model can
/// be checked against the mesh it is paired with.
class TemplateNodeCoords {
public:
    class FormatException : public HouseFormat::SectionError {};
    class VersionException : public HouseFormat::SectionError {};

    struct FrontData {
        int id = -1;
        ZTools::Dict<int, ZTools::Trivex> coords;
    };

    /// Clears the fronts and reads the "TEMPLATENODECOORDS" section from the
    /// stream. Throws FormatException, VersionException or
    /// FileIterator::NumValuesExc.
    void Read(std::istream& in);
    /// Writes the section in version 2.
    void Write(std::ostream& out) const;
    /// Appends one coordinate front per template front with the model's node
    /// positions; the tolerance is half the shortest element edge (1e-15 for
    /// a model without elements). Unknown nodes are reported on standard error.
    void Build(const TemplateNodes& templates, const ZTools::FemModel& model);
    /// Whether the first front storing the node holds it within the tolerance
    /// of the position; false when no front stores it.
    bool Matches(int nodeId, const ZTools::Trivex& position) const;

    double tolerance = 0.0;
    ZTools::List<FrontData> fronts;

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
};

} // namespace ZTools
