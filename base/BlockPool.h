#pragma once
#include <utility>

namespace ZTools {

/// Records handed out from blocks of `Size` (as a rule 1000) slots and freed
/// only all together, so that millions of small records cost no allocation
/// each. A slot is reset to a default record when it is handed out, not when
/// its block is made, so a block of plain records is not cleared twice. The
/// newest block heads the chain; a pointer handed out stays valid until Release
/// or destruction, moves of the pool included.
template <class T, int Size = 1000>
class BlockPool {
public:
    static constexpr int BlockSize = Size;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    BlockPool(BlockPool&& other) noexcept
        : newest(std::exchange(other.newest, nullptr)), used(std::exchange(other.used, BlockSize))
    {
    }
    BlockPool& operator=(BlockPool&& other) noexcept
    {
        if (this != &other) {
            Release();
            newest = std::exchange(other.newest, nullptr);
            used = std::exchange(other.used, BlockSize);
        }
        return *this;
    }
    ~BlockPool() { Release(); }

    /// The next unused slot, reset to a default record.
    T* Take()
    {
        if (used == BlockSize) {
            Block* block = new Block;
            block->next = newest;
            newest = block;
            used = 0;
        }
        T* slot = &newest->slots[used++];
        *slot = T();
        return slot;
    }

    /// Frees every block with its records (iteratively: the chain can be long).
    void Release()
    {
        while (newest != nullptr) {
            Block* next = newest->next;
            delete newest;
            newest = next;
        }
        used = BlockSize;
    }

    /// Number of blocks made since the last Release.
    int BlockCount() const
    {
        int count = 0;
        for (const Block* block = newest; block != nullptr; block = block->next)
            ++count;
        return count;
    }

private:
    struct Block {
        Block* next = nullptr;
        T slots[BlockSize];
    };
    Block* newest = nullptr;
    int used = BlockSize;
};

} // namespace ZTools
