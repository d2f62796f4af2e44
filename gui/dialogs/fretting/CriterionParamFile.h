#pragma once
// The parameter files of the fretting nucleation criteria: a section name
// line, "{", "VERSION: 1", "SetTerms: " with the coefficient choice, one
// "keyword: value" line per coefficient and constant, "}". One format per
// criterion, differing in the section name and the keywords. Needs no
// toolkit.
#include "base/List.h"
#include "base/String.h"

#include <functional>
#include <iosfwd>

/// One criterion's file: its section name and its value keywords, colon
/// included, in the order written ("a:" to "d:" first).
struct CriterionFileFormat {
    ZTools::String section;
    ZTools::List<ZTools::String> keywords;
};

/// Writes the file; values in keyword order, each with six significant
/// digits as "%g" gives them. False when the stream failed.
bool WriteCriterionParams(std::ostream& out, const CriterionFileFormat& format, int terms,
                          const ZTools::List<double>& values);

/// What a read assigns, as it reads: the coefficient choice and the value of
/// keyword index k, each at once (the caller's observers run in the middle
/// of the read).
struct CriterionParamTarget {
    std::function<void(int terms)> setTerms;
    std::function<void(int keyword, double value)> setValue;
};

/// Reads a file of the format: the section name line is optional, the line
/// after it is taken whatever it holds, and the next must be "VERSION:" with
/// a value above 0, else nothing is assigned and the result is false. Then
/// every "SetTerms:" and keyword line is assigned in file order (numbers read
/// as atoi and atof do); the first other line, a keyword line without a
/// value among them, ends the read with the values before it kept.
bool ReadCriterionParams(std::istream& in, const CriterionFileFormat& format, const CriterionParamTarget& target);
