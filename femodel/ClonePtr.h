#pragma once
#include <memory>
#include <utility>

namespace ZTools {

/// An owning pointer that copies its object: a copy of the holder holds a new
/// copy of the object (or nothing when the source holds nothing). Records of
/// the FE model use it for their optional parts (attribute tables, value tables,
/// adjacency lists), so that copying a record or a whole table is a deep copy
/// without a hand-written copy operation per record.
template <class T>
class ClonePtr {
public:
    ClonePtr() = default;
    ClonePtr(std::nullptr_t) {}
    /// Takes over the object.
    ClonePtr(std::unique_ptr<T> object) : pointer(std::move(object)) {}
    ClonePtr(const ClonePtr& other) : pointer(other ? std::make_unique<T>(*other) : nullptr) {}
    ClonePtr(ClonePtr&&) noexcept = default;
    ClonePtr& operator=(const ClonePtr& other)
    {
        if (this != &other)
            pointer = other ? std::make_unique<T>(*other) : nullptr;
        return *this;
    }
    ClonePtr& operator=(ClonePtr&&) noexcept = default;
    ClonePtr& operator=(std::unique_ptr<T> object)
    {
        pointer = std::move(object);
        return *this;
    }
    ClonePtr& operator=(std::nullptr_t)
    {
        pointer.reset();
        return *this;
    }

    explicit operator bool() const { return pointer != nullptr; }
    T* get() const { return pointer.get(); }
    T& operator*() const { return *pointer; }
    T* operator->() const { return pointer.get(); }
    /// Destroys the object; the holder is then empty.
    void reset() { pointer.reset(); }
    /// The object, created default when the holder is empty.
    T& Ensure()
    {
        if (!pointer)
            pointer = std::make_unique<T>();
        return *pointer;
    }

private:
    std::unique_ptr<T> pointer;
};

} // namespace ZTools
