/*
 * Tests the text forms of a fatigue load schedule: the indented section that goes through streams
 * and the flat list of lines. One helper builds a tree with every kind of event, which is written,
 * read back and written again, so that equal texts stand for equal content. Further tests pin the
 * exact layout, the treatment of short rows and unknown words, the format versions, the line that
 * an error names, and the one-line descriptions of events. Failed reads are also checked for
 * leaving the schedule they were called on unchanged.
 */
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"

#include "growth/tests/loading/LoadStepItems.h"
#include "records/GrowthParams.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace ZTools;

namespace schedule_file_test {

using load_step_items::At;
using load_step_items::ListOf;

// Appends a new event of the given kind and returns a plain pointer for filling it in. The pointer
// is taken before the move, since the parent owns the event from then on, and it is valid only as
// long as the parent keeps that child.
template <class Kind>
Kind* Add(LoadEvent& parent)
{
    auto event = std::make_unique<Kind>();
    Kind* added = event.get();
    parent.AppendChild(std::move(event));
    return added;
}

// A step or substep of -1 means that the extreme names none. When neither extreme names one, the
// row is written with only its two scales and its count.
LoadSpectrum::SpectrumItem Range(double maxScale, double minScale, int count, int maxStep = -1, int maxSub = -1,
                                 int minStep = -1, int minSub = -1)
{
    LoadSpectrum::SpectrumItem range;
    range.maxScale = maxScale;
    range.minScale = minScale;
    range.count = count;
    range.maxLoadStep = maxStep;
    range.maxSubStep = maxSub;
    range.minLoadStep = minStep;
    range.minSubStep = minSub;
    return range;
}

// A schedule holding every kind of event and every optional header line.
void FillEveryKind(FatigueLoadSchedule& schedule)
{
    // The order of the children matters to the tests: the round trip looks up the simple cycle at
    // index 0, the spectrum at 3 and the dynamic pair with its four children at 6.
    LoadEvent& root = *schedule.root;
    root.repeatCount = LoadEvent::FOREVER;

    SimpleCyclic* simple = Add<SimpleCyclic>(root);
    simple->repeatCount = 3;
    // Has exactly 15 significant digits, so the text form holds it completely and the value read
    // back can be compared for equality.
    simple->r = 0.123456789012345;
    // One third does not fit into 15 digits, so the number read back differs slightly from this
    // one. Its text stays the same on the second writing, which is why the round trip compares
    // texts.
    simple->kmax = ListOf({At(3, LoadStepList::SUB_NONE, 1.0 / 3.0)});
    simple->label = "first cycle";
    simple->constantDadt = true;
    simple->hasHold = true;
    // FOREVER serves both as a repeat count and as a hold time; in either place it reads back as
    // -1.
    simple->holdTime = LoadEvent::FOREVER;
    simple->holdCases = ListOf({At(2), At(4, 1)});
    simple->hasTemp = true;
    simple->tempSource = LoadEvent::CONSTANT;
    simple->constTemp = 20.5;
    simple->reverseSense = true;

    NonPropCyclic* nonProp = Add<NonPropCyclic>(root);
    nonProp->kmax = ListOf({At(1)});
    nonProp->kmin = ListOf({At(2, LoadStepList::SUB_FINAL)});
    nonProp->hasStatic = true;
    nonProp->staticCases = ListOf({At(4, 2, 0.5)});
    nonProp->doMnpl = true;
    nonProp->negKmaxGrowth = true;
    nonProp->hasTemp = true;
    nonProp->tempSource = LoadEvent::FILE;
    nonProp->tempMeshFile = "m.cdb";
    nonProp->tempResultsFile = "r.rst";
    nonProp->tempSolver = 2;
    nonProp->tempLoadStep = 3;
    nonProp->tempSubStep = 1;

    TransientEvent* transient = Add<TransientEvent>(root);
    transient->cases = ListOf({At(2, LoadStepList::SUB_FINAL), At(4, 1)});
    transient->hasTemp = true;
    transient->tempSource = LoadEvent::INTERPOLATE;
    transient->interpParam = 0.25;

    SpectrumEvent* spectrum = Add<SpectrumEvent>(root);
    // The event already has one step list and one spectrum when it is created, so index 0 can be
    // filled without appending. The counts of the four ranges below, 2 + 1 + 1 + 1, give the 5
    // cycles that the round trip expects.
    spectrum->spectrumSteps[0] = ListOf({At(5)});
    spectrum->spectra[0].label = "gust loads";
    spectrum->spectra[0].current = 1;
    spectrum->spectra[0].ranges.Append(Range(1.0, 0.5, 2));
    spectrum->spectra[0].ranges.Append(Range(0.8, -0.2, 1, 3, -1, 2, 4));
    // Only one extreme names a step, the other takes the event's own list.
    spectrum->spectra[0].ranges.Append(Range(0.7, 0.2, 1, 4, 2));
    spectrum->spectra[0].ranges.Append(Range(0.6, 0.1, 1, -1, -1, 3, 1));

    HoldEvent* hold = Add<HoldEvent>(root);
    hold->holdTime = 10.0;
    hold->holdCases = ListOf({At(3)});
    hold->repeatCount = LoadEvent::FOREVER;

    ScheduleEvent* inner = Add<ScheduleEvent>(root);
    inner->repeatCount = 2;
    Add<SimpleCyclic>(*inner)->kmax = ListOf({At(1)});

    DynamicPairEvent* pair = Add<DynamicPairEvent>(root);
    pair->hasTemp = true;
    pair->tempSource = LoadEvent::CONSTANT;
    pair->constTemp = 300.0;
    // The pair holds kinds that are used nowhere else in this tree. A low-cycle reversal directly
    // under a schedule is refused on reading, as one of the bad sections shows.
    Add<LowCycleRevEvent>(*pair)->k = At(1);
    CAHighCycleEvent* vibration = Add<CAHighCycleEvent>(*pair);
    vibration->kstat = At(1);
    vibration->kvib = At(2, LoadStepList::SUB_MAX, 0.01);
    vibration->frequency = 50.0;
    RCHighCycleEvent* resonance = Add<RCHighCycleEvent>(*pair);
    resonance->kstat = At(1);
    resonance->kvib = At(2, 3);
    resonance->frequency = 120.0;
    resonance->radialAcc = 9.81;
    resonance->engineOrder = 2.0;
    resonance->critDampRat = 0.02;
    MultiSpectraEvent* multi = Add<MultiSpectraEvent>(*pair);
    // Unlike the spectrum event above, this kind needs its step lists and time point lists
    // appended. There is one list of time points for each step list.
    multi->spectrumSteps.Append(ListOf({At(1)}));
    multi->spectrumSteps.Append(ListOf({At(2), At(3)}));
    multi->timePoints.Append(List<double>());
    multi->timePoints[0].Append(1.0);
    multi->timePoints[0].Append(0.5);
    multi->timePoints.Append(List<double>());
    multi->timePoints[1].Append(0.0);
    multi->timePoints[1].Append(2.0);
}

std::string SectionText(const FatigueLoadSchedule& schedule)
{
    std::ostringstream out;
    schedule.Write(out, "  ");
    return out.str();
}

// Reads into a fresh schedule, so nothing from the written one can hide a value that was lost.
// Errors in the text leave as exceptions and fail the calling test.
FatigueLoadSchedule ReadSection(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in, "schedule.txt");
    FatigueLoadSchedule schedule;
    schedule.Read(lines);
    return schedule;
}

// Converts to standard strings so that whole lists can be compared with an initializer list and a
// mismatch prints readable text.
std::vector<std::string> Texts(const List<String>& lines)
{
    std::vector<std::string> texts;
    for (const String& line : lines)
        texts.push_back(line.CStr());
    return texts;
}

List<String> LinesOf(const std::vector<std::string>& texts)
{
    List<String> lines;
    for (const std::string& text : texts)
        lines.Append(String(text.c_str()));
    return lines;
}

TEST(ScheduleFile, BothFormsReadBackWhatTheyWrote)
{
    FatigueLoadSchedule schedule;
    FillEveryKind(schedule);

    const std::string written = SectionText(schedule);
    const FatigueLoadSchedule fromSection = ReadSection(written);
    // Writing the schedule again covers all fields that reach the text, without a field-by-field
    // comparison of the two trees.
    EXPECT_EQ(SectionText(fromSection), written);

    const List<String> lines = schedule.FormatText();
    FatigueLoadSchedule fromLines;
    fromLines.ReadLines(lines);
    EXPECT_EQ(Texts(fromLines.FormatText()), Texts(lines));
    // Both forms carry the same content.
    EXPECT_EQ(SectionText(fromLines), written);

    // Values keep 15 significant digits; labels keep all their words.
    const auto* simple = dynamic_cast<const SimpleCyclic*>(fromLines.root->children[0].get());
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->r, 0.123456789012345);
    EXPECT_EQ(simple->label, "first cycle");
    EXPECT_EQ(simple->holdTime, -1.0);
    const auto* spectrum = dynamic_cast<const SpectrumEvent*>(fromSection.root->children[3].get());
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->spectra[0].label, "gust loads");
    EXPECT_EQ(spectrum->numCycles, 5);
    // A row with five values gives its step to both extremes, so a range that names a step only
    // for its maximum must not be shortened to that form. Here 4 2 belongs to the maximum, and the
    // minimum has to come back as -1 -1.
    const LoadSpectrum::SpectrumItem& maximumStepOnly = spectrum->spectra[0].ranges[2];
    EXPECT_EQ(std::vector<int>({maximumStepOnly.maxLoadStep, maximumStepOnly.maxSubStep, maximumStepOnly.minLoadStep,
                                maximumStepOnly.minSubStep}),
              std::vector<int>({4, 2, -1, -1}));
    EXPECT_EQ(fromSection.root->repeatCount, -1);
    EXPECT_EQ(fromSection.root->children[6]->children.Count(), 4);
}

// Pins the smallest text each form can have: the flat list starts at the version line without
// indentation, while the section adds its name and an outer pair of parentheses.
TEST(ScheduleFile, FormatsOfTheEmptySchedule)
{
    FatigueLoadSchedule schedule;
    EXPECT_EQ(Texts(schedule.FormatText()),
              (std::vector<std::string>{"VERSION: 2", "SCHEDULE (", "REPEAT_COUNT: 1", "NUM_CHILDREN: 0", ")"}));
    // The blanks are part of the format under test. REPEAT_COUNT stands at the level of SCHEDULE,
    // whereas NUM_CHILDREN is four blanks deeper.
    EXPECT_EQ(SectionText(schedule), "  FATIGUE_LOAD_SCHEDULE\n"
                                     "  (\n"
                                     "      VERSION: 2\n"
                                     "      SCHEDULE (\n"
                                     "      REPEAT_COUNT: 1\n"
                                     "          NUM_CHILDREN: 0\n"
                                     "      )\n"
                                     "  )\n");
    EXPECT_EQ(ReadSection(SectionText(schedule)).root->children.Count(), 0);
}

TEST(ScheduleFile, SectionLayoutOfAnEvent)
{
    FatigueLoadSchedule schedule;
    SimpleCyclic* simple = Add<SimpleCyclic>(*schedule.root);
    simple->r = 0.1;
    simple->kmax = ListOf({At(3)});
    std::ostringstream out;
    simple->Write(out, "");
    // The section form writes a blank after KMAX: and indents the items below it; the flat form
    // has neither. Settings that are not in use, such as label, hold and temperature, produce no
    // line in either form.
    EXPECT_EQ(out.str(), "SIMPLE_CYCLIC (\n"
                         "    REPEAT_COUNT: 1\n"
                         "    R: 0.1\n"
                         "    KMAX: \n"
                         "        ONE_STEP: 3 NONE 1 1 0\n"
                         ")\n");
    List<String> lines;
    simple->FormatText(lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::string>{"SIMPLE_CYCLIC (", "REPEAT_COUNT: 1", "R: 0.1", "KMAX:",
                                                      "ONE_STEP: 3 NONE 1 1 0", ")"}));
}

TEST(ScheduleFile, GrowthParametersCarryWholeSchedules)
{
    // GrowthParams keeps its schedule through a base class pointer, so the concrete class has to
    // be registered before the parameters are read. The cast below checks that reading really
    // produced that class.
    InstallLoadSchedule();
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    FillEveryKind(*schedule);
    // The text has to be taken before the schedule is moved into the parameters, because the local
    // pointer is null afterwards.
    const std::string expected = SectionText(*schedule);
    GrowthParams params;
    params.growthType = GrowthParams::SUBCRITICAL;
    params.loadSchedule = std::move(schedule);
    std::ostringstream out;
    params.Write(out, "");
    std::istringstream in(out.str());
    FileIterator lines(in);
    GrowthParams read;
    read.Read(lines);
    const auto* readSchedule = dynamic_cast<const FatigueLoadSchedule*>(read.loadSchedule.get());
    ASSERT_NE(readSchedule, nullptr);
    EXPECT_EQ(SectionText(*readSchedule), expected);
    // The factory is shared by the whole process; clearing it keeps the registration from reaching
    // tests that run later.
    FatigueLoadScheduleBase::InstallFactory(nullptr);
}

TEST(ScheduleFile, SpectrumRowsAndHeaderWords)
{
    // The five lines before the rows and the three rows take indices 0 to 7, so the closing
    // parenthesis is at index 8.
    const List<String> lines = LinesOf({"SPECTRUM", "(", "LABEL: two words", "CURRENT: 2 1", "NUM_RANGES: 3",
                                        "1 0.5 2 4 1", "0.5 0 1 7", "2 1 1 3 0 5 -2", ")"});
    LoadSpectrum spectrum;
    int cursor = 0;
    spectrum.ReadLines(cursor, lines);
    // Reading stops on the closing parenthesis and does not step past it.
    EXPECT_EQ(cursor, 8);
    EXPECT_EQ(spectrum.label, "two words");
    EXPECT_EQ(spectrum.current, 2);
    // The sum of the third values of the rows, 2 + 1 + 1. The second number after CURRENT is what
    // sets multiCount below.
    EXPECT_EQ(spectrum.numCycles, 4);
    EXPECT_TRUE(spectrum.multiCount);
    std::ostringstream out;
    spectrum.Write(out, "");
    // Five values name one step for both extremes; four are three.
    EXPECT_EQ(out.str(), "SPECTRUM\n(\nLABEL: two words\n    CURRENT: 2 1\n    NUM_RANGES: 3\n"
                         "    1 0.5 2 4 1 4 1\n    0.5 0 1\n    2 1 1 3 0 5 -2\n)\n");

    // Words outside their lists: source 0, solver ABAQUS; FOREVER only in capitals.
    FatigueLoadSchedule schedule;
    schedule.ReadLines(LinesOf({"VERSION: 2", "SCHEDULE (", "REPEAT_COUNT: forever", "NUM_CHILDREN: 1", "HOLD (",
                                "TEMP_SOURCE: HOT", "TEMP_FILES: a.db b.rst Abaqus 1 0", "LABEL: x", ")", ")"}));
    // The lower-case word is read as the number 0, which is different from FOREVER, stored as -1.
    EXPECT_EQ(schedule.root->repeatCount, 0);
    const LoadEvent& hold = *schedule.root->children[0];
    EXPECT_EQ(hold.tempSource, LoadEvent::NO_TEMP);
    EXPECT_EQ(hold.tempSolver, 4);
    // The temperature lines alone set this flag, even though the unknown source leaves tempSource
    // at NO_TEMP. Code that uses the temperature therefore has to look at both.
    EXPECT_TRUE(hold.hasTemp);
}

// A section around a root whose children are the given lines.
std::string Section(int version, const std::string& children, int count = 1)
{
    return "FATIGUE_LOAD_SCHEDULE\n(\nVERSION: " + std::to_string(version) + "\nSCHEDULE (\nREPEAT_COUNT: 1\n"
           + "NUM_CHILDREN: " + std::to_string(count) + "\n" + children + ")\n)\n";
}

// The vibration is nested in a pair, so the version has to be known two levels below the root for
// the substep to be converted.
const std::string kVibration = "DYNAMIC_PAIR (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n"
                               "CONST_AMP_HIGH_CYCLE (\nREPEAT_COUNT: 1\nKstat: 1 NONE 1 1 0\n"
                               "Kvib: 2 FINAL 1 1 0\nFrequency: 10\n)\n)\n";

TEST(ScheduleFile, VersionOneReadsFinalVibrationAsMax)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        const FatigueLoadSchedule schedule = ReadSection(Section(version, kVibration));
        const auto* vibration =
            dynamic_cast<const CAHighCycleEvent*>(schedule.root->children[0]->children[0].get());
        ASSERT_NE(vibration, nullptr);
        // Version 1 text that says FINAL for the vibration means the maximum, and the conversion
        // happens while reading. From version 2 on the word is taken literally.
        EXPECT_EQ(vibration->kvib.subStep, version == 1 ? LoadStepList::SUB_MAX : LoadStepList::SUB_FINAL);
        EXPECT_EQ(vibration->kvib.maxChoice, 1);
    }
}

// A line of 0 means that the number is not checked for a format error, as for the truncated text,
// which simply ends.
struct BadSection {
    const char* what;
    std::string text;
    const char* error;   // the error class expected
    int line;            // the line the error names
};

TEST(ScheduleFile, BadSectionsLeaveTheScheduleAsItWas)
{
    const std::string simple = "SIMPLE_CYCLIC (\nREPEAT_COUNT: 1\nR: 0.1\n";
    const std::string spectrum = "SPECTRUM (\nREPEAT_COUNT: 1\nNUM_SPECTRA: 1\nONE_STEP: 1 NONE 1 1 0\n"
                                 "SPECTRUM\n(\nCURRENT: 0 0\nNUM_RANGES: 1\n1 0.5\n)\n)\n";
    const BadSection cases[] = {
        {"newer version", Section(3, simple + ")\n"), "version", 3},
        {"header after the body", Section(2, simple + "LABEL: late\n)\n"), "format", 10},
        {"kind a schedule cannot hold", Section(2, "LOW_CYCLE_REVERSAL (\n)\n"), "format", 7},
        {"unknown kind", Section(2, "BOGUS (\n)\n"), "format", 7},
        {"child missing", Section(2, simple + ")\n", 2), "format", 11},
        {"truncated", "FATIGUE_LOAD_SCHEDULE\n(\nVERSION: 2\nSCHEDULE (\nREPEAT_COUNT: 1\nNUM_CHILDREN: 1\n" + simple,
         "format", 0},
        {"bad item", Section(2, "SIMPLE_CYCLIC (\nKMAX:\nONE_STEP: 1 NONE\n)\n"), "format", 9},
        {"two-value spectrum row", Section(2, spectrum), "spectrum", 15},
        {"spectrum counting more cycles than an int holds",
         Section(2, "SPECTRUM (\nREPEAT_COUNT: 1\nNUM_SPECTRA: 1\nONE_STEP: 1 NONE 1 1 0\nSPECTRUM\n(\n"
                    "CURRENT: 0 0\nNUM_RANGES: 2\n1 0.5 2147483647\n1 0.5 1\n)\n)\n"),
         "spectrum", 16},
    };
    for (const BadSection& bad : cases) {
        SCOPED_TRACE(bad.what);
        FatigueLoadSchedule schedule;
        // Gives the schedule content of its own before the read, since an empty one could not show
        // whether a failed read had replaced anything.
        Add<HoldEvent>(*schedule.root);
        std::istringstream in(bad.text);
        FileIterator lines(in, "bad.txt");
        try {
            schedule.Read(lines);
            ADD_FAILURE() << "read without error";
        } catch (const FatigueLoadSchedule::VersionError& error) {
            // Each handler compares the expected class name as text, so an error of the wrong
            // class is reported together with the class the case asked for.
            EXPECT_STREQ(bad.error, "version");
            EXPECT_EQ(error.lineNumber, bad.line);
        } catch (const FatigueLoadSchedule::FormatError& error) {
            EXPECT_STREQ(bad.error, "format") << error.what();
            if (bad.line > 0) {
                EXPECT_EQ(error.lineNumber, bad.line) << error.what();
            }
            EXPECT_EQ(error.fileName, "bad.txt");
        } catch (const LoadSpectrum::FormatError& error) {
            // Errors in spectrum rows have a class of their own and pass through the schedule's
            // reader without being turned into its format error. Callers that catch only the
            // latter would miss them.
            EXPECT_STREQ(bad.error, "spectrum");
            EXPECT_EQ(error.lineNumber, bad.line);
        }
        EXPECT_EQ(schedule.root->children.Count(), 1);
        // None of the bad sections contains a hold, so finding one here proves that the old tree
        // is still in place. The count alone could not tell it from a half-read tree with one
        // child.
        EXPECT_EQ(schedule.root->children[0]->kind, LoadEvent::HOLD);
    }
}

TEST(ScheduleFile, BadLinesNameTheLine)
{
    FatigueLoadSchedule schedule;
    // Reading lines reports a newer version with the same error class as reading a section.
    EXPECT_THROW(schedule.ReadLines(LinesOf({"VERSION: 3", "SCHEDULE ("})), FatigueLoadSchedule::VersionError);
    EXPECT_THROW(schedule.ReadLines(LinesOf({"VERSION:"})), FatigueLoadSchedule::FormatError);
    try {
        schedule.ReadLines(LinesOf({"VERSION: 2", "SCHEDULE (", "REPEAT_COUNT: 1", "NUM_CHILDREN: 1",
                                    "SIMPLE_CYCLIC (", "R: 0.5", " LABEL: indented"}));
        ADD_FAILURE() << "read without error";
    } catch (const FatigueLoadSchedule::FormatError& error) {
        // A leading blank makes the line no keyword.
        EXPECT_EQ(error.lineNumber, 7);
        EXPECT_NE(std::string(error.what()).find("not a keyword"), std::string::npos) << error.what();
    }
    // Nesting deeper than any real schedule is refused before the stack runs out.
    List<String> nested = LinesOf({"VERSION: 2"});
    // Each level adds three lines and opens one more schedule inside the last.
    for (int i = 0; i < 5000; ++i) {
        nested.Append("SCHEDULE (");
        nested.Append("REPEAT_COUNT: 1");
        nested.Append("NUM_CHILDREN: 1");
    }
    EXPECT_THROW(schedule.ReadLines(nested), FatigueLoadSchedule::FormatError);
    // A list ended where the closing line is required.
    EXPECT_THROW(schedule.ReadLines(LinesOf({"VERSION: 2", "SCHEDULE (", "REPEAT_COUNT: 1", "NUM_CHILDREN: 0"})),
                 FatigueLoadSchedule::FormatError);
    // The schedule was empty at the start, and none of the failed reads above has left a child in
    // it, not even those that failed deep inside the tree.
    EXPECT_EQ(schedule.root->children.Count(), 0);
}

// The maker is a plain function pointer, which works because the lambdas capture nothing. Their
// return type has to match exactly, so each one converts its event to a pointer to the base class
// explicitly.
struct DescribeCase {
    const char* expected;
    std::unique_ptr<LoadEvent> (*make)();
};

TEST(ScheduleFile, Descriptions)
{
    const DescribeCase cases[] = {
        {"SimpleCyclic: Kmax(3),Kmin=R*Kmax,R=0.1",
         [] {
             auto event = std::make_unique<SimpleCyclic>();
             event->kmax = ListOf({At(3)});
             event->r = 0.1;
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"SimpleCyclic: Kmax(3),Kmin=0",
         [] {
             // With r left at its default the text says Kmin=0 instead of showing the product with
             // R.
             auto event = std::make_unique<SimpleCyclic>();
             event->kmax = ListOf({At(3)});
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"Transient: Kmax=MAX(2:F,4:1),Kmin=MIN(2:F,4:1)",
         [] {
             auto event = std::make_unique<TransientEvent>();
             event->cases = ListOf({At(2, LoadStepList::SUB_FINAL), At(4, 1)});
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"NonPropCyclic: Kmax(1,2,3,4,5,6,7,8,9,10,...),Kmin(1:A,2,3,4,5,6,7,8,9,10,...)",
         [] {
             // Kmax gets eleven items and Kmin exactly ten, and both are expected to show ten
             // followed by the dots. The suffix A marks all substeps, while the maximum substep,
             // used for items 2 to 10 of Kmin, has no suffix.
             auto event = std::make_unique<NonPropCyclic>();
             for (int i = 1; i <= 11; ++i)
                 event->kmax.items.Append(At(i));
             for (int i = 1; i <= 10; ++i)
                 event->kmin.items.Append(At(i, i == 1 ? LoadStepList::SUB_ALL : LoadStepList::SUB_MAX));
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"LowCycleReversal: K()", [] { return std::unique_ptr<LoadEvent>(std::make_unique<LowCycleRevEvent>()); }},
        {"Schedule: Repeat Forever",
         [] {
             auto event = std::make_unique<ScheduleEvent>();
             event->repeatCount = LoadEvent::FOREVER;
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"Schedule:", [] { return std::unique_ptr<LoadEvent>(std::make_unique<ScheduleEvent>()); }},
        {"Dynamic Pairing: 1 time", [] { return std::unique_ptr<LoadEvent>(std::make_unique<DynamicPairEvent>()); }},
        {"Dynamic Pairing: 3 times",
         [] {
             // A dynamic pair states its count even when it is 1, with the singular word, whereas
             // a schedule event prints nothing for a single pass.
             auto event = std::make_unique<DynamicPairEvent>();
             event->repeatCount = 3;
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"Hold: ,5timestime=10,Khold(3)",
         [] {
             auto event = std::make_unique<HoldEvent>();
             event->repeatCount = 5;
             event->holdTime = 10.0;
             event->holdCases = ListOf({At(3)});
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"SimpleCyclic: Kmax(3),Kmin=0,Repeat Forever,Hold Forever,Khold(2),Kstatic(4:2)",
         [] {
             // Fixes the order of the optional parts: repetition, hold time, hold cases, then
             // static cases. A step with a numbered substep is shown as 4:2.
             auto event = std::make_unique<SimpleCyclic>();
             event->kmax = ListOf({At(3)});
             event->repeatCount = LoadEvent::FOREVER;
             event->hasHold = true;
             event->holdTime = LoadEvent::FOREVER;
             event->holdCases = ListOf({At(2)});
             event->hasStatic = true;
             event->staticCases = ListOf({At(4, 2)});
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
        {"MultiSpectra(0x2):",
         [] {
             auto event = std::make_unique<MultiSpectraEvent>();
             event->spectrumSteps.Append(LoadStepList());
             event->spectrumSteps.Append(LoadStepList());
             return std::unique_ptr<LoadEvent>(std::move(event));
         }},
    };
    for (const DescribeCase& entry : cases) {
        SCOPED_TRACE(entry.expected);
        EXPECT_EQ(entry.make()->Describe(), entry.expected);
    }
}

} // namespace schedule_file_test
