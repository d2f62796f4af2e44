#pragma once
#include "base/ExceptBase.h"

namespace ZTools {

/// A failure of the geometry reconstruction: input that names an unknown node or facet, or
/// a model it cannot read.
class GeomReconException : public PlainError {
public:
    GeomReconException() : PlainError("geometry reconstruction failed") {}

protected:
    explicit GeomReconException(const char* message) : PlainError(message) {}
};

/// A node id given twice.
class DuplicateNodeId : public GeomReconException {
public:
    DuplicateNodeId() : GeomReconException("duplicate node id") {}
};

/// An element id given twice.
class DuplicateElemId : public GeomReconException {
public:
    DuplicateElemId() : GeomReconException("duplicate element id") {}
};

} // namespace ZTools
