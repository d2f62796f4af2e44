#include "gui/dialogs/materials/NasgroMaterialTable.h"

#include "base/NumberText.h"
#include "growth/rates/NasgroEntryData.h"

#include <cmath>

using ZTools::List;
using ZTools::String;

namespace {

// The catalogue holds only the lines known here; the rest of the library
// (groups, materials, conditions and their records) is still to be supplied,
// each line into its parent's run. A line whose parent is missing is never
// listed.
const char* const kTable[] = {
    "*1,",
    "A IRON, ALLOY OR CAST            ",
    "B ASTM SPEC. GRADE STEEL         ",
    "C AISI STEEL                     ",
    "D MISC. U.S. SPEC. GRADE STEEL   ",
    "E TRADE/COMMON NAME STEEL        ",
    "F AISI TYPE STAINLESS STEEL      ",
    "G MISC CRES/HEAT RESISTANT STEEL ",
    "H HIGH TEMPERATURE STEEL         ",
    "J TOOL STEEL                     ",
    "M 1000-9000 SERIES ALUMINUM      ",
    "O CAST AND MISC. ALUMINUM        ",
    "P TITANIUM ALLOYS                ",
    "Q NI ALLOYS/SUPERALLOYS          ",
    "R MISC. SUPERALLOYS              ",
    "S COPPER/BRONZE ALLOYS           ",
    "T MAGNESIUM ALLOYS               ",
    "U MISC. NON-FERROUS              ",
    "*2",
    "A1 ASTM specification           ",
    "B0 A10 series                   ",
    "C1 10xx-12xx steels             ",
    "D5  SAE spec.                   ",
    "*3",
    "A1AC A536 Grd 80-55-06",
    "B0CB A36 Plt",
    "B2CE A203 Grd E (3.5% Ni)",
    "G2SE 15-5PH; 17-4PH; 17-7PH",
    "*4",
    "A1AC50AB1  as cast",
    "B2CE12LA7  Plt; -73C",
    "E1GC23AA14 Plt & Forg; L-T, T-L; 316C",
    "*end",
    "A1AC50AB1,80.0,58.0,45.0,32.0,0.75,0.5,.700E-9,2.900,0.5,0.5,8.0,2.0,2.5,0.3,25.e3,0.32,5.9e-6,-0.3,0.8",
    nullptr,
};

constexpr int kLineCount = static_cast<int>(sizeof(kTable) / sizeof(kTable[0])) - 1;

// The unit factors of a metric record: ksi to MPa, ksi·in^0.5 to MPa·mm^0.5,
// inch to millimetre, and 1/34.75 as the library rounds it.
constexpr double kStressFactor = 6.895;
constexpr double kKFactor = 34.75;
constexpr double kLengthFactor = 25.4;
constexpr double kInverseKFactor = 0.028778;
// The intrinsic crack size is not in the records.
constexpr double kA0Inch = 0.0015;
constexpr double kA0Millimetre = 0.0381;

// The character at i, NUL past the end.
char CharAt(const String& text, int i)
{
    return i < text.Length() ? text[i] : '\0';
}

bool SamePrefix(const String& a, const String& b, int length)
{
    for (int i = 0; i < length; ++i) {
        if (CharAt(a, i) != CharAt(b, i))
            return false;
        if (CharAt(a, i) == '\0')
            return true;
    }
    return true;
}

// The index of the first marker at or after `from`, or the line count.
int NextMarker(int from)
{
    int index = from;
    while (index < kLineCount && !NasgroMaterialTable::IsMarker(index))
        ++index;
    return index;
}

} // namespace

int NasgroMaterialTable::Count()
{
    return kLineCount;
}

const char* NasgroMaterialTable::Line(int index)
{
    return kTable[index];
}

bool NasgroMaterialTable::IsMarker(int index)
{
    return kTable[index][0] == '*';
}

String NasgroMaterialTable::Key(int index)
{
    const String line(kTable[index]);
    const int blank = line.Find(' ');
    return blank < 0 ? line : line.Substring(0, blank);
}

List<String> NasgroMaterialTable::Classes()
{
    List<String> texts;
    const int end = NextMarker(1);
    for (int index = 1; index < end; ++index)
        texts.Append(String(kTable[index]).Substring(2));
    return texts;
}

NasgroMaterialTable::Run NasgroMaterialTable::Children(int parentIndex, const String& parentKey, int keyLength,
                                                       int textStart)
{
    Run run;
    const int marker = NextMarker(parentIndex + 1);
    for (int index = marker + 1; index < kLineCount && !IsMarker(index); ++index) {
        if (!SamePrefix(Key(index), parentKey, keyLength)) {
            if (run.firstIndex >= 0)
                break;
            continue;
        }
        if (run.firstIndex < 0)
            run.firstIndex = index - 1;
        run.texts.Append(String(kTable[index]).Substring(textStart));
    }
    return run;
}

const char* NasgroMaterialTable::FindRecord(const String& key)
{
    // The records follow the last marker.
    int first = 0;
    for (int index = 0; index < kLineCount; ++index) {
        if (IsMarker(index))
            first = index + 1;
    }
    for (int index = first; index < kLineCount; ++index) {
        const String record(kTable[index]);
        const int comma = record.Find(',');
        if ((comma < 0 ? record : record.Substring(0, comma)) == key)
            return kTable[index];
    }
    return nullptr;
}

void NasgroMaterialTable::ReadRecord(const char* record, int unitsChoice, ZTools::Nasgro3EntryData& material)
{
    const List<String> fields = String(record).Split(',');
    // A field the record lacks reads as 0, as an empty number text does.
    auto number = [&fields](int i) { return i < fields.Count() ? ZTools::LeadingDouble(fields[i].CStr()) : 0.0; };
    material.Label.Set(fields.Count() > 0 ? fields[0] : String());
    material.Ak.Set(number(5));
    material.Bk.Set(number(6));
    material.n.Set(number(8));
    material.p.Set(number(9));
    material.q.Set(number(10));
    material.Cth.Set(number(12));
    material.alpha.Set(number(13));
    material.SmaxRatio.Set(number(14));
    material.Kc_opt.Set(0);
    if (unitsChoice == 1) {
        material.UTS.Set(number(1));
        material.Yield.Set(number(2));
        material.K1e.Set(number(3));
        material.K1c.Set(number(4));
        material.a0.Set(kA0Inch);
        material.C.Set(number(7));
        material.DK0.Set(number(11));
        return;
    }
    material.UTS.Set(number(1) * kStressFactor);
    material.Yield.Set(number(2) * kStressFactor);
    material.K1e.Set(number(3) * kKFactor);
    material.K1c.Set(number(4) * kKFactor);
    material.a0.Set(kA0Millimetre);
    material.C.Set(number(7) * kLengthFactor * std::pow(kInverseKFactor, material.n.value));
    material.DK0.Set(number(11) * kKFactor);
}
