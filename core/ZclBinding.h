#pragma once

namespace ZCore {

/// The binding of a parameter name to the variable that holds its value: a
/// kind code documenting the variable's type (1 int, 2 double, 3 bool,
/// 4 ZTools::String, 5 Trivex, 6 list of int, 7 list of double, 8 list of
/// bool, 9 list of String, 10 list of Trivex, 13 list of String lists,
/// 14 list of int lists, 15 list of double lists, 17 an object pointer) and
/// the variable's address. Readers know the type they expect for a name.
struct ZclBinding {
    int kind = 0;
    void* target = nullptr;
};

} // namespace ZCore
