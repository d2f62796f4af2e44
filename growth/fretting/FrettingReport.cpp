/*
 * Writes the report of a finished fretting evaluation as text: parameter lines, one table per
 * contact surface, the load cases, the critical location and a summary line. PrintResult fixes the
 * order and calls the virtual PrintParams and PrintSummary, which the criteria override and the
 * base class leaves empty, while WriteRows and WriteTensor format the shared parts. The code only
 * reads results, so Evaluate has to run first; before that the tables are empty and the critical
 * record still holds its initial values.
 */
#include "growth/fretting/FrettingCriteria.h"

#include <cmath>
#include <iomanip>

namespace ZTools {

namespace {

// Puts the six components on one line in storage order; the label brings its own trailing space,
// so only the components after the first are preceded by one.
void WriteTensor(std::ostream& out, const char* label, const ColTensor& tensor)
{
    out << label;
    for (int i = 0; i < 6; ++i)
        out << (i > 0 ? " " : "") << tensor[i];
    out << std::endl;
}

} // namespace

// Shared by the mSWT and SWT criteria, so a change here alters both reports.
void FretSwtMaterial::Print(std::ostream& out) const
{
    out << "E: " << elasticModulus << std::endl;
    out << "Sf: " << sf << std::endl;
    out << "Ef: " << ef << std::endl;
    out << "bp: " << bp << std::endl;
    out << "cp: " << cp << std::endl;
}

void FrettingNucleationLife::PrintParams(std::ostream&) const {}

void FrettingNucleationLife::PrintSummary(std::ostream&) const {}

// The cycles table drives the rows and the parameter is looked up by the same key; a location
// present only in the parameter table is not printed.
void FrettingNucleationLife::WriteRows(std::ostream& out, const Dict<FacetNode, double>& cyclesTable,
                                       const Dict<FacetNode, double>& paramsTable) const
{
    for (const auto& entry : cyclesTable) {
        const FacetNode& location = entry.key;
        const double* param = paramsTable.Find(location);
        // A location whose stress could not be sampled keeps its row, marked so.
        const bool sampled = param && !std::isnan(*param);
        // NaN also fails the test against zero, so it has to be recognised first or its row would
        // be dropped. A parameter of 2.5 prints normally, NaN prints as not sampled, and 0, -1 or
        // a missing entry gives no row.
        if (!param || (sampled && !(*param > 0.0)))
            continue;
        const Trivex& point = location.isNode ? location.point : location.centroid;
        // A field width holds for the next item only and is therefore set for every column,
        // whereas the precision of 8 stays on the stream after the row.
        out << std::setw(12) << (location.isNode ? location.nodeId : location.facetId) << ' ';
        out << std::setprecision(8);
        out << std::setw(16) << point.x << ' ' << std::setw(16) << point.y << ' ' << std::setw(16) << point.z << ' ';
        // The marker is 33 wide, 16 + 1 + 16, so it spans the parameter and cycles columns with
        // the space between them.
        if (sampled)
            out << std::setw(16) << *param << ' ' << std::setw(16) << entry.value << std::endl;
        else
            out << std::setw(33) << "not sampled" << std::endl;
    }
}

void FrettingNucleationLife::PrintResult(std::ostream& out, const String& firstTitle,
                                         const String& secondTitle) const
{
    // Saved before anything is written, because the first table row changes the precision. Once a
    // row is out, the critical location and the summary are written with 8 digits too.
    const std::streamsize savedPrecision = out.precision();
    PrintParams(out);
    const char* elementHeader = "\t element \t\t x \t\t y \t\t z \t\t parameter \t   cycles";
    const char* firstHeader =
        averaging == ElementCentroid ? elementHeader : "\t node \t\t x \t\t y \t\t z \t\t parameter \t   cycles";
    const char* secondHeader = averaging == ElementCentroid
                                   ? elementHeader
                                   : " nearest node \t\t x \t\t y \t\t z \t\t parameter \t   cycles";
    out << firstTitle.CStr() << std::endl << firstHeader << std::endl;
    WriteRows(out, firstCycles, firstParams);
    out << secondTitle.CStr() << std::endl << secondHeader << std::endl;
    WriteRows(out, secondCycles, secondParams);
    out << "max load case: " << maxLoadCase.step << std::endl;
    out << "min load case: " << minLoadCase.step << std::endl;
    out << "coordinates at critical location:" << std::endl;
    out << criticalPoint.x << ' ' << criticalPoint.y << ' ' << criticalPoint.z << std::endl;
    out << "rotated stress and strain at critical location:" << std::endl;
    WriteTensor(out, "max stress: ", maxStress);
    WriteTensor(out, "min stress: ", minStress);
    WriteTensor(out, "max strain: ", maxStrain);
    WriteTensor(out, "min strain: ", minStrain);
    out << "local coordinate system at critical location:" << std::endl;
    for (int r = 0; r < 3; ++r) {
        const Trivex& row = criticalBasis.rows[r];
        // The three axes follow each other on a single line as nine numbers, x axis first.
        out << (r > 0 ? " " : "") << row.x << ' ' << row.y << ' ' << row.z;
    }
    out << std::endl;
    PrintSummary(out);
    out.precision(savedPrecision);
}

void FrettingNucleationGCrit::PrintParams(std::ostream& out) const
{
    out << "GCRIT fretting model parameters:" << std::endl;
    out << "G: " << shearModulus << std::endl;
    out << "m: " << m << std::endl;
}

void FrettingNucleationGCrit::PrintSummary(std::ostream& out) const
{
    out << "minimum number of cycles : " << cycles << " for gcrit_max: " << gcritMax << " at node: " << criticalId
        << std::endl;
}

void FrettingNucleationMSwt::PrintParams(std::ostream& out) const
{
    out << "mSWT fretting model parameters:" << std::endl;
    material.Print(out);
    out << "td_thresh: " << slipFactor.threshold << std::endl;
    out << "td_C: " << slipFactor.scale << std::endl;
    out << "td_m: " << slipFactor.m << std::endl;
    out << "td_n: " << slipFactor.n << std::endl;
}

void FrettingNucleationMSwt::PrintSummary(std::ostream& out) const
{
    // The angle is already stored in degrees and needs no conversion here.
    out << "minimum number of cycles : " << cycles << " for modified_swt_max: " << modifiedSwtMax
        << " at node: " << criticalId << " with angle: " << angle << " degrees" << std::endl;
}

void FrettingNucleationRuiz::PrintParams(std::ostream& out) const
{
    out << "RUIZ fretting model parameters:" << std::endl;
}

void FrettingNucleationRuiz::PrintSummary(std::ostream& out) const
{
    out << "minimum number of cycles : " << cycles << " for Ruiz_max: " << ruizMax << " at node: " << criticalId
        << std::endl;
}

void FrettingNucleationSWT::PrintParams(std::ostream& out) const
{
    out << "SWT fretting model parameters:" << std::endl;
    material.Print(out);
}

void FrettingNucleationSWT::PrintSummary(std::ostream& out) const
{
    out << "minimum number of cycles : " << cycles << " for swt_max: " << swtMax << " at node: " << criticalId
        << " with angle: " << angle << " degrees" << std::endl;
}

void FrettingNucleationSeq::PrintParams(std::ostream& out) const
{
    out << "SEQ fretting model parameters:" << std::endl;
    out << "w: " << w << std::endl;
    out << "alpha: " << alpha << std::endl;
    out << "fs1: " << fs1 << std::endl;
}

void FrettingNucleationSeq::PrintSummary(std::ostream& out) const
{
    out << "minimum number of cycles : " << cycles << " for area_corrected seq_max: " << areaCorrectedSeqMax
        << " at node: " << criticalId << std::endl;
}

} // namespace ZTools
