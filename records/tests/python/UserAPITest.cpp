// Tests of the user-model hooks. They start the embedded interpreter, so they
// run as their own executable, one process per test, with the build's Trivex
// module on PYTHONPATH.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "records/UserAPI.h"

#include "base/Logger.h"
#include "base/tests/TestFiles.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using ZTools::String;
using ZTools::Trivex;
using namespace ZTools;

// The embedded interpreter is never finalised, so what it still holds at exit
// is not a leak; leaks in the program's own code are still reported.
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker looks for this text in the module name of each frame of a leak's stack, so
    // the suppression works only while the interpreter library carries this name. The function
    // needs C linkage under exactly this name to be found.
    return "leak:libpython3.11.so\n";
}

namespace {

namespace fs = std::filesystem;

// A fresh directory for one test's user files, removed afterwards.
class TempDir : public TempDirectory {
public:
    // Writes a file below the directory and returns its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        // The name may contain directories of its own, which are created first. An existing file
        // is overwritten, which the reload test relies on. The stream closes on return, so the
        // whole text is on disk before the interpreter opens it.
        const fs::path file = Path() / name;
        fs::create_directories(file.parent_path());
        std::ofstream out(file);
        out << text;
        return file.string();
    }
    fs::path Path() const { return fs::path(path); }
};

// Captures warnings while it lives.
class WarningCapture : public ZTools::LogHandler {
public:
    // Messages go into the caller's vector by reference. The logger owns the handler, so a test
    // must shut the logger down before its vector goes out of scope.
    explicit WarningCapture(std::vector<std::string>& messages) : LogHandler(ZTools::LogDebug), messages_(messages) {}
    // The text is copied, as the record is only lent for the duration of the call.
    void Handle(const ZTools::LogRecord& record) override { messages_.push_back(record.message.CStr()); }
    void Close() override {}
    void Write(const String&) override {}

private:
    std::vector<std::string>& messages_;
};

// A history of one step with one front of two points carrying coordinates and Ks.
CrackGrowthData TwoPointHistory()
{
    CrackGrowthData data;
    // The arguments are indices and not counts: asking for point 1 also creates point 0.
    data.EnsureStepFrontPoint(0, 0, 1);
    for (int i = 0; i < 2; ++i) {
        FrontPoint& point = data.steps[0].fronts[0].points[i];
        // The presence bits say which members hold data. Point 0 gets x = 10 and a first K of 100,
        // point 1 gets 11 and 200, so a hook's result shows which point it saw.
        point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_KS;
        point.Coord = Trivex(10.0 + i, 0.0, 0.0);
        point.Ks.Append(Trivex(100.0 * (i + 1), 5.0, 6.0));
    }
    data.steps[0].presence |= CrackStep::HAS_CYCLES;
    data.steps[0].cycles = 1234;
    return data;
}

// The value of a name in the main namespace, or null (borrowed).
PyObject* MainName(const char* name)
{
    // All the references here are borrowed, so nothing is released. A missing name gives null
    // without raising a Python exception. The interpreter must already be running.
    PyObject* main = PyModule_GetDict(PyImport_AddModule("__main__"));
    return PyDict_GetItemString(main, name);
}

// How often the directory appears in sys.path.
int ModulePathCount(const std::string& directory)
{
    PyObject* path = PySys_GetObject("path");
    int count = 0;
    for (Py_ssize_t i = 0; i < PyList_Size(path); ++i) {
        // An entry that is not a string gives null and is not counted.
        const char* entry = PyUnicode_AsUTF8(PyList_GetItem(path, i));
        if (entry != nullptr && directory == entry)
            ++count;
    }
    return count;
}

} // namespace

TEST(UserAPI, HooksOfAModuleAndTheCrackDataTheySee)
{
    // The first hook answers through its return value and the second through a global name, as
    // step hooks return nothing. Both use accessors such as GetKs without importing them.
    TempDir dir;
    const std::string file = dir.Write("growth_model.py",
                                       "def on_new_point():\n"
                                       "    step, front, point = CurrentIndices()\n"
                                       "    return GetCoord()[0] + point, GetKs()[0][0]\n"
                                       "def on_end_step():\n"
                                       "    global seen_step\n"
                                       "    seen_step = (CurrentIndices()[0], GetCycles(), NumPoints())\n");
    UserAPI& api = UserAPI::Instance();
    // UserAPI is a single instance for the whole process, so this holds only because each test
    // runs in a process of its own.
    EXPECT_FALSE(api.IsLoaded());
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    EXPECT_TRUE(api.IsLoaded());
    EXPECT_TRUE(api.InterpreterStarted());
    // The hooks form a bit mask: 66 is 64 + 2, one bit for each of the two functions in the file.
    EXPECT_EQ(api.DefinedHooks(), 66);
    EXPECT_EQ(api.EnabledHooks(), 66);
    EXPECT_STREQ(api.UserFile().CStr(), file.c_str());

    CrackGrowthData data = TwoPointHistory();
    double extension = 0.0;
    double angle = 0.0;
    // For point 1 the hook returns 11 + 1 = 12 as the extension and the first K, 200, as the
    // angle.
    ASSERT_TRUE(api.OnNewPoint(&data, 0, 0, 1, extension, angle));
    EXPECT_EQ(extension, 12.0);
    EXPECT_EQ(angle, 200.0);
    ASSERT_TRUE(api.OnEndStep(&data, 0));
    // The hook assigned the name as a global, and it is looked up in __main__. Hooks therefore
    // have to share that namespace, not just the one of their own module.
    PyObject* seen = MainName("seen_step");
    ASSERT_NE(seen, nullptr);
    // The comparison gives 1 for equal, 0 for different and -1 for an error, so it is checked
    // against 1 and not merely for being nonzero.
    EXPECT_EQ(PyObject_RichCompareBool(seen, Py_BuildValue("(iii)", 0, 1234, 2), Py_EQ), 1);

    // A hook the module does not define fails quietly.
    EXPECT_FALSE(api.OnKinkAngle(&data, 0, 0, 0, angle));
    EXPECT_FALSE(api.OnStartStep(&data, 0));
    EXPECT_FALSE(api.OnCyclesGrowthRate(1.0, 0.1, -10000.0, angle));
}

TEST(UserAPI, MainNamespaceGetsSupportNamesAndPublicNamesOfThreeCharacters)
{
    // Names of one or two characters and names with a leading underscore stay out of the main
    // namespace; abc, with three, is copied there. The hook then uses abc, Maximize and Trivex
    // with no import of its own.
    TempDir dir;
    const std::string file = dir.Write("names.py",
                                       "ab = 1\n"
                                       "abc = 2\n"
                                       "_hidden = 3\n"
                                       "def on_kink_angle():\n"
                                       "    x, best = Maximize(lambda x: -(x - abc) ** 2, 0.0, 5.0)\n"
                                       "    return x + Trivex(1, 2, 3).y()\n");
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    EXPECT_EQ(MainName("ab"), nullptr);
    EXPECT_EQ(MainName("_hidden"), nullptr);
    ASSERT_NE(MainName("abc"), nullptr);
    for (const char* name : {"Maximize", "Trivex", "KCritical", "SetData", "GetKs", "NumSteps"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(MainName(name), nullptr);
    }
    double angle = 0.0;
    // A null data pointer is allowed because this hook reads no crack data. The maximum of -(x -
    // 2)^2 lies at x = 2, and y() adds 2, giving 4. The search is numerical, hence the tolerance.
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, angle));
    EXPECT_NEAR(angle, 4.0, 1e-6);
}

TEST(UserAPI, WrongResultsFailWithTheirMessages)
{
    struct Case {
        const char* name;
        const char* body;
        bool ok;
        double value;
        const char* error;
    };
    // A bool or an int counts as a scalar. A new point needs a tuple of exactly two, so a list of
    // two fails, while integers inside the tuple are accepted. The growth rate arguments 1, 2 and
    // 3 give 123, so swapped arguments would show in the digits. sys.exit must come back as a
    // failed hook and not end the program. A hook made by a function must keep its captured value,
    // here 2.5.
    const Case cases[] = {
        {"kink_bool", "def on_kink_angle():\n    return True\n", true, 1.0, ""},
        {"kink_int", "def on_kink_angle():\n    return 3\n", true, 3.0, ""},
        {"kink_text", "def on_kink_angle():\n    return 'x'\n", false, 0.0,
         "RuntimeError: on_kink_angle should return a scalar"},
        {"point_list", "def on_new_point():\n    return [1.0, 2.0]\n", false, 0.0,
         "RuntimeError: on_new_point should return an extension/angle pair"},
        {"point_triple", "def on_new_point():\n    return (1.0, 2.0, 3.0)\n", false, 0.0,
         "RuntimeError: on_new_point should return an extension/angle pair"},
        {"point_pair", "def on_new_point():\n    return (0.5, 2)\n", true, 0.5, ""},
        {"rate_none", "def on_cycles_growth_rate(dk, r, t):\n    pass\n", false, 0.0,
         "RuntimeError: on_cycles_growth_rate should return a scalar"},
        {"rate_args", "def on_cycles_growth_rate(dk, r, t):\n    return dk * 100 + r * 10 + t\n", true, 123.0, ""},
        {"rate_raises", "def on_cycles_growth_rate(dk, r, t):\n    return dk / 0\n", false, 0.0,
         "ZeroDivisionError: float division by zero"},
        {"time_args", "def on_time_growth_rate(k, t):\n    return k - t\n", true, 5.0, ""},
        {"kink_raises", "def on_kink_angle():\n    raise ValueError('bad model')\n", false, 0.0,
         "ValueError: bad model"},
        {"kink_exits", "import sys\ndef on_kink_angle():\n    sys.exit(3)\n", false, 0.0, "SystemExit: 3"},
        {"kink_closure", "def make(k):\n    def hook():\n        return k\n    return hook\non_kink_angle = make(2.5)\n",
         true, 2.5, ""},
        {"kink_not_function", "on_kink_angle = 5\n", false, 0.0, "TypeError: on_kink_angle is not a function"},
    };
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading one file after another must replace the hooks and not add to them. Each file
        // defines one hook, and the comparisons below pick the call by an exact mask.
        ASSERT_TRUE(api.LoadUserFile(dir.Write(std::string(c.name) + ".py", c.body).c_str()));
        double value = 0.0;
        double second = 0.0;
        bool ok = false;
        // The last branch also takes the file where on_kink_angle is a number: the name counts as
        // defined, so loading succeeds and the failure comes with the call.
        if (api.DefinedHooks() == UserAPI::ON_NEW_POINT)
            ok = api.OnNewPoint(nullptr, 0, 0, 0, value, second);
        else if (api.DefinedHooks() == UserAPI::ON_CYCLES_GROWTH_RATE)
            ok = api.OnCyclesGrowthRate(1.0, 2.0, 3.0, value);
        else if (api.DefinedHooks() == UserAPI::ON_TIME_GROWTH_RATE)
            ok = api.OnTimeGrowthRate(7.0, 2.0, value);
        else
            ok = api.OnKinkAngle(nullptr, 0, 0, 0, value);
        EXPECT_EQ(ok, c.ok);
        // No Python exception may be left pending, or a later call into the interpreter could
        // report it as its own.
        EXPECT_EQ(PyErr_Occurred(), nullptr);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_STREQ(api.LastError().CStr(), c.error);
            // What the run's error message and status file carry.
            EXPECT_EQ(std::string(api.HookFailure(api.DefinedHooks()).CStr()),
                      std::string("user hook ") + UserAPI::HookName(api.DefinedHooks()) + " failed: " + c.error);
        }
    }
    const std::string file = dir.Write("kink_only.py", "def on_kink_angle():\n    return 1.0\n");
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    // The file is fine but lacks the hook asked for, so the message names the hook and the file
    // instead of a Python error.
    EXPECT_EQ(std::string(api.HookFailure(UserAPI::ON_CYCLES_GROWTH_RATE).CStr()),
              "user hook on_cycles_growth_rate is not defined in " + file);
}

TEST(UserAPI, KCriticalBecomesTheProgramsException)
{
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    // The script takes KCritical from __main__, where the program puts it, and also derives a
    // class from it. The derived exception has to be recognised too, so the check must follow
    // inheritance and not compare types for identity.
    ASSERT_TRUE(api.LoadUserFile(dir.Write("critical.py",
                                           "from __main__ import KCritical\n"
                                           "class Deeper(KCritical):\n    pass\n"
                                           "def on_kink_angle():\n    raise KCritical()\n"
                                           "def on_new_point():\n    raise Deeper()\n"
                                           "def on_start_step():\n    raise KCritical()\n")
                                     .c_str()));
    double value = 0.0;
    double angle = 0.0;
    EXPECT_THROW(api.OnKinkAngle(nullptr, 0, 0, 0, value), UserAPI::KCriticalException);
    // The Python exception must be cleared before the C++ one is thrown, as the throw leaves
    // nobody behind to do it.
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    EXPECT_THROW(api.OnNewPoint(nullptr, 0, 0, 0, value, angle), UserAPI::KCriticalException);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    // A step hook does not return a value: KCritical is an ordinary failure there.
    EXPECT_FALSE(api.OnStartStep(nullptr, 0));
    EXPECT_EQ(PyErr_Occurred(), nullptr);
}

TEST(UserAPI, LoadingTheSameFileAgainReloadsIt)
{
    TempDir dir;
    // The counter tells a reload from a fresh import: the first run finds no loads and sets 1, and
    // a reload in the same namespace makes it 2.
    const std::string file = dir.Write("reloaded.py",
                                       "try:\n    loads += 1\nexcept NameError:\n    loads = 1\n"
                                       "def on_kink_angle():\n    return loads\n"
                                       "def on_start_step():\n    pass\n");
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    double value = 0.0;
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_EQ(value, 2.0);   // the module kept its namespace: a reload, not a new import
    // Each successful load adds the directory to sys.path again, so two loads leave two entries.
    EXPECT_EQ(ModulePathCount(dir.Path().string()), 2);

    // The file as it is now is run again; a hook it no longer defines is gone.
    dir.Write("reloaded.py", "def on_kink_angle():\n    return -1\n");
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    // A Python reload keeps old names in the module's namespace, so on_start_step would still be
    // found there by a plain lookup. The mask has to reflect what the new text defines.
    EXPECT_EQ(api.DefinedHooks(), UserAPI::ON_KINK_ANGLE);
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    // Python's C conversions also return -1 on failure, so a genuine -1 must be told apart by
    // checking for a pending exception.
    EXPECT_EQ(value, -1.0);

    // A reload that fails keeps what was loaded.
    dir.Write("reloaded.py", "def on_kink_angle(:\n");
    // The syntax error stops the file before any of it runs, so the hook from the previous load
    // stays in place and usable.
    EXPECT_FALSE(api.LoadUserFile(file.c_str()));
    EXPECT_TRUE(api.IsLoaded());
    EXPECT_EQ(api.DefinedHooks(), UserAPI::ON_KINK_ANGLE);
}

TEST(UserAPI, FileThatDoesNotImportWarnsAndKeepsTheState)
{
    std::vector<std::string> warnings;
    // Shutting the logger down first gives this test a fresh one, so the captured messages come
    // from the calls below.
    ZTools::Logger::Shutdown();
    ZTools::Logger::Instance().AddHandler(std::make_unique<WarningCapture>(warnings));
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    EXPECT_FALSE(api.LoadUserFile(dir.Write("broken.py", "def on_kink_angle(:\n").c_str()));
    EXPECT_FALSE(api.IsLoaded());
    EXPECT_EQ(api.DefinedHooks(), 0);
    EXPECT_NE(std::string(api.LastError().CStr()).find("SyntaxError"), std::string::npos);
    // The warning says where: the file and the line.
    const std::string broken = (dir.Path() / "broken.py").string();
    EXPECT_STREQ(api.LastErrorPlace().CStr(), (broken + ", line 1").c_str());
    EXPECT_NE(std::string(api.LastTraceback().CStr()).find("SyntaxError"), std::string::npos);
    // An assertion and not an expectation, as the next check reads the first element.
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message is Python's own wording and is left open.
    EXPECT_EQ(warnings[0].rfind("UserAPI: error importing user python file " + broken + ", line 1: SyntaxError", 0),
              0u)
        << warnings[0];

    // An error raised while the file runs: its traceback names the file and
    // the line of the raise, the innermost in the user's file.
    const std::string raising =
        dir.Write("raising.py", "import math\n\ndef helper():\n    raise ValueError('no table')\n\nhelper()\n");
    EXPECT_FALSE(api.LoadUserFile(raising.c_str()));
    EXPECT_STREQ(api.LastError().CStr(), "ValueError: no table");
    EXPECT_STREQ(api.LastErrorPlace().CStr(), (raising + ", line 4").c_str());
    const std::string traceback = api.LastTraceback().CStr();
    EXPECT_NE(traceback.find("Traceback (most recent call last)"), std::string::npos) << traceback;
    EXPECT_NE(traceback.find("line 6"), std::string::npos) << traceback;
    EXPECT_NE(traceback.find("raise ValueError('no table')"), std::string::npos) << traceback;
    // Keeps only the first warning, so that the two loads below bring the count to exactly three.
    warnings.erase(warnings.begin() + 1, warnings.end());

    EXPECT_FALSE(api.LoadUserFile((dir.Path() / "missing.py").string().c_str()));
    // The file exists and holds valid Python, but its name does not end in .py, so it is refused
    // with a warning.
    EXPECT_FALSE(api.LoadUserFile(dir.Write("not_python.txt", "x = 1\n").c_str()));
    EXPECT_EQ(warnings.size(), 3u);
    EXPECT_EQ(PyErr_Occurred(), nullptr);
    // The handler still refers to the local vector, so the logger has to drop it before this
    // function returns.
    ZTools::Logger::Shutdown();
}

TEST(UserAPI, HookWithoutALoadedFileSaysSo)
{
    // A kink criterion or growth model asking for a hook before any file was
    // loaded: the message says what is missing instead of an empty file name.
    UserAPI& api = UserAPI::Instance();
    double value = 0.0;
    EXPECT_FALSE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_STREQ(api.HookFailure(UserAPI::ON_KINK_ANGLE).CStr(),
                 "user hook on_kink_angle cannot run: no user extensions file is loaded");
}

TEST(UserAPI, FailingInitializeBlocksOtherHooksUntilItSucceeds)
{
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    // Initialisation does not run at load time but before the first hook that is called, and again
    // before each later call until it succeeds. The counter proves it: two calls fail with tries
    // at 1 and 2, the third reaches 3 and goes on to the kink hook. Had loading run it as well,
    // the third call would not return 3.
    ASSERT_TRUE(api.LoadUserFile(dir.Write("initialized.py",
                                           "tries = 0\n"
                                           "def on_initialize():\n"
                                           "    global tries\n"
                                           "    tries += 1\n"
                                           "    if tries < 3:\n"
                                           "        raise RuntimeError('not yet')\n"
                                           "def on_kink_angle():\n    return tries\n")
                                     .c_str()));
    double value = 0.0;
    EXPECT_FALSE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_FALSE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_FALSE(api.IsInitialized());
    // The run's message names the hook that failed, not the one that waited.
    EXPECT_STREQ(api.HookFailure(UserAPI::ON_KINK_ANGLE).CStr(),
                 "user hook on_kink_angle did not run: user hook on_initialize failed: RuntimeError: not yet");
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_EQ(value, 3.0);
    EXPECT_TRUE(api.IsInitialized());
    // Once initialised, a further call goes straight to the hook; otherwise tries would have
    // become 4.
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_EQ(value, 3.0);   // not run again
}

TEST(UserAPI, GrowthRateHooksSeeTheCurrentPoint)
{
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadUserFile(dir.Write("rates.py",
                                           "def on_cycles_growth_rate(dk, r, t):\n"
                                           "    return GetKs()[0][0] + dk\n"
                                           "def on_time_growth_rate(k, t):\n"
                                           "    return GetKs(0, 0, 99)[0][0]\n")
                                     .c_str()));
    CrackGrowthData data = TwoPointHistory();
    // The growth rate calls take no crack data, so the point is set beforehand. An index of -1
    // means the last point, as in Python: its first K is 200, and dk = 1 makes 201.
    api.SetCurrentPoint(&data, 0, 0, -1);
    double rate = 0.0;
    ASSERT_TRUE(api.OnCyclesGrowthRate(1.0, 0.0, -10000.0, rate));
    EXPECT_EQ(rate, 201.0);
    // An index outside the data is a Python error, not a read out of range.
    EXPECT_FALSE(api.OnTimeGrowthRate(1.0, -10000.0, rate));
    EXPECT_STREQ(api.LastError().CStr(), "IndexError: front point index 99 out of range (2 present)");
    // Without data the accessors fail cleanly.
    api.SetCurrentPoint(nullptr, 0, 0, 0);
    EXPECT_FALSE(api.OnCyclesGrowthRate(1.0, 0.0, -10000.0, rate));
    EXPECT_STREQ(api.LastError().CStr(), "RuntimeError: no crack data has been set");
}

TEST(UserAPI, FileNamedLikeAStandardModuleLoadsTheUsersFile)
{
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    // The user's module must be loaded from its own path and must not take the place of the
    // standard one. The hook's 7 shows that the user's file ran, and pi below shows that a later
    // import of math still finds the standard module.
    ASSERT_TRUE(api.LoadUserFile(dir.Write("math.py", "def on_kink_angle():\n    return 7\n").c_str()));
    double value = 0.0;
    ASSERT_TRUE(api.OnKinkAngle(nullptr, 0, 0, 0, value));
    EXPECT_EQ(value, 7.0);
    PyObject* standard = PyImport_ImportModule("math");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(PyObject_HasAttrString(standard, "pi"), 1);
    // PyImport_ImportModule returns a new reference, which the caller has to release, unlike the
    // borrowed ones in MainName.
    Py_DECREF(standard);
}

TEST(UserAPI, DirectoryWithQuotesIsAddedToThePathAsItIs)
{
    TempDir dir;
    // Pasted into a line of Python source, this name would close the string and run the open call,
    // leaving a file named pwned in the working directory. The path therefore has to reach
    // sys.path as a string object. The entry found below and the absent file show that it did.
    const std::string odd = "a\"); open('pwned', 'w'); (\"b";
    const std::string file = dir.Write(odd + "/quoted.py", "def on_start_step():\n    pass\n");
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadUserFile(file.c_str()));
    EXPECT_EQ(ModulePathCount((dir.Path() / odd).string()), 1);
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST(UserAPI, ModulesInTheWorkingDirectoryDoNotReplaceTheProgramsOwn)
{
    TempDir dir;
    // These copies raise as soon as they are imported, so the load fails if one of them is chosen
    // over the program's own module. The user's file lies beside them, so its directory also ends
    // up on the module path.
    for (const char* name : {"CrackData.py", "Maximize.py", "Trivex.py"})
        dir.Write(name, "raise ImportError('the working directory copy was imported')\n");
    bool loaded = false;
    {
        // The interpreter starts inside this block, while the working directory is the one with
        // the copies. The old directory is restored when the block ends, and the result is kept
        // outside it for the check.
        const WorkingDirectory inside(dir.Path());
        UserAPI& api = UserAPI::Instance();
        loaded = api.LoadUserFile(dir.Write("user_model.py", "def on_end_step():\n    pass\n").c_str());
    }
    ASSERT_TRUE(loaded);
    PyObject* trivex = PyImport_ImportModule("Trivex");
    ASSERT_NE(trivex, nullptr);
    PyObject* origin = PyObject_GetAttrString(trivex, "__file__");
    ASSERT_NE(origin, nullptr);
    // The program's Trivex is a compiled extension and the copy is a .py file, so the extension of
    // __file__ tells which one was imported.
    EXPECT_EQ(fs::path(PyUnicode_AsUTF8(origin)).extension(), ".so");
    Py_DECREF(origin);
    Py_DECREF(trivex);
}

// A program started without PYTHONPATH (and not from its installation
// directory) still imports the Trivex module the build makes.
TEST(UserAPI, TrivexIsFoundWithoutAModulePathFromTheEnvironment)
{
    // This must come before the first load: that call starts the interpreter, which reads
    // PYTHONPATH only at start-up. In a process where it already ran, clearing the variables would
    // have no effect.
    unsetenv("PYTHONPATH");
    unsetenv("ZORVA3D_PATH");
    TempDir dir;
    UserAPI& api = UserAPI::Instance();
    ASSERT_TRUE(api.LoadUserFile(dir.Write("uses_trivex.py", "import Trivex\ndef on_end_step():\n    pass\n").c_str()))
        << api.LastError().CStr();
    EXPECT_TRUE(api.InterpreterStarted());
}

// A missing user file is reported through the log without starting the
// interpreter, so no Python error reaches standard error.
TEST(UserAPI, MissingFileIsLoggedWithoutStartingTheInterpreter)
{
    std::vector<std::string> warnings;
    ZTools::Logger::Shutdown();
    ZTools::Logger::Instance().AddHandler(std::make_unique<WarningCapture>(warnings));
    TempDir dir;
    const std::string missing = (dir.Path() / "missing.py").string();
    // The capture starts before the load and ends when the text is fetched, so whatever the call
    // prints to standard error is seen.
    testing::internal::CaptureStderr();
    UserAPI& api = UserAPI::Instance();
    EXPECT_FALSE(api.LoadUserFile(missing.c_str()));
    const std::string errorOutput = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errorOutput, "");
    // The file has to be looked for before the interpreter is needed. The warning accordingly has
    // its own wording and not the one for a failed import.
    EXPECT_FALSE(api.InterpreterStarted());
    EXPECT_FALSE(api.IsLoaded());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Could not open file: " + missing);
    ZTools::Logger::Shutdown();
}
