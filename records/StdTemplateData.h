#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace ZTools {

/// The section "STD_TEMPLATE_DATA" has a bad keyword or ends early.
class STFormatException : public HouseFormat::SectionError {};
/// The section's version is not 1.
class STVersionException : public HouseFormat::SectionError {};

/// Node numbering, positions and displacements of the standard crack-front
/// template (two rings of eight quadratic elements per cross-section), written
/// for outside fracture codes as the section "STD_TEMPLATE_DATA".
class StdTemplateData {
public:
    /// Node ids of a corner cross-section and of a mid-edge cross-section.
    static constexpr int CORNER_SET_SIZE = 19;
    static constexpr int SIDE_SET_SIZE = 34;

    ZTools::List<ZTools::List<ZTools::List<int>>> corner_sets;   ///< per front, its corner sets
    ZTools::List<ZTools::List<ZTools::List<int>>> side_sets;     ///< per front, its side sets
    ZTools::List<bool> closed;                                   ///< per front
    ZTools::Dict<int, ZTools::Trivex> node_coords;
    ZTools::Dict<int, ZTools::Trivex> node_disps;               ///< empty when no result is available

    /// Writes the section. Throws ArgumentError, before writing
    /// anything, when a corner set has fewer than 19 ids, a side set fewer than
    /// 34, or a front lacks its side-set list or closed flag.
    void Write(std::ostream& out) const;
    /// Clears the record and reads the section, name line included, through an
    /// iterator of its own. Throws STFormatException, STVersionException or
    /// FileIterator::NumValuesExc.
    void Read(std::istream& in);

private:
    /// Read's body, straight into this record (a failure leaves it half-read).
    void ReadInPlace(std::istream& in);
    void CheckSets() const;
};

/// One template segment between two corner layers, as views of its node
/// lists and of the position and displacement tables.
class StdTemplateSector {
public:
    StdTemplateSector(const ZTools::List<int>& corner_a, const ZTools::List<int>& corner_b,
                      const ZTools::List<int>& corner_mid, const ZTools::List<int>& side_a,
                      const ZTools::List<int>& side_b, const ZTools::Dict<int, ZTools::Trivex>& node_coords,
                      const ZTools::Dict<int, ZTools::Trivex>& node_disps);

    /// Number of elements of a segment (sector numbers run from 0).
    static constexpr int SECTOR_COUNT = 16;

    /// The node ids of element a: sectors 0 to 7 are 15-node wedges around the
    /// front, 8 to 15 are 20-node bricks of the second ring. Throws
    /// LookupError for another sector number and ArgumentError
    /// when a node list is shorter than its set size.
    void ElementNodes(int a, ZTools::List<int>& nodes) const;
    /// The positions of those nodes; throws ZTools::LookupError for a node without one.
    void ElementCoords(int a, ZTools::List<ZTools::Trivex>& points) const;
    /// The displacements of those nodes; throws ZTools::LookupError for a node without one.
    void ElementDisps(int a, ZTools::List<ZTools::Trivex>& disps) const;

private:
    const ZTools::List<int>& corner_a;
    const ZTools::List<int>& corner_b;
    const ZTools::List<int>& corner_mid;
    const ZTools::List<int>& side_a;
    const ZTools::List<int>& side_b;
    const ZTools::Dict<int, ZTools::Trivex>& node_coords;
    const ZTools::Dict<int, ZTools::Trivex>& node_disps;
};

} // namespace ZTools
