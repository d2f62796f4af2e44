// The write callbacks between the result viewers and the core's table
// writers, over a core that records what it is asked to write.
#include "gui/shell/TractionCallback.h"
#include "gui/shell/WriteCallbacks.h"
#include "gui/shell/tests/ShellFixture.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/SifCompParams.h"
#include "records/Units.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using ZCore::Z3DCore;
using ZTools::String;

/// A core whose table writers and surface tractions record their call (the
/// name and the other arguments as text) and their flag list, and refuse
/// when asked to.
class WriteRecordingCore : public Z3DCore {
public:
    // Holds the latest call only, because every recorded call overwrites it. A test that must
    // prove a call happened clears it first.
    std::string call;
    // The flags as plain integers in the order the callback listed them, so a changed order fails
    // the comparison as well as a changed value. CrackTractSurface leaves them alone.
    std::vector<int> flags;
    // Zero accepts the call. Any other value is the error number that Record throws, and it stays
    // in force until a test sets it back.
    int refusal = 0;
    /// The surface traction goes on to the real core after it was recorded.
    bool forwardSurface = false;

    // A template because the writers take lists of different flag enums, which all end up as
    // integers here.
    template <class Flag>
    void Record(const std::string& text, const ZTools::List<Flag>& list)
    {
        call = text;
        flags.clear();
        // The cast turns a flag of 0x80000000 into a negative int, so the expected list of the top
        // bit case applies the same cast.
        for (Flag flag : list)
            flags.push_back(static_cast<int>(flag));
        // Thrown only after the text and flags are stored, so a refused call still shows what it
        // was asked to write.
        if (refusal)
            throw ZCore::ExceptionBase(refusal, "");
    }
    // Joins the file name and the numbers with single blanks: "t.txt" with {2, 1, 3, -1} gives
    // "t.txt 2 1 3 -1". An empty name leaves its place empty, so the text then begins with a
    // blank.
    static std::string Args(const String& file, std::initializer_list<int> values)
    {
        std::string text(file.CStr());
        for (int value : values)
            text += " " + std::to_string(value);
        return text;
    }

    // Like the other table writers below, this replaces the real one and never calls it, so no
    // table is computed and no file is written. The text holds the file name and the integers; the
    // parameter and unit objects are not part of it.
    void WriteSif(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteSifFlags>& list,
                  const ZTools::SifCompParams&, const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteSif " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteEPJ(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteSifFlags>& list,
                  const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteEPJ " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteCOD(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteSifFlags>& list,
                  const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteCOD " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteSERR(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteSifFlags>& list,
                   const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteSERR " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteElectrostaticERR(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteSifFlags>& list,
                               const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteElectrostaticERR " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteResolvedSif(const String& f, int s, int fr, int l, int ss, const ZTools::List<WriteResolvedFlags>& list,
                          const ZTools::SifCompParams&, const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteResolvedSif " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteResolvedMaxDir(const String& f, int s, int fr, int l, int ss,
                             const ZTools::List<WriteResolvedFlags>& list, const ZTools::SifCompParams&,
                             const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteResolvedMaxDir " + Args(f, {s, fr, l, ss}), list);
    }
    void WriteResolvedSifPath(const String& f, int l, int m, const ZTools::SifPathParams&,
                              const ZTools::List<WriteResolvedFlags>& list, const ZTools::Units&,
                              const ZTools::Units&) override
    {
        Record("WriteResolvedSifPath " + Args(f, {l, m}), list);
    }
    void WriteResolvedMaxDirPath(const String& f, int l, int m, const ZTools::SifPathParams&,
                                 const ZTools::List<WriteResolvedFlags>& list, const ZTools::Units&,
                                 const ZTools::Units&) override
    {
        Record("WriteResolvedMaxDirPath " + Args(f, {l, m}), list);
    }
    void WriteSifPath(const String& f, int l, int ss, const ZTools::SifPathParams&,
                      const ZTools::List<WriteSifPathFlags>& list, const ZTools::Units&, const ZTools::Units&) override
    {
        Record("WriteSifPath " + Args(f, {l, ss}), list);
    }
    // The flag list stands second in this signature, but the recorded text keeps the common form
    // of name, file and integers.
    void WriteFatigueData(const String& f, const ZTools::List<WriteFatigueFlags>& list, int s, int fr, int p,
                          const ZTools::GrowthParams&, const ZTools::SifPathParams&) override
    {
        Record("WriteFatigueData " + Args(f, {s, fr, p}), list);
    }
    void WriteGrowthData(const String& f, int s, int fr, int e, const ZTools::List<WriteGrowthFlags>& list,
                         const ZTools::GrowthParams&) override
    {
        Record("WriteGrowthData " + Args(f, {s, fr, e}), list);
    }
    // Carries no flag list, so it bypasses Record, and `refusal` has no effect on it. An error
    // here can only come from the real core, when forwardSurface is set; the call is recorded
    // before that.
    void CrackTractSurface(int index, const ZTools::InterpFunc& distribution, int loadCase, const String& fileName,
                           const ZTools::CftTemperature& temperature, const String& amplitude) override
    {
        call = "CrackTractSurface " + Args(fileName, {index, loadCase});
        if (forwardSurface)
            Z3DCore::CrackTractSurface(index, distribution, loadCase, fileName, temperature, amplitude);
    }
};

// Each test gets a new fixture and with it a new recorder, which starts with an empty call, no
// refusal and no forwarding.
class WriteCallbacks : public ApplicationObject {
protected:
    WriteRecordingCore recorder;
};

// One row of the table test: `write` builds a callback on the given core and application and runs
// it, and the recorder must then hold exactly `call` and `flags`.
struct CallbackCase {
    const char* name;
    std::function<void(Z3DCore*, Zorva3DObject*)> write;
    const char* call;
    std::vector<int> flags;
};

// Default objects to fill the parameters that the recording writers ignore. They live at namespace
// scope, so the lambdas below can use them without a capture.
const ZTools::SifCompParams kSif;
const ZTools::Units kUnits;
const ZTools::SifPathParams kPath;
const ZTools::GrowthParams kGrowth;

/// A callback of the class with the option word, written for step 2, front
/// 1, load step 3, sub-step -1.
template <class Callback>
std::function<void(Z3DCore*, Zorva3DObject*)> FrontTable(std::uint32_t options)
{
    // The option word is captured by value because the lambda runs long after this function has
    // returned. Each run builds its own callback, so no option carries over from one case to the
    // next.
    return [options](Z3DCore* core, Zorva3DObject* app) {
        Callback callback(core, app);
        callback.options = options;
        // Some of these callbacks take SIF parameters before the units and others do not. The
        // requires expression is only checked for validity, never run, and the branch that does
        // not fit the class is not instantiated.
        if constexpr (requires { callback.Write(String(), 0, 0, 0, 0, kSif, kUnits, kUnits); })
            callback.Write(String("t.txt"), 2, 1, 3, -1, kSif, kUnits, kUnits);
        else
            callback.Write(String("t.txt"), 2, 1, 3, -1, kUnits, kUnits);
    };
}

// The counterpart for callbacks that write along a path. They take two integers instead of four,
// here 3 and 7, so the recorded text ends in "p.txt 3 7".
template <class Callback>
std::function<void(Z3DCore*, Zorva3DObject*)> PathTable(std::uint32_t options)
{
    return [options](Z3DCore* core, Zorva3DObject* app) {
        Callback callback(core, app);
        callback.options = options;
        callback.Write(String("p.txt"), 3, 7, kPath, kUnits, kUnits);
    };
}

} // namespace

// Runs every callback against the recorder and compares what reached the core. For the classes
// with an option word, each set bit arrives as a flag of its own value, lowest first: 0x40 | 0x2
// becomes {2, 64}, however the word was put together.
TEST_F(WriteCallbacks, ViewerOptionsBecomeTheCoresFlagListsAndTheOtherArgumentsPassUnchanged)
{
    Zorva3DObject& application = Build(&recorder);
    const CallbackCase cases[] = {
        {"SIF: SPACE and KI", FrontTable<CmdSIFWriteCallback>(0x1 | 0x8), "WriteSif t.txt 2 1 3 -1", {1, 8}},
        {"SIF: no option", FrontTable<CmdSIFWriteCallback>(0), "WriteSif t.txt 2 1 3 -1", {}},
        {"SIF: the top bit", FrontTable<CmdSIFWriteCallback>(0x80000000u | 0x4), "WriteSif t.txt 2 1 3 -1",
         {4, static_cast<int>(0x80000000u)}},
        {"J rings", FrontTable<CmdEPJWriteCallback>(0x40 | 0x2), "WriteEPJ t.txt 2 1 3 -1", {2, 64}},
        {"COD", FrontTable<CmdCODWriteCallback>(0x100000 | 0x4), "WriteCOD t.txt 2 1 3 -1", {4, 1048576}},
        {"energy release", FrontTable<CmdSERRWriteCallback>(0x20000), "WriteSERR t.txt 2 1 3 -1", {131072}},
        {"electrostatic", FrontTable<CmdESERRWriteCallback>(0x1), "WriteElectrostaticERR t.txt 2 1 3 -1", {1}},
        {"resolved slip", FrontTable<CmdResolvedSlipSysWriteCallback>(0x8 | 0x10),
         "WriteResolvedSif t.txt 2 1 3 -1", {8, 16}},
        {"resolved max", FrontTable<CmdResolvedMaxDirWriteCallback>(0x2000), "WriteResolvedMaxDir t.txt 2 1 3 -1",
         {8192}},
        {"resolved path", PathTable<CmdResolvedSIFPathWriteCallback>(0x1000), "WriteResolvedSifPath p.txt 3 7", {4096}},
        {"resolved max path", PathTable<CmdResolvedMaxDirPathWriteCallback>(0x2 | 0x100000),
         "WriteResolvedMaxDirPath p.txt 3 7", {2, 1048576}},
        {"path: ';' and KI",
         [](Z3DCore* core, Zorva3DObject* app) {
             // This class has separate members in place of an option word, and its flags are not
             // bit values. The delimiter and the ki box together give the single flag 4.
             CmdSIFPathWriteCallback callback(core, app);
             callback.delimiter = ';';
             callback.ki = true;
             callback.Write(String("p.txt"), 3, -1, kPath, kUnits, kUnits);
         },
         "WriteSifPath p.txt 3 -1", {4}},
        {"path: tab, A and all nodes",
         [](Z3DCore* core, Zorva3DObject* app) {
             // Three settings give three flags here, and the last integer is 0 where the case
             // above passes -1, so both must come through as they are.
             CmdSIFPathWriteCallback callback(core, app);
             callback.delimiter = '\t';
             callback.a = true;
             callback.allNodes = true;
             callback.Write(String("p.txt"), 3, 0, kPath, kUnits, kUnits);
         },
         "WriteSifPath p.txt 3 0", {1, 3, 14}},
        {"life: ',' and six boxes",
         [](Z3DCore* core, Zorva3DObject* app) {
             // Seven settings give seven flags. Flag 3 also appears in the next case, which shares
             // only the cycles box with this one.
             CmdLifeWriteCallback callback(core, app);
             callback.delimiter = ',';
             callback.cycles = callback.sifs = callback.sequence = true;
             callback.steps = callback.surface = callback.path = true;
             callback.Write(String("l.txt"), 2, 1, 5, kGrowth, kPath);
         },
         "WriteFatigueData l.txt 2 1 5", {2, 3, 5, 6, 7, 8, 9}},
        {"life: blank and cycles",
         [](Z3DCore* core, Zorva3DObject* app) {
             // The delimiter is left untouched, so this case also pins its default: the list
             // starts with 0 where the comma case starts with 2.
             CmdLifeWriteCallback callback(core, app);
             callback.cycles = true;
             callback.Write(String("l.txt"), -1, 0, 0, kGrowth, kPath);
         },
         "WriteFatigueData l.txt -1 0 0", {0, 3}},
        {"growth: bit 15 adds nothing",
         [](Z3DCore* core, Zorva3DObject* app) {
             // The word has bits 0, 3, 14 and 15 set. The first three arrive as 1, 8 and 16384,
             // while 32768 must not appear in the list.
             CmdFrontWriteCallback callback(core, app);
             callback.options = 0x1 | 0x8 | 0x8000 | 0x4000;
             callback.Write(String("g.txt"), 2, 1, 4, kGrowth);
         },
         "WriteGrowthData g.txt 2 1 4", {1, 8, 16384}},
        {"growth: a clone keeps the options",
         [](Z3DCore* core, Zorva3DObject* app) {
             // The original's options are cleared after cloning and before the write, so {2, 32}
             // can only come from the copy's own options. The write goes through the base class
             // pointer that Clone returns.
             CmdFrontWriteCallback callback(core, app);
             callback.options = 0x2 | 0x20;
             std::unique_ptr<KsGrowthDialogWriteCallback> copy = callback.Clone();
             callback.options = 0;
             copy->Write(String("g.txt"), 0, 0, 1, kGrowth);
         },
         "WriteGrowthData g.txt 0 0 1", {2, 32}},
    };
    for (const CallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a callback that never reached the core could be compared with the text of
        // the case before it.
        recorder.call.clear();
        c.write(&recorder, &application);
        EXPECT_EQ(recorder.call, c.call);
        EXPECT_EQ(recorder.flags, c.flags);
    }
}

// An exception from the core must end inside the callback as an error box and not reach the viewer
// that called Write. The same callback object is then used again.
TEST_F(WriteCallbacks, ACoreRefusalShowsTheErrorBoxAndTheCallbackStaysUsable)
{
    Zorva3DObject& application = Build(&recorder);
    // Creates the window's resources in the display system, which the flag test can do without
    // because none of its cases brings up a box.
    application.mainWindow->create();
    CmdSIFWriteCallback callback(&recorder, &application);
    callback.options = 0x8;
    recorder.refusal = 151;
    std::string caption;
    std::vector<std::string> texts;
    // Has to be set up before the write, since the box is modal and Write does not return until it
    // has been answered.
    CancelNextBox(caption, texts);
    callback.Write(String("t.txt"), -1, 0, 1, -1, kSif, kUnits, kUnits);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // Built from the same error number and the same empty detail text that the recorder throws, so
    // rewording the message table does not break the test.
    const std::string expected =
        std::string("Error: \n") + ZCore::ErrorMessageTable::Instance().Format(151, String()).CStr();
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end());

    // No cancel is set up for this second write, so it is expected to return without showing a
    // box.
    recorder.refusal = 0;
    callback.Write(String("t.txt"), -1, 0, 1, -1, kSif, kUnits, kUnits);
    EXPECT_EQ(recorder.call, "WriteSif t.txt -1 0 1 -1");
}

namespace {

// Returns the lines without their line ends. A file that cannot be opened gives an empty list,
// just like an empty file, so absence has to be tested with exists().
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Runs the test in the home directory, where the surface-id files land.
struct InHome {
    // The old directory is stored by the initializer before the body changes it. The destructor
    // goes back even when a failed assertion leaves the test early.
    InHome() : previous(std::filesystem::current_path()) { std::filesystem::current_path(GuiTest::HomeDirectory()); }
    ~InHome() { std::filesystem::current_path(previous); }
    std::filesystem::path previous;
};

} // namespace

// Follows one callback through four calls: a normal list, the same index again, an empty list and
// an index the core refuses. The file is written before the core is called, so it exists even
// after the refusal.
TEST_F(WriteCallbacks, SurfaceTractionsHandTheCoreAFileOfTheSelectedSurfaceIds)
{
    Zorva3DObject& application = Build(&recorder);
    application.mainWindow->create();
    InHome home;
    // Only "bracket" goes into the name of the id file; directory and extension are dropped. The
    // file therefore lands in the current directory, which InHome has set.
    recorder.modelFileName = String("/models/bracket.cdb");
    CmdCrackTractionCallback callback(&recorder, &application);
    const ZTools::InterpFunc depth;
    const ZTools::CftTemperature temperature;

    ZTools::List<int> surfaces;
    // Unsorted and with a negative id on purpose: the file must list the ids one per line in the
    // order given, without sorting or dropping any.
    for (int id : {7, -3, 12, 5, 40})
        surfaces.Append(id);
    // The callback returns the core's own list of tractions, not a copy, hence the comparison of
    // pointers. Forwarding is still off, so the recorder does not change that list.
    EXPECT_EQ(callback.SetSurface(2, depth, 1, surfaces, temperature, String()), recorder.crackTractions.get());
    EXPECT_EQ(recorder.call, "CrackTractSurface bracket_RS_SURF_2.txt 2 1");
    EXPECT_EQ(FileLines("bracket_RS_SURF_2.txt"), (std::vector<std::string>{"7", "-3", "12", "5", "40"}));

    // The same index again overwrites the file.
    ZTools::List<int> fewer;
    // One id after five: any line left over from the first file would show up in the comparison.
    fewer.Append(9);
    callback.SetSurface(2, depth, 1, fewer, temperature, String());
    EXPECT_EQ(FileLines("bracket_RS_SURF_2.txt"), (std::vector<std::string>{"9"}));

    // No surfaces: no file, an empty name.
    callback.SetSurface(3, depth, 1, ZTools::List<int>(), temperature, String());
    // The two blanks are intended: the empty file name stands between them.
    EXPECT_EQ(recorder.call, "CrackTractSurface  3 1");
    EXPECT_FALSE(std::filesystem::exists("bracket_RS_SURF_3.txt"));

    // An index past the end of the list: the file is written, then the
    // core refuses the index and the list comes back unchanged.
    recorder.forwardSurface = true;
    // Taken just before the call, so that before + 5 is past the end however many tractions the
    // core starts with.
    const int before = recorder.crackTractions->tractions.Count();
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    EXPECT_EQ(callback.SetSurface(before + 5, depth, 1, surfaces, temperature, String()),
              recorder.crackTractions.get());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_EQ(FileLines("bracket_RS_SURF_" + std::to_string(before + 5) + ".txt").size(), 5u);
    // Here the number comes from the real core that the recorder forwards to, not from `refusal`.
    const std::string expected =
        std::string("Error: \n") + ZCore::ErrorMessageTable::Instance().Format(197, String()).CStr();
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end());
    EXPECT_EQ(recorder.crackTractions->tractions.Count(), before);
}

TEST_F(WriteCallbacks, ASurfaceFileThatCannotBeWrittenIsReportedAndTheCoreNotCalled)
{
    Zorva3DObject& application = Build(&recorder);
    application.mainWindow->create();
    InHome home;
    recorder.modelFileName = String("bracket.cdb");
    // The name must match what the callback builds from "bracket" and index 1, or the write would
    // succeed and no box would come up.
    std::filesystem::create_directory("bracket_RS_SURF_1.txt");   // a directory cannot be written as a file
    CmdCrackTractionCallback callback(&recorder, &application);
    ZTools::List<int> surfaces;
    // At least one id is needed, since an empty list skips the file altogether and would not reach
    // the failure.
    surfaces.Append(4);
    std::string caption;
    std::vector<std::string> texts;
    CancelNextBox(caption, texts);
    callback.SetSurface(1, ZTools::InterpFunc(), 1, surfaces, ZTools::CftTemperature(), String());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The recorder is new in this test, so an empty text means that no recorded writer was called
    // at all.
    EXPECT_EQ(recorder.call, "");
}

// The x values of the table are radial distances and the y values axial positions. Each radial row
// becomes a curve over the axial positions, and the values must move along with their row when the
// rows are sorted.
TEST(RadialTraction, TheTableBecomesOneCurvePerRadialDistanceOverTheAxialPositions)
{
    ZTools::InterpTable table;
    table.xValues.Append(1.5);   // radial rows, not sorted
    table.xValues.Append(0.5);
    table.yValues.Append(0.0);   // axial columns
    table.yValues.Append(2.0);
    // The keys are row and column indices, not positions: {0, 1} is the value at radial distance
    // 1.5 and axial position 2.0.
    table.zValues.Set(ZTools::UPair<int>{0, 0}, 10.0);
    table.zValues.Set(ZTools::UPair<int>{0, 1}, 20.0);
    table.zValues.Set(ZTools::UPair<int>{1, 0}, 30.0);   // (1, 1) missing
    const ZTools::InterpFunc2D curves = RadialTableCurves(table);
    // Stops the test on a wrong count, because the lines below index two curves.
    ASSERT_EQ(curves.Curves().Count(), 2);
    // The curves are kept in ascending radial distance.
    EXPECT_DOUBLE_EQ(curves.ZValues()[0], 0.5);
    EXPECT_DOUBLE_EQ(curves.ZValues()[1], 1.5);
    // Value takes the axial position first and the radial distance second, the reverse of the
    // table's keys.
    EXPECT_DOUBLE_EQ(curves.Value(0.0, 1.5), 10.0);
    EXPECT_DOUBLE_EQ(curves.Value(2.0, 1.5), 20.0);
    // Row 1 of the table has become the first curve, and its 30 must have come with it.
    EXPECT_DOUBLE_EQ(curves.Value(0.0, 0.5), 30.0);
    // The entry missing from the table reads as zero; the curve neither loses the point nor
    // repeats its neighbour's 30.
    EXPECT_DOUBLE_EQ(curves.Value(2.0, 0.5), 0.0);
}
