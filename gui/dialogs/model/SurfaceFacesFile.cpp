// The text form of a viewer's surface faces. Toolkit-free, so that the fuzz
// targets can read it without a display.
#include "gui/dialogs/model/MeshDisplayer.h"

#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <istream>
#include <ostream>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace {

// The field as an integer; a text that is not one whole is refused with the
// line, so a damaged file is never read as zeros.
int IntField(FileIterator& lines, int index)
{
    int value = 0;
    if (!ZTools::ParseInt(lines.Field(index).CStr(), value))
        throw ZTools::ExceptBase(0, String::FormatUnbounded("%s line %d: not an integer: %s", lines.Name().CStr(),
                                                             lines.LineNumber(), lines.Field(index).CStr()));
    return value;
}

// The next line with fields, which must hold at least `count` of them.
void NextLine(FileIterator& lines, int count)
{
    lines.Next();
    if (!lines.More() || lines.Peek() < count)
        throw FileIterator::NumValuesExc(String(lines.Line()), lines.Name(), lines.LineNumber());
}

} // namespace

void SurfaceFaces::Write(std::ostream& out) const
{
    out << faces.Count() << '\n';
    for (const Face& face : faces) {
        out << face.faceId << ' ' << face.regionA << ' ' << face.regionB << ' ' << face.elementA << ' '
            << face.elementB;
        for (int c = 0; c < face.CornerCount(); ++c)
            out << ' ' << face.corners[c];
        out << '\n';
    }
    out << "RGNMAT " << regionMaterials.Count() << '\n';
    for (const auto& entry : regionMaterials) {
        out << entry.key;
        for (int region : entry.value)
            out << ' ' << region;
        out << '\n';
    }
}

void SurfaceFaces::Read(std::istream& in, const String& name)
{
    FileIterator lines(in, name);
    NextLine(lines, 1);
    const int count = IntField(lines, 0);
    if (count < 0)
        throw ZTools::ExceptBase(0, String::FormatUnbounded("%s line %d: a negative number of faces: %d",
                                                             name.CStr(), lines.LineNumber(), count));
    List<Face> read;
    for (int f = 0; f < count; ++f) {
        NextLine(lines, 8);
        Face face;
        face.faceId = IntField(lines, 0);
        face.regionA = IntField(lines, 1);
        face.regionB = IntField(lines, 2);
        face.elementA = IntField(lines, 3);
        face.elementB = IntField(lines, 4);
        const int corners = lines.Peek() > 8 ? 4 : 3;
        for (int c = 0; c < corners; ++c)
            face.corners[c] = IntField(lines, 5 + c);
        read.Append(face);
    }
    faces = std::move(read);
}
