/*
 * Writes each material of the model to the deck, either as its stored text or as a card built from
 * its property tables. WriteMaterials picks the card type, and MaterialValueFields then fills two
 * field lists side by side, one with values and one with table ids, and collects the tables. The
 * fields have no names, so they must be added in the order the card lays them out. A material's
 * temperature tables follow its cards, numbered from one counter that all built materials share.
 */
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"

namespace ZTools {

namespace {

using MatProps = FemModel::MatProps;

// A missing table and an empty one count alike. A single point is enough here, though it is later
// written as a plain number.
bool HasPoints(const InterpFunc* table)
{
    return table && table->Count() > 0;
}

String Blanks(int count)
{
    return String::Format("%*s", count, "");
}

} // namespace

// A table with no points gives 0 and one with a single point gives that value; neither takes a
// table id. Appending to tables and raising nextTableId must stay together, because WriteMaterials
// works out the first id from both.
void NastranDeckWriter::MaterialValueFields(const InterpFunc* table, List<String>& cardFields,
                                            List<String>& mattFields, List<List<String>>& tables, int& nextTableId)
{
    const int count = table ? table->Count() : 0;
    if (count <= 1) {
        cardFields.Append(FormatLargeFieldReal(count == 1 ? table->Points()[0].second : 0.0));
        mattFields.Append(Blanks(8));
        return;
    }
    // A temperature table: the card holds the factor 1 and the table the values.
    cardFields.Append(FormatLargeFieldReal(1.0));
    mattFields.Append(String::Format("%8d", nextTableId));
    tables.Append(TableFields(*table));
    ++nextTableId;
}

List<String> NastranDeckWriter::TableFields(const InterpFunc& table)
{
    List<String> fields;
    for (const UPair<double>& point : table.Points()) {
        fields.Append(FormatLargeFieldReal(point.first));
        fields.Append(FormatLargeFieldReal(point.second));
    }
    fields.Append("ENDT");
    return fields;
}

void NastranDeckWriter::WriteTablem2Card(std::ostream& out, int tableId, const List<String>& fields)
{
    // The points start on the card's second logical line: the first (two
    // large-field lines) holds only the id and X1.
    out << "TABLEM2*" << String::Format("%16d", tableId).CStr() << FormatLargeFieldReal(0.0).CStr() << '\n';
    out << String::Format("%-8s", "*").CStr() << '\n';
    out << String::Format("%-8s", "*").CStr();
    // Four fields fit on a line. A table of three points has 3 * 2 + 1 = 7 fields with ENDT, so
    // four go on one line and three on the next.
    for (int i = 0; i < fields.Count(); ++i) {
        if (i > 0 && i % 4 == 0)
            out << "*\n" << String::Format("%-8s", "*").CStr();
        out << fields[i].CStr();
    }
    out << '\n';
}

void NastranDeckWriter::WriteMaterials()
{
    // Not reset per material, since table ids must be unique in the deck.
    int nextTableId = 1;
    bool wroteKeptText = false;
    for (int id : SortedIds(model.materials)) {
        MatProps& material = model.materials.Get(id);
        const String key = String::Format("nastran_mat_props_%d", id);
        if (model.attrs.Has(key)) {
            for (const String& line : model.attrs.GetStringList(key))
                out << line.CStr() << '\n';
            wroteKeptText = true;
            continue;
        }
        // One filled component is enough, and it outranks the orthotropic test below. Components
        // without points are then written as 0.
        bool anisotropic = false;
        for (int c = 0; c < 21; ++c)
            anisotropic = anisotropic || HasPoints(material.Table(MatProps::Anisotropic, c));
        const bool orthotropic = !anisotropic && HasPoints(material.Table(MatProps::ElasticModulus, 1));
        List<String> cardFields;
        List<String> mattFields;
        List<List<String>> tables;
        cardFields.Append(String::Format("%16d", id));
        mattFields.Append(String::Format("%8d", id));
        auto add = [&](int kind, int component) {
            MaterialValueFields(material.Table(kind, component), cardFields, mattFields, tables, nextTableId);
        };
        const char* cardName = "MAT1*";
        const char* mattName = "MATT1";
        if (anisotropic) {
            cardName = "MAT9*";
            mattName = "MATT9";
            for (int k = 0; k < 21; ++k)
                add(MatProps::Anisotropic, mat9Order[k]);
            add(MatProps::Density, 0);
            for (int c = 0; c < 6; ++c)
                add(MatProps::ThermalExpansion, c);
        } else if (orthotropic) {
            cardName = "MAT11*";
            mattName = "MATT11";
            for (int c = 0; c < 3; ++c)
                add(MatProps::ElasticModulus, c);
            // MAT11 wants the pairs in the order 12, 13, 23, so component 2 goes before component
            // 1, here and for the shear moduli.
            for (int c : {0, 2, 1})
                add(MatProps::MajorPoisson, c);
            for (int c : {0, 2, 1})
                add(MatProps::ShearModulus, c);
            add(MatProps::Density, 0);
            for (int c = 0; c < 3; ++c)
                add(MatProps::ThermalExpansion, c);
        } else {
            add(MatProps::ElasticModulus, 0);
            // G is left blank so that the solver derives it from E and NU.
            cardFields.Append(Blanks(16));
            mattFields.Append(Blanks(8));
            // The minor ratio is used only when it has points and the major one has none. With
            // neither, the major one is added and gives 0.
            if (HasPoints(material.Table(MatProps::MajorPoisson, 0)) ||
                !HasPoints(material.Table(MatProps::MinorPoisson, 0)))
                add(MatProps::MajorPoisson, 0);
            else
                add(MatProps::MinorPoisson, 0);
            add(MatProps::Density, 0);
            add(MatProps::ThermalExpansion, 0);
        }
        cardFields.Append(FormatLargeFieldReal(0.0));
        WriteLargeFieldCard(out, cardName, cardFields);
        if (tables.Count() == 0)
            continue;
        if (!anisotropic && !orthotropic)
            out << "$       MID     E       G       NU      RHO     CTE \n";
        WriteSmallFieldCard(out, mattName, mattFields);
        // The ids given to this material are the last ones taken: with two tables and nextTableId
        // now at 6, they are 4 and 5, as its MATT card says.
        const int firstTableId = nextTableId - tables.Count();
        for (int t = 0; t < tables.Count(); ++t)
            WriteTablem2Card(out, firstTableId + t, tables[t]);
    }
    if (wroteKeptText && model.attrs.Has("nastran_prop_tables")) {
        for (const String& line : model.attrs.GetStringList("nastran_prop_tables"))
            out << line.CStr() << '\n';
    }
    WritePassThrough("MATERIAL", 0);
}

} // namespace ZTools
