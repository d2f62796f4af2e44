// Text tables of the crack-front results of the crack growth data: SIFs with
// energy release rates, crack-opening displacements, contour-ring J and the
// electrostatic energy release rate; and the resolved shear SIFs of the
// twelve cubic slip systems along a front or a SIF path.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "femodel/FemModel.h"
#include "records/CrackGrowthData.h"
#include "records/SifPath.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ZCore {

namespace {

using ZTools::CrackFront;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

/// Columns with their unit labels and the rows under them.
struct ResultTable {
    // names and labels run in parallel: entry i of both belongs to column i, and Column is what
    // keeps them the same length.
    List<String> names;
    List<String> labels;
    // One vector per point or path entry, in table order; StartRows gives it one value per
    // declared column.
    std::vector<std::vector<double>> rows;

    // Columns must be declared before StartRows, which sizes the rows from the names present at
    // that moment. A column added later would have a header but no slot in the rows, and filling
    // it would write past their end.
    void Column(const String& name, const String& label)
    {
        names.Append(name);
        labels.Append(label);
    }
    /// Rows of zeros for every point, to be filled column by column.
    void StartRows(int count) { rows.assign(count, std::vector<double>(names.Count(), 0.0)); }

    // Writes the name line, a label line if there is one to show, and then the rows. Reversal
    // changes the stored rows themselves, so a table is meant to be written once.
    void Write(std::ostream& out, char separator, bool reverse)
    {
        // Reversal also mirrors the first column, so that it still rises: coordinates 0, 0.25, 1
        // become 1, 0.25, 0 and then 0, 0.75, 1. This suits a coordinate normalized to 0..1; a
        // path length goes through ReversePathRows instead.
        if (reverse) {
            std::reverse(rows.begin(), rows.end());
            for (std::vector<double>& row : rows)
                if (!row.empty())
                    row[0] = 1 - row[0];
        }
        auto joined = [&](const List<String>& fields) {
            std::string line;
            for (int i = 0; i < fields.Count(); ++i) {
                if (i > 0)
                    line += separator;
                line += fields[i].CStr();
            }
            return line;
        };
        out << joined(names) << '\n';
        // The label line appears when a column after the first has a label. The first column does
        // not count, so a table with nothing but NCoord gets its name line and no label line.
        bool anyLabel = false;
        for (int i = 1; i < labels.Count(); ++i)
            anyLabel = anyLabel || !labels[i].IsEmpty();
        if (anyLabel)
            out << joined(labels) << '\n';
        for (const std::vector<double>& row : rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i) {
                if (i > 0)
                    line += separator;
                line += ZTools::GeneralText(row[i], 12).CStr();
            }
            out << line << '\n';
        }
    }
};

/// A stored value, 0 for an index outside the list or a missing value.
template <class ListType>
double ValueAt(const ListType& values, int index)
{
    // The missing-value marker must be caught here: passed on, it would be added into sums over
    // load steps and go through the unit conversion like a real result.
    if (index < 0 || index >= values.Count() || values[index] == ZTools::NO_DBL_VALUE)
        return 0.0;
    return values[index];
}

// The vector counterpart of ValueAt. It checks the index alone, so callers may pass an index the
// map gives for a result the point does not hold, and get a default Trivex back.
template <class ListType>
Trivex VectorAt(const ListType& values, int index)
{
    if (index < 0 || index >= values.Count())
        return Trivex();
    return values[index];
}

/// Where the values of a table come from: one column set at one result
/// index (or the sum over the load steps), or one set per sub-step.
struct ColumnSets {
    // Not owned: it points at the map of the FrontSource, which must outlive the sets because
    // Value still asks it for indices while the rows are filled.
    ZTools::LoadStepMap* map = nullptr;
    int loadStep = 0;
    int subStep = -1;
    // At most one of sum and perSubStep is set; with neither, the table has a single set read at
    // one result index.
    bool sum = false;
    bool perSubStep = false;
    // The sub-step range of the load step, both ends included. It stays 0..0 when the load step is
    // not one of the map's.
    int first = 0;
    int last = 0;

    /// The result indices of the sets: one per sub-step, or one; an empty
    /// list for the sum (see Sum).
    List<int> Indices() const
    {
        // Reads the other fields, so it gives a valid answer only once MakeColumnSets has settled
        // them.
        List<int> indices;
        if (perSubStep) {
            for (int k = first; k <= last; ++k)
                indices.Append(map->ResultIndex(loadStep, k));
        } else if (!sum) {
            indices.Append(map->ResultIndex(loadStep, subStep));
        }
        return indices;
    }
    // A sum counts as one set although its index list is empty, so loops over the sets must use
    // this count and not the length of indices.
    int Count() const { return perSubStep ? last - first + 1 : 1; }
    /// The column name of set s: plain, or with its sub-step number.
    String Name(const char* name, int s) const
    {
        // The suffix is the sub-step's own number and not the position of the set: with first = 1,
        // set 0 of "KI" is "KI_1" and set 2 is "KI_3".
        return perSubStep ? String::Format("%s_%d", name, first + s) : String(name);
    }
    /// A value of set s: read at its index, or summed over the load steps.
    template <class Read>
    double Value(int s, Read read) const
    {
        // The sum must return before the index list is touched, since that list is empty for it. s
        // plays no part here.
        if (sum) {
            double total = 0.0;
            // Load steps count from 1, and one result index per load step enters the sum, so
            // sub-step results are not added on top of it.
            for (int l = 1; l <= map->NumLoadSteps(); ++l)
                total += read(map->StepResultIndex(l));
            return total;
        }
        return read(indices[s]);
    }

    // Cached by MakeColumnSets so that Value need not ask the map again for every point; entry s
    // belongs to set s.
    List<int> indices;
};

// Turns the requested load step and sub-step into column sets. With sub-steps 1..4, a request for
// 3 gives one set, and a request for -3 gives four sets, one per sub-step. A load step one past
// the last gives the sum. finalInOneSet makes -2 mean the last sub-step in a single set.
ColumnSets MakeColumnSets(ZTools::LoadStepMap& map, int loadStep, int subStep, bool finalInOneSet)
{
    ColumnSets sets;
    sets.map = &map;
    sets.loadStep = loadStep;
    sets.subStep = subStep;
    const int n = map.NumLoadSteps();
    // The range is asked for existing load steps only; the sum's number n + 1 and a map without
    // load steps skip this and keep one set.
    if (n > 0 && loadStep >= 1 && loadStep <= n) {
        const ZTools::UPair<int> range = map.SubStepRange(loadStep);
        sets.first = range.first;
        sets.last = range.second;
        const bool inRange = subStep >= range.first && subStep <= range.second;
        // A sub-step outside the range asks for the whole load step. With fewer than two sub-steps
        // there is nothing to spread, so the table keeps one set with plain column names.
        sets.perSubStep = !inRange && map.NumSubSteps(loadStep) >= 2;
    }
    // Comes after the range test because that test has just taken -2 as out of range and may have
    // chosen one set per sub-step. For the sum's load step, last is still 0, but the sum does not
    // read subStep.
    if (finalInOneSet && subStep == -2) {
        sets.perSubStep = false;
        sets.subStep = sets.last;
    }
    // n > 0 keeps load step 1 of an empty map from being taken for a sum over no load steps.
    sets.sum = !sets.perSubStep && n > 0 && loadStep == n + 1;
    // Must stay the last step: the list is built from the map, load step, sub-step and both mode
    // fields set above.
    sets.indices = sets.Indices();
    return sets;
}

/// The front a table is written for (null when its crack step or the front
/// does not exist; negative indices count from the end) and the load-step
/// map in effect at its crack step.
class FrontSource {
public:
    // Resolves the indices against the data: with five crack steps, -1 becomes 4, while -6 becomes
    // -1 and leaves front null. The object keeps pointers into the growth data, so it must not
    // outlive it or be used after the lists change.
    FrontSource(ZTools::CrackGrowthData* data, int crackStep, int frontIndex)
    {
        const int steps = data ? data->steps.Count() : 0;
        const int step = crackStep < 0 ? steps + crackStep : crackStep;
        if (!data)
            return;
        // The map is taken before the step is checked, so a request for a step that does not exist
        // still has a map from which its column headers are made.
        map = &data->LoadStepMapOr(step, fallbackMap);
        if (step < 0 || step >= steps)
            return;
        const List<CrackFront>& fronts = data->steps[step].fronts;
        const int index = frontIndex < 0 ? fronts.Count() + frontIndex : frontIndex;
        if (index >= 0 && index < fronts.Count())
            front = &fronts[index];
    }
    // map may point at this object's own fallbackMap. A copied pointer would still lead into the
    // source object and dangle once that is gone.
    FrontSource(const FrontSource&) = delete;
    FrontSource& operator=(const FrontSource&) = delete;

    // Returns 0 for a missing front. The writers dereference front only inside loops bounded by
    // this count, so a missing front gives a table with headers and no rows.
    int PointCount() const { return front ? front->points.Count() : 0; }

    // Points into the growth data, not owned; null when the crack step or the front was not found.
    const CrackFront* front = nullptr;
    ZTools::LoadStepMap* map = &fallbackMap;

private:
    /// Empty without growth data; the default map when the data stores none.
    ZTools::LoadStepMap fallbackMap;
};

/// The presence bits of the last crack step's first point.
std::uint32_t DataPresence(ZTools::CrackGrowthData* data)
{
    // One point speaks for the whole data set, whatever step and front the table is for. The SIF
    // tables of different crack steps therefore have the same result columns, and a point without
    // a value shows 0.
    if (!data || data->steps.Count() == 0)
        return 0;
    const ZTools::CrackStep& last = data->steps[-1];
    if (last.fronts.Count() == 0 || last.fronts[0].points.Count() == 0)
        return 0;
    return last.fronts[0].points[0].presence;
}

// The order must match PlaceColumns::Fill, which writes component i of axis a at offset 3 * a + i.
const char* const kAxisNames[9] = {"e1-x", "e1-y", "e1-z", "e2-x", "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"};

/// The position columns ("X", "Y", "Z" or "Crk-x" ...) and the nine axis
/// components, by the flags.
struct PlaceColumns {
    // The first column of each group, or -1 when the group was not declared. Fill tests these
    // instead of the flags, so Declare has to run first on the same object.
    int coord = -1;
    int axes = -1;

    void Declare(ResultTable& table, bool withCoords, bool withAxes, const char* const coordNames[3],
                 const String& lengthLabel)
    {
        // The position of the group is whatever the table holds at this moment, so the order of
        // the Declare calls decides the column order.
        if (withCoords) {
            coord = table.names.Count();
            for (int i = 0; i < 3; ++i)
                table.Column(coordNames[i], lengthLabel);
        }
        if (withAxes) {
            axes = table.names.Count();
            for (const char* name : kAxisNames)
                table.Column(name, lengthLabel);
        }
    }
    // Front points pass their own coordinate and axes; the resolved tables call the other
    // overload, because path entries are not front points.
    void Fill(std::vector<double>& row, const FrontPoint& point, const Units& from, const Units& to) const
    {
        Fill(row, point.Coord, point.Axes, from, to);
    }
    void Fill(std::vector<double>& row, const Trivex& at, const Trivex frame[3], const Units& from,
              const Units& to) const
    {
        if (coord >= 0) {
            const Trivex position = from.ConvertLength(at, to);
            for (int i = 0; i < 3; ++i)
                row[coord + i] = position[i];
        }
        if (axes >= 0)
            for (int a = 0; a < 3; ++a) {
                // The nine components are laid out axis by axis: component 2 of axis 1 lands at
                // axes + 5, under "e2-z".
                const Trivex axis = from.ConvertLength(frame[a], to);
                for (int i = 0; i < 3; ++i)
                    row[axes + 3 * a + i] = axis[i];
            }
    }
};

// Two names for the same front position: the SIF and resolved tables use X, Y, Z. The displacement
// table has a second position under the Cod names, so there the front's own columns are called
// Crk.
const char* const kXyz[3] = {"X", "Y", "Z"};
const char* const kCrackXyz[3] = {"Crk-x", "Crk-y", "Crk-z"};
const char* const kCodXyz[3] = {"Cod-x", "Cod-y", "Cod-z"};

} // namespace

// Folds the word list into one bit set and picks the separator on the way. If several separator
// words are given, the last one wins; with none, the separator is a space.
int Z3DCore::TableFlagWord(const List<WriteSifFlags>& words, char& separator)
{
    int flags = 0;
    separator = ' ';
    for (WriteSifFlags word : words) {
        // The separator words are kept in the bit set too; they are not filtered out of the
        // result.
        flags |= word;
        if (word == SIF_SPACE)
            separator = ' ';
        else if (word == SIF_TAB)
            separator = '\t';
        else if (word == SIF_COMMA)
            separator = ',';
    }
    return flags;
}

// Declares the columns first, then fills the rows by the same column arithmetic, then writes. The
// column order is NCoord, K, G, T, J, TEMP, position, axes.
void Z3DCore::WriteSifTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep,
                            char separator, int flags, const Units& from, const Units& to)
{
    // As long as -3 lies outside the sub-step range, MakeColumnSets gives one set per sub-step for
    // a load step that has at least two. The value must not be -2, which this table reads as the
    // last sub-step alone.
    if (flags & SIF_ALL_SUBS)
        subStep = -3;
    // A result column needs both its flag and its presence bit, so asking for T in data without T
    // values adds no column instead of a column of zeros.
    const std::uint32_t presence = DataPresence(growthData.get());
    FrontSource source(growthData.get(), crackStep, frontIndex);
    ZTools::LoadStepMap& map = *source.map;
    const ColumnSets sets = MakeColumnSets(map, loadStep, subStep, true);

    ResultTable table;
    table.Column("NCoord", "(normalized)");
    // Where a result group sits in the table. Value c of set s is in column firstColumn + s *
    // perSet + c.
    struct Group {
        // Meaningful only while perSet is above 0; the filling below tests perSet before it uses
        // the column.
        int firstColumn = -1;
        // Columns per set; 0 marks a group that was not declared.
        int perSet = 0;
    };
    // K and G: each component by its own flag, every set before the next group.
    const int kFlags[3] = {SIF_KI, SIF_KII, SIF_KIII};
    const char* const kNames[3] = {"KI", "KII", "KIII"};
    const int gFlags[3] = {SIF_GI, SIF_GII, SIF_GIII};
    const char* const gNames[3] = {"GI", "GII", "GIII"};
    // Declares a three-component group and records which components are shown. With the flags of
    // KI and KIII and sub-steps 1 and 2, components is {0, 2} and the columns are KI_1, KIII_1,
    // KI_2, KIII_2; KIII of the second set is then at firstColumn + 1 * 2 + 1.
    auto declareTriple = [&](const int* bits, const char* const* names, bool present, const String& label,
                             List<int>& components) {
        Group group;
        // Returns before components is touched, so an absent group has perSet 0 and an empty list,
        // and the loops over it do nothing.
        if (!present || !(flags & (bits[0] | bits[1] | bits[2])))
            return group;
        for (int c = 0; c < 3; ++c)
            if (flags & bits[c])
                components.Append(c);
        // Taken just before the group's first Column call; a column declared in between would
        // shift the whole group.
        group.firstColumn = table.names.Count();
        group.perSet = components.Count();
        for (int s = 0; s < sets.Count(); ++s)
            for (int c : components)
                table.Column(sets.Name(names[c], s), label);
        return group;
    };
    // The one-value case: perSet is 1, so the column of set s is simply firstColumn + s.
    auto declareSingle = [&](int bit, const char* name, bool present, const String& label) {
        Group group;
        if (!present || !(flags & bit))
            return group;
        group.firstColumn = table.names.Count();
        group.perSet = 1;
        for (int s = 0; s < sets.Count(); ++s)
            table.Column(sets.Name(name, s), label);
        return group;
    };
    List<int> kComponents;
    List<int> gComponents;
    // These calls fix the order of the groups. J shares the label and conversion of G, as both are
    // energy release rates.
    const Group k = declareTriple(kFlags, kNames, presence & FrontPoint::HAS_KS, from.KConvLabel(to), kComponents);
    const Group g = declareTriple(gFlags, gNames, presence & FrontPoint::HAS_GS, from.GConvLabel(to), gComponents);
    const Group t = declareSingle(SIF_T, "T", presence & FrontPoint::HAS_TS, from.StressConvLabel(to));
    const Group j = declareSingle(SIF_J, "J", presence & FrontPoint::HAS_JS, from.GConvLabel(to));
    const Group temp = declareSingle(SIF_TEMP, "TEMP", presence & FrontPoint::HAS_TEMP, from.TemperatureConvLabel(to));
    PlaceColumns place;
    place.Declare(table, flags & SIF_CRD, flags & SIF_AXES, kXyz, from.LengthConvLabel(to));

    // After this point no column may be added; the zeros also stand for values that are not
    // filled.
    table.StartRows(source.PointCount());
    for (int p = 0; p < source.PointCount(); ++p) {
        const FrontPoint& point = source.front->points[p];
        std::vector<double>& row = table.rows[p];
        row[0] = point.NPos;
        for (int s = 0; s < sets.Count(); ++s) {
            for (int c = 0; c < k.perSet; ++c) {
                // c counts the shown components, component is the place in the vector: with KI and
                // KIII shown, c = 1 reads component 2.
                const int component = kComponents[c];
                const double value =
                    sets.Value(s, [&](int index) { return VectorAt(point.Ks, index)[component]; });
                // Converted after the sum, so the load steps are added in the stored units.
                row[k.firstColumn + s * k.perSet + c] = from.ConvertK(value, to);
            }
            for (int c = 0; c < g.perSet; ++c) {
                const int component = gComponents[c];
                const double value =
                    sets.Value(s, [&](int index) { return VectorAt(point.Gs, index)[component]; });
                row[g.firstColumn + s * g.perSet + c] = from.ConvertG(value, to);
            }
            if (t.perSet)
                row[t.firstColumn + s] =
                    from.ConvertStress(sets.Value(s, [&](int index) { return ValueAt(point.Ts, index); }), to);
            if (j.perSet)
                row[j.firstColumn + s] =
                    from.ConvertG(sets.Value(s, [&](int index) { return ValueAt(point.Js, index); }), to);
            if (temp.perSet) {
                // A sum of temperatures means nothing: the summed table shows
                // the temperature of load step 0, which is the first result
                // set (the map itself has no result set below step 1).
                const double value = sets.sum ? ValueAt(point.Temp, 0) : ValueAt(point.Temp, sets.indices[s]);
                row[temp.firstColumn + s] = from.ConvertTemperature(value, to);
            }
        }
        place.Fill(row, point, from, to);
    }
    // Reversal is left to the end: Write turns the finished rows around, so the loops above can
    // fill them in the order of the points.
    table.Write(out, separator, flags & SIF_REVERSE);
}

// Works like the SIF table, but columns follow the flags alone: the presence bits are not
// consulted, and a result the point does not hold is filled from the default of VectorAt.
void Z3DCore::WriteCodTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep,
                            char separator, int flags, const Units& from, const Units& to)
{
    FrontSource source(growthData.get(), crackStep, frontIndex);
    ZTools::LoadStepMap& map = *source.map;
    // With false, -2 has no special meaning: outside the sub-step range it is treated like other
    // such values and spreads a load step with two or more sub-steps over several sets.
    const ColumnSets sets = MakeColumnSets(map, loadStep, subStep, false);

    ResultTable table;
    table.Column("NCoord", "(normalized)");
    // Opening, sliding and tearing displacements, then KI, KII and KIII,
    // interleaved per sub-step.
    const int bits[6] = {SIF_COD, SIF_CSD, SIF_CTD, SIF_KI, SIF_KII, SIF_KIII};
    const char* const names[6] = {"COD", "CSD", "CTD", "KI", "KII", "KIII"};
    // Holds places in the six-entry arrays above: 0 to 2 are displacements, 3 to 5 are K values.
    // The labels, the source list and the conversion below all hang on this split at 3.
    List<int> quantities;
    for (int q = 0; q < 6; ++q)
        if (flags & bits[q])
            quantities.Append(q);
    const int firstValue = table.names.Count();
    // The set is the outer loop, so a sub-step's displacements and K values stand side by side.
    // For COD and KI with sub-steps 1 and 2 the columns are COD_1, KI_1, COD_2, KI_2.
    for (int s = 0; s < sets.Count(); ++s)
        for (int q : quantities)
            table.Column(sets.Name(names[q], s), q < 3 ? from.LengthConvLabel(to) : from.KConvLabel(to));
    // Two PlaceColumns are used, each with one group switched off, because the correlation point's
    // columns come between the position and the axes.
    PlaceColumns crack;
    crack.Declare(table, flags & SIF_CRD, false, kCrackXyz, from.LengthConvLabel(to));
    int correlation = -1;
    if (flags & SIF_DCCRD) {
        correlation = table.names.Count();
        for (const char* name : kCodXyz)
            table.Column(name, from.LengthConvLabel(to));
    }
    PlaceColumns axes;
    axes.Declare(table, false, flags & SIF_AXES, kCrackXyz, from.LengthConvLabel(to));
    // First of two neighbouring columns, or -1 when they are not shown.
    int moduli = -1;
    if (flags & SIF_MODULI) {
        moduli = table.names.Count();
        table.Column("Modulus-0", from.StressConvLabel(to));
        table.Column("Modulus-1", "(no units)");
    }

    table.StartRows(source.PointCount());
    for (int p = 0; p < source.PointCount(); ++p) {
        const FrontPoint& point = source.front->points[p];
        std::vector<double>& row = table.rows[p];
        row[0] = point.NPos;
        for (int s = 0; s < sets.Count(); ++s)
            for (int i = 0; i < quantities.Count(); ++i) {
                const int q = quantities[i];
                // Within this loop the name source hides the FrontSource and means the point's
                // list. q % 3 picks the component: q = 4 is KII, read from Ks at component 1.
                const auto& source = q < 3 ? point.CODs : point.Ks;
                const double value = sets.Value(s, [&](int index) { return VectorAt(source, index)[q % 3]; });
                // Mirrors the declaration loop: with COD and KI shown, KI (i = 1) of the second
                // set (s = 1) goes to firstValue + 1 * 2 + 1.
                row[firstValue + s * quantities.Count() + i] =
                    q < 3 ? from.ConvertLength(value, to) : from.ConvertK(value, to);
            }
        crack.Fill(row, point, from, to);
        if (correlation >= 0) {
            const Trivex position = from.ConvertLength(point.Extras().DcPoint, to);
            for (int i = 0; i < 3; ++i)
                row[correlation + i] = position[i];
        }
        axes.Fill(row, point, from, to);
        if (moduli >= 0) {
            // The first modulus is a stress and is converted; the second has no units and is
            // copied as stored.
            row[moduli] = from.ConvertStress(point.Extras().Moduli, to);
            row[moduli + 1] = point.Extras().Moduli2;
        }
    }
    table.Write(out, separator, flags & SIF_REVERSE);
}

// One column per contour ring. There is one value per ring and point even where a load step has
// several sub-steps, so the column sets serve here only to recognize the sum.
void Z3DCore::WriteEpjTable(std::ostream& out, int crackStep, int frontIndex, int loadStep, int subStep,
                            char separator, int flags, const Units& from, const Units& to)
{
    FrontSource source(growthData.get(), crackStep, frontIndex);
    ZTools::LoadStepMap& map = *source.map;
    // The load step after the last is the sum: each ring's J added over the
    // load steps' final results, as the viewer shows it.
    const ColumnSets sets = MakeColumnSets(map, loadStep, subStep, false);
    // The result indices added up for each ring: one for a plain request, one per load step for
    // the sum.
    List<int> indices;
    if (sets.sum) {
        for (int l = 1; l <= map.NumLoadSteps(); ++l)
            indices.Append(map.StepResultIndex(l));
    } else {
        indices.Append(map.ResultIndex(loadStep, subStep));
    }
    // The list cannot be empty: the sum requires at least one load step, and the other branch
    // appends one index.
    const int index = indices[0];

    ResultTable table;
    table.Column("NCoord", "(normalized)");
    int rings = 0;
    // The first point, at the first of the indices, sets the number of ring columns for the whole
    // table. Without points or without a result at that index there are no ring columns.
    if (source.PointCount() > 0 && index >= 0 && index < source.front->points[0].EPJs.Count())
        rings = source.front->points[0].EPJs[index].Count();
    // The first stored value is ring 2, so three stored values give Ring_2, Ring_3 and Ring_4.
    for (int r = 0; r < rings; ++r)
        table.Column(String::Format("Ring_%d", r + 2), from.GConvLabel(to));
    PlaceColumns place;
    place.Declare(table, flags & SIF_CRD, flags & SIF_AXES, kCrackXyz, from.LengthConvLabel(to));

    table.StartRows(source.PointCount());
    for (int p = 0; p < source.PointCount(); ++p) {
        const FrontPoint& point = source.front->points[p];
        std::vector<double>& row = table.rows[p];
        row[0] = point.NPos;
        // Every row has the header's ring columns: a point with fewer ring
        // values leaves zeros, one with more has the extra ones dropped.
        for (int r = 0; r < rings; ++r) {
            // Missing results add nothing, so in a sum a ring absent at one load step still shows
            // the total of the others.
            double total = 0.0;
            for (int at : indices)
                if (at >= 0 && at < point.EPJs.Count() && r < point.EPJs[at].Count())
                    total += point.EPJs[at][r];
            // The rings were declared directly after NCoord, so ring value r is in column 1 + r.
            row[1 + r] = from.ConvertG(total, to);
        }
        place.Fill(row, point, from, to);
    }
    table.Write(out, separator, flags & SIF_REVERSE);
}

// The J of the front points, per set, followed by the position and axes. Like the displacement
// table it goes by the flags and does not look at the presence bits.
void Z3DCore::WriteElectrostaticErrTable(std::ostream& out, int crackStep, int frontIndex, int loadStep,
                                         int subStep, char separator, int flags, const Units& from,
                                         const Units& to)
{
    FrontSource source(growthData.get(), crackStep, frontIndex);
    ZTools::LoadStepMap& map = *source.map;
    const ColumnSets sets = MakeColumnSets(map, loadStep, subStep, false);

    ResultTable table;
    table.Column("NCoord", "(normalized)");
    const bool withJ = flags & SIF_J;
    if (withJ)
        for (int s = 0; s < sets.Count(); ++s)
            table.Column(sets.Name("J", s), from.LengthConvLabel(to));
    PlaceColumns place;
    place.Declare(table, flags & SIF_CRD, flags & SIF_AXES, kCrackXyz, from.LengthConvLabel(to));

    table.StartRows(source.PointCount());
    for (int p = 0; p < source.PointCount(); ++p) {
        const FrontPoint& point = source.front->points[p];
        std::vector<double>& row = table.rows[p];
        row[0] = point.NPos;
        // The J columns come straight after NCoord, so set s is in column 1 + s; that holds only
        // while nothing is declared between the two.
        if (withJ)
            for (int s = 0; s < sets.Count(); ++s)
                row[1 + s] =
                    from.ConvertLength(sets.Value(s, [&](int index) { return ValueAt(point.Js, index); }), to);
        place.Fill(row, point, from, to);
    }
    table.Write(out, separator, flags & SIF_REVERSE);
}

// ---- Resolved shear SIF tables ----

namespace {

namespace Resolved = ZTools::ResolvedSifs;

// The place in this array is the plane number used throughout the resolved tables: it selects the
// labels below, is passed to SlipSystemKs and indexes the MaxDirResolved record, so the arrays
// must keep one common order.
const int kPlaneFlags[4] = {Z3DCore::RS_SPPP, Z3DCore::RS_SPNN, Z3DCore::RS_SNPN, Z3DCore::RS_SNNP};
const char* const kPlaneLabels[4] = {"(111)", "(1-1-1)", "(-11-1)", "(-1-11)"};
// Three slip directions per plane, each lying in it: for (1-1-1) and [0-11] the product is 0 + 1 -
// 1 = 0. The column order is also the order of the components of a SlipSystemKs result.
const char* const kDirectionLabels[4][3] = {
    {"[01-1]", "[-101]", "[1-10]"}, {"[0-11]", "[-10-1]", "[110]"},
    {"[011]", "[10-1]", "[-1-10]"}, {"[0-1-1]", "[101]", "[-110]"}};
// The angle column of the fourth plane keeps the label the tables have
// always had.
const char* const kAlphaLabels[4] = {"Alpha(111)", "Alpha(1-1-1)", "Alpha(-11-1)", "Alpha(1-11)"};
// The quantity number q: 0 for Krss, 1 for Krns, 2 for their ratio. The ratio is the one without
// units, which the code tests as q == 2.
const int kQuantityFlags[3] = {Z3DCore::RS_KRSS, Z3DCore::RS_KRNS, Z3DCore::RS_RRAT};
const char* const kQuantityWords[3] = {"Krss", "Krns", "Krss/ns"};
const char* const kDirectionWords[3] = {"Global", "Crack", "Material"};
// Runs in step with kDirectionWords; the shared index is also the first index of direction in a
// MaxDirResolved record.
const int kResolvedDirectionBits[3] = {Z3DCore::RS_G_DIR, Z3DCore::RS_C_DIR, Z3DCore::RS_M_DIR};
constexpr double kDegreesPerRadian = 57.29577951;

/// What the resolved computations need of one row: its K, frame, position
/// and temperature.
struct ResolvedInput {
    // K, position and temperature stay in the stored units; conversion happens when results are
    // put in the row.
    Trivex K;
    Trivex frame[3];
    Trivex position;
    double temperature = 0.0;
    // Used by the front tables when the model has no section 1. Path rows leave it at -1, since
    // their section comes from the caller.
    int section = -1;   ///< the section of the point's element; -1 when unknown
};

/// The front tables take the elastic constants of section 1. A model without
/// it would give every row NaN, so each point then takes its element's own
/// section, after a warning. True when they do.
bool UsePointSections(const ZTools::FemModel* model)
{
    // A missing model is treated like one without section 1, so it also gives the warning and
    // true.
    if (model && model->sections.Find(1))
        return false;
    ZTools::Logger::Instance().Warning(
        "%s", ZTools::TextCatalog::Instance().TranslateC(
                  "The model has no section 1: each point's resolved shear SIFs take its element's section"));
    return true;
}

/// A path table's section is given by its caller: without it in the model
/// the values are not numbers, which the user is told.
void WarnMissingPathSection(const ZTools::FemModel* model, int section)
{
    // This only warns. The table is still written after it, with the values the computation gives.
    if (model && model->sections.Find(section))
        return;
    ZTools::Logger::Instance().Warning(
        ZTools::TextCatalog::Instance().TranslateC(
            "The model has no section %d: the resolved shear SIFs are not numbers"),
        section);
}

/// The columns of a slip-system table after its first column.
class SlipColumns {
public:
    // Keeps references to both unit systems, so the object must not outlive the writer's
    // arguments.
    SlipColumns(int flags, const Units& from, const Units& to, bool path) : flags_(flags), from_(from), to_(to)
    {
        // The labels are made once and then used by quantity number; the ratio has no units and
        // gets a fixed label.
        for (int q = 0; q < 3; ++q)
            labels_[q] = q == 2 ? String("(ratio)") : from.KConvLabel(to);
        // The Path columns need a path table as well as the flag: a front table ignores RS_SPATH.
        path_ = path && (flags & Z3DCore::RS_SPATH);
    }

    // Fill walks through the same groups with a running column and no names to check against, so
    // both must keep one order: path values, maxima, then plane by plane, quantity by quantity,
    // direction by direction. Two planes with Krss and Krns give 2 * 2 * 3 = 12 slip-system
    // columns.
    void Declare(ResultTable& table)
    {
        if (path_)
            for (int q = 0; q < 3; ++q)
                if (flags_ & kQuantityFlags[q])
                    table.Column(String("Path_") + kQuantityWords[q], labels_[q]);
        if (flags_ & Z3DCore::RS_SSMAX)
            for (int q = 0; q < 3; ++q)
                if (flags_ & kQuantityFlags[q])
                    table.Column(String("Max_") + kQuantityWords[q], labels_[q]);
        for (int plane = 0; plane < 4; ++plane) {
            if (!(flags_ & kPlaneFlags[plane]))
                continue;
            for (int q = 0; q < 3; ++q)
                if (flags_ & kQuantityFlags[q])
                    for (int d = 0; d < 3; ++d)
                        table.Column(String(kQuantityWords[q]) + kPlaneLabels[plane] + kDirectionLabels[plane][d],
                                     labels_[q]);
        }
    }

    /// Fills the row from its second column on; returns the next column.
    int Fill(std::vector<double>& row, int column, int slipMode, const ResolvedInput& input,
             ZTools::ModelMaterials& materials, int materialId) const
    {
        // K values change units, the ratio is passed through.
        auto convert = [&](int q, double value) { return q == 2 ? value : from_.ConvertK(value, to_); };
        if (path_) {
            // The three components of the result are the quantities in order of q: Krss, Krns and
            // the ratio.
            const Trivex onPlane = Resolved::CrackPlaneResolved(input.K, materials, input.frame, input.position,
                                                                input.temperature, materialId);
            for (int q = 0; q < 3; ++q)
                if (flags_ & kQuantityFlags[q])
                    row[column++] = convert(q, onPlane[q]);
        }
        // values[q][plane] holds the three directions of one plane. Entries that are not computed
        // below are not read either, because the reading loops test the same flags.
        Trivex values[3][4];
        for (int q = 0; q < 3; ++q) {
            if (!(flags_ & kQuantityFlags[q]))
                continue;
            // The maximum is taken over four planes, so RS_SSMAX has the planes computed that the
            // table does not show. Without it, hidden planes are skipped to save the work.
            for (int plane = 0; plane < 4; ++plane)
                if ((flags_ & Z3DCore::RS_SSMAX) || (flags_ & kPlaneFlags[plane]))
                    values[q][plane] = Resolved::SlipSystemKs(q, plane, slipMode, input.K, materials, input.frame,
                                                              input.position, input.temperature, materialId);
        }
        if (flags_ & Z3DCore::RS_SSMAX)
            for (int q = 0; q < 3; ++q) {
                // Each quantity has its own maximum, so Max_Krss and Max_Krns of one row may come
                // from different slip systems.
                if (!(flags_ & kQuantityFlags[q]))
                    continue;
                // The largest signed value of the twelve systems, whatever
                // planes the table shows.
                double largest = values[q][0][0];
                // Starting from the first system and not from 0 keeps a negative result when all
                // twelve are negative. Signs count: of -5 and 3 the largest is 3.
                for (int plane = 0; plane < 4; ++plane)
                    for (int d = 0; d < 3; ++d)
                        largest = std::max(largest, values[q][plane][d]);
                row[column++] = convert(q, largest);
            }
        // Same nesting as in Declare; a change of order in one place alone would put values under
        // the wrong headers without an error.
        for (int plane = 0; plane < 4; ++plane) {
            if (!(flags_ & kPlaneFlags[plane]))
                continue;
            for (int q = 0; q < 3; ++q)
                if (flags_ & kQuantityFlags[q])
                    for (int d = 0; d < 3; ++d)
                        row[column++] = convert(q, values[q][plane][d]);
        }
        return column;
    }

private:
    int flags_;
    const Units& from_;
    const Units& to_;
    bool path_ = false;
    String labels_[3];
};

/// The columns of a max-direction table after its first column.
class MaxDirColumns {
public:
    // Like SlipColumns this keeps references to the unit systems of the writer.
    MaxDirColumns(int flags, const Units& from, const Units& to, bool path) : flags_(flags), from_(from), to_(to)
    {
        // Path tables have no angle columns, whatever the flags say.
        angles_ = !path;
    }

    // The shown planes come first, then the maximum, then the single Alpha column; Fill follows
    // the same order and tests the same conditions.
    void Declare(ResultTable& table)
    {
        for (int plane = 0; plane < 4; ++plane)
            if (flags_ & kPlaneFlags[plane])
                DeclareSystem(table, kPlaneLabels[plane], false, angles_ && (flags_ & Z3DCore::RS_M_ALPHA_SP)
                                                                     ? kAlphaLabels[plane]
                                                                     : nullptr);
        if (flags_ & Z3DCore::RS_SSMAX)
            DeclareSystem(table, "(Max)", true, nullptr);
        if (angles_ && (flags_ & Z3DCore::RS_ALPHA))
            table.Column("Alpha", "(degrees)");
    }

    // Spreads one record over the row. Entries 0 to 3 of the record are the planes and entry 4 is
    // the maximum.
    int Fill(std::vector<double>& row, int column, const Resolved::MaxDirResolved& record) const
    {
        for (int plane = 0; plane < 4; ++plane)
            if (flags_ & kPlaneFlags[plane])
                column = FillSystem(row, column, record, plane, angles_ && (flags_ & Z3DCore::RS_M_ALPHA_SP));
        // No angle here: the angle of entry 4 has its own flag and column, written just below.
        if (flags_ & Z3DCore::RS_SSMAX)
            column = FillSystem(row, column, record, 4, false);
        if (angles_ && (flags_ & Z3DCore::RS_ALPHA))
            row[column++] = record.alpha[4] * kDegreesPerRadian;
        return column;
    }

private:
    // Declares the block of one system: Krss, Krns, up to nine direction components and an
    // optional angle. A null alphaLabel means no angle column; FillSystem must get withAngle set
    // in exactly the cases where a label is passed here.
    void DeclareSystem(ResultTable& table, const char* label, bool maximum, const char* alphaLabel) const
    {
        const String kLabel = from_.KConvLabel(to_);
        // The + binds tighter than the ?:, so the label is added to the plain name only:
        // "Max_Krss" stands alone, while plane 0 gives "Krss(111)".
        if (flags_ & Z3DCore::RS_KRSS)
            table.Column(maximum ? String("Max_Krss") : String("Krss") + label, kLabel);
        if (flags_ & Z3DCore::RS_KRNS)
            table.Column(maximum ? String("Max_Krns") : String("Krns") + label, kLabel);
        // Here the label is added for the maximum too, which gives names such as "GlobalX(Max)".
        for (int kind = 0; kind < 3; ++kind)
            if (flags_ & kResolvedDirectionBits[kind])
                for (const char* axis : {"X", "Y", "Z"})
                    table.Column(String(kDirectionWords[kind]) + axis + label, "(normalized)");
        if (alphaLabel)
            table.Column(alphaLabel, "degrees");
    }

    // Fills the block declared by DeclareSystem and returns the column after it, where the next
    // block starts.
    int FillSystem(std::vector<double>& row, int column, const Resolved::MaxDirResolved& record, int system,
                   bool withAngle) const
    {
        if (flags_ & Z3DCore::RS_KRSS)
            row[column++] = from_.ConvertK(record.krss[system], to_);
        if (flags_ & Z3DCore::RS_KRNS)
            row[column++] = from_.ConvertK(record.krns[system], to_);
        // Direction components are labelled as normalized and therefore written without
        // conversion.
        for (int kind = 0; kind < 3; ++kind)
            if (flags_ & kResolvedDirectionBits[kind])
                for (int i = 0; i < 3; ++i)
                    row[column++] = record.direction[kind][system][i];
        if (withAngle)
            row[column++] = record.alpha[system] * kDegreesPerRadian;
        return column;
    }

    int flags_;
    const Units& from_;
    const Units& to_;
    // False for path tables; Declare and Fill both test it, so the angle columns and their values
    // disappear together.
    bool angles_ = true;
};


/// The K and temperature of a front point at (load step, sub-step).
ResolvedInput FrontInput(const FrontPoint& point, ZTools::LoadStepMap& map, int loadStep, int subStep)
{
    // The resolved tables read one result index per row. There is no set per sub-step and no sum
    // over the load steps as in the tables above.
    ResolvedInput input;
    const int index = map.ResultIndex(loadStep, subStep);
    input.K = VectorAt(point.Ks, index);
    input.temperature = ValueAt(point.Temp, index);
    input.position = point.Coord;
    // The first of the point's section entries stands for the point.
    input.section = point.SectId[0];
    for (int a = 0; a < 3; ++a)
        input.frame[a] = point.Axes[a];
    return input;
}

/// The K of a path entry at a load step (the entry's list holds one value
/// per load step, from 1), and the temperature of load step 1.
ResolvedInput PathInput(const ZTools::SifPath::SifEntry& entry, int loadStep)
{
    ResolvedInput input;
    // Load step 1 is entry 0. A load step outside the list, such as 0 giving -1, yields the
    // default vector of VectorAt.
    input.K = VectorAt(entry.k_values, loadStep - 1);
    // The temperature is the first entry whatever load step was asked for.
    input.temperature = ValueAt(entry.temps, 0);
    input.position = entry.point;
    for (int a = 0; a < 3; ++a)
        input.frame[a] = entry.frame[a];
    return input;
}

/// Path rows in reverse order, the length still rising from the start length.
void ReversePathRows(ResultTable& table)
{
    // front and back below must not be called on an empty vector.
    if (table.rows.empty())
        return;
    // Mirrors the lengths between the two ends: 10, 12, 15 give ends = 25, and the reversed rows
    // 15, 12, 10 become 10, 13, 15. The spacing is turned around with the rows while start and end
    // stay as they were.
    const double ends = table.rows.front()[0] + table.rows.back()[0];
    std::reverse(table.rows.begin(), table.rows.end());
    for (std::vector<double>& row : table.rows)
        row[0] = ends - row[0];
}

} // namespace

namespace {

/// One row of a resolved table: its first value (normalized coordinate or
/// path length, unconverted) and what the computations need.
struct ResolvedRow {
    // Stays in the stored units; WriteResolvedTable converts it for a path and leaves a normalized
    // coordinate alone.
    double first = 0.0;
    ResolvedInput input;
};

/// Writes a resolved table: the first column, the value columns, the
/// position and axis columns; rows from rowAt(i) for i below count.
/// reverseMode 0 keeps the order, 1 mirrors a normalized coordinate, 2 keeps
/// a path length rising.
template <class Columns, class RowAt, class FillValues>
void WriteResolvedTable(std::ostream& out, const ZTools::FemModel* model, bool path, Columns& columns, int count,
                        RowAt rowAt, FillValues fillValues, char separator, int flags, int reverseMode,
                        const Units& from, const Units& to)
{
    // An empty model stands in when there is none, so the material lookup has something to work
    // on. It is declared before materials and is therefore destroyed after it.
    const ZTools::FemModel none;
    ZTools::ModelMaterials materials(model ? *model : none);
    ResultTable table;
    if (path)
        table.Column("Length", from.LengthConvLabel(to));
    else
        table.Column("NCoord", "(normalized)");
    // The value columns come directly after the first one, which is why the fill functions of the
    // callers start at column 1.
    columns.Declare(table);
    PlaceColumns place;
    place.Declare(table, flags & Z3DCore::RS_CRD, flags & Z3DCore::RS_AXES, kXyz, from.LengthConvLabel(to));
    table.StartRows(count);
    for (int i = 0; i < count; ++i) {
        // rowAt is called just for i below count, so with a count of 0 a caller's missing front is
        // not dereferenced.
        const ResolvedRow source = rowAt(i);
        std::vector<double>& row = table.rows[i];
        row[0] = path ? from.ConvertLength(source.first, to) : source.first;
        fillValues(row, source.input, materials);
        place.Fill(row, source.input.position, source.input.frame, from, to);
    }
    // Mode 2 is finished here and Write is then told not to reverse; its 1 - x mirror would turn
    // lengths above 1 into negative numbers.
    if (reverseMode == 2)
        ReversePathRows(table);
    table.Write(out, separator, reverseMode == 1);
}

} // namespace

// Supplies the shared writer with two functions, one that reads a front point and one that
// computes its slip-system values, and has it declare, fill and write.
void Z3DCore::WriteResolvedSifTable(std::ostream& out, int slipMode, int crackStep, int frontIndex, int loadStep,
                                    int subStep, char separator, int flags, const Units& from, const Units& to)
{
    FrontSource source(growthData.get(), crackStep, frontIndex);
    SlipColumns slips(flags, from, to, false);
    auto rowAt = [&](int p) {
        const FrontPoint& point = source.front->points[p];
        return ResolvedRow{point.NPos, FrontInput(point, *source.map, loadStep, subStep)};
    };
    // The point count is tested first, so a table without rows does not produce the warning.
    const bool pointSections = source.PointCount() > 0 && UsePointSections(femModel.get());
    auto fill = [&](std::vector<double>& row, const ResolvedInput& input, ZTools::ModelMaterials& materials) {
        // The section is chosen per row: section 1 when the model has it, otherwise the one stored
        // with the point.
        slips.Fill(row, 1, slipMode, input, materials, pointSections ? input.section : 1);
    };
    WriteResolvedTable(out, femModel.get(), false, slips, source.PointCount(), rowAt, fill, separator, flags,
                       (flags & RS_REVERSE) ? 1 : 0, from, to);
}

// Same course as the slip-system table, with one MaxDirAt record per point feeding all value
// columns of its row. No slip mode is involved, and the rows keep the order of the front.
void Z3DCore::WriteResolvedMaxDirTable(std::ostream& out, int crackStep, int frontIndex, int loadStep,
                                       int subStep, char separator, int flags, const Units& from, const Units& to)
{
    FrontSource source(growthData.get(), crackStep, frontIndex);
    MaxDirColumns directions(flags, from, to, false);
    auto rowAt = [&](int p) {
        const FrontPoint& point = source.front->points[p];
        return ResolvedRow{point.NPos, FrontInput(point, *source.map, loadStep, subStep)};
    };
    const bool pointSections = source.PointCount() > 0 && UsePointSections(femModel.get());
    auto fill = [&](std::vector<double>& row, const ResolvedInput& input, ZTools::ModelMaterials& materials) {
        directions.Fill(row, 1, Resolved::MaxDirAt(input.K, materials, input.frame, input.position,
                                                   input.temperature, pointSections ? input.section : 1));
    };
    WriteResolvedTable(out, femModel.get(), false, directions, source.PointCount(), rowAt, fill, separator, flags,
                       0, from, to);
}

// The rows are the entries of a path instead of front points, and the first column is the length
// along it. The material section is the caller's for the whole table.
void Z3DCore::WriteResolvedSifPathTable(std::ostream& out, int slipMode, const ZTools::SifPath& path, int loadStep,
                                        int materialId, char separator, int flags, const Units& from,
                                        const Units& to)
{
    List<double> lengths;
    path.CumulativeLengths(lengths);
    SlipColumns slips(flags, from, to, true);
    // An empty path has no values to warn about.
    if (path.entries.Count() > 0)
        WarnMissingPathSection(femModel.get(), materialId);
    auto rowAt = [&](int e) {
        // An entry without a length in the list gets 0 instead of a read past its end.
        return ResolvedRow{e < lengths.Count() ? lengths[e] : 0.0, PathInput(path.entries[e], loadStep)};
    };
    auto fill = [&](std::vector<double>& row, const ResolvedInput& input, ZTools::ModelMaterials& materials) {
        slips.Fill(row, 1, slipMode, input, materials, materialId);
    };
    // Reverse mode 2 and not 1, because the first column is a length and must go on rising from
    // its start value.
    WriteResolvedTable(out, femModel.get(), true, slips, path.entries.Count(), rowAt, fill, separator, flags,
                       (flags & RS_REVERSE) ? 2 : 0, from, to);
}

// The path counterpart of the max-direction front table: constructed with path = true, so the
// angle columns are left out, and with the caller's section in each row.
void Z3DCore::WriteResolvedMaxDirPathTable(std::ostream& out, const ZTools::SifPath& path, int loadStep,
                                           int materialId, char separator, int flags, const Units& from,
                                           const Units& to)
{
    List<double> lengths;
    path.CumulativeLengths(lengths);
    MaxDirColumns directions(flags, from, to, true);
    if (path.entries.Count() > 0)
        WarnMissingPathSection(femModel.get(), materialId);
    auto rowAt = [&](int e) {
        // Entries and lengths are matched by position, so row e shows the length that
        // CumulativeLengths gave for entry e.
        return ResolvedRow{e < lengths.Count() ? lengths[e] : 0.0, PathInput(path.entries[e], loadStep)};
    };
    auto fill = [&](std::vector<double>& row, const ResolvedInput& input, ZTools::ModelMaterials& materials) {
        directions.Fill(row, 1, Resolved::MaxDirAt(input.K, materials, input.frame, input.position,
                                                   input.temperature, materialId));
    };
    WriteResolvedTable(out, femModel.get(), true, directions, path.entries.Count(), rowAt, fill, separator, flags,
                       0, from, to);
}

} // namespace ZCore
