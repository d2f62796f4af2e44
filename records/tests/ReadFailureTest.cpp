// Every record section reader leaves its record as it was when the input is
// cut short or otherwise refused: a bad section never half-fills a record.

#include "base/tests/ReadFailureChecks.h"

#include "base/FileIterator.h"
#include "records/AnalysisMeta.h"
#include "records/CrackFaceNodes.h"
#include "records/CrackFrontIds.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/EdgeExtractParams.h"
#include "records/FatigueLoadScheduleBase.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/HistorySummary.h"
#include "records/IntList.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "records/SifPath.h"
#include "records/StdTemplateData.h"
#include "records/TemplateNodes.h"
#include "records/Units.h"

#include <memory>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Readers that take a line iterator standing before the section.
template <class Record>
void ReadSectionLines(Record& record, const std::string& text)
{
    // The iterator is passed on before any call to Next, so Read has to fetch the first line of
    // the section itself.
    std::istringstream stream(text);
    FileIterator in(stream);
    record.Read(in);
}

// Readers that take the stream.
template <class Record>
void ReadSectionStream(Record& record, const std::string& text)
{
    std::istringstream stream(text);
    record.Read(stream);
}

// Fits the writers that expect a line prefix, so that they can be passed to the check as a plain
// function of the record.
template <class Record>
std::string WrittenWithPrefix(const Record& record)
{
    std::ostringstream out;
    record.Write(out, "");
    return out.str();
}

// Units takes its section name from the caller; the name here is the one that heads both texts of
// the UNITS row.
std::string UnitsText(const Units& units)
{
    std::ostringstream out;
    units.Write(out, "UNITS");
    return out.str();
}

// A record wrapping an integer list, for the table's one shape of row.
struct IntListRecord {
    // IntList works on a bare list, which has no Write of its own. The row reads into this member
    // and the method below writes it.
    List<std::int32_t> values;
    void Write(std::ostream& out) const { IntList::Write(values, "INT_LIST", out); }
};

// Lists count ids upwards from first, ten to a line. For 191 ids from 1000 that is nineteen full
// lines and one line holding just 1190. The break after the last id lets the next keyword start
// its own line, and a count that is a multiple of ten still gets one break there, not two.
std::string TemplateIds(int count, int first)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::to_string(first + i) + (i % 10 == 9 || i + 1 == count ? "\n" : " ");
    return text;
}

// The text comes from the writer and not from a literal, so it follows the format as the writer
// changes. Values are set to bring in the nested and optional parts.
std::string RichGrowthParamsText()
{
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    params.femUnits.FromString("MM|MPA|C|SEC|PASSES");
    params.equivType = GrowthParams::EQUIV_SRR;
    params.gammaII = 0.1;
    params.closureFlag = true;
    // params owns the map, the schedule and the growth rate. They are needed just until the text
    // has been written.
    params.loadStepMap = std::make_unique<LoadStepMap>();
    params.loadStepMap->EnsureSteps(2);
    params.loadSchedule = std::make_unique<FatigueLoadScheduleBase>();
    // The rate is stored under a key first and then made current by the same key, so the two calls
    // must agree.
    params.SetGrowthRate({0, 0, 0}, std::make_unique<CrackGrowthRate>());
    params.SetCurrentGrowthRate({0, 0, 0});
    // A label with a space checks that the reader takes more than one word.
    params.loadSchedLabel = "two words";
    params.kinkAngle = 4;
    std::ostringstream out;
    params.Write(out, "");
    return out.str();
}

std::string RichGrowthVariablesText()
{
    GrowthVariables variables;
    variables.distStep = 0.1;
    variables.scaleNode = 0.3;
    variables.startCycle = 1000000.0;
    variables.endTime = 7.5;
    // Adds a list to the single values, so the text can also break off between its elements.
    variables.frontMult = List<double>{1.0, 0.5};
    return WrittenText(variables);
}

// A plain function pointer lets rows for unrelated record types share one table. The lambdas can't
// capture anything, so each row has to carry its texts itself.
struct RefusedReadCase {
    const char* name;
    void (*check)();
};

// A row gives the check two texts of the same section with different contents, so that values
// mixed from both would show. A reader follows, and a writer where the record's own Write needs
// another argument or goes by another name. A new section reader is covered by adding a row.
const RefusedReadCase kRefusedReads[] = {
    {"UNITS",
     [] {
         // The second text gives nothing but the time unit, so the other units keep whatever the
         // record holds without them.
         ExpectFailedReadsLeaveRecord<Units>(
             "UNITS\n(\nVERSION: 1\nLENGTH: MM\nSTRESS: MPA\nTEMPERATURE: C\nTIME: SEC\nPASSES: PASSES\n)\n",
             "UNITS\n(\nVERSION: 1\nTIME: HOUR\n)\n", ReadSectionLines<Units>, UnitsText);
     }},
    {"STATICMETA",
     [] {
         // The second text has no temperature file, global file or coordinate systems, so any of
         // these taken over from the first would stand out. The mesh path holds a space and must
         // be read to the end of its line.
         ExpectFailedReadsLeaveRecord<AnalysisMeta>(
             "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ABAQUS\nMESH_FILE: dir/part mesh.inp\nRSLT_FILE: part.odb\n"
             "TEMP_FILE: temps.txt\nGLOBAL_FILE: global.inp\nLOAD_STEPS: 2\n    GLOBAL part.odb\n"
             "    Z3D 1D Poly CFT\nCOORD_SYSTEMS: 1\n    12 CYLINDRICAL 0.1 2 -3.5 0.25 0 1e-20\n"
             "NOT_QUARTER_POINT: TRUE\n)\n",
             "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ANSYS\nMESH_FILE: other.cdb\nRSLT_FILE: other.rst\n"
             "LOAD_STEPS: 1\n    EXTRA x\n)\n",
             ReadSectionLines<AnalysisMeta>);
     }},
    {"CRACKFACENODES",
     [] {
         // The front in the first text announces 4 nodes and runs over a line end: 12 13, then 14
         // 15. A break between the two lines leaves a front that is begun but not complete.
         ExpectFailedReadsLeaveRecord<CrackFaceNodes>(
             "CRACKFACENODES\n{\nVERSION: 3\nCRACK_NODE_PAIRS: 2\n1 2\n3 4\nCRACK_FACE_PAIRS: 1\n71 82\n"
             "CRACK_FRONTS: 1\n5 4 1 12 13\n14 15\nVOID_NODES: 2\n7 8\n}\n",
             "CRACKFACENODES\n{\nVERSION: 3\nCRACK_NODE_PAIRS: 1\n9 10\nCRACK_FRONTS: 1\n6 2 0 20 21\n}\n",
             [](CrackFaceNodes& record, const std::string& text) {
                 std::istringstream stream(text);
                 record.ReadCrackFaceNodesSection(stream);
             });
     }},
    {"CRACKFRONTIDS",
     [] {
         // In the second text some lists have a count of 0 and still keep their keyword line with
         // nothing after it, so an empty line of ids is valid input.
         ExpectFailedReadsLeaveRecord<CrackFrontIds>(
             "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 5\nNUM_OLD_IDS: 1\nOLD_IDS: 0\nNUM_NEW_IDS: 2\nNEW_IDS: 1 2\n"
             "NUM_TERM_IDS: 1\nTERM_IDS: 3\nNUM_SPLITS: 1\nSPLIT: 0 2 1 2\nNUM_MERGE: 1\nMERGE: 4 1 3\n)\n",
             "CRACKFRONTIDS\n(\nVERSION: 1\nNEXT_ID: 2\nNUM_OLD_IDS: 0\nOLD_IDS:\nNUM_NEW_IDS: 2\nNEW_IDS: 0 1\n"
             "NUM_TERM_IDS: 0\nTERM_IDS:\nNUM_SPLITS: 0\nNUM_MERGE: 0\n)\n",
             [](CrackFrontIds& record, const std::string& text) {
                 std::istringstream stream(text);
                 record.ReadCrackFrontIdsSection(stream);
             });
     }},
    {"CRACK_GROWTH_DATA",
     [] {
         // The text starts at the opening bracket, without a section name. Counts and end marks
         // must agree at each level: three points need three ENDFP before ENDCF, and ENDCS closes
         // each of the two steps. Points without Ks or Coord are valid.
         ExpectFailedReadsLeaveRecord<CrackGrowthData>(
             "(\nStepData: 2\nFrtData: 1\nFrtPts: 3\nKs: 1 2 3\nCoord: 0 0 0\nENDFP\nENDFP\nENDFP\nENDCF\nENDCS\n"
             "FrtData: 1\nFrtPts: 2\nENDFP\nENDFP\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n)\n",
             "(\nStepData: 1\nFrtData: 1\nFrtPts: 1\nKs: 4 5 6\nENDFP\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n)\n",
             [](CrackGrowthData& record, const std::string& text) {
                 std::istringstream stream(text);
                 ReadCrackGrowthDataSection(record, stream);
             },
             [](const CrackGrowthData& record) {
                 std::ostringstream out;
                 record.WriteSection(out);
                 return out.str();
             });
     }},
    {"CRACK_TRACT_LIST",
     [] {
         // The entries differ in length by type: NONE ends at once, EXTERNAL_DIST goes on to two
         // files and CONSTANT to a pressure. The two texts also carry different versions, 1 and 4,
         // and both have to be readable.
         ExpectFailedReadsLeaveRecord<CrackTractionList>(
             "CRACK_TRACT_LIST\n(\nVERSION: 1\nNEXT_ID: 3\nNUM_CRACK_TRACT: 3\nCRACK_TRACT_TYPE: NONE\n"
             "CRACK_TRACT_TYPE: EXTERNAL_DIST\nCRACK_TRACT_ID: 1\nCRACK_TRACT_NAME:\nCRACK_TRACT_LOADCASE:\n"
             "MESH_FILE: a.inp\nSTRESS_FILE: b\nCRACK_TRACT_TYPE: CONSTANT\nCRACK_TRACT_ID: 2\nPRESSURE: 4\n)\n",
             "CRACK_TRACT_LIST\n(\nVERSION: 4\nNEXT_ID: 12\nNUM_CRACK_TRACT: 0\n)\n",
             ReadSectionStream<CrackTractionList>);
     }},
    {"EDGE_EXTRACT_PARAMS",
     [] {
         // The second text has no retained lines, so a line added before the input is refused
         // would change the count from 0.
         ExpectFailedReadsLeaveRecord<EdgeExtractParams>(
             "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 120\nDO_PLANAR_SEED: TRUE\nPLANAR_ANGLE: 170\n"
             "MIN_PLANAR_FACETS: 7\nNUM_RETAIN_LINES: 2\n0 0 0 1 1 1 TRUE 0.5\n1 2 3 4 5 6 FALSE 0.25\n)\n",
             "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 150\nDO_PLANAR_SEED: FALSE\nPLANAR_ANGLE: 179\n"
             "MIN_PLANAR_FACETS: 5\nNUM_RETAIN_LINES: 0\n)\n",
             ReadSectionStream<EdgeExtractParams>);
     }},
    {"GROWTH_PARAMS",
     [] {
         // The first text is the full one from the writer. The second is short, with just the
         // growth type and the units, so the nested map and schedule are absent from it.
         ExpectFailedReadsLeaveRecord<GrowthParams>(
             RichGrowthParamsText(),
             "GROWTH_PARAMS\n(\n    VERSION: 4\n    GROWTH_TYPE:     QUASI_STATIC\n"
             "    FEM_UNITS: LEN: IN STR: KSI TEMP: F TIME: HOUR PASSES: PASSES\n)\n",
             ReadSectionLines<GrowthParams>, WrittenWithPrefix<GrowthParams>);
     }},
    {"GROWTH_PLAN",
     [] {
         // The user steps have brackets of their own, so the first closing bracket ends that list
         // and not the section.
         ExpectFailedReadsLeaveRecord<GrowthPlan>(
             "GROWTH_PLAN\n(\nVERSION: 3\nNUM_STEPS: 4\nSTEP_TYPE: USER\nUSER_STEPS: 2 (\n0.5\n0.25\n)\n"
             "STOP_CRITERION: FULL_SCHED KCRIT\n)\n",
             "GROWTH_PLAN\n(\nVERSION: 3\nNUM_STEPS: 1\nSTEP_TYPE: COMPUTED\nCOMP_STEP_FACTOR: 5\n"
             "STOP_CRITERION: FULL_SCHED KCRIT THRESH FAILED_GROWTH\n)\n",
             ReadSectionStream<GrowthPlan>);
     }},
    {"GROWTH_VARIABLES",
     [] {
         // The second text sets a single value, so the list and the other numbers of the first
         // would be easy to spot.
         ExpectFailedReadsLeaveRecord<GrowthVariables>(RichGrowthVariablesText(),
                                                       "GROWTH_VARIABLES\n(\nVERSION: 2\nMEDIAN_STEP: 0.7\n)\n",
                                                       ReadSectionLines<GrowthVariables>);
     }},
    {"HISTORY_SUMMARY",
     [] {
         // File names contain spaces and are followed by further keys, and the last extension of
         // the second text is a name without a value.
         ExpectFailedReadsLeaveRecord<HistorySummary>(
             "HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 2\nSTEP_NUM: 0\nFILE_NAME: model step0.zdb\n"
             "DATE_TIME: Thu Jan  1 00:00:00 1970\nEXTENSION: Median_Extension 0.1\nSTEP_NUM: 1\n"
             "FILE_NAME: model step1.zdb\nDATE_TIME: Fri Jan  2 00:00:00 1970\nEXTENSION: Cycles_Extension 2.5\n)\n",
             "HISTORY_SUMMARY\n(\nVERSION: 1\nNUM_STEPS: 1\nSTEP_NUM: 4\nFILE_NAME: f\nDATE_TIME: t\n"
             "EXTENSION: User_Extension\n)\n",
             ReadSectionStream<HistorySummary>);
     }},
    {"INT_LIST",
     [] {
         // Twelve values take two lines, so the input can end on a complete line and still be two
         // values short of LEN. Read works on the caller's list directly, and that list has to
         // stay whole.
         ExpectFailedReadsLeaveRecord<IntListRecord>(
             "INT_LIST\n(\nVERSION: 1\nLEN: 12\n 1 2 3 4 5 6 7 8 9 10\n 11 12\n)\n",
             "INT_LIST\n(\nVERSION: 1\nLEN: 3\n 4 5 6\n)\n", [](IntListRecord& record, const std::string& text) {
                 std::istringstream stream(text);
                 FileIterator in(stream);
                 IntList::Read(record.values, in);
             });
     }},
    {"load-step list",
     [] {
         // There is no QUASI_STATIC_LOADS line here: the iterator has not moved yet, so the first
         // line Read fetches is already the count or the single step.
         ExpectFailedReadsLeaveRecord<LoadStepList>("NUM_STEPS: 2\n1 NONE 1 2 0\n2 FINAL 1 1 3\n",
                                                    "ONE_STEP: 3 ALL 2.5 1 0 ANSYS m.cdb r.rst 1 -1\n",
                                                    ReadSectionLines<LoadStepList>,
                                                    WrittenWithPrefix<LoadStepList>);
     }},
    {"load-step list lines",
     [] {
         ExpectFailedReadsLeaveRecord<LoadStepList>(
             "NUM_STEPS: 2\n1 NONE 1 2 0\n2 FINAL 1 1 3\n", "ONE_STEP: 3 ALL 2.5 1 0 ANSYS m.cdb r.rst 1 -1\n",
             [](LoadStepList& record, const std::string& text) {
                 // The same texts go through the other entry point, which takes lines already
                 // split and an index instead of an iterator. Both ways in have to keep the old
                 // items.
                 const List<String> lines = String(text.c_str()).Split('\n');
                 int index = 0;
                 record.ReadLines(lines, index);
             },
             WrittenWithPrefix<LoadStepList>);
     }},
    {"LOAD_STEP_MAP",
     [] {
         // The first text puts the traction block before the labels and uses the six-field entry,
         // so the input can also fail after the ranges have been read.
         ExpectFailedReadsLeaveRecord<LoadStepMap>(
             "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 2\n-1 -1 8 3 3 8\nEXT_CFT: 1\n2 8 m.op2 s.op2 1 0\n"
             "LABELS: 1\n2 a   b\n)\n",
             "LOAD_STEP_MAP\n(\nVERSION: 1\nSUB_RANGE: 1\n1 1 1\n)\n", ReadSectionLines<LoadStepMap>,
             WrittenWithPrefix<LoadStepMap>);
     }},
    {"SIF_COMP_PARAMS",
     [] {
         // The reference temperature appears where thermal terms are on, and the second text
         // leaves it out together with the rotation flag.
         ExpectFailedReadsLeaveRecord<SifCompParams>(
             "SIF_COMP_PARAMS\n(\nVERSION: 1\nSIF_METHOD: VCCT\nDO_THERMAL_TERMS: TRUE\nREF_TEMPERATURE: 20\n"
             "DO_PRESSURE_TERMS: FALSE\nDO_CRACK_FACE_CONTACT: TRUE\nLARGE_ROTATIONS: TRUE\n)\n",
             "SIF_COMP_PARAMS\n(\nVERSION: 1\nSIF_METHOD: M_INTEGRAL\nDO_THERMAL_TERMS: FALSE\n"
             "DO_PRESSURE_TERMS: FALSE\nDO_CRACK_FACE_CONTACT: FALSE\n)\n",
             ReadSectionLines<SifCompParams>);
     }},
    {"SIF_PATH_DATA",
     [] {
         // The lines that the points have in common. The front frame takes nine numbers over three
         // lines, and the K line added after it is what tells the points apart: 1, 2 and 7.
         const std::string point = "  NORMALIZED_COORD: 0\n  CARTESIAN_COORD: 0 0 0\n  FRONT_FRAME: 0 0 0\n 0 0 0\n 0 0 0\n";
         ExpectFailedReadsLeaveRecord<SifPath>(
             "SIF_PATH_DATA\n{\nVERSION: 3\nCUM_LENGTH: 0\nNUM_POINTS: 2\n  CRACK_FRONT_DATA: 0 1 0\n" + point +
                 "  K: 1 0 0\n  CRACK_FRONT_DATA: 1 1 0\n" + point + "  K: 2 0 0\n}\n",
             "SIF_PATH_DATA\n{\nVERSION: 3\nCUM_LENGTH: 0\nNUM_POINTS: 1\n  CRACK_FRONT_DATA: 0 1 0\n" + point +
                 "  K: 7 0 0\n}\n",
             [](SifPath& record, const std::string& text) {
                 std::istringstream stream(text);
                 FileIterator in(stream);
                 record.ReadFrom(in);
             });
     }},
    {"STD_TEMPLATE_DATA",
     [] {
         // The id sets state no count of their own: 19 ids in the corner set, as 10 + 9, and 34 in
         // the side set, as 9 + 9 + 9 + 7. A change to these lines has to keep those totals.
         ExpectFailedReadsLeaveRecord<StdTemplateData>(
             "STD_TEMPLATE_DATA\n{\nVERSION: 1\nNUM_FRONTS: 1\nCRACK_FRONT: 0 1 1 OPEN\n  CORNER_SET: 0\n"
             "     100 101 102 103 104 105 106 107 108 109\n     110 111 112 113 114 115 116 117 118\n"
             "  SIDE_SET: 0\n     200 201 202 203 204 205 206 207 208\n     209 210 211 212 213 214 215 216 217\n"
             "     218 219 220 221 222 223 224 225 226\n     227 228 229 230 231 232 233\n"
             "NODE_COORDS: 1\n  100 0.5 0.25 -2\n}\n",
             "STD_TEMPLATE_DATA\n{\nVERSION: 1\nNUM_FRONTS: 0\nNODE_COORDS: 0\n}\n",
             ReadSectionStream<StdTemplateData>);
     }},
    {"TEMPLATENODES",
     [] {
         // The number after NODES and the count passed to TemplateIds must stay equal, or the text
         // would be refused even when complete.
         ExpectFailedReadsLeaveRecord<TemplateNodes>(
             "TEMPLATENODES\n{\nVERSION: 1\nNUM_FRONTS: 1\nFRONT: 2 0 5\nNODES: 191\n" + TemplateIds(191, 1000) +
                 "RINGS: 1\n3\nCIRC: 1\n8\n}\n",
             "TEMPLATENODES\n{\nVERSION: 2\nNUM_FRONTS: 0\n}\n", ReadSectionLines<TemplateNodes>);
     }},
    {"TEMPLATENODECOORDS",
     [] {
         // Each node line holds an id and three coordinates. The tolerance stands apart from the
         // fronts, so it differs between the texts even though the second has no fronts at all.
         ExpectFailedReadsLeaveRecord<TemplateNodeCoords>(
             "TEMPLATENODECOORDS\n{\nVERSION: 2\nNUM_FRONTS: 1\nTOLERANCE: 0.001\nFRONT: 3\nNODES: 2\n"
             " 10 0 0 0\n 11 1 0 0\n}\n",
             "TEMPLATENODECOORDS\n{\nVERSION: 2\nNUM_FRONTS: 0\nTOLERANCE: 0.5\n}\n",
             ReadSectionStream<TemplateNodeCoords>);
     }},
};

} // namespace

TEST(RecordReaders, RefusedInputLeavesRecordUnchanged)
{
    for (const RefusedReadCase& c : kRefusedReads) {
        // The checks run in code shared by the rows, so the trace is what ties a failure to its
        // section.
        SCOPED_TRACE(c.name);
        c.check();
    }
}
