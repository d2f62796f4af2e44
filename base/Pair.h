#pragma once

namespace ZTools {

/// Two values of possibly different types, compared member by member.
template <class A, class B>
struct Pair {
    A first{};
    B second{};

    bool operator==(const Pair&) const = default;
};

/// Two values of one type, compared member by member (first with first).
template <class T>
struct UPair {
    T first{};
    T second{};

    bool operator==(const UPair&) const = default;
};

/// The pair of two values, the smaller first: an unordered pair in one canonical form.
template <class T>
UPair<T> SortedPair(const T& a, const T& b)
{
    return b < a ? UPair<T>{b, a} : UPair<T>{a, b};
}

/// Three values of possibly different types, compared member by member.
template <class A, class B, class C>
struct Triple {
    A first{};
    B second{};
    C third{};

    bool operator==(const Triple&) const = default;
};

/// Three values of one type, compared member by member.
template <class T>
struct UTriple {
    T first{};
    T second{};
    T third{};

    bool operator==(const UTriple&) const = default;
};

} // namespace ZTools
