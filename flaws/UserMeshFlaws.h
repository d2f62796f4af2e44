#pragma once
#include "flaws/ParametricFlaw.h"

#include <functional>

namespace ZTools {

class FemModel;

/// Reads the mesh of a file (nodes and elements) into an empty model; throws
/// the reader's own errors.
using UserMeshReader = std::function<void(const String& path, FemModel& model)>;

/// The mesh readers of the user mesh flaws by lower-case file extension
/// ("cdb", "inp", "bdf", "stl", ...). The solver input libraries register
/// theirs; the flaws library knows no format of its own.
class UserMeshReaders {
public:
    /// Files the reader under the extension (compared in lower case),
    /// replacing one filed there before.
    static void Register(const String& extension, UserMeshReader reader);
    /// Removes the reader of the extension, if any.
    static void Unregister(const String& extension);
    /// The reader for a file name's extension, or null.
    static const UserMeshReader* ForFile(const String& path);
};

/// A crack whose surface is a user surface mesh read from a file: every facet
/// (3- or 4-corner, linear or quadratic) becomes one or two cubic patches
/// whose boundary edges follow quadratic mid nodes; the fronts come from front
/// points, named node sets, a "crack_front" set or the whole boundary.
class UserMeshCrack : public ParametricFlaw {
public:
    explicit UserMeshCrack(const TemplateParams& params);

    /// Reads meshFile and rebuilds the surface and fronts. Problems with the
    /// mesh are logged warnings and leave the crack empty (or without
    /// fronts); errors of the reader itself propagate.
    void Build() override;
    /// 0.1.
    double DefaultTemplateRadius() const override;
    /// Builds from a mesh already read (the model is scaled and may be
    /// reordered in place).
    void BuildFromModel(FemModel& model);

    /// For each edge of the triangle (node i to node i + 1): whether it
    /// follows its boundary mid node, and its points at one and two thirds.
    void CurvedEdgePoints(const int (&nodeIds)[3], double tolerance, const Dict<int, Trivex>& positions,
                          bool (&flags)[3], Trivex (&points)[6]) const;

    String meshFile;
    List<String> frontGroups;
    List<Trivex> frontPoints;
    double scaling = 1.0;
    bool doReverse = false;
    /// Edges used by an odd number of facets; true when the facet that
    /// entered the edge runs from its smaller to its larger node.
    Dict<UPair<int>, bool> boundaryEdges;
    Dict<int, int> boundaryNodes;
    /// The mid node of each boundary edge of a quadratic facet.
    Dict<UPair<int>, int> edgeMidNodes;
};

/// A void whose shape is a user solid mesh read from a file: the exterior
/// faces of its solid elements become flat patches facing into the cavity
/// (into the elements), two per quadrilateral face.
class UserMeshVoid : public ParametricFlaw {
public:
    UserMeshVoid();

    /// Reads meshFile and rebuilds the surface; errors of the reader propagate.
    void Build() override;
    /// Builds from a mesh already read (the model is scaled in place).
    void BuildFromModel(FemModel& model);

    String meshFile;
    List<String> frontGroups;
    List<Trivex> frontPoints;
    double scaling = 1.0;
    bool doReverse = false;
    Dict<UPair<int>, bool> boundaryEdges;
    Dict<int, int> boundaryNodes;
    Dict<UPair<int>, int> edgeMidNodes;
};

} // namespace ZTools
