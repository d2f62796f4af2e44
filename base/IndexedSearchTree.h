// The part shared by the box and point search trees: the k-d core with an id
// dictionary for removal (filled on the first call that needs it, so a tree
// that is only built and queried never pays for it), the change counter and the rebuild once the changes
// reach the size of the last build (at least 2000), so that a rebuild costs an
// amortised O(log n) per change however large the tree grows.
#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/SearchTreeCore.h"
#include "base/String.h"

#include <algorithm>

namespace ZTools::SearchTreeDetail {

template <int Dim, class Record>
class IndexedSearchTree {
public:
    using TreeNode = KdNode<Dim, Record>;

    /// Fewest changes (insertions plus removals) after which the tree rebuilds
    /// itself; a tree built over more records waits for as many changes.
    static constexpr int kRebuildThreshold = 2000;

    IndexedSearchTree() = default;
    IndexedSearchTree(const IndexedSearchTree& other) { CopyFrom(other); }
    IndexedSearchTree(IndexedSearchTree&& other) noexcept { MoveFrom(other); }
    IndexedSearchTree& operator=(const IndexedSearchTree& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    IndexedSearchTree& operator=(IndexedSearchTree&& other) noexcept {
        if (this != &other) MoveFrom(other);
        return *this;
    }
    ~IndexedSearchTree() = default;

    /// Removes the record of an id; throws ExceptBase when the id is not in the tree.
    void Remove(int id) {
        if (!RemoveFound(id)) throw LookupError(String::Format("search tree: no item with id %d", id));
    }

    /// Frees all nodes and empties the tree; the rebuild threshold falls back
    /// to its least value.
    void Clear() {
        core.Release();
        nodeOfId.Clear();
        idsIndexed = true;
        activeCount = 0;
        changeCount = 0;
        rebuildThreshold = kRebuildThreshold;
    }

    /// Whether a record of the id is in the tree (and active).
    bool ContainsId(int id) const {
        IndexIds();
        return nodeOfId.Contains(id);
    }
    /// Number of active records.
    int ActiveCount() const { return activeCount; }
    /// Insertions plus removals since the last build.
    int ChangeCount() const { return changeCount; }
    /// Changes after which the tree rebuilds: the larger of kRebuildThreshold
    /// and the number of records of the last build.
    int RebuildThreshold() const { return rebuildThreshold; }
    /// The root node, null for an empty tree (for diagnostics).
    const TreeNode* Root() const { return core.Root(); }

protected:
    void BuildOver(const Record* records, int n) {
        BuildOverFrom(
            n, [records](int i) -> const Record& { return records[i]; },
            [records](int i) { PrefetchObject(records + i); });
    }

    /// The same over recordAt(0) ... recordAt(n - 1); ahead(i) may load what
    /// recordAt(i) will read (see KdCore::BuildFrom).
    template <class RecordAt, class Ahead>
    void BuildOverFrom(int n, RecordAt recordAt, Ahead ahead) {
        Clear();
        core.BuildFrom(n, recordAt, ahead, [](TreeNode*) {});
        idsIndexed = false;
        activeCount = n > 0 ? n : 0;
        rebuildThreshold = std::max(kRebuildThreshold, activeCount);
    }

    void InsertRecord(const Record& r, GiveUpBox giveUp) {
        auto follow = [this](TreeNode* node) {
            if (node->active) nodeOfId.Set(node->record.id, node);
        };
        if (core.Root() == nullptr) {
            // The first record starts a tree of one node.
            Record first = r;
            BuildOver(&first, 1);
        } else {
            IndexIds();
            core.Insert(r, giveUp, false, follow);
            // The new record's node wins over an older one of the same id.
            activeCount += 1;
        }
        changeCount += 1;
        if (changeCount >= rebuildThreshold) Rebuild();
    }

    void RemoveIfPresentImpl(int id) { RemoveFound(id); }

    /// Builds again from the active records (pre-order), dropping removed ones.
    void Rebuild() {
        std::vector<Record> records;
        records.reserve(activeCount);
        core.PreOrder(core.Root(), [&records](const TreeNode& node, int) {
            if (node.active) records.push_back(node.record);
        });
        BuildOver(records.data(), static_cast<int>(records.size()));
    }

    KdCore<Dim, Record> core;

private:
    /// Removes the record of an id when the id is in the tree; returns whether
    /// it was. One search of the dictionary finds the node and tells whether
    /// the id is there, which a test of presence followed by a removal would
    /// have searched for twice.
    bool RemoveFound(int id) {
        IndexIds();
        TreeNode** node = nodeOfId.Find(id);
        if (node == nullptr) return false;
        (*node)->active = false;
        nodeOfId.Remove(id);
        activeCount -= 1;
        changeCount += 1;
        if (changeCount >= rebuildThreshold && activeCount > 1) Rebuild();
        return true;
    }

    /// Fills the id dictionary after a build: the active nodes in pre-order,
    /// the order the build made them in, so a later node of a repeated id wins
    /// as it would have then.
    void IndexIds() const {
        if (idsIndexed) return;
        core.PreOrder(core.Root(), [this](const TreeNode& node, int) {
            if (node.active) nodeOfId.Set(node.record.id, const_cast<TreeNode*>(&node));
        });
        idsIndexed = true;
    }

    void CopyFrom(const IndexedSearchTree& other) {
        other.IndexIds();
        Clear();
        core.CopyFrom(other.core, [this, &other](const TreeNode& source, TreeNode* copy) {
            TreeNode* const* mapped = other.nodeOfId.Find(source.record.id);
            if (mapped != nullptr && *mapped == &source) nodeOfId.Set(source.record.id, copy);
        });
        activeCount = other.activeCount;
        changeCount = other.changeCount;
        rebuildThreshold = other.rebuildThreshold;
    }

    void MoveFrom(IndexedSearchTree& other) {
        core = std::move(other.core);
        nodeOfId = std::move(other.nodeOfId);
        other.nodeOfId.Clear();
        idsIndexed = std::exchange(other.idsIndexed, true);
        activeCount = std::exchange(other.activeCount, 0);
        changeCount = std::exchange(other.changeCount, 0);
        rebuildThreshold = std::exchange(other.rebuildThreshold, kRebuildThreshold);
    }

    int activeCount = 0;
    int changeCount = 0;
    int rebuildThreshold = kRebuildThreshold;
    mutable Dict<int, TreeNode*> nodeOfId;
    mutable bool idsIndexed = true; ///< false after a build until the dictionary is filled
};

} // namespace ZTools::SearchTreeDetail
