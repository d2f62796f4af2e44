#include "base/InterpFunc.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "solvers/nastran/NastranDeckTranslator.h"

namespace ZTools {

namespace {

using MatProps = FemModel::MatProps;

// Card kinds of matCardKinds and of tableKinds.
constexpr int Mat1Card = 1;
constexpr int Mat9Card = 9;
constexpr int Mat11Card = 11;
constexpr int Tablem1 = 1;

// The id under which a table derived from the MATT1 shear-modulus table is kept.
constexpr int DerivedTableId = 999999;
// The temperature of a MAT1 card without TREF.
constexpr double NoReferenceTemperature = -99999.0;

// MATT1 slots.
constexpr int SlotE = 0;
constexpr int SlotG = 1;
constexpr int SlotNu = 2;
constexpr int SlotRho = 3;
constexpr int SlotA = 4;

// The components that the orthotropic MAT11 fields NU12, NU13, NU23 (and
// G12, G13, G23) fill: the model orders them xy, yz, xz.
constexpr int Mat11PairComponents[3] = {0, 2, 1};

bool Blank(const List<String>& fields, int index)
{
    return index >= fields.Count() || fields[index].IsEmpty();
}

// Logs the catalogue text of the format with the two ids.
void WarnIds(const char* format, int first, int second)
{
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC(format), first, second);
}

} // namespace

void NastranDeckTranslator::StoreMaterialText(int matId, const List<String>& lines)
{
    const String key = String::Format("nastran_mat_props_%d", matId);
    if (!model.attrs.Has(key))
        model.attrs.SetStringList(key, List<String>());
    model.attrs.GetStringList(key).AppendAll(lines);
}

void NastranDeckTranslator::StoreTableText(const List<String>& lines)
{
    if (!model.attrs.Has("nastran_prop_tables"))
        model.attrs.SetStringList("nastran_prop_tables", List<String>());
    model.attrs.GetStringList("nastran_prop_tables").AppendAll(lines);
}

void NastranDeckTranslator::ReadMaterialCard()
{
    NastranFileStack& stack = *deck;
    NastranFileIterator& top = stack.Top();
    String name;
    top.BaseCardName(name);
    if (name == "MAT4" || name == "MAT5" || name == "MATT4") {
        // Heat-transfer materials are not the model's; their cards go back
        // into the deck as written (MATT4 with the MAT4 it belongs to).
        passThroughKey = "MNATIVE";
        keepPassThrough = true;
        return;
    }
    const List<String> fields = top.AlignedFields(-1);
    const List<String> lines = top.CardLines();
    passThroughKey = "MATERIAL";
    const int id = IntField(stack, fields, 0, 0);
    auto real = [&](int index, double defaultValue) { return RealField(stack, fields, index, defaultValue); };
    auto integer = [&](int index) { return IntField(stack, fields, index, 0); };

    if (name == "MAT1") {
        matCardKinds.Set(id, Mat1Card);
        const bool hasE = !Blank(fields, 1);
        const bool hasG = !Blank(fields, 2);
        const bool hasNu = !Blank(fields, 3);
        if (!hasE && !hasG)
            CardError(stack, "E and G are both blank");
        double e = real(1, 0.0);
        const double g = real(2, 0.0);
        double nu = real(3, 0.0);
        // A blank one of E, G, NU follows from the other two; E or G alone
        // leaves NU at 0 (and G alone leaves E at 0), as the solver does.
        if (!hasE)
            e = hasNu ? 2.0 * g * (1.0 + nu) : 0.0;
        else if (!hasNu)
            nu = hasG && g != 0.0 ? e / (2.0 * g) - 1.0 : 0.0;
        if (hasG)
            mat1ShearModuli.Set(id, g);
        else
            mat1ShearModuli.Remove(id);
        const double rho = real(4, -1.0);
        const double a = real(5, 0.0);
        const bool hasTref = !Blank(fields, 6);
        const double tref = real(6, NoReferenceTemperature);
        MatProps& material = model.AddMatProps(id);
        material.SetValue(MatProps::ElasticModulus, 0, e, tref);
        material.SetValue(MatProps::MajorPoisson, 0, nu, tref);
        material.SetValue(MatProps::Density, 0, rho, tref);
        material.SetValue(MatProps::ThermalExpansion, 0, a, tref);
        if (hasTref)
            model.loadSteps[0].attrs.Ensure().SetFloat("ref_temp", tref);
        StoreMaterialText(id, lines);
    } else if (name == "MAT9") {
        matCardKinds.Set(id, Mat9Card);
        MatProps& material = model.AddMatProps(id);
        for (int k = 0; k < 21; ++k)
            material.SetValue(MatProps::Anisotropic, mat9Order[k], real(k + 1, 0.0), 0.0);
        material.SetValue(MatProps::Density, 0, real(22, 0.0), 0.0);
        // Expansion coefficients the card leaves out are 0.
        for (int c = 0; c < 6; ++c)
            material.SetValue(MatProps::ThermalExpansion, c, real(23 + c, 0.0), 0.0);
        if (!Blank(fields, 29))
            model.loadSteps[0].attrs.Ensure().SetFloat("ref_temp", real(29, 0.0));
        StoreMaterialText(id, lines);
    } else if (name == "MAT11") {
        matCardKinds.Set(id, Mat11Card);
        const double tref = real(14, 0.0);
        MatProps& material = model.AddMatProps(id);
        for (int c = 0; c < 3; ++c) {
            material.SetValue(MatProps::ElasticModulus, c, real(1 + c, 0.0), tref);
            material.SetValue(MatProps::MajorPoisson, Mat11PairComponents[c], real(4 + c, 0.0), tref);
            material.SetValue(MatProps::ShearModulus, Mat11PairComponents[c], real(7 + c, 0.0), tref);
        }
        material.SetValue(MatProps::Density, 0, real(10, 0.0), tref);
        for (int c = 0; c < 3; ++c)
            material.SetValue(MatProps::ThermalExpansion, c, real(11 + c, 0.0), tref);
        StoreMaterialText(id, lines);
    } else if (name == "MATT1" || name == "MATT9" || name == "MATT11") {
        std::array<int, 28> slots{};
        if (name == "MATT1") {
            for (int slot = 0; slot < 28; ++slot)
                slots[slot] = integer(slot + 1);
        } else if (name == "MATT9") {
            for (int k = 0; k < 21; ++k)
                slots[mat9Order[k]] = integer(k + 1);
            for (int slot = 21; slot < 28; ++slot)
                slots[slot] = integer(slot + 1);
        } else {
            for (int slot = 0; slot < 13; ++slot)
                slots[slot] = integer(slot + 1);
        }
        mattTableIds.Set(id, slots);
        StoreMaterialText(id, lines);
    } else {
        // TABLEM1, TABLEM2, TABLEM3: points (x, y) from the first field of
        // the first continuation line on.
        const int kind = name == "TABLEM1" ? 1 : (name == "TABLEM2" ? 2 : 3);
        tableKinds.Set(id, kind);
        const double x1 = kind == 1 ? 0.0 : real(1, 0.0);
        const double x2 = kind == 3 ? real(2, 1.0) : 1.0;
        List<UPair<double>> points;
        for (int i = 8; i < fields.Count(); i += 2) {
            // ENDT ends the table wherever it stands; a value without its
            // pair before it is no point.
            if (fields[i].Upper() == "ENDT" || i + 1 >= fields.Count() || fields[i + 1].Upper() == "ENDT")
                break;
            if (fields[i].Upper() == "SKIP" || fields[i + 1].Upper() == "SKIP")
                continue;
            // A wholly blank pair is the padding of a short line, no point.
            if (fields[i].IsEmpty() && fields[i + 1].IsEmpty())
                continue;
            const double x = real(i, 0.0);
            const double y = real(i + 1, 0.0);
            points.Append(UPair<double>{kind == 1 ? x : x * x2 + x1, y});
        }
        tablePoints.Set(id, points);
        StoreTableText(lines);
    }
}

// ---------------------------------------------------------------------------
// Sections and temperature tables after reading

void NastranDeckTranslator::ApplySectionsAndTables()
{
    // Sections.
    // A deck of shells or bars only keeps its own property cards: a solid
    // section on the material's id would be written over one of them.
    if (model.sections.Count() == 0 && model.materials.Count() == 1 && model.elems.Count() > 0) {
        int matId = 0;
        for (const auto entry : model.materials)
            matId = entry.key;
        FemModel::Section& section = model.AddSection(matId, 0);
        if (const int* setId = model.elemSetIds.Find(String("all_elements"))) {
            section.elemSetId = *setId;
            section.intValue = 5;
            section.realValue = 1.0;
        } else {
            Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(
                                                 "Potential problem with section/material data"));
        }
    } else {
        Dict<int, List<int>> byProperty;
        for (const auto entry : model.elems) {
            if (!byProperty.Contains(entry.value.propId))
                byProperty.Set(entry.value.propId, List<int>());
            byProperty.Get(entry.value.propId).Append(entry.key);
        }
        for (const auto entry : byProperty) {
            const String name = String::Format("section_elem_set_%d", entry.key);
            const int* known = model.elemSetIds.Find(name);
            FemModel::Set& set = known ? model.elemSets.Get(*known) : model.ElemSet(name);
            for (int id : entry.value)
                set.AddMember(id);
            if (FemModel::Section* section = model.sections.Find(entry.key))
                section->elemSetId = set.id;
        }
    }
    List<int> unused;
    for (const auto entry : model.sections) {
        if (entry.value.kind == FemModel::Section::Solid && entry.value.elemSetId == -1)
            unused.Append(entry.key);
    }
    for (int id : unused)
        model.sections.Remove(id);

    // Temperature tables of the MATT cards.
    for (const auto entry : mattTableIds) {
        const int matId = entry.key;
        std::array<int, 28> slots = entry.value;
        const int* cardKind = matCardKinds.Find(matId);
        MatProps* material = model.materials.Find(matId);
        if (!cardKind || !material) {
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("MATT card of material %d: no MAT1, MAT9 or MAT11 card defines it"),
                matId);
            continue;
        }
        auto apply = [&](int slot, int kind, int component) {
            if (slots[slot] > 0)
                ApplyMaterialTable(slots[slot], kind, component, *material);
        };
        if (*cardKind == Mat1Card) {
            DeriveMat1Table(matId, slots, *material);
            apply(SlotE, MatProps::ElasticModulus, 0);
            apply(SlotNu, MatProps::MajorPoisson, 0);
            apply(SlotRho, MatProps::Density, 0);
            apply(SlotA, MatProps::ThermalExpansion, 0);
        } else if (*cardKind == Mat9Card) {
            for (int slot = 0; slot < 21; ++slot)
                apply(slot, MatProps::Anisotropic, slot);
            apply(21, MatProps::Density, 0);
            for (int c = 0; c < 6; ++c)
                apply(22 + c, MatProps::ThermalExpansion, c);
        } else {
            for (int c = 0; c < 3; ++c) {
                apply(c, MatProps::ElasticModulus, c);
                apply(3 + c, MatProps::MajorPoisson, Mat11PairComponents[c]);
                apply(6 + c, MatProps::ShearModulus, Mat11PairComponents[c]);
            }
            apply(9, MatProps::Density, 0);
            for (int c = 0; c < 3; ++c)
                apply(10 + c, MatProps::ThermalExpansion, c);
        }
    }
}

bool NastranDeckTranslator::TableValues(int tableId, double cardValue, List<UPair<double>>& values)
{
    const int* kind = tableKinds.Find(tableId);
    const List<UPair<double>>* points = tablePoints.Find(tableId);
    if (!kind || !points)
        return false;
    values.Clear();
    // TABLEM2 and TABLEM3 values are factors on the material card's value.
    const double scale = *kind == Tablem1 ? 1.0 : cardValue;
    for (const UPair<double>& point : *points)
        values.Append(UPair<double>{point.first, scale * point.second});
    return true;
}

void NastranDeckTranslator::DeriveMat1Table(int matId, std::array<int, 28>& slots, MatProps& material)
{
    // A table of G with E or NU on the card: the blank one follows at the
    // temperatures of the G table. The card's G is a factor base for a
    // TABLEM2 or TABLEM3 G table.
    if (slots[SlotG] <= 0 || (slots[SlotE] != 0 && slots[SlotNu] != 0))
        return;
    const double* cardG = mat1ShearModuli.Find(matId);
    List<UPair<double>> shear;
    if (!TableValues(slots[SlotG], cardG ? *cardG : 0.0, shear)) {
        WarnIds("MATT1 of material %d: table %d is not defined", matId, slots[SlotG]);
        return;
    }
    const bool deriveE = slots[SlotE] == 0;
    const int otherSlot = deriveE ? SlotNu : SlotE;
    const int otherKind = deriveE ? MatProps::MajorPoisson : MatProps::ElasticModulus;
    const double cardOther = material.Value(otherKind, 0, 0.0);
    List<UPair<double>> other;
    InterpFunc otherTable;
    if (slots[otherSlot] > 0) {
        if (!TableValues(slots[otherSlot], cardOther, other)) {
            WarnIds("MATT1 of material %d: table %d is not defined", matId, slots[otherSlot]);
            return;
        }
        otherTable = InterpFunc(other, 0);
    }
    List<UPair<double>> derived;
    for (const UPair<double>& point : shear) {
        const double g = point.second;
        const double value = slots[otherSlot] > 0 ? otherTable.Value(point.first) : cardOther;
        if (deriveE) {
            derived.Append(UPair<double>{point.first, 2.0 * g * (1.0 + value)});
        } else if (g != 0.0) {
            derived.Append(UPair<double>{point.first, value / (2.0 * g) - 1.0});
        }
    }
    tableKinds.Set(DerivedTableId, Tablem1);
    tablePoints.Set(DerivedTableId, derived);
    slots[deriveE ? SlotE : SlotNu] = DerivedTableId;
}

void NastranDeckTranslator::ApplyMaterialTable(int tableId, int kind, int component, MatProps& material)
{
    const int* tableKind = tableKinds.Find(tableId);
    const List<UPair<double>>* points = tablePoints.Find(tableId);
    if (!tableKind || !points) {
        WarnIds("Material %d: table %d is not defined; the card value is kept", material.id, tableId);
        return;
    }
    const double cardValue = material.Value(kind, component, 0.0);
    const double scale = *tableKind == Tablem1 ? 1.0 : cardValue;
    material.ClearTable(kind, component);
    for (const UPair<double>& point : *points)
        material.SetValue(kind, component, scale * point.second, point.first);
}

} // namespace ZTools
