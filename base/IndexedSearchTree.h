// The part shared by the box and point search trees: the k-d core with an id
// index for removal (filled on the first call that needs it, so a tree
// that is only built and queried never pays for it), the change counter and the rebuild once the changes
// reach the size of the last build (at least 2000), so that a rebuild costs an
// amortised O(log n) per change however large the tree grows.
#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/SearchTreeCore.h"
#include "base/String.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZTools::SearchTreeDetail {

/// The node of each id in a tree. Callers number their records from 0 up, so
/// ids that lie close together are kept in pages of slots indexed by the id,
/// a look-up without hashing; the records of a tree come and go in runs of
/// neighbouring ids (a mesher's front), so a page is freed when its last id
/// goes, and the memory follows the ids held, not every id ever met. Ids the
/// pages do not reach (negative, far above the rest, or so scattered that a
/// page would hold few of them) go to a dictionary. An id lies in one place.
template <class Node>
class NodeOfId {
public:
    NodeOfId() = default;
    NodeOfId(NodeOfId&& other) noexcept { TakeFrom(other); }
    NodeOfId& operator=(NodeOfId&& other) noexcept {
        if (this != &other) TakeFrom(other);
        return *this;
    }
    NodeOfId(const NodeOfId&) = delete;
    NodeOfId& operator=(const NodeOfId&) = delete;

    /// The node of the id, or null.
    Node* Find(int id) const {
        if (Node* const* slot = SlotOf(id); slot != nullptr && *slot != nullptr) return *slot;
        if (others.Count() == 0) return nullptr;
        Node* const* node = others.Find(id);
        return node != nullptr ? *node : nullptr;
    }

    /// Enters or replaces the node of the id.
    void Set(int id, Node* node) {
        Node** slot = SlotOf(id);
        if (slot == nullptr) slot = OpenSlot(id);
        if (slot == nullptr) {
            others.Set(id, node);
            return;
        }
        if (*slot == nullptr) {
            ++pages[PageOf(id)]->live;
            ++paged;
            // An id entered while its page was missing moves into the page.
            if (others.Count() > 0) others.Remove(id);
        }
        *slot = node;
    }

    /// Removes the id and returns its node, or null when the id is absent.
    Node* Take(int id) {
        Node** slot = SlotOf(id);
        if (slot != nullptr && *slot != nullptr) {
            Node* const node = *slot;
            *slot = nullptr;
            --paged;
            std::unique_ptr<Page>& page = pages[PageOf(id)];
            if (--page->live == 0) {
                page.reset();
                --livePages;
            }
            return node;
        }
        if (others.Count() == 0) return nullptr;
        Node* const* found = others.Find(id);
        if (found == nullptr) return nullptr;
        Node* const node = *found;
        others.Remove(id);
        return node;
    }

    /// Pages open as if `count` ids were held (0 ends it): a fill that meets
    /// its ids scattered over their range would otherwise send most of them
    /// to the dictionary, while the few held so far allow few pages.
    void Expect(int count) { expected = count; }

    void Clear() {
        pages.clear();
        livePages = 0;
        paged = 0;
        expected = 0;
        others.Clear();
    }

private:
    static constexpr int kPageBits = 8;
    static constexpr int kPageSlots = 1 << kPageBits;
    struct Page {
        Node* slot[kPageSlots] = {};
        int live = 0;
    };

    static std::size_t PageOf(int id) { return static_cast<std::uint32_t>(id) >> kPageBits; }

    /// The slot of the id in its page, or null when the page does not exist.
    Node** SlotOf(int id) const {
        const std::size_t at = PageOf(id);
        if (at >= pages.size() || pages[at] == nullptr) return nullptr;
        return &pages[at]->slot[id & (kPageSlots - 1)];
    }

    /// Makes the page of the id when that keeps the memory near what the ids
    /// held need: a page for every 4 ids held or fewer, and a directory entry
    /// for every id held or fewer (each past a start). A front spreads its
    /// ids thinly (a few dozen to a page), and a stricter bound sent many of
    /// them to the dictionary. Null when the page may not open.
    Node** OpenSlot(int id) {
        if (id < 0) return nullptr;
        const std::int64_t held = std::max(Held(), expected);
        const std::size_t at = PageOf(id);
        if (static_cast<std::int64_t>(at) >= 4096 + held || livePages >= 64 + held / 4) return nullptr;
        if (at >= pages.size()) pages.resize(at + 1);
        pages[at] = std::make_unique<Page>();
        ++livePages;
        return &pages[at]->slot[id & (kPageSlots - 1)];
    }

    std::int64_t Held() const { return static_cast<std::int64_t>(paged) + others.Count(); }

    void TakeFrom(NodeOfId& other) {
        pages = std::move(other.pages);
        other.pages.clear();
        livePages = std::exchange(other.livePages, 0);
        paged = std::exchange(other.paged, 0);
        expected = std::exchange(other.expected, 0);
        others = std::move(other.others);
        other.others.Clear();
    }

    std::vector<std::unique_ptr<Page>> pages; ///< by id >> kPageBits, null when no id of it is held
    int livePages = 0;
    int paged = 0; ///< ids held in the pages
    std::int64_t expected = 0;
    Dict<int, Node*> others;
};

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
        return nodeOfId.Find(id) != nullptr;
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
    /// With `keepIndex` the id index keeps its entries, to be filled again on
    /// its next use (see Rebuild); `parts` as KdCore::BuildFrom takes them.
    template <class RecordAt, class Ahead>
    void BuildOverFrom(int n, RecordAt recordAt, Ahead ahead, bool keepIndex = false, std::size_t parts = 1) {
        if (keepIndex) {
            changeCount = 0;
        } else {
            Clear();
        }
        core.BuildFrom(n, recordAt, ahead, [](TreeNode*) {}, parts);
        idsIndexed = false;
        activeCount = n > 0 ? n : 0;
        rebuildThreshold = std::max(kRebuildThreshold, activeCount);
    }

    void InsertRecord(const Record& r, GiveUpBox giveUp) {
        auto follow = [this](TreeNode* node) {
            if (node->active) nodeOfId.Set(node->record.id, node);
        };
        if (core.Root() == nullptr) {
            // The first record starts a tree of one node, as a build over it
            // would make.
            Clear();
            core.BuildSingle(r);
            idsIndexed = false;
            activeCount = 1;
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
    /// The id index keeps its entries: every id it holds is that of an active
    /// record, so the fill after the build points each of them at its new
    /// node, as a fill of an empty index would, and its pages stay instead of
    /// being freed and made again at every rebuild.
    void Rebuild() {
        std::vector<Record> records;
        records.reserve(activeCount);
        core.PreOrder(core.Root(), [&records](const TreeNode& node, int) {
            if (node.active) records.push_back(node.record);
        });
        BuildOverFrom(
            static_cast<int>(records.size()), [&records](int i) -> const Record& { return records[i]; },
            [&records](int i) { PrefetchObject(records.data() + i); }, true);
    }

    KdCore<Dim, Record> core;

private:
    /// Removes the record of an id when the id is in the tree; returns whether
    /// it was. One search of the id index finds the node, tells whether the
    /// id is there and drops it, which a test of presence followed by a
    /// removal would have searched for twice.
    bool RemoveFound(int id) {
        IndexIds();
        TreeNode* node = nodeOfId.Take(id);
        if (node == nullptr) return false;
        node->active = false;
        activeCount -= 1;
        changeCount += 1;
        if (changeCount >= rebuildThreshold && activeCount > 1) Rebuild();
        return true;
    }

    /// Fills the id index after a build: the active nodes in pre-order,
    /// the order the build made them in, so a later node of a repeated id wins
    /// as it would have then.
    void IndexIds() const {
        if (idsIndexed) return;
        nodeOfId.Expect(activeCount);
        core.PreOrder(core.Root(), [this](const TreeNode& node, int) {
            if (node.active) nodeOfId.Set(node.record.id, const_cast<TreeNode*>(&node));
        });
        nodeOfId.Expect(0);
        idsIndexed = true;
    }

    void CopyFrom(const IndexedSearchTree& other) {
        other.IndexIds();
        Clear();
        core.CopyFrom(other.core, [this, &other](const TreeNode& source, TreeNode* copy) {
            if (other.nodeOfId.Find(source.record.id) == &source) nodeOfId.Set(source.record.id, copy);
        });
        activeCount = other.activeCount;
        changeCount = other.changeCount;
        rebuildThreshold = other.rebuildThreshold;
    }

    void MoveFrom(IndexedSearchTree& other) {
        core = std::move(other.core);
        nodeOfId = std::move(other.nodeOfId);
        idsIndexed = std::exchange(other.idsIndexed, true);
        activeCount = std::exchange(other.activeCount, 0);
        changeCount = std::exchange(other.changeCount, 0);
        rebuildThreshold = std::exchange(other.rebuildThreshold, kRebuildThreshold);
    }

    int activeCount = 0;
    int changeCount = 0;
    int rebuildThreshold = kRebuildThreshold;
    mutable NodeOfId<TreeNode> nodeOfId;
    mutable bool idsIndexed = true; ///< false after a build until the index is filled
};

} // namespace ZTools::SearchTreeDetail
