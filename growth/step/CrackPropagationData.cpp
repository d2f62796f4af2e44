#include "growth/step/CrackPropagationData.h"

#include "base/NumberText.h"

#include <fstream>

namespace ZTools {

namespace {

// Fields 0 to 2 of the current line as a point; throws NumValuesExc naming the
// line when it has fewer than three fields.
Trivex PointOfLine(FileIterator& in)
{
    const double z = LeadingDouble(in.Field(2));
    return Trivex {LeadingDouble(in.Field(0)), LeadingDouble(in.Field(1)), z};
}

void ReadPointLines(FileIterator& in, int count, List<Trivex>& points)
{
    // No reservation: a count larger than the file ends at the file's end,
    // where the empty line lacks its fields.
    for (int k = 0; k < count; ++k) {
        in.Next();
        points.Append(PointOfLine(in));
    }
}

// The next line must be "<keyword> <front index> <count>" followed by count
// point lines; false, with nothing read, when the keyword differs.
bool ReadPointBlock(FileIterator& in, const char* keyword, List<Trivex>& points)
{
    in.Next();
    if (!(in.Field(0) == keyword))
        return false;
    ReadPointLines(in, LeadingInt(in.Field(2)), points);
    return true;
}

bool EndsMeet(const List<Trivex>& points)
{
    return points.Count() > 0 && points[0] == points[-1];
}

} // namespace

void CrackPropagationData::Read(FileIterator& in)
{
    in.Next();
    if (!in.More())
        return;
    const String first = in.Field(0);
    if (first == "CRACK_PROPAGATION")
        ReadPropagation(in);
    else if (first == "CRACK_FRONT:")
        ReadFrontBlocks(in);
    else
        ReadPlainPoints(in);
}

void CrackPropagationData::ReadPropagation(FileIterator& in)
{
    in.Next();   // the opening brace
    in.Next();
    if (in.Peek() < 2 || !(in.Field(0) == "VERSION:") || LeadingDouble(in.Field(1)) != 1.0)
        return;
    in.Next();
    if (in.Peek() < 2 || !(in.Field(0) == "NUM_CRACK_FRONTS:"))
        return;
    const int frontCount = LeadingInt(in.Field(1));
    for (int i = 0; i < frontCount; ++i) {
        List<Trivex> oldPoints, newPoints, fitPoints;
        if (!ReadPointBlock(in, "OLD_FRT_PTS:", oldPoints) || !ReadPointBlock(in, "NEW_FRT_PTS:", newPoints)
            || !ReadPointBlock(in, "FIT_FRT_PTS:", fitPoints))
            return;
        const bool closed = EndsMeet(oldPoints) && EndsMeet(fitPoints);
        // A closed front must close on its new points too.
        if (closed && newPoints.Count() > 0 && newPoints[0] != newPoints[-1]) {
            const Trivex middle = (newPoints[0] + newPoints[-1]) * 0.5;
            newPoints[0] = middle;
            newPoints[-1] = middle;
        }
        if (newPoints.Count() == 0)
            continue;
        const int id = TakeFrontId();
        if (fitPoints.Count() > 0)
            fitPointMap.Set(id, fitPoints);
        newPointMap.Set(id, newPoints);
        oldPointMap.Set(id, oldPoints);
        closedMap.Set(id, closed);
        nextFrontId = id + 1;
    }
    in.Next();   // the closing brace; the kink-angle section after it is not read
}

void CrackPropagationData::ReadFrontBlocks(FileIterator& in)
{
    do {
        List<Trivex> points;
        ReadPointLines(in, LeadingInt(in.Field(2)), points);
        if (points.Count() > 0) {
            const int id = TakeFrontId();
            newPointMap.Set(id, points);
            closedMap.Set(id, EndsMeet(points));
            nextFrontId = id + 1;
        }
        in.Next();
    } while (in.More());
}

void CrackPropagationData::ReadPlainPoints(FileIterator& in)
{
    // The first line is already current: it is the first point.
    List<Trivex> points;
    for (; in.More(); in.Next()) {
        const int fields = in.Peek();
        if (fields != 3 && fields != 4)
            break;
        points.Append(PointOfLine(in));
    }
    if (points.Count() == 0)
        return;
    const int id = TakeFrontId();
    newPointMap.Set(id, points);
    closedMap.Set(id, EndsMeet(points));
}

int CrackPropagationData::TakeFrontId()
{
    if (nextFrontId == 0)
        nextFrontId = 1;
    return nextFrontId;
}

bool CrackPropagationData::ReadFile(const String& fileName, int firstFrontId)
{
    std::ifstream file(fileName.CStr(), std::ios::binary);
    if (!file)
        return false;
    nextFrontId = firstFrontId;
    FileIterator in(file, fileName);
    Read(in);
    return true;
}

void CrackPropagationData::ReadFiles(const Dict<int, String>& files)
{
    for (const auto& entry : files) {
        nextFrontId = entry.key;
        std::ifstream file(entry.value.CStr(), std::ios::binary);
        if (!file)
            continue;
        FileIterator in(file, entry.value);
        Read(in);
    }
}

void CrackPropagationData::SplitMaps(Dict<int, List<Trivex>>& oldMap, Dict<int, List<Trivex>>& newMap,
                                     Dict<int, bool>& closed) const
{
    oldMap = oldPointMap;
    newMap = newPointMap;
    closed = closedMap;
}

void CrackPropagationData::NewPointMap(Dict<int, List<Trivex>>& newMap) const
{
    newMap = newPointMap;
}

void CrackPropagationData::NewPointsOf(int frontId, List<Trivex>& points) const
{
    const List<Trivex>* found = newPointMap.Find(frontId);
    points = found ? *found : List<Trivex>();
}

} // namespace ZTools
