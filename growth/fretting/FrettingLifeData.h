#pragma once
#include "base/List.h"
#include "base/ModelCurveFit.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/XYPolyFit.h"

#include <istream>

namespace ZTools {

/// Measured fretting life data: pairs of cycles and a nucleation parameter,
/// read from a two-column text file, and a curve fitted through them
/// (parameter against cycles).
///
/// The file: fields separated by blanks and tabs, empty lines skipped. A
/// first line of one field is a title. A first line whose first (or second)
/// field is "cycles" in any case is a header naming the columns, cycles in
/// that column; any other first line is data with cycles first, and a
/// warning says so. Every line of two or more fields gives one point; fields
/// are read leniently (text that is no number reads 0).
class FrettingLifeData {
public:
    /// Reads the file; when it cannot be opened, warns and leaves the record
    /// as it was.
    void ReadFile(const String& fileName);
    /// Clears the record and reads the data from the stream.
    void Read(std::istream& in);
    /// Empties the file name, labels, points, value lists, samples and
    /// coefficients; the fit choice and the kept fits stay.
    void Clear();
    /// Fits the points with the model of fitType and fitId: 0 a polynomial of
    /// degree fitId + 1 (3 for ids above 2); 1 the power or exponential model
    /// fitId; any other type the best of all seven.
    void Fit();
    /// Fits all seven models and keeps the one whose fitted values correlate
    /// best with the data; sets fitType and fitId to it.
    void FitBest();
    /// The file name into `name` and whether any point was read; false when
    /// no file was read.
    bool HasData(String& name) const;

    int fitType = 0;
    int fitId = 0;
    String fileName;
    String cyclesLabel;
    String valueLabel;
    /// (cycles, value) per data line, in file order.
    List<UPair<double>> points;
    List<double> xValues;
    List<double> yValues;
    /// Distinct cycle values in first-seen order (set by FitBest).
    List<double> distinctX;
    /// The fitted curve sampled from the smallest to the largest cycles.
    List<UPair<double>> fitted;
    /// Polynomial coefficients (constant first) or model parameters (a first).
    List<double> coefficients;
    XYPolyFit polyFit;
    ModelCurveFit funcFit{List<double>(), List<double>()};

private:
    void SplitPoints();
    /// The function fit of model 0 to 3 with its starting values; false when it fails.
    bool RunModel(int model, ModelCurveFit& fit) const;
    /// Samples the kept fit unless every cycle value is equal.
    void SamplePolynomial();
    void SampleFunction();
    bool CyclesSpread() const;
};

} // namespace ZTools
