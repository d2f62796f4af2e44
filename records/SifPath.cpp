#include "records/SifPath.h"

#include "base/ExceptBase.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

#include <stdexcept>
#include <string>

using ZTools::HouseFormat::Fail;
using ZTools::HouseFormat::Line;
using ZTools::HouseFormat::NextLine;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

constexpr int kSifPathVersion = 3;

// A wide real of the section: 15 significant digits right-aligned in 22 characters.
String SifPathWide(double value)
{
    return ZTools::GeneralText(value, 15, 22);
}

void AddWideVector(Line& line, const Trivex& v)
{
    line.Add(SifPathWide(v.x)).Add(SifPathWide(v.y)).Add(SifPathWide(v.z));
}

Trivex SifPathVector(FileIterator& in, int first)
{
    return {ZTools::LeadingDouble(in.Field(first)), ZTools::LeadingDouble(in.Field(first + 1)),
            ZTools::LeadingDouble(in.Field(first + 2))};
}

// Sets the bit when the value is not the missing-value marker.
void CollectPresent(int& flags, int bit, double value)
{
    if (value != SifPath::MISSING)
        flags |= bit;
}

} // namespace

void SifPath::ReadFrom(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](SifPath& read) { read.ReadInPlace(in); });
}

void SifPath::ReadInPlace(FileIterator& in)
{
    flags = 0;
    entries.Clear();
    NextLine<SPFormatException>(in);
    if (in.Field(0) == "SIF_PATH_DATA")
        NextLine<SPFormatException>(in);
    NextLine<SPFormatException>(in);   // past the opening line
    if (in.Field(0) != "VERSION:")
        Fail<SPFormatException>(in);
    const double version = ZTools::LeadingDouble(in.Field(1));
    if (version > kSifPathVersion)
        Fail<SPVersionException>(in);

    NextLine<SPFormatException>(in);
    if (version > 1 && in.Field(0) == "CUM_LENGTH:")
        NextLine<SPFormatException>(in);   // lengths are always computed
    has_start_point = in.Field(0) == "START_POINT:";
    if (has_start_point)
        start_point = SifPathVector(in, 1);
    else
        in.PushBackLine();
    NextLine<SPFormatException>(in);
    has_start_length = in.Field(0) == "START_LENGTH:";
    if (has_start_length)
        start_length = ZTools::LeadingDouble(in.Field(1));
    else
        in.PushBackLine();
    NextLine<SPFormatException>(in);
    if (in.Field(0) != "NUM_POINTS:")
        Fail<SPFormatException>(in);

    const int count = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        SifEntry entry;
        NextLine<SPFormatException>(in);
        if (in.Field(0) != "CRACK_FRONT_DATA:")
            Fail<SPFormatException>(in);
        entry.front_index = ZTools::LeadingInt(in.Field(3));
        ReadEntryLines(in, entry, i == 0);
        entries.Append(static_cast<SifEntry&&>(entry));
    }
    NextLine<SPFormatException>(in);
    if (in.Field(0) != "}")
        Fail<SPFormatException>(in);
}

void SifPath::ReadEntryLines(FileIterator& in, SifEntry& entry, bool collectFlags)
{
    int found = 0;
    for (;;) {
        NextLine<SPFormatException>(in);
        const String keyword = in.Field(0);
        if (keyword == "CRACK_FRONT_DATA:" || keyword == "}") {
            in.PushBackLine();
            break;
        }
        if (keyword == "NORMALIZED_COORD:") {
            entry.coord = ZTools::LeadingDouble(in.Field(1));
            found |= NORMALIZED_COORD;
        } else if (keyword == "CARTESIAN_COORD:") {
            entry.point = SifPathVector(in, 1);
            found |= CARTESIAN_COORD;
        } else if (keyword == "FRONT_FRAME:") {
            entry.frame[0] = SifPathVector(in, 1);
            NextLine<SPFormatException>(in);
            entry.frame[1] = SifPathVector(in, 0);
            NextLine<SPFormatException>(in);
            entry.frame[2] = SifPathVector(in, 0);
            found |= FRONT_FRAME;
        } else if (keyword == "K:") {
            const Trivex k = SifPathVector(in, 1);
            entry.k_values.Append(k);
            CollectPresent(found, K_I, k.x);
            CollectPresent(found, K_II, k.y);
            CollectPresent(found, K_III, k.z);
        } else if (keyword == "J:" || keyword == "T:" || keyword == "TEMP:") {
            const double value = ZTools::LeadingDouble(in.Field(1));
            const int bit = keyword == "J:" ? J_VALUE : keyword == "T:" ? T_STRESS : TEMPERATURE;
            (bit == J_VALUE ? entry.j_values : bit == T_STRESS ? entry.t_values : entry.temps).Append(value);
            CollectPresent(found, bit, value);
        }
    }
    if (collectFlags)
        flags = found;
}

void SifPath::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "SIF_PATH_DATA");
    HouseFormat::WriteLine(out, "{");
    Line("VERSION:").Add(kSifPathVersion).WriteTo(out);
    Line("CUM_LENGTH:").Add(SifPathWide(TotalLength())).WriteTo(out);
    if (has_start_point) {
        Line line("START_POINT:");
        AddWideVector(line, start_point);
        line.WriteTo(out);
    }
    if (has_start_length)
        Line("START_LENGTH:").Add(SifPathWide(start_length)).WriteTo(out);
    Line("NUM_POINTS:").Add(entries.Count()).WriteTo(out);

    for (int i = 0; i < entries.Count(); ++i) {
        const SifEntry& entry = entries[i];
        Line("  CRACK_FRONT_DATA:").Add(i).Add(entry.k_values.Count()).Add(entry.front_index).WriteTo(out);
        if (flags & NORMALIZED_COORD)
            Line("  NORMALIZED_COORD:").AddReal(entry.coord, 15).WriteTo(out);
        if (flags & CARTESIAN_COORD) {
            Line line("  CARTESIAN_COORD:");
            AddWideVector(line, entry.point);
            line.WriteTo(out);
        }
        if (flags & FRONT_FRAME) {
            const char* starts[] = {"  FRONT_FRAME:", "              ", "              "};
            for (int row = 0; row < 3; ++row) {
                Line line(starts[row]);
                AddWideVector(line, entry.frame[row]);
                line.WriteTo(out);
            }
        }
        if (flags & (K_I | K_II | K_III)) {
            for (const Trivex& k : entry.k_values) {
                Line line("  K:");
                AddWideVector(line, k);
                line.WriteTo(out);
            }
        }
        const struct {
            int bit;
            const char* keyword;
            const List<double>& values;
        } lists[] = {{J_VALUE, "  J:", entry.j_values}, {T_STRESS, "  T:", entry.t_values},
                     {TEMPERATURE, "  TEMP:", entry.temps}};
        for (const auto& list : lists)
            if (flags & list.bit)
                for (double value : list.values)
                    Line(list.keyword).Add(SifPathWide(value)).WriteTo(out);
    }
    HouseFormat::WriteLine(out, "}");
}

void SifPath::CumulativeLengths(List<double>& lengths) const
{
    lengths.Clear();
    if (entries.Count() == 0)
        return;
    double length = 0.0;
    if (has_start_length)
        length = start_length;
    else if (has_start_point)
        length = (entries[0].point - start_point).Length();
    lengths.Append(length);
    for (int i = 1; i < entries.Count(); ++i) {
        length += (entries[i].point - entries[i - 1].point).Length();
        lengths.Append(length);
    }
}

double SifPath::TotalLength() const
{
    if (entries.Count() == 0)
        return has_start_length ? start_length : 0.0;
    List<double> lengths;
    CumulativeLengths(lengths);
    return lengths[-1];
}

const Trivex& SifPath::LoadCaseK(int point, int loadCase) const
{
    const List<Trivex>& rows = entries[point].k_values;
    if (loadCase >= rows.Count() || loadCase < -rows.Count())
        throw ZTools::LookupError(ZTools::String::Format("SIF path point %d has no load case %d", point, loadCase));
    return rows[loadCase];
}

void SifPath::LengthsAndKI(List<double>& lengths, List<double>& kis, int loadCase) const
{
    CumulativeLengths(lengths);
    kis.Clear();
    for (int i = 0; i < entries.Count(); ++i)
        kis.Append((flags & K_I) ? LoadCaseK(i, loadCase).x : 0.0);
}

void SifPath::LengthsAndK(List<ZTools::Vec4D>& rows, int loadCase) const
{
    List<double> lengths;
    CumulativeLengths(lengths);
    rows.Clear();
    for (int i = 0; i < entries.Count(); ++i) {
        const Trivex k = (flags & K_I) ? LoadCaseK(i, loadCase) : Trivex();
        rows.Append(ZTools::Vec4D(lengths[i], k.x, k.y, k.z));
    }
}

void SifPath::Reverse()
{
    const int count = entries.Count();
    for (int k = 0; k < count / 2; ++k) std::swap(entries[k], entries[count - 1 - k]);
}

} // namespace ZTools
