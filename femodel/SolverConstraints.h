#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/AttrTable.h"
#include "femodel/ClonePtr.h"

namespace ZTools {
namespace Fem {

// Constraint and interaction records that the solver decks carry and the model
// keeps only to write them back. Every record copies deeply: fields, texts and
// lists are copied and the attribute table is cloned (or dropped when the
// source has none). The attribute tables hold the decks' raw data.

/// A contact pair or tie between two lists of surfaces, keyed by its name.
struct SurfPairDef {
    SurfPairDef() = default;

    String name;
    ClonePtr<AttrTable> attrs;
    List<String> firstSurfaces;
    List<String> secondSurfaces;

    /// Replaces the two lists by copies of the first-side and second-side names.
    void Sides(List<String>& firstSide, List<String>& secondSide) const
    {
        firstSide = firstSurfaces;
        secondSide = secondSurfaces;
    }
};

/// A coupling of a reference node to a surface.
struct Coupling {
    Coupling() = default;

    /// Values of `kind`.
    enum Kind : int { Other = 0, Kinematic = 1, Distributing = 2 };

    int id = 0;
    String name;
    int kind = Other;
    /// Node set of the reference node.
    String refNode;
    String surface;
    /// Coordinate system name; empty when none.
    String orientation;
    ClonePtr<AttrTable> attrs;
};

/// A set of nodes whose degrees of freedom are coupled, named by its node set
/// or by two paired node sets.
struct CpSet {
    CpSet() = default;

    int id = 0;
    String nodeSet;
    String firstPairedSet;
    String secondPairedSet;
    ClonePtr<AttrTable> attrs;
};

/// A reference group of a deck: the ids, names and numbers it lists.
struct Group {
    Group() = default;

    int id = 0;
    List<int> ids;
    List<String> names;
    List<double> values;
    ClonePtr<AttrTable> attrs;
};

/// A rigid body; each text names a set or surface of the deck, empty when none.
struct RigidBody {
    RigidBody() = default;

    int id = 0;
    /// Node set of the reference node.
    String refNode;
    String pinNodeSet;
    String tieNodeSet;
    String elemSet;
    String analyticalSurface;
    ClonePtr<AttrTable> attrs;
};

/// A multi-point constraint or rigid element.
struct Mpc {
    Mpc() = default;

    int id = 0;
    /// Constraint kind given at creation (0 RBE2, 1 RBE3 from NASTRAN decks).
    int type = 0;
    /// The deck's element id of the rigid element; -1 when none.
    int elemId = -1;
    /// Reference (independent) node ids.
    List<int> refNodes;
    /// Reference node id to its position when the deck was read.
    Dict<int, Trivex> refPositions;
    /// Coordinate system of the reference node (0 when the node is not in the model).
    int refCoordSys = 0;
    /// First component-code text of the card.
    String components1;
    /// Second component-code text of the card.
    String components2;
    /// Weighting factor.
    double weight = 0.0;
    /// Constrained or weighted node ids.
    List<int> nodes;
    int count = 0;
    Dict<int, Trivex> positions;
    List<int> extraNodes;
    ClonePtr<AttrTable> attrs;
};

/// A linear equation between degrees of freedom: node terms and node-set
/// terms of the deck, each with a degree-of-freedom name and a coefficient.
struct Equation {
    Equation() = default;

    int id = 0;
    /// Node ids of the node terms, in term order.
    List<int> nodes;
    /// One name per term, node and set terms together in term order: "UX",
    /// "UY", "UZ", "RX", "RY", "RZ" or "NOBC".
    List<String> dofs;
    /// One coefficient per term, in the order of dofs.
    List<double> coefficients;
    /// Absent until a key is set.
    ClonePtr<AttrTable> attrs;
};

/// A bolt pretension section.
struct PretensionSection {
    PretensionSection() = default;

    int id = 0;
    /// The pretension node or the node set made for it.
    String node;
    /// Empty when the section is given by an element.
    String surface;
    String element;
    bool byElement = false;
    /// (0, 0, 0) when the deck gives none.
    Trivex normal;
    bool hasNormal = false;
};

/// An array table of an ANSYS deck. The model only stores, copies and clears
/// it; its contents belong to the ANSYS deck translator.
struct SolverTable {
    SolverTable() = default;

    int id = 0;
};

} // namespace Fem
} // namespace ZTools
