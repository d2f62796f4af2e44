#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"

#include <istream>

namespace ZTools {

class FileIterator;

/// Whether the file is ASCII STL: false when its size is that of a binary
/// STL file of the count its header gives (84 + 50 x count bytes), else true
/// when it begins with "solid" in any letter case. False when it cannot be opened.
bool DetectStlFormat(const String& path);
/// Reads ASCII STL from the stream into the model (the path names the
/// input in messages): coinciding corners welded, repeated facets dropped.
/// Throws FileIterator::NumValuesExc naming the path and line for a short
/// "vertex" or "outer" line, input ending inside a facet block, or a facet
/// of fewer than three or more than four corners; the model is then unchanged.
bool ReadStlFile(std::istream& in, FemModel& model, const String& path);
/// Reads binary STL from the path (the stream is not read) into the model,
/// welded as ReadStlFile does. Throws FileIterator::NumValuesExc when the
/// file cannot be opened or is shorter than its facet count needs; the
/// model is then unchanged.
bool ReadStlBinaryFile(std::istream& in, FemModel& model, const String& path);

/// The state of one STL read: corners and facets as read, welded, then
/// handed to the model as nodes and surface elements (type 12 for three
/// corners, 14 for four).
class StlSurfaceReader {
public:
    explicit StlSurfaceReader(FemModel& model);

    void ReadAscii(std::istream& in, const String& path);
    void ReadBinary(const String& path);
    /// Welds corners closer than a hundredth of the shortest facet edge into
    /// the one with the smallest id, drops facets whose corners repeat an
    /// earlier facet's, and keeps only the corners facets use.
    void MergeVertices();
    void BuildModel();

    int nextVertexId = 1;
    int nextFacetId = 1;
    Dict<int, Trivex> vertices;
    Dict<int, List<int>> facets;
    double mergeTolerance = 1e-15;

private:
    void AddFacet(const List<int>& corners, const FileIterator& lines);

    FemModel& model;
};

} // namespace ZTools
