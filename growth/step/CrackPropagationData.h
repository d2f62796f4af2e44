#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

namespace ZTools {

/// New, old and fitted front points and closed flags per front id, read from
/// crack propagation files (as the crack-growth data writes them), from blocks
/// of "CRACK_FRONT:" points or from plain point files.
struct CrackPropagationData {
    Dict<int, List<Trivex>> fitPointMap;   ///< fitted points, for fronts that have any
    Dict<int, List<Trivex>> newPointMap;   ///< new (grown) points of every front read
    Dict<int, List<Trivex>> oldPointMap;   ///< old points, for fronts of a propagation file
    Dict<int, bool> closedMap;             ///< every front read: closed or not
    int nextFrontId = 0;                   ///< id of the next front read; 0 is taken as 1

    /// Reads one file from its first line. A wrong version or a misplaced
    /// keyword of a propagation file ends reading quietly, keeping the fronts
    /// stored so far; a point line or block header with fewer than three fields
    /// throws FileIterator::NumValuesExc (naming the input and line).
    void Read(FileIterator& in);
    /// Reads the named file, its first front under the given id. False when the
    /// file cannot be opened (nothing is read); throws as Read.
    bool ReadFile(const String& fileName, int firstFrontId);
    /// Reads every file of the map (front id → file name) in the map's order,
    /// each with the id of its entry; a file that cannot be opened adds nothing.
    void ReadFiles(const Dict<int, String>& files);

    /// Copies the old, new and closed maps into the outputs (each cleared first).
    void SplitMaps(Dict<int, List<Trivex>>& oldMap, Dict<int, List<Trivex>>& newMap,
                   Dict<int, bool>& closed) const;
    /// Copies the new point map.
    void NewPointMap(Dict<int, List<Trivex>>& newMap) const;
    /// The new points of the front id; empty when the id was not read.
    void NewPointsOf(int frontId, List<Trivex>& points) const;

private:
    void ReadPropagation(FileIterator& in);
    void ReadFrontBlocks(FileIterator& in);
    void ReadPlainPoints(FileIterator& in);
    /// The id for the next front, with 0 taken as 1.
    int TakeFrontId();
};

} // namespace ZTools
