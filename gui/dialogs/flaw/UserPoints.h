#pragma once
// The points that outline a user crack: the points file (one point per line,
// x y z and an optional front flag), the check that a crack can be built
// from the points, and the non-front points added between far-apart points.
// Needs no toolkit: the fuzzers compile it in.
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <iosfwd>

namespace ZTools {

/// The points of a points file with their flags (1 front, 0 not).
struct UserPointsFile {
    List<Trivex> points;
    List<int> flags;
    /// Some line had no flag (its flag reads 0).
    bool flagMissing = false;
};

/// Reads the stream from where it stands: lines without fields are skipped,
/// fields after the fourth are ignored. Returns 0 and fills `file`, or the
/// number (from 1) of the first line with fewer than three fields, `file`
/// then untouched. A stream that fails while being read counts as ended.
int ReadUserPoints(std::istream& in, const String& name, UserPointsFile& file);
/// Reads the front file of a user mesh crack from where the stream stands:
/// x y z per line, lines without fields skipped, fields after the third
/// ignored. `points` becomes the points in file order. Returns 0, or the
/// number (from 1) of the first line with fewer than three fields; `points`
/// then holds the points of the lines before it.
int ReadFrontPoints(std::istream& in, const String& name, List<Trivex>& points);
/// One line per point: x y z flag, six significant digits, a blank after each
/// field. A point without a flag gets 0.
void WriteUserPoints(std::ostream& out, const List<Trivex>& points, const List<int>& flags);

/// What CheckUserPoints found: an error text that failed the check (with its
/// point numbers for "Points %d and %d are equal."), and advice that does not.
struct UserPointsCheck {
    bool valid = false;
    const char* error = nullptr;
    int first = 0;
    int second = 0;
    bool adviseSmoothing = false;
    bool adviseNonFront = false;
};

/// Whether a crack can be built from the points. May rotate both lists so
/// that a front running across the end of the list comes first, and makes
/// every point a front point when the file had no flags and none is one.
/// The template radius becomes half the mean spacing of consecutive front
/// points (unchanged without such a pair or with three points).
UserPointsCheck CheckUserPoints(List<Trivex>& points, List<int>& flags, bool flagMissing, double& templateRadius);

enum class NonFrontResult {
    NoNonFrontPoint,   ///< no flag is 0: nothing to work with
    NoneAdded,         ///< no segment is long enough
    Added,
};
/// Adds one midpoint (flag 0) on every long segment of the closed outline
/// that has a non-front end; the lists change only when one was added.
NonFrontResult GenerateNonFrontPoints(List<Trivex>& points, List<int>& flags);

} // namespace ZTools
