/*
 * Reads, writes and checks the point lists that outline a user crack, and thickens them where
 * non-front points lie far apart. Points and flags are parallel lists: the readers fill them from
 * a stream, CheckUserPoints judges them and may pad, fill or rotate them, and
 * GenerateNonFrontPoints inserts midpoints. Both of the latter measure spacing through
 * PairSpacing, so their thresholds are relative to the mean distance between neighbouring front
 * points. The functions share no state beyond the lists passed in.
 */
#include "gui/dialogs/flaw/UserPoints.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <ios>
#include <ostream>

namespace ZTools {

namespace {

// Tolerates a flag list shorter than the point list: a point without a flag counts as non-front.
int FlagAt(const List<int>& flags, int k)
{
    return k < flags.Count() ? flags[k] : 0;
}

/// Mean and largest length of the consecutive pairs whose flags are both
/// `flag`; false without such a pair.
bool PairSpacing(const List<Trivex>& points, const List<int>& flags, int flag, double& mean, double& largest)
{
    // Only neighbours in the list are paired; the closing segment from the last point to the first
    // is not measured. Flags 1 1 0 1 give a single front pair.
    int count = 0;
    double sum = 0.0;
    largest = 0.0;
    for (int k = 0; k + 1 < points.Count(); ++k) {
        if (FlagAt(flags, k) != flag || FlagAt(flags, k + 1) != flag)
            continue;
        const double length = (points[k + 1] - points[k]).Length();
        ++count;
        sum += length;
        largest = std::max(largest, length);
    }
    mean = count > 0 ? sum / count : 0.0;
    return count > 0;
}

/// The point of the first three fields of the iterator's current line.
Trivex LinePoint(FileIterator& lines)
{
    return Trivex(LeadingDouble(lines.Field(0).CStr()), LeadingDouble(lines.Field(1).CStr()),
                  LeadingDouble(lines.Field(2).CStr()));
}

UserPointsCheck Failed(const char* error, int first = 0, int second = 0)
{
    UserPointsCheck check;
    check.error = error;
    check.first = first;
    check.second = second;
    return check;
}

} // namespace

int ReadUserPoints(std::istream& in, const String& name, UserPointsFile& file)
{
    FileIterator lines(in, name);
    // Filled apart from `file` and moved over at the end, so the early return for a short line
    // leaves the caller's lists as they were.
    UserPointsFile read;
    try {
        for (lines.Next(); lines.More(); lines.Next()) {
            const int fields = lines.Peek();
            if (fields < 3)
                return lines.LineNumber();
            read.points.Append(LinePoint(lines));
            if (fields >= 4) {
                read.flags.Append(LeadingInt(lines.Field(3).CStr()));
            } else {
                read.flags.Append(0);
                read.flagMissing = true;
            }
        }
    } catch (const std::ios_base::failure&) {
        // A stream that fails part way (a directory opened as a file) ends here.
    }
    file = std::move(read);
    return 0;
}

int ReadFrontPoints(std::istream& in, const String& name, List<Trivex>& points)
{
    FileIterator lines(in, name);
    points.Clear();
    try {
        for (lines.Next(); lines.More(); lines.Next()) {
            if (lines.Peek() < 3)
                return lines.LineNumber();
            points.Append(LinePoint(lines));
        }
    } catch (const std::ios_base::failure&) {
        // A stream that fails part way ends the file there.
    }
    return 0;
}

void WriteUserPoints(std::ostream& out, const List<Trivex>& points, const List<int>& flags)
{
    // Four fields go out for each point, so a file written here reads back with flagMissing false.
    for (int k = 0; k < points.Count(); ++k) {
        const Trivex& p = points[k];
        out << GeneralText(p.x, 6).CStr() << ' ' << GeneralText(p.y, 6).CStr() << ' ' << GeneralText(p.z, 6).CStr()
            << ' ' << FlagAt(flags, k) << " \n";
    }
}

UserPointsCheck CheckUserPoints(List<Trivex>& points, List<int>& flags, bool flagMissing, double& templateRadius)
{
    const int n = points.Count();
    if (n < 3)
        return Failed("Crack cannot be created with less than three points.");
    // The rotation below indexes flags up to n - 1, so the list must be as long as the points.
    while (flags.Count() < n)
        flags.Append(0);
    double meanFront = 0.0, largestFront = 0.0;
    bool frontPairs = false;
    if (n == 3) {
        // Two coinciding first points leave no line to measure against: no crack either.
        const Trivex v = points[1] - points[0];
        const double vv = v.Dot(v);
        // Foot of the perpendicular from the third point onto the line through the first two. The
        // distance must be at least 1 % of the length of that base: with (0,0,0), (10,0,0) and
        // (5,0.05,0) the foot is (5,0,0), and 0.05 is below 0.1, so the check fails.
        const Trivex foot = vv > 0.0 ? points[0] + v * ((points[2] - points[0]).Dot(v) / vv) : points[0];
        if (vv == 0.0 || 0.01 * std::sqrt(vv) > (points[2] - foot).Length())
            return Failed("Crack cannot be created with these three poionts.");
    } else {
        for (int i = 0; i < n - 1; ++i)
            for (int j = i + 1; j < n; ++j)
                if ((points[j] - points[i]).Length() == 0.0)
                    return Failed("Points %d and %d are equal.", i + 1, j + 1);
        // Measured on the flags as passed in, before the fill below; with no pair flagged 1 the
        // radius stays and no advice is given.
        frontPairs = PairSpacing(points, flags, 1, meanFront, largestFront);
        if (frontPairs)
            templateRadius = 0.5 * meanFront;
    }

    // A single 1 anywhere is taken as a deliberate choice of front and keeps the other flags as
    // they are.
    if (flagMissing && std::none_of(flags.begin(), flags.end(), [](int f) { return f == 1; }))
        for (int& flag : flags)
            flag = 1;
    const int frontCount = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    const int nonFrontCount = static_cast<int>(std::count(flags.begin(), flags.end(), 0));
    if (frontCount < 2)
        return Failed("At least two points must be flagged as crack front points.");

    // A front running across the end of the list comes first.
    if (nonFrontCount >= 1 && flags[0] == 1 && flags[n - 1] == 1) {
        // Starts the list just after its last non-front point. Flags 1 1 0 0 1 have last = 3, so
        // the order becomes 4 0 1 2 3 and the flags 1 1 1 0 0.
        int last = -1;
        for (int k = n - 1; k >= 1 && last < 0; --k)
            if (flags[k] == 0)
                last = k;
        if (last >= 0) {
            List<Trivex> rotatedPoints;
            List<int> rotatedFlags;
            for (int step = 1; step <= n; ++step) {
                const int k = (last + step) % n;
                rotatedPoints.Append(points[k]);
                rotatedFlags.Append(flags[k]);
            }
            points = std::move(rotatedPoints);
            flags = std::move(rotatedFlags);
        }
    }

    UserPointsCheck check;
    check.valid = true;
    if (!frontPairs)
        return check;
    // Front spacings 1, 1, 1 and 9 have mean 3, and 9 exceeds 6, so smoothing is advised.
    check.adviseSmoothing = largestFront > 2.0 * meanFront;
    if (nonFrontCount <= 1)
        return check;
    double meanNonFront = 0.0, largestNonFront = 0.0;
    bool nonFrontPairs = true;
    // With flags 0 1 1 0 the two non-front points are neighbours only across the closing segment,
    // which PairSpacing would miss.
    if (nonFrontCount == 2 && flags[0] == 0 && flags[n - 1] == 0) {
        meanNonFront = largestNonFront = (points[0] - points[n - 1]).Length();
    } else {
        nonFrontPairs = PairSpacing(points, flags, 0, meanNonFront, largestNonFront);
    }
    check.adviseNonFront =
        nonFrontPairs && (meanNonFront >= 3.0 * meanFront || largestNonFront >= 3.0 * meanFront);
    return check;
}

NonFrontResult GenerateNonFrontPoints(List<Trivex>& points, List<int>& flags)
{
    const int n = points.Count();
    if (flags.Count() == 0 || std::none_of(flags.begin(), flags.end(), [](int f) { return f == 0; }))
        return NonFrontResult::NoNonFrontPoint;
    double meanFront = 0.0, largestFront = 0.0;
    // Without two consecutive front points there is no spacing to compare with.
    if (n == 0 || !PairSpacing(points, flags, 1, meanFront, largestFront))
        return NonFrontResult::NoneAdded;

    List<double> lengths;
    for (int k = 0; k + 1 < n; ++k)
        if (FlagAt(flags, k) == 0 || FlagAt(flags, k + 1) == 0)
            lengths.Append((points[k + 1] - points[k]).Length());
    // With more than four segments touching a non-front point, their median replaces this limit,
    // so that roughly the longer half qualifies; lengths 1 2 2 3 6 give 2. The loop below still
    // demands 1.5 times the mean front spacing as well.
    double threshold = 1.5 * meanFront;
    if (lengths.Count() > 4) {
        std::sort(lengths.begin(), lengths.end());
        threshold = lengths[lengths.Count() / 2];
    }

    List<Trivex> newPoints;
    List<int> newFlags;
    newPoints.Append(points[0]);
    newFlags.Append(FlagAt(flags, 0));
    bool added = false;
    // Walks the closed outline, the closing segment included; its midpoint goes to the end of the
    // list. For (0,0,0), (1,0,0), (1,4,0), (0,4,0) with flags 1 1 0 0 the limit is 1.5, so (1,2,0)
    // and (0,2,0) are added and six points result.
    for (int k = 0; k < n; ++k) {
        const int s = (k + 1) % n;
        const double length = (points[s] - points[k]).Length();
        if ((FlagAt(flags, k) == 0 || FlagAt(flags, s) == 0) && length > threshold && length > 1.5 * meanFront) {
            newPoints.Append(points[k] + (points[s] - points[k]) * 0.5);
            newFlags.Append(0);
            added = true;
        }
        // The first point is already in the new list, so the walk stops before appending it again.
        if (s == 0)
            break;
        newPoints.Append(points[s]);
        newFlags.Append(FlagAt(flags, s));
    }
    if (!added)
        return NonFrontResult::NoneAdded;
    points = std::move(newPoints);
    flags = std::move(newFlags);
    return NonFrontResult::Added;
}

} // namespace ZTools
