/*
 * Turns a two-column text stream into points and fits a curve through them. Read fills points,
 * SplitPoints copies them into the x and y lists that the fitting code works on, and Fit or
 * FitBest leaves its result in coefficients and fitted. Those two outputs are emptied at the start
 * of a fit, so a fit that fails leaves them empty. CyclesSpread looks at the split list, so it has
 * meaning only after SplitPoints.
 */
#include "growth/fretting/FrettingLifeData.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <fstream>

namespace ZTools {

namespace {

/// The two fields of a data line in the settled column order.
UPair<double> PointOf(FileIterator& in, int cyclesColumn)
{
    const double cyclesValue = LeadingDouble(in.Field(cyclesColumn).CStr());
    const double value = LeadingDouble(in.Field(1 - cyclesColumn).CStr());
    return UPair<double>{cyclesValue, value};
}

} // namespace

void FrettingLifeData::ReadFile(const String& name)
{
    std::ifstream in(name.CStr(), std::ios::binary);
    if (!in) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Could not open file: %s"), name.CStr());
        return;
    }
    Read(in);
    // Read starts with Clear, which blanks the file name, so the name can be stored only
    // afterwards.
    fileName = name;
}

void FrettingLifeData::Read(std::istream& stream)
{
    Clear();
    FileIterator in(stream);
    in.Next();
    if (!in.More())
        return;
    // Only the first line is tested for labels. After a title the columns stay at cycles first.
    int cyclesColumn = 0;
    if (in.Peek() < 2) {
        in.Next();   // a title
    } else if (in.Field(0).Lower() == "cycles") {
        cyclesLabel = in.Field(0);
        valueLabel = in.Field(1);
        in.Next();
    } else if (in.Field(1).Lower() == "cycles") {
        cyclesColumn = 1;
        cyclesLabel = in.Field(1);
        valueLabel = in.Field(0);
        in.Next();
    } else {
        // This branch does not advance, so the loop below takes the same line as the first point.
        Logger::Instance().Warning("%s",
                                   TextCatalog::Instance().TranslateC("Cycles not labeled; assume cycles in first column"));
    }
    for (; in.More(); in.Next())
        if (in.Peek() >= 2)
            points.Append(PointOf(in, cyclesColumn));
}

void FrettingLifeData::Clear()
{
    fileName = String();
    cyclesLabel = String();
    valueLabel = String();
    points.Clear();
    xValues.Clear();
    yValues.Clear();
    distinctX.Clear();
    fitted.Clear();
    coefficients.Clear();
}

bool FrettingLifeData::HasData(String& name) const
{
    // A record filled by Read alone has no file name and reports false, even with points present.
    if (fileName.Length() == 0)
        return false;
    name = fileName;
    return points.Count() > 0;
}

void FrettingLifeData::SplitPoints()
{
    // Equal counts mean the points were already split. The count is the only test, so points
    // changed in place need both lists emptied first.
    if (xValues.Count() == points.Count())
        return;
    for (const UPair<double>& point : points) {
        xValues.Append(point.first);
        yValues.Append(point.second);
    }
}

bool FrettingLifeData::CyclesSpread() const
{
    for (double x : xValues)
        if (x != xValues[0])
            return true;
    return false;
}

void FrettingLifeData::SamplePolynomial()
{
    // All cycles equal leave nothing to sample over.
    if (CyclesSpread())
        polyFit.Sample(fitted);
}

void FrettingLifeData::SampleFunction()
{
    if (CyclesSpread())
        funcFit.Sample(fitted);
}

bool FrettingLifeData::RunModel(int model, ModelCurveFit& fit) const
{
    // The range check protects the index into the models and the four guess lists, and the count
    // check protects the reads of the first and last value.
    if (model < 0 || model > 3 || yValues.Count() == 0)
        return false;
    const ModelCurveFit::Model& chosen = ModelCurveFit::Models()[model];
    const double first = yValues[0];
    const double last = yValues[-1];
    const List<double> guesses[4] = {{first, 0.5}, {first, 0.5, last}, {first, 0.5, last, 0.5}, {first, 0.5, last}};
    fit.SetModel(chosen.function, chosen.paramCount);
    fit.SetInitialParams(guesses[model]);
    return fit.Fit();
}

void FrettingLifeData::Fit()
{
    if (fitType != 0 && fitType != 1) {
        FitBest();
        return;
    }
    SplitPoints();
    coefficients.Clear();
    fitted.Clear();
    if (fitType == 0) {
        // Ids 0, 1 and 2 give degrees 1, 2 and 3; any other id, negative ones included, gives 3.
        const int degree = fitId >= 0 && fitId <= 2 ? fitId + 1 : 3;
        polyFit = XYPolyFit(xValues, yValues, degree, 0, 0);
        if (!polyFit.Fitted())
            return;
        coefficients = polyFit.Coefficients();
        SamplePolynomial();
        return;
    }
    ModelCurveFit fit(xValues, yValues);
    if (!RunModel(fitId, fit))
        return;
    // The function fit is kept only after it succeeds, whereas polyFit is replaced before its
    // result is tested.
    funcFit = fit;
    coefficients = funcFit.Params();
    SampleFunction();
}

void FrettingLifeData::FitBest()
{
    SplitPoints();
    coefficients.Clear();
    fitted.Clear();
    for (double x : xValues)
        distinctX.AppendUnique(x);
    fitType = 0;
    int bestDegree = 1;
    int bestModel = 0;
    double bestScore = 0.0;
    bool found = false;
    for (int degree = 1; degree <= 3; ++degree) {
        XYPolyFit fit(xValues, yValues, degree, 0, 0);
        const double score = fit.Correlation();
        // The strict comparison from 0.0 lets the earlier candidate win a tie. With scores 0.90,
        // 0.95 and 0.95 for the degrees, degree 2 stays, and a model scoring 0.95 does not
        // displace it.
        if (score > bestScore) {
            polyFit = fit;
            bestDegree = degree;
            bestScore = score;
            found = true;
        }
    }
    for (int model = 0; model < 4; ++model) {
        ModelCurveFit fit(xValues, yValues);
        if (!RunModel(model, fit))
            continue;
        const double score = fit.Correlation();
        if (score > bestScore) {
            funcFit = fit;
            fitType = 1;
            bestModel = model;
            bestScore = score;
            found = true;
        }
    }
    if (fitType == 1) {
        fitId = bestModel;
        coefficients = funcFit.Params();
        SampleFunction();
        return;
    }
    fitId = bestDegree;
    // No fit at all leaves nothing to report.
    if (!found)
        return;
    if (polyFit.Fitted())
        coefficients = polyFit.Coefficients();
    SamplePolynomial();
}

} // namespace ZTools
