#pragma once
// The built-in catalogue of NASGRO 3 materials: four levels of lines (material
// class, group, material, condition), each level a section opened by a
// marker line ("*..."), then one comma-separated record of constants per
// condition, in US customary units. The key of a line is the text before its
// first blank (of a record: before its first comma); a child's key begins
// with its parent's, and the children of one parent form one contiguous run
// of their section. Lines are addressed by their index in the table.
#include "base/List.h"
#include "base/String.h"

namespace ZTools {
class Nasgro3EntryData;
}

class NasgroMaterialTable {
public:
    /// The lines of a level that belong to one parent.
    struct Run {
        /// The index just before the run's first line (list position i is
        /// line firstIndex + i + 1); -1 when the run is empty.
        int firstIndex = -1;
        /// Each line from the level's text column on.
        ZTools::List<ZTools::String> texts;
    };

    /// The number of lines.
    static int Count();
    /// Line `index` (0 <= index < Count()).
    static const char* Line(int index);
    /// Whether the line opens or ends a section.
    static bool IsMarker(int index);
    /// The line's key: its text before the first blank.
    static ZTools::String Key(int index);

    /// The level-1 lines (the material classes) from their third character
    /// on: every line after the first marker up to the next one.
    static ZTools::List<ZTools::String> Classes();
    /// The run of the next level's section that belongs to the parent at
    /// `parentIndex` with key `parentKey`: the lines whose first `keyLength`
    /// key characters are those of the parent key (a character past a text's
    /// end counts as NUL), each from character `textStart` (counted from 0).
    static Run Children(int parentIndex, const ZTools::String& parentKey, int keyLength, int textStart);

    /// The first property record whose key equals `key` exactly, or null.
    static const char* FindRecord(const ZTools::String& key);
    /// Fills the material from a property record: the label, Ak, Bk, n, p, q,
    /// Cth, alpha, Smax/Flow and K critical (use KIe), then UTS, Yield, K1e,
    /// K1c, a0, C and DK0 in US customary units (unitsChoice 1) or converted
    /// to MPa and mm (0). The thickness is kept. Every value goes through Set.
    static void ReadRecord(const char* record, int unitsChoice, ZTools::Nasgro3EntryData& material);
};
