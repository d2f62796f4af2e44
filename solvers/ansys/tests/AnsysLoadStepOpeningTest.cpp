/*
 * Checks the commands the deck writer puts at the start of a load step, where loads of earlier
 * steps are cleared before new ones are applied. Attributes on each step choose between an
 * ordinary opening and a traction opening, which also settles the body temperatures and can zero
 * the thermal expansion once per deck. Two further tests cover collecting the table names that
 * loads refer to and, on the reading side, marking modal steps.
 */
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <sstream>
#include <string>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A model of three empty load steps with a writer on a string stream. Tests set attributes through
// Step and compare what Write returns. The steps are added after the writer is built, so the tests
// rely on the writer looking at the model when it writes.
struct Clears {
    Clears() : writer(text, model, options, AnsysDeckWriter::Analysis)
    {
        for (int i = 0; i < 3; ++i)
            model.AddLoadStep();
    }
    // Creates the attribute table on first use, so a bare call such as deck.Step(1) is enough to
    // turn a step without a table into one with an empty table.
    FemModel::AttrTable& Step(int index) { return model.loadSteps[index].attrs.Ensure(); }
    std::string Write(int index)
    {
        // Emptied first, so the result holds the output of this call alone and can be compared as
        // a whole.
        text.str("");
        // The writer keeps the current index apart from the step it is handed; both must name the
        // same step, since the opening may also look at the step before.
        writer.loadStep = index;
        writer.WriteLoadStepClears(model.loadSteps[index]);
        return text.str();
    }

    // These three must stay above writer: members are built in order of declaration, and the
    // writer's constructor is given references to them.
    FemModel model;
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer;
};

// The fixed start of a traction step: forces and pressures are deleted, then the acceleration and
// rotation loads are set to zero. The temperature lines follow directly after it.
const char* const kTractionClears = "/COM, clear any forces or pressures\nfdele,all,all,all\nsfedele,all,all,all\n"
                                    "/COM, clear any rotation etc\nacel,0,0,0\nomega,0,0,0\ndomega,0,0,0\n"
                                    "cgloc,0,0,0\ncgomega,0,0,0\ndcgomg,0,0,0\n";

} // namespace

TEST(AnsysLoadStepOpening, OrdinaryStepClears)
{
    Clears deck;
    EXPECT_EQ(deck.Write(1), "");   // no attribute table
    deck.Step(1);
    EXPECT_EQ(deck.Write(1), "");
    // The flags are set in a different order from the expected lines, which shows that the
    // writer's own order decides. delete_bodyforce alone yields two lines, one for nodes and one
    // for elements.
    for (const char* flag : {"delete_bodyforce", "delete_force", "delete_sfe", "delete_disp", "lsclear"})
        deck.Step(1).SetString(flag, "all,all,all");
    EXPECT_EQ(deck.Write(1), "lsclear,all\nddele,all,all,all\nsfedele,all,all,all\nfdele,all,all,all\n"
                             "bfdele,all,all\nbfedele,all,all\n");

    // Tractions added to the step before stay unless the forces are deleted.
    deck.Step(0).SetString("CFT_added_to_load_step", "yes");
    deck.Step(1).SetString("CFT_added_to_load_step", "yes");
    // Gives step 2 an attribute table without any delete flag. Step 1 still has delete_force from
    // the loop above, so the single warning expected below belongs to step 2, which follows the
    // tractions of step 1.
    deck.Step(2).SetString("time", "2");
    LogCapture log;
    deck.Write(1);
    deck.Write(2);
    EXPECT_EQ(log.Count("CFT forces from previous load step not deleted"), 1);
    deck.Step(2).SetString("delete_force", "all,all,all");
    deck.Write(2);
    EXPECT_EQ(log.Count("CFT forces from previous load step not deleted"), 1);
}

TEST(AnsysLoadStepOpening, TractionStepClearsAndTemperatures)
{
    struct SourceCase {
        const char* name;
        void (*set)(FemModel::AttrTable&);
        const char* temperatures;
    };
    // Each row adds one temperature source to a traction step. Sources that lack their value or
    // file add no temperature lines, and no default is put in their place. PRIOR_LS without a step
    // number falls back to retaining the previous temperatures.
    const SourceCase cases[] = {
        {"none", [](FemModel::AttrTable&) {},
         "/COM, bf temps from previous load step retained\n/COM, uncomment the next line to change all temp\n"
         "/COM, bf,all,TEMP,0\n"},
        {"constant",
         [](FemModel::AttrTable& a) {
             a.SetString("CFT_temp_source", "CONSTANT");
             a.SetFloat("CFT_constant_temp", 70.5);
         },
         "bf,all,TEMP,70.5\n"},
        {"constant without value", [](FemModel::AttrTable& a) { a.SetString("CFT_temp_source", "CONSTANT"); }, ""},
        {"prior step",
         [](FemModel::AttrTable& a) {
             a.SetString("CFT_temp_source", "PRIOR_LS");
             a.SetInt("CFT_loadstep_temp", 2);
         },
         "/COM, bf temps from load step 2\n/COM, not handled yet \n"},
        {"previous step", [](FemModel::AttrTable& a) { a.SetString("CFT_temp_source", "PRIOR_LS"); },
         "/COM, bf temps from previous load step retained\n"},
        {"mesh file",
         [](FemModel::AttrTable& a) {
             a.SetString("CFT_temp_source", "MESH_FILE");
             a.SetString("CFT_file_temp", "temps.txt");
         },
         "/COM, delete existing bf temps\nbfdele,all,all\nbfedele,all,all\n/COM, add bf temps from external file\n"},
        {"mesh file missing", [](FemModel::AttrTable& a) { a.SetString("CFT_temp_source", "MESH_FILE"); }, ""},
        {"results", [](FemModel::AttrTable& a) { a.SetString("CFT_temp_source", "DTP_LS"); }, ""},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clears deck;
        deck.Step(1).SetString("CFT_new_load_step", "yes");
        deck.Step(1).SetString("delete_disp", "all,all,all");   // not a traction step's business
        c.set(deck.Step(1));
        EXPECT_EQ(deck.Write(1), std::string(kTractionClears) + c.temperatures);
    }
    Clears deck;
    deck.Step(1).SetString("CFT_new_load_step", "yes");
    deck.Step(1).SetString("lsclear", "all");
    // A result of 0 from rfind with start 0 means the text begins with this string, so lsclear
    // must come ahead of the traction clears.
    EXPECT_EQ(deck.Write(1).rfind("lsclear,all\n/COM, clear any forces", 0), 0u);
}

TEST(AnsysLoadStepOpening, ZeroExpansionOncePerDeck)
{
    Clears deck;
    // Material 1 has expansion in component 0 at 20 and 100 and in component 2 at 20, giving one
    // ALPX and one ALPZ block. Material 2 has only a modulus and must add nothing.
    deck.model.AddMatProps(1).SetValue(FemModel::MatProps::ThermalExpansion, 0, 1.0e-5, 20.0);
    deck.model.materials.Get(1).SetValue(FemModel::MatProps::ThermalExpansion, 0, 1.2e-5, 100.0);
    deck.model.materials.Get(1).SetValue(FemModel::MatProps::ThermalExpansion, 2, 2.0e-5, 20.0);
    deck.model.AddMatProps(2).SetValue(FemModel::MatProps::ElasticModulus, 0, 1.0, 20.0);
    for (int index : {1, 2}) {
        deck.Step(index).SetString("CFT_new_load_step", "yes");
        deck.Step(index).SetInt("CFT_allow_therm_expan", 0);
    }
    const std::string first = deck.Write(1);
    // In the R5.0 form the number of values comes first and the start location after it: 2, 1, 20,
    // 100 means two temperatures from location 1. Zeros are written at the same temperatures as
    // the original values.
    EXPECT_NE(first.find("/COM, bf,all,TEMP,0\n/COM, zero CTE for CFT\nMPTEMP,R5.0,2, 1, 20, 100\n"
                         "MPDATA,R5.0,2,ALPX, 1, 1, 0, 0\n/COM, zero CTE for CFT\nMPTEMP,R5.0,1, 1, 20\n"
                         "MPDATA,R5.0,1,ALPZ, 1, 1, 0\n"),
              std::string::npos);
    EXPECT_TRUE(deck.writer.zeroCteWritten);
    // Step 2 asks for the same zeroing, but zeroCteWritten is set by then and the block is left
    // out.
    EXPECT_EQ(deck.Write(2).find("CTE"), std::string::npos);

    // Four temperatures: three to a line, then the rest from location 4.
    std::ostringstream text;
    AnsysDeckWriter writer(text, deck.model, deck.options, AnsysDeckWriter::Analysis);
    InterpFunc table;
    for (int k = 1; k <= 4; ++k)
        table.AppendPoint(10.0 * k, 1.0);
    writer.WriteMpZeros(table, 3, "ALPY");
    EXPECT_EQ(text.str(), "MPTEMP,R5.0,4, 1, 10, 20, 30\nMPTEMP,R5.0,4, 4, 40\n"
                          "MPDATA,R5.0,4,ALPY, 3, 1, 0, 0, 0\nMPDATA,R5.0,4,ALPY, 3, 4, 0\n");
}

TEST(AnsysLoadStepOpening, TableNamesOfTheLoads)
{
    Clears deck;
    FemModel& model = deck.model;
    struct ConditionCase {
        int type;
        const char* table;
    };
    // Types 3 and 12 share %DISP%, which must be collected once. Type 2 names a table as well, but
    // its name is not taken.
    for (const ConditionCase& c : {ConditionCase{3, "%DISP%"}, ConditionCase{2, "%NOT_A_TABLE_KIND%"},
                                   ConditionCase{18, "%TEMP%"}, ConditionCase{27, "%OMEGA%"},
                                   ConditionCase{12, "%DISP%"}}) {
        FemModel::BoundCond& condition = model.MakeBcName(c.type, FemModel::BoundCond::NodeSetTarget, 0);
        condition.tableName = c.table;
        // bcIds and factors run in parallel, so each id needs a factor at the same place.
        model.loadSteps[1].bcIds.Append(condition.id);
        model.loadSteps[1].factors.Append(1.0);
    }
    deck.Step(2).SetStringList("ansys_table_", {"%SFE%", "%TEMP%"});
    FemModel::NativePress table;
    table.isTable = true;
    table.tableName = "%PRES%";
    FemModel::NativePress values;
    // isTable is left unset here, so this name must be ignored although it is filled in.
    values.tableName = "%IGNORED%";
    model.nativePressures.Set(3, {table, values});
    Dict<String, int> names;
    names.Set("%KNOWN%", 5);
    deck.writer.CollectTableNames(names);
    // The entry already present, three names from the conditions, %SFE% from the step's list and
    // %PRES% from the pressures make six; the second %TEMP% adds none. The value 5 of %KNOWN% must
    // survive the collection.
    EXPECT_EQ(names.Count(), 6);
    for (const char* name : {"%KNOWN%", "%DISP%", "%TEMP%", "%OMEGA%", "%SFE%", "%PRES%"})
        EXPECT_TRUE(names.Contains(name)) << name;
    EXPECT_EQ(names.Get("%KNOWN%"), 5);
}

TEST(AnsysLoadStepOpening, ModalStepMarks)
{
    struct ModalCase {
        const char* line;
        bool modal;
    };
    for (const ModalCase& c : {ModalCase{"antype,2", true}, ModalCase{"ANTYPE,MODAL", false},
                               ModalCase{"perturb,modal,,,", true}, ModalCase{"PERTURBATION,MODAL", true},
                               ModalCase{"perturb,static", false}, ModalCase{"antype", false}}) {
        SCOPED_TRACE(c.line);
        FemModel model;
        AnsysFileStack input;
        AnsysDeckTranslator translator(model, input, 0, false);
        // The model has no load steps yet, so a modal line has to create them up to index 2. A
        // line that is not modal creates no mark, which is why the count is tested before the step
        // is indexed.
        translator.loadStep = 2;
        translator.MarkModalStep({"solve", c.line});
        EXPECT_EQ(model.attrs.Has("modal_analysis"), c.modal);
        EXPECT_EQ(model.loadSteps.Count() > 2 && model.loadSteps[2].attrs && model.loadSteps[2].attrs->Has("modal_step"),
                  c.modal);
    }
}
