#pragma once
#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZTools {
namespace GrowthModel {

/// A growth-rate model cannot be evaluated: its data lack the sets or the
/// parameters its class and equation need, or its equation failed. The detail
/// says which.
class GrowthModelError : public ExceptBase {
public:
    explicit GrowthModelError(const String& detail = String()) : ExceptBase(Code, detail) {}

    static constexpr int Code = 2;
};

/// A user Python growth model could not deliver its value (hook failed, file
/// not loadable); the Python bridge keeps the error text.
class UserModelError : public ExceptBase {
public:
    explicit UserModelError(const String& detail = String()) : ExceptBase(Code, detail) {}

    static constexpr int Code = 3;
};

} // namespace GrowthModel
} // namespace ZTools
