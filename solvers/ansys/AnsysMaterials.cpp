/*
 * Reads material commands of an ANSYS deck into the model and writes materials back. Properties
 * with a known label go into MatProps, and the raw lines are also collected in the ANSYS_mat_props
 * attribute, which WriteMaterials prefers over the model's own tables. An MPTEMP table must be
 * read before the MPDATA lines that use it, since the translator holds only the latest
 * temperatures. Handlers that read ahead return the first line that is not theirs with PushBack,
 * so that it is handled in its turn.
 */
#include "solvers/ansys/AnsysAttributes.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace ZTools {

namespace {

// The comments that frame the material lines written around crack-face traction steps.
const char* const kZeroCteComment = "/COM, zero CTE for CFT";
// Both strings must equal what WriteExpansionTables prints, apart from the line break. If one side
// changes alone, OnMptemp no longer recognises the program's own blocks and stores them as
// material data, and each further read and write adds them again.
const char* const kResetCteComment = "/COM, reset CTE after CFT";

// Positions of an MPTEMP or MPDATA record in its two forms.
struct MaterialRecordForm {
    int label;
    int material;
    int start;
    int firstValue;
};
// The numbers index the comma-separated fields, with the keyword at 0. MPDATA,R5.0,1,EX,7,1,2e11
// has its label at 3, material 7 at 4 and the first value at 6; MPDATA,EX,7,1,2e11 has them at 1,
// 2 and 4.
constexpr MaterialRecordForm kBlockedMpdata{3, 4, 5, 6};
constexpr MaterialRecordForm kCommandMpdata{1, 2, 3, 4};
// MPTEMP has no label or material, so its temperatures follow the form, count and start location,
// or the start location alone.
constexpr int kBlockedFirstTemperature = 4;
constexpr int kCommandFirstTemperature = 2;

// The "R5.0" form of the database export (or "UNBL") against the command form.
bool IsBlockedForm(AnsysFileStack& input)
{
    if (input.FieldCount() < 2)
        return false;
    const String& form = input.Field(1);
    return (form[0] == 'R' && form[1] == '5') || form.Upper() == "UNBL";
}

// The lines stay in deck order, because WriteMaterials prints them back as they stand, including
// properties that the model does not hold.
void AppendMaterialLines(FemModel& model, const List<String>& lines)
{
    if (!model.attrs.Has("ANSYS_mat_props"))
        model.attrs.SetStringList("ANSYS_mat_props", List<String>());
    List<String>& stored = model.attrs.GetStringList("ANSYS_mat_props");
    for (const String& line : lines)
        stored.Append(line);
}

FemModel::MatProps& MaterialOf(FemModel& model, int id)
{
    if (FemModel::MatProps* material = model.materials.Find(id))
        return *material;
    return model.AddMatProps(id);
}

// A table that exists but has no points does not count as expansion data.
bool HasThermalExpansion(FemModel::MatProps& material)
{
    for (int component = 0; component < 3; ++component) {
        const InterpFunc* table = material.Table(FemModel::MatProps::ThermalExpansion, component);
        if (table && table->Count() > 0)
            return true;
    }
    return false;
}

// Stores the values of the current MPDATA line at the temperatures of the
// last MPTEMP table, from its own start location on.
void StoreMpdataValues(AnsysDeckTranslator& translator, const MaterialRecordForm& form, const Pair<int, int>& code,
                       const String& label, int materialId)
{
    AnsysFileStack& input = *translator.input;
    FemModel::MatProps& material = MaterialOf(*translator.model, materialId);
    // A re-read deck's zero-expansion block must not overwrite the expansion read before it.
    if (code.first == FemModel::MatProps::ThermalExpansion && translator.lastComment == kZeroCteComment
        && HasThermalExpansion(material))
        return;
    // Start locations count from 1: with start 4 the first value takes index 3, the fourth
    // temperature. A start of 0 gives index -1, so that value is stored at temperature 0 after the
    // warning.
    const int start = form.start < input.FieldCount() ? LeadingInt(input.Field(form.start)) : 0;
    const List<double>& temperatures = translator.mptempTemperatures;
    for (int field = form.firstValue; field < input.FieldCount(); ++field) {
        // A start location near the largest int must not wrap round to a valid index.
        const long long index = static_cast<long long>(start) - 1 + (field - form.firstValue);
        double temperature = 0.0;
        if (index >= 0 && index < temperatures.Count())
            temperature = temperatures[static_cast<int>(index)];
        else
            FemWarning("No temperature for %s for material %d", label.CStr(), materialId);
        material.SetValue(code.first, code.second, LeadingDouble(input.Field(field)), temperature);
    }
}

} // namespace

void OnMp(AnsysDeckTranslator& translator)
{
    // Once LSWRITE has set stage 2, the line belongs to the load steps: it is passed through and
    // leaves the model's materials unchanged.
    if (translator.stage == 2) {
        translator.category = "BCDATA";
        translator.passLineThrough = true;
        return;
    }
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    // MP gives a single value without a temperature, so it is stored at 0. A label outside the
    // code table changes no property, yet its line is still kept for writing.
    if (const Pair<int, int>* code = translator.materialPropertyCodes.Find(input.Field(1))) {
        FemModel::MatProps& material = MaterialOf(model, LeadingInt(input.Field(2)));
        material.SetValue(code->first, code->second, LeadingDouble(input.Field(3)), 0.0);
    }
    AppendMaterialLines(model, {String(input.Line())});
}

void OnMptemp(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    if (translator.lastComment == kZeroCteComment || translator.lastComment == kResetCteComment) {
        // The program's own zero-expansion lines are rebuilt when the deck is written again.
        for (;;) {
            input.Advance();
            if (input.Empty())
                return;
            const String keyword = input.FieldCount() > 0 ? input.Field(0).Upper() : String();
            if (keyword != "MPTEMP" && keyword != "MPDATA")
                break;
        }
        // The line that ended the skip belongs to another handler. If it is the next framing
        // comment, OnComment renews lastComment and the block after it is judged afresh.
        input.PushBack();
        return;
    }
    translator.category = "PRE_SOLU";
    // A new table replaces the last one; StoreMpdataValues takes the temperatures of the following
    // MPDATA lines from here.
    translator.mptempTemperatures.Clear();
    List<String> lines;
    auto readLine = [&]() {
        lines.Append(String(input.Line()));
        const int first = IsBlockedForm(input) ? kBlockedFirstTemperature : kCommandFirstTemperature;
        for (int field = first; field < input.FieldCount(); ++field)
            translator.mptempTemperatures.Append(LeadingDouble(input.Field(field)));
    };
    readLine();
    for (;;) {
        input.Advance();
        if (input.Empty())
            break;
        // Consecutive MPTEMP lines form one table: three temperatures on the first and one on the
        // second give four entries, which MPDATA then addresses as 1 to 4.
        if (input.FieldCount() == 0 || input.Field(0) != "MPTEMP") {
            input.PushBack();
            break;
        }
        readLine();
    }
    AppendMaterialLines(*translator.model, lines);
}

void OnMpdata(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    const MaterialRecordForm& form = IsBlockedForm(input) ? kBlockedMpdata : kCommandMpdata;
    const String label = input.Field(form.label);
    const String materialText = input.Field(form.material);
    const int materialId = LeadingInt(materialText);
    const Pair<int, int>* code = translator.materialPropertyCodes.Find(label);
    List<String> lines;
    for (;;) {
        lines.Append(String(input.Line()));
        if (code)
            StoreMpdataValues(translator, form, *code, label, materialId);
        input.Advance();
        if (input.Empty())
            break;
        // The further lines of one table repeat its label and material.
        const bool continues = input.FieldCount() > 0 && input.Field(0) == "MPDATA";
        if (!continues) {
            input.PushBack();
            break;
        }
        const MaterialRecordForm& next = IsBlockedForm(input) ? kBlockedMpdata : kCommandMpdata;
        // The label stands before the material, so one field count test covers both. A line for
        // another property goes back on the stack and starts a run of its own, still using the
        // same temperatures.
        if (next.material >= input.FieldCount() || input.Field(next.label) != label
            || input.Field(next.material) != materialText) {
            input.PushBack();
            break;
        }
    }
    AppendMaterialLines(model, lines);
    if (!model.attrs.Has("ANSYS_mat_ids"))
        model.attrs.SetIntList("ANSYS_mat_ids", List<int>());
    // A material with several properties is listed once. WriteMaterials uses the list to note
    // which materials the stored lines already cover.
    model.attrs.GetIntList("ANSYS_mat_ids").AppendUnique(materialId);
}

// Materials that sections refer to are added before merging, so each section's matId has an entry
// by then. Merging is tried only with at least two materials.
void AnsysDeckTranslator::CheckMaterials()
{
    if (model->materials.Count() == 0)
        FemWarning("No material data found");
    for (auto entry : model->sections) {
        const int id = entry.value.matId;
        if (!model->materials.Contains(id))
            model->AddMatProps(id);
    }
    if (model->materials.Count() > 1)
        model->MergeEqualMaterials();
}

void AnsysDeckWriter::WriteMaterials()
{
    std::ostream& out = *deck;
    // Stored deck lines win over the model: while they exist, a change made to MatProps alone does
    // not reach the deck.
    if (const List<String>* lines = StringListAttr(&model->attrs, "ANSYS_mat_props")) {
        for (const String& line : *lines)
            out << line.CStr() << "\n";
    } else {
        for (auto entry : model->materials)
            WriteIsotropicMaterial(entry.key, entry.value);
    }
    out << std::flush;
    if (model->attrs.Has("ANSYS_mat_ids")) {
        for (int id : model->attrs.GetIntList("ANSYS_mat_ids"))
            writtenMaterials.Set(id, 0);
    }
}

void AnsysDeckWriter::WriteIsotropicMaterial(int id, FemModel::MatProps& material)
{
    std::ostream& out = *deck;
    using Kind = FemModel::MatProps;
    bool anisotropic = false;
    // Stiffness tables may exist and all be empty, so one point at least is needed to count as
    // anisotropic. The result is tested before the second modulus and therefore decides when a
    // material has both.
    if (material.anisotropicStiffness) {
        for (const InterpFunc& table : *material.anisotropicStiffness)
            anisotropic = anisotropic || table.Count() > 0;
    }
    const InterpFunc* ey = material.Table(Kind::ElasticModulus, 1);
    if (anisotropic) {
        out << "/com, Elastic, TYPE=ANISOTROPIC (translation not completed)\n";
        return;
    }
    if (ey && ey->Count() > 0) {
        out << "/com, Elastic, TYPE=ENGINEERING CONSTANTS (translation not completed)\n";
        return;
    }
    out << "/com, Elastic, TYPE=ISOTROPIC (translate reference temperature material)\n";
    const InterpFunc* ex = material.Table(Kind::ElasticModulus, 0);
    if (!ex)
        return;
    const List<UPair<double>> points = ex->Points();
    for (const UPair<double>& point : points) {
        const double poisson = material.Value(Kind::MajorPoisson, 0, point.first);
        out << "MPTEMP,R5.0, " << 1 << ", " << 1 << ", " << 0.0 << "\n";
        out << "MPDATA,R5.0, " << 1 << ", EX, " << id << ", " << 1 << ", " << points[0].second << "\n";
        out << "MPTEMP,R5.0, " << 1 << ", " << 1 << ", " << 0.0 << "\n";
        out << "MPDATA,R5.0, " << 1 << ", PRXY, " << id << ", " << 1 << ", " << poisson << "\n";
    }
}

// The label after TB decides which of the next lines belong to the table. The listed plasticity
// and creep labels go by the counts on the TB line, FRIC runs to the first line that does not
// begin with TB, and CGCR skips its data lines without keeping them. Any other label is reported
// and not stored.
void OnMaterialTable(AnsysDeckTranslator& translator)
{
    static const char* const kPlasticity[] = {"BISO", "PLASTIC", "PLAS", "MISO",  "NLISO", "CREEP", "BKIN", "KINH",
                                              "CHABOCHE", "CHAB", "ANISO", "EDP", "GURSON", "RATE", "HILL"};
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    const String type = input.FieldCount() > 1 ? input.Field(1).Upper() : String();
    List<String> lines{String(input.Line())};
    // Must be called after the table's lines are collected, since it copies them as they are at
    // that moment. They join the same list as the MP lines, which keeps the deck order.
    auto keep = [&model, &lines] {
        if (StringListAttr(&model.attrs, "ANSYS_mat_props")) {
            List<String>& stored = model.attrs.GetStringList("ANSYS_mat_props");
            for (const String& line : lines)
                stored.Append(line);
        } else {
            model.attrs.SetStringList("ANSYS_mat_props", lines);
        }
    };
    auto intField = [&input](int index, int fallback) {
        return input.FieldCount() > index ? LeadingInt(input.Field(index)) : fallback;
    };
    if (type == "CGCR") {
        FemWarning("CGCR TB data skipped");
        for (;;) {
            input.Advance();
            if (input.Empty())
                return;
            const String keyword = input.FieldCount() > 0 ? input.Field(0) : String();
            if (keyword != "TBFIELD" && keyword != "TBDATA" && keyword != "TBIN")
                break;
        }
        // The loop has read one line too far; without this the next command would be lost.
        input.PushBack();
        return;
    }
    if (std::find_if(std::begin(kPlasticity), std::end(kPlasticity),
                     [&type](const char* name) { return type == name; })
        != std::end(kPlasticity)) {
        if (input.FieldCount() <= 2)
            return;
        // The mark goes only on a material that is already known; unlike the FRIC case, none is
        // created here, but the lines are kept either way.
        if (FemModel::MatProps* material = model.materials.Find(intField(2, 0)))
            material->attrs.Ensure().SetString("has_plastic", "yes");
        // Temperatures times (one line and its points' lines), kept as they stand.
        const long temperatures = intField(3, 1);
        // TB,BISO,1,2,2 means 2 temperatures with 2 points, so 2 times (1 + 2), or 6, further
        // lines are read; the inner loop includes points itself to cover the temperature line. The
        // count ends on the table's own last line, so no PushBack follows.
        const long points = intField(4, 1);
        for (long t = 0; t < temperatures && !input.Empty(); ++t) {
            for (long p = 0; p <= points; ++p) {
                input.Advance();
                if (input.Empty())
                    break;
                lines.Append(String(input.Line()));
            }
        }
        keep();
        return;
    }
    if (type == "FRIC") {
        const int id = intField(2, 0);
        FemModel::MatProps* material = model.materials.Find(id);
        if (!material)
            material = &model.AddMatProps(id, String::Format("mat_props_%d", id));
        material->attrs.Ensure().SetString("has_tb_fric", "yes");
        for (;;) {
            input.Advance();
            if (input.Empty())
                break;
            if (std::strncmp(String(input.Line()).Upper().CStr(), "TB", 2) != 0) {
                input.PushBack();
                break;
            }
            lines.Append(String(input.Line()));
            // Only lines of exactly three fields feed the friction lists: TBFIELD,TIME,2 adds the
            // time 2 and TBDATA,1,0.3 adds the value 0.3. The rest are kept as text only.
            if (input.FieldCount() == 3) {
                const String keyword = input.Field(0).Upper();
                if (keyword == "TBFIELD" && input.Field(1).Upper() == "TIME")
                    translator.frictionTimes.Append(LeadingDouble(input.Field(2)));
                else if (keyword == "TBDATA" && LeadingInt(input.Field(1)) == 1)
                    translator.frictionValues.Append(LeadingDouble(input.Field(2)));
            }
        }
        keep();
        return;
    }
    FemWarning("TB data for %s not handled yet", type.CStr());
}

} // namespace ZTools
