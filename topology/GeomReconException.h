#pragma once
#include <exception>

namespace ZTools {

/// A failure of the geometry reconstruction: input that names an unknown node or facet, or
/// a model it cannot read.
class GeomReconException : public std::exception {
public:
    const char* what() const noexcept override { return "geometry reconstruction failed"; }
};

/// A node id given twice.
class DuplicateNodeId : public GeomReconException {
public:
    const char* what() const noexcept override { return "duplicate node id"; }
};

/// An element id given twice.
class DuplicateElemId : public GeomReconException {
public:
    const char* what() const noexcept override { return "duplicate element id"; }
};

} // namespace ZTools
