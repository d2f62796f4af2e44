#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"

#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

namespace ZCore {

class Cropper;

/// The id ranges (first, last; a single id is a range of one) of an element
/// selection file, read from the stream's start and sorted; a line that is
/// neither an id nor a range is logged and skipped. The name (as a rule the
/// file's path) is for messages.
std::vector<std::pair<int, int>> ReadElemSelection(std::istream& in, const ZTools::String& name);

/// The selection of a local submodel: a private copy of an FE model and, for
/// every element, whether it is retained. Crop steps drop elements one cropper
/// at a time, with an undo history and a redo stack; after each step the
/// pyramids, wedges and bricks left with every face exposed are removed. The
/// selection is written to and read from the element selection file, one id
/// or id range ("first-last") per line.
///
/// A crop step record lists the element ids that one step set from retained
/// to dropped, in the order they were dropped.
class CropModel {
public:
    /// Copies the model (null: empty tables, no model), then Reset.
    explicit CropModel(const ZTools::FemModel* model = nullptr);
    /// Marks the constructor that works on the model itself.
    struct Viewing {};
    /// Works on the model itself instead of a copy (a copy of a whole part
    /// costs its size again), then Reset. The model must stay unchanged and
    /// outlive the crop model.
    CropModel(const ZTools::FemModel& model, Viewing);
    virtual ~CropModel();
    CropModel(const CropModel&) = delete;
    CropModel& operator=(const CropModel&) = delete;

    /// Replaces the copy by a copy of the model, then Reset; null changes nothing.
    void SetModel(const ZTools::FemModel* model);
    /// Every element retained, both stacks and the node classes emptied, the
    /// node positions (of a copy) and the bounding box taken from the model.
    void Reset();
    /// One crop step: empties the redo stack, pushes a record (also when it stays
    /// empty), drops the retained elements the cropper rejects, then RemoveDangling.
    void Crop(const Cropper& cropper);
    /// Retains exactly the members of the element sets of those names (any
    /// case), then RemoveDangling; the stacks stay as they are.
    void RetainSets(const ZTools::List<ZTools::String>& names);
    /// Replaces the selection by the ids and id ranges the stream lists; ids the
    /// copy lacks are ignored, a line that is neither an id nor a range is
    /// logged and skipped. The name (as a rule the file's path) is for messages.
    void ReadElemFile(std::istream& in, const ZTools::String& name = ZTools::String());
    /// Writes the retained ids ascending, runs of consecutive ids as
    /// "first-last", one entry per line; nothing when none is retained.
    /// False when the stream failed.
    bool WriteElemFile(std::ostream& out) const;
    /// Clears the list, then appends every retained id in table order.
    void GetRetainedElems(ZTools::List<int>& out) const;
    /// Takes back the newest crop step; false (nothing done) when there is none.
    bool Undo();
    /// Applies again the newest undone step; false (nothing done) when there is none.
    bool Redo();
    /// Drops every retained pyramid, wedge and brick whose faces are all exposed
    /// (no retained neighbour of the same or no material shares one), logging
    /// their ids; these drops are in no step record.
    void RemoveDangling();

    /// The model copy (or the viewed model); null until a model is set.
    const ZTools::FemModel* Model() const { return model; }
    /// Whether the element is retained; false for an id the copy lacks.
    bool IsRetained(int elemId) const;
    /// Element id to retained, for every element of the copy.
    const ZTools::Dict<int, bool>& RetainedFlags() const { return retained; }
    /// Node id to position, for every node of the copy; empty for a crop
    /// model that views its caller's model.
    const ZTools::Dict<int, ZTools::Trivex>& NodePositions() const { return nodePositions; }
    /// The crop step records, oldest first.
    const ZTools::List<ZTools::List<int>>& History() const { return history; }
    /// The undone records, the next to redo last.
    const ZTools::List<ZTools::List<int>>& RedoStack() const { return redoStack; }
    /// Node id to node class of the crop view's last preview.
    const ZTools::Dict<int, int>& NodeClasses() const { return nodeClasses; }
    /// 1e-5 × HalfSize.
    double Tolerance() const { return tolerance; }
    /// Half the largest side of the nodes' bounding box.
    double HalfSize() const { return halfSize; }
    const ZTools::Trivex& Centre() const { return centre; }
    const ZTools::Trivex& MinCorner() const { return minCorner; }
    const ZTools::Trivex& MaxCorner() const { return maxCorner; }
    /// Elements the crop view's last preview would keep.
    int PreviewCount() const { return previewCount; }

protected:
    /// The model cropped: the copy held, or the viewed model.
    const ZTools::FemModel* model = nullptr;
    ZTools::Dict<int, ZTools::Trivex> nodePositions;
    ZTools::Dict<int, bool> retained;
    ZTools::List<ZTools::List<int>> history;
    ZTools::List<ZTools::List<int>> redoStack;
    /// Filled and read by the crop view's preview.
    ZTools::Dict<int, int> nodeClasses;
    double tolerance = 0.0;
    double halfSize = 0.0;
    ZTools::Trivex centre;
    ZTools::Trivex minCorner;
    ZTools::Trivex maxCorner;
    int previewCount = 0;

private:
    /// The copy, unless the crop model views a model of its caller's.
    std::unique_ptr<ZTools::FemModel> copy;
    /// Drops the retained elements the cropper's element set rejects.
    void CropBySet(const Cropper& cropper, ZTools::List<int>& record);
    /// Drops the retained elements the cropper's node classes reject.
    void CropByNodes(const Cropper& cropper, ZTools::List<int>& record);
    /// Sets the newest record's elements to retain and moves the record from
    /// one stack to the other; false when `from` is empty.
    bool MoveNewestStep(ZTools::List<ZTools::List<int>>& from, ZTools::List<ZTools::List<int>>& to, bool retain);
};

} // namespace ZCore
