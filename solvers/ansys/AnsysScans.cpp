/*
 * Answers single questions about a deck by reading its stream from the start: the names of its
 * node components, and whether its element types include one of a fixed list. Each scan rewinds
 * the stream and walks it with an AnsysFileIterator of its own, so the scans can run in any order,
 * but each leaves the stream wherever it stopped reading.
 */
#include "solvers/ansys/AnsysFileIterator.h"

#include "base/NumberText.h"

#include <algorithm>
#include <istream>

namespace ZTools {

namespace {

// Stands the stream at its first byte, whatever an earlier reader left.
void Restart(std::istream& stream)
{
    // The state is cleared first because seekg does nothing on a stream whose fail bit is still
    // set from reading to the end.
    stream.clear();
    stream.seekg(0);
}

template <std::size_t N>
bool IsOneOf(int number, const int (&numbers)[N])
{
    return std::find(std::begin(numbers), std::end(numbers), number) != std::end(numbers);
}

// The element number of an ET line (ET, type id, element number).
int EtNumber(AnsysFileIterator& lines)
{
    return LeadingInt(lines.Field(2));
}

} // namespace

// Appends to the caller's list without clearing it or dropping duplicates. Names come out in upper
// case, and components of anything but nodes are left out.
void AnsysFileIterator::ListComponents(std::istream& stream, List<String>& names)
{
    Restart(stream);
    AnsysFileIterator lines(stream);
    for (lines.Next(); lines.More(); lines.Next()) {
        if (lines.Peek() == 0 || lines.Field(0).Upper() != "CMBLOCK")
            continue;
        if (lines.Field(2).Upper() == "NODE")
            names.Append(lines.Field(1).Upper());
    }
}

bool AnsysScanElementTypes(std::istream& stream)
{
    static const int kQuadraticSolids[] = {87, 90, 92, 95, 98, 117, 122, 123, 127, 128, 147, 148, 186, 187};
    Restart(stream);
    AnsysFileIterator lines(stream);
    for (lines.Next(); lines.More(); lines.Next()) {
        if (lines.Peek() == 0)
            continue;
        const String keyword = lines.Field(0).Upper();
        if (keyword == "ET") {
            if (IsOneOf(EtNumber(lines), kQuadraticSolids))
                return true;
        } else if (keyword == "ETBLOCK") {
            // Block records have no leading keyword, so the element number is field 1 here but
            // field 2 on an ET line: "1 186" against "ET,1,186". The block ends at -1, at a line
            // without fields or at the end of input.
            lines.Next();   // the format line
            for (lines.Next(); lines.More() && lines.Peek() > 0 && lines.Field(0) != "-1"; lines.Next()) {
                if (IsOneOf(LeadingInt(lines.Field(1)), kQuadraticSolids))
                    return true;
            }
        }
    }
    return false;
}

bool AnsysHasValidElementType(std::istream& stream)
{
    static const int kCrackMeshElements[] = {2,   13,  25,  35,  42,  53,  55,  61,  63,  67,  75,  77,
                                             78,  82,  83,  93,  121, 131, 132, 145, 146, 154, 157, 162,
                                             181, 182, 183, 208, 209, 222, 223, 230, 233, 238, 281};
    Restart(stream);
    AnsysFileIterator lines(stream);
    for (lines.Next(); lines.More(); lines.Next()) {
        if (lines.Peek() > 0 && lines.Field(0).Upper() == "ET" && IsOneOf(EtNumber(lines), kCrackMeshElements))
            return true;
    }
    return false;
}

} // namespace ZTools
