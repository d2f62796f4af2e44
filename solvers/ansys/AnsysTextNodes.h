#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// Where a command that a deck keeps as text names nodes by id: CE, CP
/// (both forms), CERIG, RBE3, CPNGEN, CEINTF, CPINTF.
struct AnsysTextNodeFields {
    /// The line is one of those commands.
    bool named = false;
    /// The places of the fields that give one node each (among the line's
    /// comma-separated fields, the keyword at 0).
    List<int> places;
    /// CPNGEN: its two node fields are the ends of a range of nodes, not
    /// nodes that another number can stand for.
    bool range = false;
    /// The command takes (some of) its nodes from the selection.
    bool selection = false;
};

/// The node fields of a deck line split at its commas (blanks about the
/// fields removed).
AnsysTextNodeFields TextNodeFields(const List<String>& fields);

} // namespace ZTools
