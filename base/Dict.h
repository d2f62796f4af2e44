#pragma once
#include "base/Assert.h"
#include "base/Pair.h"
#include "base/Prefetch.h"
#include "base/String.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include "base/SourceLocation.h"
#include <type_traits>
#include <utility>
#include <vector>

namespace ZTools {

// Key hashes. A key type supplies DictHash (found by argument-dependent lookup
// for types of other namespaces) and operator==. The hashes are fixed: the
// iteration order of every table, and so files written by walking one, follow them.

/// An int hashes to itself.
inline std::int32_t DictHash(std::int32_t key) { return key; }
/// A 16-bit int hashes to itself, sign-extended.
inline std::int32_t DictHash(std::int16_t key) { return key; }
/// A double hashes to its integer part (truncated toward zero); values outside
/// the int range and NaN give INT32_MIN.
std::int32_t DictHash(double key);
/// The absolute value of the ELF hash of the text's bytes (read as signed 8-bit).
std::int32_t DictHash(const String& key);
/// first + second.
inline std::int32_t DictHash(const UPair<int>& key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.first)
                                     + static_cast<std::uint32_t>(key.second));
}

/// first × 961 + second × 31 + third, in 32-bit wrap-around arithmetic.
inline std::int32_t DictHash(const UTriple<int>& key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.first) * 961u
                                     + static_cast<std::uint32_t>(key.second) * 31u
                                     + static_cast<std::uint32_t>(key.third));
}

/// first × 65536 + second, in 32-bit wrap-around arithmetic.
inline std::int32_t DictHash(const Pair<int, int>& key)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key.first) * 65536u
                                     + static_cast<std::uint32_t>(key.second));
}

/// Throws LookupError for Dict::Get of an absent key, naming the key (as far
/// as it has a text form) and the caller's file and line.
[[noreturn]] void ThrowDictKeyError(const String& key, const SourceLocation& where);

/// The text of a key for an error message: numbers, texts and pairs of them;
/// other key types say only that a key is absent.
template <class K>
String DictKeyText(const K& key)
{
    if constexpr (std::is_integral_v<K> || std::is_enum_v<K>)
        return String::Format("%lld", static_cast<long long>(key));
    else if constexpr (std::is_convertible_v<const K&, const char*>)
        return String::FormatUnbounded("\"%s\"", static_cast<const char*>(key));
    else if constexpr (requires { key.first; key.second; })
        return String::FormatUnbounded("(%s, %s)", DictKeyText(key.first).CStr(), DictKeyText(key.second).CStr());
    else
        return String("(a key)");
}

/// The hash table of the program: chained hashing into 4, 16, 64, ... buckets,
/// entries in nodes allocated twenty at a time (two for the first block, four
/// for the second; AddAll takes larger blocks for its entries) and recycled
/// through a free list. Iteration goes bucket by bucket, each chain from its
/// head; a new entry becomes the head of its chain.
template <class K, class V>
class Dict {
    struct Node;

public:
    /// Empty table; with multiKey set, Set adds an entry even for a present key.
    explicit Dict(bool multiKey = false);
    /// An empty table, then CopyFrom.
    Dict(const Dict& other);
    /// Takes over the other's table; the other is left empty.
    Dict(Dict&& other) noexcept;
    /// Clear, then CopyFrom.
    Dict& operator=(const Dict& other);
    /// Clear, then takes over the other's table; the other is left empty.
    Dict& operator=(Dict&& other) noexcept;
    ~Dict();

    /// Inserts or replaces. Returns false when a present key got the new value,
    /// true when an entry was added (the table may grow).
    bool Set(const K& key, const V& value) { return SetEntry(key, value); }
    bool Set(K&& key, V&& value) { return SetEntry(std::move(key), std::move(value)); }
    bool Set(const K& key, V&& value) { return SetEntry(key, std::move(value)); }
    /// The value of a present key (its newest entry); otherwise adds the key
    /// with `value` where Set would (so the iteration order is Set's) and
    /// returns the new value. `added` tells which. One walk of the key's chain
    /// where Find and then Set take two.
    V& FindOrAdd(const K& key, const V& value, bool& added);
    /// Adds an entry for a key the caller knows is absent, where Set would put
    /// it (so the iteration order is Set's), without walking the key's chain
    /// first: on a large table that walk is a cache miss per entry passed.
    void Add(const K& key, const V& value) { AddEntry(key, value); }
    void Add(const K& key, V&& value) { AddEntry(key, std::move(value)); }
    /// Adds the count entries (values moved from) as Add of each in turn
    /// would, so the table, iteration order included, is the same; the growth
    /// those Adds would go through is done once, before the entries go in,
    /// instead of relinking every entry at each step.
    void AddAll(Pair<K, V>* entries, int count);
    /// AddAll of the entries that survive a run of Adds and Removes made on
    /// the side (see GrowthCount): the run grew the table `growths` times,
    /// the g-th time once the first grownAfter[g] of these entries were in
    /// (ascending). The table, iteration order included, is the run's.
    void AddAll(Pair<K, V>* entries, int count, const int* grownAfter, int growths);
    /// AddAll of count entries that are not gathered in pairs: entry t has
    /// the key keyOf(t), and fill(t, value) assigns it its value. Spares a
    /// copy of every value where the values lie elsewhere already. Should
    /// fill throw, the table is left empty (as after Clear) and the
    /// exception passes on.
    template <class KeyOf, class Fill>
    void AddAllOf(int count, KeyOf&& keyOf, Fill&& fill);

    /// Follows the entry count of a run of Adds and Removes kept apart from
    /// the table, to tell which of the run's Adds would grow it.
    class GrowthCount {
    public:
        explicit GrowthCount(const Dict& table) : count(table.entryCount), threshold(table.growThreshold) {}
        /// One Add of the run; true when the table would grow right after it.
        bool Add()
        {
            if (++count < threshold)
                return false;
            threshold *= 4;
            return true;
        }
        /// One Remove of a present entry.
        void Remove() { --count; }

    private:
        int count;
        int threshold;
    };
    /// The entry counts, ascending, at which a fresh table given `count` Adds
    /// grows (three entries per bucket), written to `at`; returns how many
    /// (fewer than sixteen).
    static int FreshGrowthPoints(int count, int* at)
    {
        int growths = 0;
        for (std::int64_t threshold = 3 * InlineBuckets; threshold <= count; threshold *= 4)
            at[growths++] = static_cast<int>(threshold);
        return growths;
    }
    /// The bucket count a fresh table reaches after `count` Adds.
    static int FreshBucketCount(int count)
    {
        int at[16];
        return InlineBuckets << (2 * FreshGrowthPoints(count, at));
    }
    /// The bucket a key falls into in a table of `bucketCount` buckets (4, 16, 64, ...).
    static int BucketAt(const K& key, int bucketCount)
    {
        return IndexAt(key, ShiftFor(bucketCount), bucketCount - 1);
    }
    /// Replaces the table by the entries, which then iterate in the order given, in the
    /// bucket count a fresh table reaches after that many Adds (FreshBucketCount); the
    /// entries must run bucket by bucket at that count. For rebuilding what is left of a
    /// large table in a small one without changing its order.
    void AssignInOrder(const Pair<K, V>* entries, int count);
    /// The order in which a fresh table given Add(keyOf(0)), ..., Add(keyOf(count - 1))
    /// iterates its entries: the place among those Adds of each entry, in iteration order.
    template <class KeyOf>
    static std::vector<int> FreshOrder(int count, KeyOf&& keyOf)
    {
        int grownAfter[16];
        const int growths = FreshGrowthPoints(count, grownAfter);
        const int size = InlineBuckets << (2 * growths);
        const int shiftBy = ShiftFor(size);
        std::vector<int> order(static_cast<std::size_t>(count));
        SortPlaces(
            count, grownAfter, growths, size, [&](int t) { return IndexAt(keyOf(t), shiftBy, size - 1); },
            [&](int t, std::uint32_t at) { order[at] = t; });
        return order;
    }
    /// The value of the key (the newest entry of a repeated key), or null.
    V* Find(const K& key);
    const V* Find(const K& key) const;
    /// Whether the key is present.
    bool Contains(const K& key) const { return FindNode(key) != nullptr; }
    /// Asks for the key's bucket ahead of a look-up or an Add, so that on a
    /// large table the miss overlaps other work; the table does not change.
    void Prefetch(const K& key) const { PrefetchLine(&buckets[IndexOf(key)]); }
    /// Asks for the first entry of the key's chain, which its bucket leads to:
    /// after Prefetch has had time to land, so that a look-up waits on neither
    /// miss. Reads the bucket; the table does not change.
    void PrefetchFirst(const K& key) const
    {
        if (const Node* head = buckets[IndexOf(key)]) {
            PrefetchLine(head);
            PrefetchLine(&head->next);
        }
    }
    /// The value of a key that must be present; throws LookupError otherwise.
    V& Get(const K& key, const SourceLocation& where = SourceLocation::current());
    const V& Get(const K& key, const SourceLocation& where = SourceLocation::current()) const;
    /// Removes the key's (newest) entry and returns true; nothing happens for
    /// an absent key, which returns false. One walk of the key's chain where
    /// Contains and then Remove take two.
    bool Remove(const K& key);
    /// Entries TakeOut took out of a table's chains, each with the place it
    /// stood in, for PutBack. They stay in the table's storage: a table
    /// destroyed meanwhile destroys them with its own.
    class TakenOut {
    public:
        /// How many entries are out.
        std::size_t Count() const { return places.size(); }

    private:
        friend class Dict;
        struct Place {
            Node* node;
            Node* before; ///< the entry before it in its chain; null at the head
            int bucket;
        };
        std::vector<Place> places;
        int bucketCount = 0;
    };
    /// Takes the key's (newest) entry out of the table without releasing it,
    /// noting the place it stood in; false for an absent key, which leaves
    /// everything as it was. Until PutBack the table may be moved but must not
    /// change otherwise (no Set, Add, Remove, growth or Clear).
    bool TakeOut(const K& key, TakenOut& taken);
    /// Puts the taken entries back, the last taken first, each where it
    /// stood: the table is as before the first TakeOut, iteration order
    /// included.
    void PutBack(TakenOut& taken) noexcept;
    /// The entries of a table whose storage another table took over (Adopt):
    /// they wait where they lie in memory until the adopting table puts them
    /// in under keys of its own (PutAdopted), without moving a value. Must
    /// end before the adopting table, which must not move meanwhile; at its
    /// end the entries still waiting become that table's free nodes, as the
    /// entries Remove drops do.
    class Adopted {
    public:
        Adopted() = default;
        Adopted(const Adopted&) = delete;
        Adopted& operator=(const Adopted&) = delete;
        ~Adopted();
        /// How many entries wait.
        int Count() const { return entryCount; }

    private:
        friend class Dict;
        Dict* owner = nullptr;
        Node** buckets = nullptr;
        int entryCount = 0;
        int shift = 0;
        int mask = 0;
    };
    /// Takes over all of from's storage, this table's own entries staying as
    /// they are: from's entries wait in `adopted` (which must be unused) and
    /// from is left empty, as after Clear. For moving the large values of a
    /// table that is dropped after into this one, node and all.
    void Adopt(Dict& from, Adopted& adopted);
    /// The value of the key's waiting entry (its newest), or null.
    V* FindAdopted(Adopted& adopted, const K& key) const;
    /// Puts the waiting entry of `from` into this table under `key`, where
    /// Set(key, value) would put it, so that the iteration order is Set's;
    /// the value stays in its node (for a present key it is moved into that
    /// key's entry, as Set would). False, changing nothing, when no entry of
    /// `from` waits.
    bool PutAdopted(Adopted& adopted, const K& from, const K& key);
    /// Releases all entries and returns to the fresh state (4 inline buckets,
    /// multi-key flag off).
    void Clear();
    /// Copies the other's table so that it iterates in exactly the same order.
    void CopyFrom(const Dict& other) { CopyFrom(other, [](const V& value) -> const V& { return value; }); }
    /// CopyFrom with each value made by copy(value), for values that do not
    /// copy themselves (owning pointers).
    template <class Copy>
    void CopyFrom(const Dict& other, Copy copy);
    /// Whether Set of every entry, in iteration order, into an empty table
    /// makes a table of this one's layout, so that CopyFrom may stand for
    /// it: no chain holds two entries, the bucket count is the one those
    /// Sets reach and keys are not repeated.
    bool SetsKeepLayout() const
    {
        if (multiKey || bucketCount != FreshBucketCount(entryCount))
            return false;
        for (int i = 0; i < bucketCount; ++i)
            if (buckets[i] && buckets[i]->next)
                return false;
        return true;
    }
    /// Number of entries.
    int Count() const { return entryCount; }
    /// Number of buckets: 4, 16, 64, ...
    int BucketCount() const { return bucketCount; }
    /// The bucket a key falls into at the present size.
    int BucketOf(const K& key) const;

    /// Calls visit(key, value) for every entry in iteration order and, a few
    /// buckets earlier, ahead(key, value) for the same entry, while asking for
    /// the chains further on: on a large table the walk's cache misses, and
    /// those of what `ahead` asks for, overlap instead of following one
    /// another. Neither call may add or remove entries of this table.
    template <class Ahead, class Visit>
    void WalkAhead(Ahead&& ahead, Visit&& visit) const
    {
        WalkAheadIn(0, bucketCount, ahead, visit);
    }
    /// WalkAhead over the buckets first .. end - 1 alone: walks of disjoint
    /// bucket ranges may run side by side, and in range order they visit
    /// what one walk would.
    template <class Ahead, class Visit>
    void WalkAheadIn(int first, int end, Ahead&& ahead, Visit&& visit) const;
    /// WalkAhead where visit(key, value) may change the value in place.
    template <class Ahead, class Visit>
    void WalkAhead(Ahead&& ahead, Visit&& visit)
    {
        static_cast<const Dict&>(*this).WalkAhead(ahead, [&visit](const K& key, const V& value) {
            visit(key, const_cast<V&>(value));
        });
    }

    /// One entry as iteration hands it out.
    template <class Value>
    struct EntryRef {
        const K& key;
        Value& value;
    };

    template <class NodePointer, class Value>
    class Iterator {
    public:
        Iterator(NodePointer const* buckets, int bucketCount, int bucket, NodePointer node)
            : buckets(buckets), bucketCount(bucketCount), bucket(bucket), node(node)
        {
            SkipEmpty();
        }
        EntryRef<Value> operator*() const { return {node->key, node->value}; }
        Iterator& operator++()
        {
            node = node->next;
            SkipEmpty();
            return *this;
        }
        bool operator==(const Iterator& other) const { return node == other.node; }

    private:
        void SkipEmpty()
        {
            while (!node && ++bucket < bucketCount)
                node = buckets[bucket];
        }
        NodePointer const* buckets;
        int bucketCount;
        int bucket;
        NodePointer node;
    };
    using iterator = Iterator<Node*, V>;
    using const_iterator = Iterator<const Node*, const V>;

    iterator begin() { return iterator(buckets, bucketCount, 0, buckets[0]); }
    iterator end() { return iterator(buckets, bucketCount, bucketCount, nullptr); }
    const_iterator begin() const
    {
        return const_iterator(ConstBuckets(), bucketCount, 0, buckets[0]);
    }
    const_iterator end() const
    {
        return const_iterator(ConstBuckets(), bucketCount, bucketCount, nullptr);
    }

private:
    struct Node {
        K key{};
        V value{};
        Node* next = nullptr;
    };
    static constexpr int NodesPerBlock = 20;
    /// A table's first block holds two nodes and its second four: most
    /// tables stay that small (an attribute table per element of a model,
    /// of one to a few entries), and twenty nodes would be most of their
    /// memory. The blocks after those hold twenty.
    static constexpr int FirstBlockNodes = 2;
    static constexpr int SecondBlockNodes = 4;
    struct Block {
        Block* next = nullptr;
        int size = NodesPerBlock;
        bool bulk = false; ///< a BulkBlock, of any size
    };
    template <int N>
    struct BlockOf : Block {
        Node nodes[N];
    };
    /// A block of nodes of a size given at run time.
    struct BulkBlock : Block {
        std::unique_ptr<Node[]> nodes;
    };
    /// The nodes of a bulk block at most: 16 KiB, small enough to come from
    /// the heap rather than from pages mapped afresh at every call, and a
    /// power of two, so that finding the block of a node takes a shift.
    static constexpr int BulkNodes =
        static_cast<int>(std::bit_floor(std::max<std::size_t>(2 * NodesPerBlock, 16384 / sizeof(Node))));
    /// Adds a bulk block of `size` nodes, off the free list; returns its nodes.
    Node* AddBulkBlock(int size)
    {
        auto block = std::make_unique<BulkBlock>();
        block->size = size;
        block->bulk = true;
        block->nodes = std::make_unique<Node[]>(static_cast<std::size_t>(size));
        Node* nodes = block->nodes.get();
        block->next = blocks;
        blocks = block.release();
        return nodes;
    }
    /// Links the new block's nodes into the free list and the block into the blocks.
    template <int N>
    void AddBlock(BlockOf<N>* block)
    {
        for (int i = 0; i + 1 < N; ++i)
            block->nodes[i].next = &block->nodes[i + 1];
        freeNodes = &block->nodes[0];
        block->next = blocks;
        blocks = block;
    }
    /// Puts about `count` nodes on the free list, when it is empty, in bulk
    /// blocks: a few allocations for the entries of an AddAll rather than one
    /// per NodesPerBlock of them.
    void ReserveNodes(int count)
    {
        if (freeNodes)
            return;
        while (count > NodesPerBlock) {
            const int size = std::min(count, BulkNodes);
            Node* nodes = AddBulkBlock(size);
            for (int i = 0; i + 1 < size; ++i)
                nodes[i].next = &nodes[i + 1];
            nodes[size - 1].next = freeNodes;
            freeNodes = nodes;
            count -= size;
        }
    }
    static constexpr int InlineBuckets = 4;

    const Node* const* ConstBuckets() const { return buckets; }
    /// Buckets between the steps of a walk that asks for chains ahead.
    static constexpr int WalkStep = 16;
    /// Asks for the head of chain `head` and the second entry of chain
    /// `second` (whose head was asked for a step before), when there are any.
    static void PrefetchChains(Node* const* table, int count, int head, int second)
    {
        if (head < count && table[head]) {
            PrefetchLine(table[head]);
            PrefetchLine(&table[head]->next);
        }
        if (second < count && table[second] && table[second]->next) {
            PrefetchLine(table[second]->next);
            PrefetchLine(&table[second]->next->next);
        }
    }
    int IndexOf(const K& key) const { return IndexAt(key, shift, mask); }
    /// The shift of a table of `count` buckets: 28 for 4, two less for each growth.
    static int ShiftFor(int count)
    {
        // The bits of the smallest power of two not below count, found at
        // once: BucketAt asks for them per key.
        return count <= 1 ? 30 : 30 - std::bit_width(static_cast<std::uint32_t>(count - 1));
    }
    static int IndexAt(const K& key, int shiftBy, int maskWith)
    {
        const std::uint32_t product =
            static_cast<std::uint32_t>(DictHash(key)) * 1103515245u;
        return (static_cast<std::int32_t>(product) >> shiftBy) & maskWith;
    }
    /// Sorts the places 0 ... count - 1 of a run of Adds that grew a table to
    /// `buckets` buckets `growths` times (the g-th time once the first
    /// grownAfter[g] were in) into the order its chains hold them, given the
    /// final bucket of each: put(t, at) is told each place's position.
    /// Returns, for bucket b, the end of its entries ahead of the older ones
    /// at [2 b] and the end of those behind them at [2 b + 1].
    template <class BucketOfPlace, class Put>
    static std::vector<std::uint32_t> SortPlaces(int count, const int* grownAfter, int growths, int buckets,
                                                 BucketOfPlace&& bucketOf, Put&& put);
    /// From this many places on SortPlaces sorts them by radix rather than
    /// counting them into one table of a count per place: past the cache's
    /// size that table makes a miss of every entry, twice.
    static constexpr int RadixSortFrom = 1 << 15;
    /// The large sorts of SortPlaces, `starts` zero at every place; the
    /// entries are put in the order of their positions.
    template <class Stretch, class BucketOfPlace, class Put>
    static std::vector<std::uint32_t> RadixSortPlaces(int count, int growths, const Stretch& stretch,
                                                      BucketOfPlace& bucketOf, Put& put,
                                                      std::vector<std::uint32_t> starts);
    Node* FindNode(const K& key) const;
    Node* TakeNode();
    template <class Key, class Value>
    bool SetEntry(Key&& key, Value&& value);
    template <class Value>
    void AddEntry(const K& key, Value&& value)
    {
        AddEntryBy(key, [&value](V& slot) { slot = std::forward<Value>(value); });
    }
    /// Add of an entry whose value fill(value) assigns.
    template <class Fill>
    void AddEntryBy(const K& key, Fill&& fill);
    /// The points at which count Adds grow the table, as AddAll takes them;
    /// returns how many.
    int GrowthPointsFor(int count, int* grownAfter) const;
    /// The AddAll of entries given as AddAllOf takes them.
    template <class KeyOf, class Fill>
    void AddPlaces(int count, const int* grownAfter, int growths, KeyOf& keyOf, Fill& fill);
    void Grow();
    /// Puts the nodes of a chain, from its head, at the heads of their buckets.
    void Relink(Node* node);
    void ResetFresh();
    void ReleaseStorage();
    void TakeOver(Dict& other) noexcept;

    bool multiKey;
    Node** buckets;
    Node* inlineBuckets[InlineBuckets];
    int bucketCount;
    int entryCount;
    int growThreshold;
    int shift;
    int mask;
    Node* freeNodes;
    Block* blocks;
};

template <class K, class V>
Dict<K, V>::Dict(bool multiKeyFlag)
{
    ResetFresh();
    multiKey = multiKeyFlag;
}

template <class K, class V>
Dict<K, V>::Dict(const Dict& other)
{
    ResetFresh();
    CopyFrom(other);
}

template <class K, class V>
Dict<K, V>::Dict(Dict&& other) noexcept
{
    ResetFresh();
    TakeOver(other);
}

template <class K, class V>
Dict<K, V>& Dict<K, V>::operator=(const Dict& other)
{
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

template <class K, class V>
Dict<K, V>& Dict<K, V>::operator=(Dict&& other) noexcept
{
    if (this != &other) {
        Clear();
        TakeOver(other);
    }
    return *this;
}

template <class K, class V>
Dict<K, V>::~Dict()
{
    ReleaseStorage();
}

template <class K, class V>
void Dict<K, V>::ResetFresh()
{
    multiKey = false;
    buckets = inlineBuckets;
    for (Node*& head : inlineBuckets)
        head = nullptr;
    bucketCount = InlineBuckets;
    entryCount = 0;
    growThreshold = 3 * InlineBuckets;
    shift = 28;
    mask = InlineBuckets - 1;
    freeNodes = nullptr;
    blocks = nullptr;
}

template <class K, class V>
void Dict<K, V>::ReleaseStorage()
{
    while (blocks) {
        Block* next = blocks->next;
        if (blocks->bulk)
            delete static_cast<BulkBlock*>(blocks);
        else if (blocks->size == FirstBlockNodes)
            delete static_cast<BlockOf<FirstBlockNodes>*>(blocks);
        else if (blocks->size == SecondBlockNodes)
            delete static_cast<BlockOf<SecondBlockNodes>*>(blocks);
        else
            delete static_cast<BlockOf<NodesPerBlock>*>(blocks);
        blocks = next;
    }
    if (buckets != inlineBuckets)
        delete[] buckets;
    buckets = inlineBuckets;
}

template <class K, class V>
void Dict<K, V>::Clear()
{
    ReleaseStorage();
    ResetFresh();
}

template <class K, class V>
void Dict<K, V>::TakeOver(Dict& other) noexcept
{
    multiKey = other.multiKey;
    if (other.buckets == other.inlineBuckets) {
        for (int i = 0; i < InlineBuckets; ++i)
            inlineBuckets[i] = other.inlineBuckets[i];
        buckets = inlineBuckets;
    } else {
        buckets = other.buckets;
    }
    bucketCount = other.bucketCount;
    entryCount = other.entryCount;
    growThreshold = other.growThreshold;
    shift = other.shift;
    mask = other.mask;
    freeNodes = other.freeNodes;
    blocks = other.blocks;
    other.ResetFresh();
}

template <class K, class V>
template <class Copy>
void Dict<K, V>::CopyFrom(const Dict& other, Copy copy)
{
    if (this == &other)
        return;
    Clear();
    if (other.buckets != other.inlineBuckets)
        buckets = new Node*[other.bucketCount]();
    multiKey = other.multiKey;
    bucketCount = other.bucketCount;
    growThreshold = other.growThreshold;
    shift = other.shift;
    mask = other.mask;
    for (int i = 0; i < bucketCount; ++i) {
        // The source's chains lie scattered over memory; asking for those a
        // few buckets on lets their misses overlap.
        PrefetchChains(other.buckets, bucketCount, i + 2 * WalkStep, i + WalkStep);
        Node** tail = &buckets[i];
        for (const Node* source = other.buckets[i]; source; source = source->next) {
            Node* node = TakeNode();
            node->key = source->key;
            node->value = copy(source->value);
            node->next = nullptr;
            *tail = node;
            tail = &node->next;
        }
    }
    entryCount = other.entryCount;
}

template <class K, class V>
void Dict<K, V>::AssignInOrder(const Pair<K, V>* entries, int count)
{
    Clear();
    const int size = FreshBucketCount(count);
    if (size != InlineBuckets)
        buckets = new Node*[size]();
    bucketCount = size;
    growThreshold = 3 * size;
    shift = ShiftFor(size);
    mask = size - 1;
    Node** tail = nullptr;
    int last = -1;
    for (int t = 0; t < count; ++t) {
        const int bucket = IndexOf(entries[t].first);
        ZASSERT(bucket >= last);
        if (bucket != last) {
            tail = &buckets[bucket];
            last = bucket;
        }
        Node* node = TakeNode();
        node->key = entries[t].first;
        node->value = entries[t].second;
        node->next = nullptr;
        *tail = node;
        tail = &node->next;
    }
    entryCount = count;
}

template <class K, class V>
typename Dict<K, V>::Node* Dict<K, V>::FindNode(const K& key) const
{
    for (Node* node = buckets[IndexOf(key)]; node; node = node->next) {
        if (node->key == key)
            return node;
    }
    return nullptr;
}

template <class K, class V>
V& Dict<K, V>::FindOrAdd(const K& key, const V& value, bool& added)
{
    Node** head = &buckets[IndexOf(key)];
    for (Node* node = *head; node; node = node->next) {
        if (node->key == key) {
            added = false;
            return node->value;
        }
    }
    Node* node = TakeNode();
    node->key = key;
    node->value = value;
    node->next = *head;
    *head = node;
    added = true;
    // Growth relinks the nodes without moving them, so the value stays put.
    if (++entryCount >= growThreshold)
        Grow();
    return node->value;
}

template <class K, class V>
V* Dict<K, V>::Find(const K& key)
{
    Node* node = FindNode(key);
    return node ? &node->value : nullptr;
}

template <class K, class V>
const V* Dict<K, V>::Find(const K& key) const
{
    const Node* node = FindNode(key);
    return node ? &node->value : nullptr;
}

template <class K, class V>
V& Dict<K, V>::Get(const K& key, const SourceLocation& where)
{
    Node* node = FindNode(key);
    if (!node) [[unlikely]]
        ThrowDictKeyError(DictKeyText(key), where);
    return node->value;
}

template <class K, class V>
const V& Dict<K, V>::Get(const K& key, const SourceLocation& where) const
{
    const Node* node = FindNode(key);
    if (!node) [[unlikely]]
        ThrowDictKeyError(DictKeyText(key), where);
    return node->value;
}

template <class K, class V>
int Dict<K, V>::BucketOf(const K& key) const
{
    return IndexOf(key);
}

template <class K, class V>
typename Dict<K, V>::Node* Dict<K, V>::TakeNode()
{
    if (!freeNodes) {
        if (!blocks) {
            auto* block = new BlockOf<FirstBlockNodes>;
            block->size = FirstBlockNodes;
            AddBlock(block);
        } else if (blocks->size == FirstBlockNodes) {
            auto* block = new BlockOf<SecondBlockNodes>;
            block->size = SecondBlockNodes;
            AddBlock(block);
        } else {
            AddBlock(new BlockOf<NodesPerBlock>);
        }
    }
    Node* node = freeNodes;
    freeNodes = node->next;
    return node;
}

template <class K, class V>
template <class Key, class Value>
bool Dict<K, V>::SetEntry(Key&& key, Value&& value)
{
    Node** head = &buckets[IndexOf(key)];
    if (!multiKey) {
        for (Node* node = *head; node; node = node->next) {
            if (node->key == key) {
                node->value = std::forward<Value>(value);
                return false;
            }
        }
    }
    Node* node = TakeNode();
    node->key = std::forward<Key>(key);
    node->value = std::forward<Value>(value);
    node->next = *head;
    *head = node;
    if (++entryCount >= growThreshold)
        Grow();
    return true;
}

template <class K, class V>
template <class Fill>
void Dict<K, V>::AddEntryBy(const K& key, Fill&& fill)
{
    ZASSERT(multiKey || !FindNode(key));
    Node** head = &buckets[IndexOf(key)];
    Node* node = TakeNode();
    node->key = key;
    fill(node->value);
    node->next = *head;
    *head = node;
    if (++entryCount >= growThreshold)
        Grow();
}

template <class K, class V>
template <class Ahead, class Visit>
void Dict<K, V>::WalkAheadIn(int first, int end, Ahead&& ahead, Visit&& visit) const
{
    first = std::max(first, 0);
    end = std::min(end, bucketCount);
    const auto aheadOfBucket = [&](int bucket) {
        for (const Node* node = buckets[bucket]; node; node = node->next)
            ahead(node->key, node->value);
    };
    for (int bucket = first; bucket < first + 3 * WalkStep; ++bucket)
        PrefetchChains(buckets, end, bucket, end);
    for (int bucket = first; bucket < first + 2 * WalkStep; ++bucket)
        PrefetchChains(buckets, end, end, bucket);
    for (int bucket = first; bucket < first + WalkStep && bucket < end; ++bucket)
        aheadOfBucket(bucket);
    for (int bucket = first; bucket < end; ++bucket) {
        PrefetchChains(buckets, end, bucket + 3 * WalkStep, bucket + 2 * WalkStep);
        if (bucket + WalkStep < end)
            aheadOfBucket(bucket + WalkStep);
        for (const Node* node = buckets[bucket]; node; node = node->next)
            visit(node->key, node->value);
    }
}

template <class K, class V>
void Dict<K, V>::Grow()
{
    const int oldCount = bucketCount;
    Node** oldBuckets = buckets;
    buckets = new Node*[4 * oldCount]();
    bucketCount *= 4;
    growThreshold *= 4;
    shift -= 2;
    mask = mask * 4 + 3;
    for (int i = 0; i < oldCount; ++i) {
        // The chains lie scattered over memory; asking for those a few
        // buckets on lets their misses overlap.
        PrefetchChains(oldBuckets, oldCount, i + 2 * WalkStep, i + WalkStep);
        Relink(oldBuckets[i]);
    }
    if (oldBuckets != inlineBuckets)
        delete[] oldBuckets;
}

template <class K, class V>
int Dict<K, V>::GrowthPointsFor(int count, int* grownAfter) const
{
    // Adds one by one grow the table each time the count reaches the threshold.
    int growths = 0;
    for (std::int64_t threshold = growThreshold; threshold <= std::int64_t{entryCount} + count; threshold *= 4)
        grownAfter[growths++] = static_cast<int>(threshold - entryCount);
    return growths;
}

template <class K, class V>
void Dict<K, V>::AddAll(Pair<K, V>* entries, int count)
{
    // The slots past `growths` are never read, but the compiler cannot see
    // that through the call; zeroing them costs nothing beside the adds.
    int grownAfter[32] = {};
    const int growths = GrowthPointsFor(count, grownAfter);
    AddAll(entries, count, grownAfter, growths);
}

template <class K, class V>
template <class KeyOf, class Fill>
void Dict<K, V>::AddAllOf(int count, KeyOf&& keyOf, Fill&& fill)
{
    int grownAfter[32] = {};
    const int growths = GrowthPointsFor(count, grownAfter);
    try {
        AddPlaces(count, grownAfter, growths, keyOf, fill);
    } catch (...) {
        // Halfway the table is not one a run of Adds could leave.
        Clear();
        throw;
    }
}

template <class K, class V>
void Dict<K, V>::AddAll(Pair<K, V>* entries, int count, const int* grownAfter, int growths)
{
    const auto keyOf = [entries](int t) -> const K& { return entries[t].first; };
    const auto fill = [entries](int t, V& value) { value = std::move(entries[t].second); };
    AddPlaces(count, grownAfter, growths, keyOf, fill);
}

template <class K, class V>
template <class KeyOf, class Fill>
void Dict<K, V>::AddPlaces(int count, const int* grownAfter, int growths, KeyOf& keyOf, Fill& fill)
{
    // Growth g comes right after the first grownAfter[g] entries went in. A
    // growth relinks each chain from its head into the larger table, which
    // reverses it, and an Add puts its entry at the head. So a chain of the
    // final table reads: the entries with an even number of growths after
    // them, newest first; then the entries there before (reversed once per
    // growth); then the entries with an odd number of growths after them,
    // oldest first. Entries added and removed again in between leave no
    // trace but the growths they caused.
    const int oldCount = entryCount;
    if (growths == 0) {
        ReserveNodes(count);
        // On a large table each Add's bucket is a cache miss: the buckets a
        // few entries on are asked for ahead.
        constexpr int ahead = 16;
        for (int t = 0; t < count; ++t) {
            if (t + ahead < count)
                Prefetch(keyOf(t + ahead));
            AddEntryBy(keyOf(t), [&fill, t](V& value) { fill(t, value); });
        }
        return;
    }
    const int oldBucketCount = bucketCount;
    Node** oldBuckets = buckets;
    const int factor = 1 << (2 * growths);
    buckets = new Node*[static_cast<std::size_t>(oldBucketCount) * factor]();
    // The old array goes however this ends, once the new one is the table's:
    // should the new one not be had, the table keeps the old one.
    const std::unique_ptr<Node*[]> oldArray(oldBuckets != inlineBuckets ? oldBuckets : nullptr);
    bucketCount *= factor;
    growThreshold *= factor;
    shift -= 2 * growths;
    mask = bucketCount - 1;

    // The new nodes, in fresh blocks, are taken in the order a walk of the
    // table visits them: each entry goes straight to the node of its sorted
    // place, read in its own order rather than looked up scattered.
    std::vector<Node*> bases;
    for (int made = 0; made < count; made += BulkNodes)
        bases.push_back(AddBulkBlock(std::min(count - made, BulkNodes)));
    const auto nodeAt = [&](std::uint32_t at) {
        return bases[at / BulkNodes] + at % BulkNodes;
    };
    const std::vector<std::uint32_t> starts = SortPlaces(
        count, grownAfter, growths, bucketCount, [&](int t) { return IndexOf(keyOf(t)); },
        [&](int t, std::uint32_t at) {
            Node* node = nodeAt(at);
            node->key = keyOf(t);
            fill(t, node->value);
        });

    // Old bucket i becomes buckets i * factor to (i + 1) * factor - 1.
    std::uint32_t at = 0;
    const auto linkNew = [&](Node**& link, std::uint32_t end) {
        for (; at < end; ++at) {
            Node* node = nodeAt(at);
            *link = node;
            link = &node->next;
        }
    };
    for (int i = 0; i < oldBucketCount; ++i) {
        PrefetchChains(oldBuckets, oldBucketCount, i + 2 * WalkStep, i + WalkStep);
        Node* node = oldBuckets[i];
        if (growths % 2 == 0) {
            // Relinking from the head reverses a chain; reversed first, it keeps its order.
            Node* reversed = nullptr;
            while (node) {
                Node* next = node->next;
                node->next = reversed;
                reversed = node;
                node = next;
            }
            node = reversed;
        }
        Relink(node);
        for (int bucket = i * factor; bucket < (i + 1) * factor && at < static_cast<std::uint32_t>(count); ++bucket) {
            const std::uint32_t behindEnd = starts[2 * static_cast<std::size_t>(bucket) + 1];
            if (at == behindEnd)
                continue;
            Node** link = &buckets[bucket];
            // The older entries were relinked just now and are at hand.
            Node* older = *link;
            linkNew(link, starts[2 * static_cast<std::size_t>(bucket)]);
            *link = older;
            while (*link)
                link = &(*link)->next;
            linkNew(link, behindEnd);
            *link = nullptr;
        }
    }
    entryCount = oldCount + count;
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
    // Each key once, unless the table takes repeats.
    for (int t = 0; t < count && !multiKey; ++t) {
        const Node* node = FindNode(keyOf(t));
        for (node = node ? node->next : nullptr; node; node = node->next)
            ZASSERT(!(node->key == keyOf(t)));
    }
#endif
}

template <class K, class V>
template <class BucketOfPlace, class Put>
std::vector<std::uint32_t> Dict<K, V>::SortPlaces(int count, const int* grownAfter, int growths, int buckets,
                                                  BucketOfPlace&& bucketOf, Put&& put)
{
    // Entry t has as many growths after it as the growth points above t:
    // between two points that number is the same for all, so the entries go
    // by those stretches. Each is sorted by its place, 2 × final bucket + 1
    // for those behind the older entries, counted first: those ahead go in
    // newest first, those behind oldest first.
    const auto stretch = [&](int s, int& begin, int& end) {
        begin = s == 0 ? 0 : grownAfter[s - 1];
        end = s == growths ? count : grownAfter[s];
        ZASSERT(begin <= end && end <= count);
        return (growths - s) % 2 != 0;
    };
    std::vector<std::uint32_t> starts(2 * static_cast<std::size_t>(buckets) + 1, 0);
    if (count >= RadixSortFrom)
        return RadixSortPlaces(count, growths, stretch, bucketOf, put, std::move(starts));
    std::vector<std::uint32_t> places(static_cast<std::size_t>(count));
    for (int s = 0; s <= growths; ++s) {
        int begin, end;
        const std::uint32_t behind = stretch(s, begin, end) ? 1 : 0;
        for (int t = begin; t < end; ++t) {
            const std::uint32_t place = 2 * static_cast<std::uint32_t>(bucketOf(t)) + behind;
            places[t] = place;
            ++starts[place + 1];
        }
    }
    for (std::size_t place = 0; place + 1 < starts.size(); ++place)
        starts[place + 1] += starts[place];
    for (int s = growths; s >= 0; --s) {
        int begin, end;
        if (stretch(s, begin, end))
            continue;
        for (int t = end - 1; t >= begin; --t)
            put(t, starts[places[t]]++);
    }
    for (int s = 0; s <= growths; ++s) {
        int begin, end;
        if (!stretch(s, begin, end))
            continue;
        for (int t = begin; t < end; ++t)
            put(t, starts[places[t]]++);
    }
    return starts;
}

template <class K, class V>
template <class Stretch, class BucketOfPlace, class Put>
std::vector<std::uint32_t> Dict<K, V>::RadixSortPlaces(int count, int growths, const Stretch& stretch,
                                                       BucketOfPlace& bucketOf, Put& put,
                                                       std::vector<std::uint32_t> starts)
{
    // The same order as the counting sort's: the places taken in the order
    // that sort hands them out, then sorted stably by place. In two passes of
    // half the place's bits each, so that every pass scatters into a few
    // thousand runs that stay in the cache instead of over a count per
    // place, and the entries are then handed out in the order of their
    // places, each written next to the one before.
    const std::size_t placeCount = starts.size() - 1;
    const int bits = static_cast<int>(std::bit_width(placeCount - 1));
    const int lowBits = bits / 2;
    const std::uint32_t lowMask = (std::uint32_t {1} << lowBits) - 1;
    std::vector<std::uint32_t> lowStarts((std::size_t {1} << lowBits) + 1, 0);
    std::vector<std::uint32_t> highStarts((std::size_t {1} << (bits - lowBits)) + 1, 0);
    const auto placeOf = [&](int t, std::uint32_t behind) {
        return 2 * static_cast<std::uint32_t>(bucketOf(t)) + behind;
    };
    for (int s = 0; s <= growths; ++s) {
        int begin, end;
        const std::uint32_t behind = stretch(s, begin, end) ? 1 : 0;
        for (int t = begin; t < end; ++t) {
            const std::uint32_t place = placeOf(t, behind);
            ++lowStarts[(place & lowMask) + 1];
            ++highStarts[(place >> lowBits) + 1];
        }
    }
    for (std::size_t i = 0; i + 1 < lowStarts.size(); ++i)
        lowStarts[i + 1] += lowStarts[i];
    for (std::size_t i = 0; i + 1 < highStarts.size(); ++i)
        highStarts[i + 1] += highStarts[i];

    // (place, entry) pairs: by the low bits in the counting sort's order,
    // then by the high bits, which keeps that order among equal places.
    std::vector<std::uint64_t> byLow(static_cast<std::size_t>(count));
    const auto enter = [&](int t, std::uint32_t behind) {
        const std::uint32_t place = placeOf(t, behind);
        byLow[lowStarts[place & lowMask]++] = std::uint64_t {place} << 32 | static_cast<std::uint32_t>(t);
    };
    for (int s = growths; s >= 0; --s) {
        int begin, end;
        if (stretch(s, begin, end))
            continue;
        for (int t = end - 1; t >= begin; --t)
            enter(t, 0);
    }
    for (int s = 0; s <= growths; ++s) {
        int begin, end;
        if (!stretch(s, begin, end))
            continue;
        for (int t = begin; t < end; ++t)
            enter(t, 1);
    }
    std::vector<std::uint64_t> sorted(static_cast<std::size_t>(count));
    for (const std::uint64_t pair : byLow)
        sorted[highStarts[static_cast<std::uint32_t>(pair >> 32) >> lowBits]++] = pair;
    byLow = std::vector<std::uint64_t>();

    // starts[p] ends up where the places up to p end, as the counting sort leaves it.
    std::size_t place = 0;
    for (std::uint32_t at = 0; at < static_cast<std::uint32_t>(count); ++at) {
        const std::uint64_t pair = sorted[at];
        for (const std::size_t own = static_cast<std::uint32_t>(pair >> 32); place < own; ++place)
            starts[place] = at;
        put(static_cast<int>(static_cast<std::uint32_t>(pair)), at);
    }
    for (; place < starts.size(); ++place)
        starts[place] = static_cast<std::uint32_t>(count);
    return starts;
}

template <class K, class V>
void Dict<K, V>::Relink(Node* node)
{
    while (node) {
        Node* next = node->next;
        Node*& head = buckets[IndexOf(node->key)];
        node->next = head;
        head = node;
        node = next;
    }
}

template <class K, class V>
Dict<K, V>::Adopted::~Adopted()
{
    if (!owner)
        return;
    for (int i = 0; i <= mask; ++i) {
        for (Node* node = buckets[i]; node;) {
            Node* next = node->next;
            node->next = owner->freeNodes;
            owner->freeNodes = node;
            node = next;
        }
    }
    delete[] buckets;
}

template <class K, class V>
void Dict<K, V>::Adopt(Dict& from, Adopted& adopted)
{
    ZASSERT(adopted.owner == nullptr && &from != this);
    // The one allocation first: should it fail, nothing has changed.
    Node** chains = from.buckets;
    if (from.buckets == from.inlineBuckets) {
        chains = new Node*[InlineBuckets];
        std::copy(from.inlineBuckets, from.inlineBuckets + InlineBuckets, chains);
    }
    adopted.owner = this;
    adopted.buckets = chains;
    adopted.entryCount = from.entryCount;
    adopted.shift = from.shift;
    adopted.mask = from.mask;
    // From's blocks go behind this table's own, whose first block decides the
    // size of the next one it allocates.
    if (from.blocks) {
        Block** tail = &blocks;
        while (*tail)
            tail = &(*tail)->next;
        *tail = from.blocks;
    }
    if (from.freeNodes) {
        Node* last = from.freeNodes;
        while (last->next)
            last = last->next;
        last->next = freeNodes;
        freeNodes = from.freeNodes;
    }
    from.ResetFresh();
}

template <class K, class V>
V* Dict<K, V>::FindAdopted(Adopted& adopted, const K& key) const
{
    ZASSERT(adopted.owner == this);
    for (Node* node = adopted.buckets[IndexAt(key, adopted.shift, adopted.mask)]; node; node = node->next) {
        if (node->key == key)
            return &node->value;
    }
    return nullptr;
}

template <class K, class V>
bool Dict<K, V>::PutAdopted(Adopted& adopted, const K& from, const K& key)
{
    ZASSERT(adopted.owner == this);
    Node* taken = nullptr;
    for (Node** link = &adopted.buckets[IndexAt(from, adopted.shift, adopted.mask)]; *link;
         link = &(*link)->next) {
        if ((*link)->key == from) {
            taken = *link;
            *link = taken->next;
            --adopted.entryCount;
            break;
        }
    }
    if (!taken)
        return false;
    Node** head = &buckets[IndexOf(key)];
    if (!multiKey) {
        for (Node* node = *head; node; node = node->next) {
            if (node->key == key) {
                node->value = std::move(taken->value);
                taken->next = freeNodes;
                freeNodes = taken;
                return true;
            }
        }
    }
    taken->key = key;
    taken->next = *head;
    *head = taken;
    if (++entryCount >= growThreshold)
        Grow();
    return true;
}

template <class K, class V>
bool Dict<K, V>::TakeOut(const K& key, TakenOut& taken)
{
    ZASSERT(taken.places.empty() || taken.bucketCount == bucketCount);
    const int bucket = IndexOf(key);
    Node* before = nullptr;
    for (Node** link = &buckets[bucket]; *link; link = &(*link)->next) {
        Node* node = *link;
        if (node->key == key) {
            // Noted first: should the note fail, the table is untouched.
            taken.places.push_back({node, before, bucket});
            taken.bucketCount = bucketCount;
            *link = node->next;
            --entryCount;
            return true;
        }
        before = node;
    }
    return false;
}

template <class K, class V>
void Dict<K, V>::PutBack(TakenOut& taken) noexcept
{
    ZASSERT(taken.places.empty() || taken.bucketCount == bucketCount);
    // Each entry goes back into the chain as it was when it was taken: the
    // entries taken after it are out again by then.
    for (auto place = taken.places.rbegin(); place != taken.places.rend(); ++place) {
        Node*& link = place->before ? place->before->next : buckets[place->bucket];
        place->node->next = link;
        link = place->node;
        ++entryCount;
    }
    taken.places.clear();
}

template <class K, class V>
bool Dict<K, V>::Remove(const K& key)
{
    for (Node** link = &buckets[IndexOf(key)]; *link; link = &(*link)->next) {
        Node* node = *link;
        if (node->key == key) {
            *link = node->next;
            node->next = freeNodes;
            freeNodes = node;
            --entryCount;
            return true;
        }
    }
    return false;
}

} // namespace ZTools
