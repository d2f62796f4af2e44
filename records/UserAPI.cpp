/*
 * Runs a user's Python file inside the program and calls the hook functions it defines.
 * LoadUserFile starts the interpreter, prepares the __main__ dictionary, executes the file as a
 * module and copies its public names there; RunHook later finds a hook in that dictionary and
 * evaluates its code with the dictionary as globals. Crack data go to Python through
 * CrackData.SetData before a hook runs, except for the two rate hooks, which get plain numbers. A
 * failing hook gives false, with the error text kept for HookFailure, while a KCritical raised by
 * a value hook becomes a C++ exception.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "records/UserAPI.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "records/CrackGrowthData.h"
#include "records/UserPythonModules.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using ZTools::String;

namespace ZTools {

namespace {

// One owned reference, released when it goes out of scope (also when a
// KCriticalException leaves a hook operation).
class PyRef {
public:
    // Takes over a reference the caller owns. A borrowed pointer has to go through Py_NewRef
    // first, or the destructor would release a reference that belongs to someone else. Null is
    // allowed and marks a failed call.
    explicit PyRef(PyObject* object = nullptr) : object_(object) {}
    ~PyRef() { Py_XDECREF(object_); }
    PyRef(const PyRef&) = delete;
    PyRef& operator=(const PyRef&) = delete;

    PyObject* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    PyObject* object_;
};

struct HookEntry {
    int bit;
    const char* name;
    const char* flagWord;   ///< the word of SetUserExtensionsFile's flags that enables it
};

// Ties each hook's bit to its Python name and flag word. The name lookups and the loops that
// delete or detect hooks walk this table, so a new hook needs a row here.
const HookEntry kHooks[] = {
    {UserAPI::ON_INITIALIZE, "on_initialize", "USER_INITIALIZE"},
    {UserAPI::ON_NEW_POINT, "on_new_point", "USER_NEW_POINT"},
    {UserAPI::ON_KINK_ANGLE, "on_kink_angle", "USER_KINK_ANG"},
    {UserAPI::ON_CYCLES_GROWTH_RATE, "on_cycles_growth_rate", "USER_CYCLES_RATE"},
    {UserAPI::ON_TIME_GROWTH_RATE, "on_time_growth_rate", "USER_TIME_RATE"},
    {UserAPI::ON_START_STEP, "on_start_step", "USER_START_STEP"},
    {UserAPI::ON_END_STEP, "on_end_step", "USER_END_STEP"},
};

// The directory of the program's own files: ZORVA3D_PATH when set, else the
// directory of the running executable; empty when neither is known.
std::string InstallationDirectory()
{
    // An empty variable counts as not set and falls through to the executable's link.
    const char* fromEnvironment = std::getenv("ZORVA3D_PATH");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return fromEnvironment;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}

// Appends a directory to sys.path as a list item: the text is never part of
// Python source, so no character of a path can run code.
bool AppendToModulePath(const char* directory)
{
    PyObject* path = PySys_GetObject("path");   // borrowed
    if (path == nullptr || !PyList_Check(path)) {
        // PySys_GetObject sets no exception when it finds nothing, so one is made here: on false
        // the callers go to ReportPythonError, which needs a pending exception to have a text.
        PyErr_SetString(PyExc_RuntimeError, "sys.path is not a list");
        return false;
    }
    PyRef entry(PyUnicode_DecodeFSDefault(directory));
    return entry && PyList_Append(path, entry.Get()) == 0;
}

bool IsPythonNumber(PyObject* object)
{
    // Python's bool derives from int, so True passes and converts to 1.0. An object that merely
    // offers __float__ is refused.
    return PyLong_Check(object) || PyFloat_Check(object);
}

bool IsPublicName(PyObject* key)
{
    // Names of one or two characters stay behind along with those that start with an underscore:
    // "dt" and "_rate" are not copied, "rate" is. The length test also makes index 0 valid for the
    // read below.
    if (!PyUnicode_Check(key) || PyUnicode_GetLength(key) <= 2)
        return false;
    return PyUnicode_ReadChar(key, 0) != '_';
}

bool IsValueHook(int hook)
{
    // These hooks hand numbers back, and RunHook turns KCritical into KCriticalException for them.
    // Raised in another hook, KCritical is reported like an ordinary Python error.
    return hook == UserAPI::ON_NEW_POINT || hook == UserAPI::ON_KINK_ANGLE || hook == UserAPI::ON_CYCLES_GROWTH_RATE
           || hook == UserAPI::ON_TIME_GROWTH_RATE;
}

} // namespace

UserAPI& UserAPI::Instance()
{
    static UserAPI bridge;
    return bridge;
}

const char* UserAPI::HookName(int hook)
{
    for (const HookEntry& entry : kHooks)
        if (entry.bit == hook)
            return entry.name;
    return nullptr;
}

const char* UserAPI::FlagWord(int hook)
{
    for (const HookEntry& entry : kHooks)
        if (entry.bit == hook)
            return entry.flagWord;
    return nullptr;
}

bool UserAPI::IsEnabled(int hook) const
{
    return loaded_ && (enabledHooks_ & hook) != 0;
}

String UserAPI::NotCalledReason(int hook, const char* chosen) const
{
    const char* name = HookName(hook);
    const char* word = FlagWord(hook);
    // Empty text means there is nothing to tell: the bit is unknown or the hook is enabled.
    if (name == nullptr || IsEnabled(hook))
        return String();
    if (!loaded_)
        return String::Format("the %s is chosen but no user extensions file is loaded: its %s hook is not called",
                              chosen, name);
    return String::Format("the %s is chosen but the user extensions file was loaded without %s: its %s hook is "
                          "not called",
                          chosen, word, name);
}

String UserAPI::HookFailure(int hook) const
{
    const char* name = HookName(hook);
    if (name == nullptr)
        name = "?";
    // Causes are tested from the outside in: no file, a failed on_initialize, a hook that is not
    // defined, and last the kept Python error. The nested call for ON_INITIALIZE cannot nest
    // again, because its hook fails the first half of that test.
    if (!loaded_)
        return String::Format("user hook %s cannot run: no user extensions file is loaded", name);
    // A hook waits for on_initialize: its failure is the reason.
    if (hook != ON_INITIALIZE && (enabledHooks_ & ON_INITIALIZE) != 0 && !initialized_)
        return String::Format("user hook %s did not run: %s", name, HookFailure(ON_INITIALIZE).CStr());
    if ((definedHooks_ & hook) == 0)
        return String::Format("user hook %s is not defined in %s", name, userFile_.CStr());
    if (lastError_.IsEmpty())
        return String::Format("user hook %s failed", name);
    return String::Format("user hook %s failed: %s", name, lastError_.CStr());
}

void UserAPI::ReportPythonError()
{
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    // Moves the pending exception out of the interpreter, so the Python calls below start with no
    // error set. The three references are owned here from now on and released at the end. With
    // nothing pending, the kept texts are just emptied.
    PyErr_Fetch(&type, &value, &traceback);
    lastTraceback_ = "";
    lastErrorPlace_ = "";
    if (type == nullptr) {
        lastError_ = "";
        return;
    }
    // A fetched value may not yet be an instance of its exception type; normalizing makes it one,
    // so that a traceback can be attached to it and str() gives its message.
    PyErr_NormalizeException(&type, &value, &traceback);
    if (traceback != nullptr && value != nullptr)
        PyException_SetTraceback(value, traceback);
    KeepTraceback(type, value, traceback);

    // A ValueError raised with "bad input" is kept as "ValueError: bad input"; without a message
    // the type name stands alone.
    String text = reinterpret_cast<PyTypeObject*>(type)->tp_name;
    if (value != nullptr) {
        PyRef message(PyObject_Str(value));
        const char* utf8 = message ? PyUnicode_AsUTF8(message.Get()) : nullptr;
        if (utf8 != nullptr && *utf8 != '\0') {
            text += ": ";
            text += utf8;
        }
    }
    // Taking the message can itself fail, for instance in a user's __str__; that second error is
    // dropped and the first one is displayed.
    PyErr_Clear();
    lastError_ = text;
    // Displayed rather than handed to PyErr_Print, which would end the program
    // when a user's hook raised SystemExit.
    PyErr_Display(type, value, traceback);
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

namespace {

// The text of a Python str, or empty.
String TextOf(PyObject* object)
{
    // A str that cannot be encoded as UTF-8 gives empty text and leaves an exception set, which
    // the callers clear afterwards.
    const char* utf8 = object != nullptr && PyUnicode_Check(object) ? PyUnicode_AsUTF8(object) : nullptr;
    return utf8 != nullptr ? String(utf8) : String();
}

long LongAttribute(PyObject* object, const char* name)
{
    PyRef attribute(PyObject_GetAttrString(object, name));
    // The result -1 covers a missing attribute, one that is not an integer and one too large for a
    // long. The error is cleared so that the caller can go on making Python calls.
    const long value = attribute && PyLong_Check(attribute.Get()) ? PyLong_AsLong(attribute.Get()) : -1;
    PyErr_Clear();
    return value;
}

} // namespace

void UserAPI::KeepTraceback(PyObject* type, PyObject* value, PyObject* traceback)
{
    // The printed form, from the interpreter's own module.
    PyRef module(PyImport_ImportModule("traceback"));
    // A failure here costs only the kept text: null results are passed over and the error is
    // cleared after the loop.
    PyRef lines(module ? PyObject_CallMethod(module.Get(), "format_exception", "OOO", type,
                                             value != nullptr ? value : Py_None,
                                             traceback != nullptr ? traceback : Py_None)
                       : nullptr);
    // The interpreter's own import machinery is left out: its frames say
    // nothing of the user's file.
    if (lines && PyList_Check(lines.Get()))
        for (Py_ssize_t i = 0; i < PyList_Size(lines.Get()); ++i) {
            const String frame = TextOf(PyList_GetItem(lines.Get(), i));
            if (frame.Find(String("  File \"<frozen ")) != 0)
                lastTraceback_ += frame;
        }
    PyErr_Clear();

    // A syntax error says where it is; otherwise the innermost frame in the
    // user's file, or the innermost of all.
    String file;
    long line = -1;
    // Subclasses such as IndentationError match too. The file that failed to compile has no frame
    // of its own, so its place has to come from the exception's attributes.
    if (value != nullptr && PyErr_GivenExceptionMatches(type, PyExc_SyntaxError)) {
        PyRef name(PyObject_GetAttrString(value, "filename"));
        file = TextOf(name.Get());
        line = LongAttribute(value, "lineno");
        PyErr_Clear();
    }
    String lastFile;
    long lastLine = -1;
    const bool placed = !file.IsEmpty();
    for (PyObject* frame = placed ? nullptr : traceback; frame != nullptr && frame != Py_None;) {
        PyRef code(PyObject_GetAttrString(frame, "tb_frame"));
        PyRef codeObject(code ? PyObject_GetAttrString(code.Get(), "f_code") : nullptr);
        PyRef name(codeObject ? PyObject_GetAttrString(codeObject.Get(), "co_filename") : nullptr);
        PyErr_Clear();
        const String frameFile = TextOf(name.Get());
        const long frameLine = LongAttribute(frame, "tb_lineno");
        if (!frameFile.IsEmpty()) {
            lastFile = frameFile;
            lastLine = frameLine;
            if (frameFile == userFile_) {
                file = frameFile;
                line = frameLine;
            }
        }
        PyRef next(PyObject_GetAttrString(frame, "tb_next"));
        PyErr_Clear();
        // The chain holds its frames: the borrowed pointer stays valid.
        frame = next.Get();
    }
    if (file.IsEmpty()) {
        file = lastFile;
        line = lastLine;
    }
    // Without a positive line number the place is the file name alone.
    if (!file.IsEmpty())
        lastErrorPlace_ = line > 0 ? String::Format("%s, line %ld", file.CStr(), line) : file;
}

bool UserAPI::StartInterpreter()
{
    // The flag is set after the three modules have imported. When one of those imports fails, the
    // next call tries them again without configuring the running interpreter a second time.
    if (interpreterStarted_)
        return true;
    static bool builtInModulesAdded = false;
    if (!Py_IsInitialized()) {
        // PyImport_AppendInittab has to be called before the interpreter is initialised. The
        // static flag keeps a second attempt, after a failed initialisation, from registering the
        // modules twice.
        if (!builtInModulesAdded) {
            PyImport_AppendInittab("CrackData", InitCrackDataModule);
            PyImport_AppendInittab("Maximize", InitMaximizeModule);
            builtInModulesAdded = true;
        }
        PyConfig config;
        PyConfig_InitPythonConfig(&config);
        config.install_signal_handlers = 0;   // the program keeps its own signal handling
        config.parse_argv = 0;
        // Keeps Python from putting a current or script directory at the front of sys.path by
        // itself; "." is appended explicitly below, after the program's own directories.
        config.safe_path = 1;
        PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, ZORVA3D_PYTHON_EXECUTABLE);
        // A failed program name skips the initialisation, so both kinds of failure reach the one
        // test below. The configuration owns its strings and is cleared on either outcome.
        if (!PyStatus_Exception(status))
            status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
        if (PyStatus_Exception(status)) {
            std::fprintf(stderr, "Python initialisation failed: %s\n", status.err_msg ? status.err_msg : "");
            lastError_ = "";
            return false;
        }
        // The program's own modules come first: the built-in ones are found
        // before any path entry, Trivex in the installation directory (or, for
        // a program run from the build tree, where the build puts it) before ".".
        const std::string installation = InstallationDirectory();
        if ((!installation.empty() && !AppendToModulePath(installation.c_str()))
            || !AppendToModulePath(ZORVA3D_MODULE_DIRECTORY) || !AppendToModulePath(".")) {
            ReportPythonError();
            return false;
        }
    }
    // Importing these now makes a missing module fail the load of the user file instead of a later
    // hook. Later imports by name find them already in sys.modules.
    for (const char* name : {"CrackData", "Maximize", "Trivex"}) {
        PyRef module(PyImport_ImportModule(name));
        if (!module) {
            ReportPythonError();
            return false;
        }
    }
    interpreterStarted_ = true;
    return true;
}

bool UserAPI::SetUpMainNamespace()
{
    if (mainNamespace_ == nullptr) {
        PyObject* mainModule = PyImport_AddModule("__main__");   // borrowed
        if (mainModule == nullptr)
            return false;
        mainNamespace_ = PyModule_GetDict(mainModule);
        // PyModule_GetDict returns a borrowed reference; the member takes its own because the
        // dictionary is used across later loads and hook calls.
        Py_INCREF(mainNamespace_);
    }
    // Maps a module name to the module of a user file that has executed without error; an entry
    // here makes the next load under that name a reload.
    if (userModules_ == nullptr && (userModules_ = PyDict_New()) == nullptr)
        return false;

    // The names below are set again on each load, which restores any that an earlier user file had
    // rebound. The user's own names are copied later in LoadUserFile, so a public name defined
    // there takes precedence.
    PyRef maximize(PyImport_ImportModule("Maximize"));
    PyRef maximizeFunction(maximize ? PyObject_GetAttrString(maximize.Get(), "Maximize") : nullptr);
    if (!maximizeFunction || PyDict_SetItemString(mainNamespace_, "Maximize", maximizeFunction.Get()) != 0)
        return false;
    PyRef crackData(PyImport_ImportModule("CrackData"));
    if (!crackData)
        return false;
    CopyPublicNames(crackData.Get());
    PyRef trivex(PyImport_ImportModule("Trivex"));
    PyRef trivexType(trivex ? PyObject_GetAttrString(trivex.Get(), "Trivex") : nullptr);
    if (!trivexType || PyDict_SetItemString(mainNamespace_, "Trivex", trivexType.Get()) != 0)
        return false;

    // Created once, because RunHook compares a raised exception with this very object; a new class
    // per load would not match a KCritical that an older module still holds. If creation fails,
    // loading goes on with a warning and RunHook skips the comparison.
    if (kCritical_ == nullptr)
        kCritical_ = PyErr_NewException("__main__.KCritical", nullptr, nullptr);
    if (kCritical_ == nullptr || PyDict_SetItemString(mainNamespace_, "KCritical", kCritical_) != 0) {
        PyErr_Clear();
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC("UserAPI: KCritical exception not available"));
    }
    return true;
}

void UserAPI::CopyPublicNames(PyObject* module)
{
    PyObject* names = PyModule_GetDict(module);   // borrowed
    if (names == nullptr)
        return;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    Py_ssize_t position = 0;
    // The pointers from PyDict_Next are borrowed, which is enough here because PyDict_SetItem
    // takes its own references. A name already in the main namespace is replaced, and one that
    // cannot be stored is skipped.
    while (PyDict_Next(names, &position, &key, &value))
        if (IsPublicName(key) && PyDict_SetItem(mainNamespace_, key, value) != 0)
            PyErr_Clear();
}

bool UserAPI::ImportUserModule(const String& name)
{
    PyRef moduleName(PyUnicode_DecodeFSDefault(name.CStr()));
    PyRef filePath(PyUnicode_DecodeFSDefault(userFile_.CStr()));
    PyRef util(PyImport_ImportModule("importlib.util"));
    if (!moduleName || !filePath || !util)
        return false;
    // Loaded from its own path, so a file named like a standard module is the
    // user's file, and the standard module in sys.modules stays as it is.
    PyRef spec(PyObject_CallMethod(util.Get(), "spec_from_file_location", "OO", moduleName.Get(), filePath.Get()));
    if (!spec)
        return false;
    // importlib returns None without an exception when it has no loader for the file's suffix, so
    // an ImportError is made for the caller to report.
    if (spec.Get() == Py_None) {
        PyErr_Format(PyExc_ImportError, "cannot load %s as a Python module", userFile_.CStr());
        return false;
    }

    PyObject* loaded = PyDict_GetItemWithError(userModules_, moduleName.Get());   // borrowed
    if (loaded == nullptr && PyErr_Occurred())
        return false;
    // Py_NewRef turns the borrowed entry into an owned one, so both branches give PyRef a
    // reference it may release.
    PyRef module(loaded != nullptr ? Py_NewRef(loaded)
                                   : PyObject_CallMethod(util.Get(), "module_from_spec", "O", spec.Get()));
    if (!module)
        return false;
    if (loaded != nullptr) {
        // A reload runs the file again in the same module; its hooks are what
        // the file defines now.
        PyObject* names = PyModule_GetDict(module.Get());
        // A hook since removed from the file would otherwise stay in the module and be copied out
        // again. Deleting an absent name raises KeyError, which is expected and cleared. Other
        // names from the earlier run remain.
        for (const HookEntry& entry : kHooks)
            if (PyDict_DelItemString(names, entry.name) != 0)
                PyErr_Clear();
        // Modules are kept by base name, so the same name may now come from another directory; the
        // old module takes over the new spec, loader and file path.
        PyRef origin(PyObject_GetAttrString(spec.Get(), "origin"));
        PyRef specLoader(PyObject_GetAttrString(spec.Get(), "loader"));
        if (!origin || !specLoader || PyObject_SetAttrString(module.Get(), "__spec__", spec.Get()) != 0
            || PyObject_SetAttrString(module.Get(), "__loader__", specLoader.Get()) != 0
            || PyObject_SetAttrString(module.Get(), "__file__", origin.Get()) != 0)
            return false;
    }
    PyRef loader(PyObject_GetAttrString(spec.Get(), "loader"));
    PyRef done(loader ? PyObject_CallMethod(loader.Get(), "exec_module", "O", module.Get()) : nullptr);
    if (!done)
        return false;
    // Reached only after the file has run to its end, so a first load that failed leaves no entry
    // and the next attempt starts with a new module.
    return PyDict_SetItem(userModules_, moduleName.Get(), module.Get()) == 0;
}

bool UserAPI::LoadUserFile(const String& path)
{
    // With no file there is nothing to import: say so in the log, as the other
    // readers do, instead of starting the interpreter for a Python error.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.CStr(), error)) {
        lastError_ = "user python file not found: " + path;
        ZTools::Logger::Instance().Warning(ZTools::TextCatalog::Instance().TranslateC("Could not open file: %s"),
                                           path.CStr());
        return false;
    }
    if (!StartInterpreter())
        return false;
    if (!SetUpMainNamespace()) {
        ReportPythonError();
        return false;
    }

    // Has to be set before the import: ImportUserModule builds the spec from it, and KeepTraceback
    // compares frame file names with it to find the user's line.
    userFile_ = path;
    // Lets the user's file import modules that lie beside it; being appended, the directory is
    // searched after the entries already there.
    if (!AppendToModulePath(path.PathDirectory().CStr())) {
        ReportPythonError();
        return false;
    }

    const String name = path.PathBaseName();
    PyRef moduleName(PyUnicode_DecodeFSDefault(name.CStr()));
    const bool reload = moduleName && PyDict_Contains(userModules_, moduleName.Get()) == 1;
    if (!ImportUserModule(name)) {
        ReportPythonError();
        // A failed reload adds no warning, though ReportPythonError has already displayed the
        // error. The main namespace has not been touched yet, so the hooks copied by the earlier
        // load are still in it.
        if (!reload)
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("UserAPI: error importing user python file %s: %s"),
                (lastErrorPlace_.IsEmpty() ? path : lastErrorPlace_).CStr(), lastError_.CStr());
        return false;
    }

    // The hooks of a previously loaded file do not outlive the new one.
    for (const HookEntry& entry : kHooks)
        if (PyDict_DelItemString(mainNamespace_, entry.name) != 0)
            PyErr_Clear();
    PyObject* module = PyDict_GetItem(userModules_, moduleName.Get());   // borrowed
    CopyPublicNames(module);

    loaded_ = true;
    definedHooks_ = 0;
    enabledHooks_ = 0;
    for (const HookEntry& entry : kHooks) {
        // Presence of the name is enough to count as defined and enabled; whether it is a function
        // is tested when the hook runs. A file with only on_start_step and on_end_step leaves
        // exactly those two bits in both masks.
        if (PyDict_GetItemString(mainNamespace_, entry.name) != nullptr) {
            definedHooks_ |= entry.bit;
            enabledHooks_ |= entry.bit;
        }
    }
    return true;
}

bool UserAPI::SendCrackData(const CrackGrowthData* data, int a, int b, int c)
{
    if (!interpreterStarted_)
        return false;
    PyRef module(PyImport_ImportModule("CrackData"));
    PyRef setData(module ? PyObject_GetAttrString(module.Get(), "SetData") : nullptr);
    // The capsule carries the bare pointer with no name and no destructor: Python does not own the
    // data, so the caller must keep it alive while hooks can read it. Null data are sent as None.
    PyRef capsule(data != nullptr ? PyCapsule_New(const_cast<CrackGrowthData*>(data), nullptr, nullptr)
                                  : Py_NewRef(Py_None));
    PyRef result(setData && capsule ? PyObject_CallFunction(setData.Get(), "Oiii", capsule.Get(), a, b, c) : nullptr);
    if (!result) {
        ReportPythonError();
        return false;
    }
    return true;
}

void UserAPI::SetCurrentPoint(const CrackGrowthData* data, int step, int front, int point)
{
    // Kept for the rate hooks, whose calls bring only numbers.
    currentData_ = data;
    SendCrackData(data, step, front, point);
}

bool UserAPI::RunHook(int hook, const CrackGrowthData* data, int a, int b, int c, PyObject* arguments,
                      PyObject** result)
{
    // The namespace is null until a load has got as far as SetUpMainNamespace, so this also stops
    // Python calls before the interpreter runs.
    if (mainNamespace_ == nullptr)
        return false;
    // Runs on_initialize on demand, ahead of the first other hook; the inner call has hook equal
    // to ON_INITIALIZE and so goes no deeper. After a failure initialized_ stays false, so the
    // next hook tries it again and does not run itself unless it succeeds.
    if (hook != ON_INITIALIZE && (enabledHooks_ & ON_INITIALIZE) != 0 && !initialized_ && !OnInitialize(data))
        return false;

    const char* name = HookName(hook);
    PyObject* found = PyDict_GetItemString(mainNamespace_, name);   // borrowed
    if (found == nullptr)
        return false;
    // Own reference, since the hook may rebind or delete its name in the namespace while it runs.
    PyRef function(Py_NewRef(found));
    // The code object and closure read below exist only on functions written in Python; a class, a
    // built-in or another callable object is refused.
    if (!PyFunction_Check(function.Get())) {
        PyErr_Format(PyExc_TypeError, "%s is not a function", name);
        ReportPythonError();
        return false;
    }
    // Rate hooks take their input as arguments; the zero indices that come with them are not sent
    // to CrackData.
    const bool takesData = hook != ON_CYCLES_GROWTH_RATE && hook != ON_TIME_GROWTH_RATE;
    if (takesData && !SendCrackData(data, a, b, c))
        return false;

    // The hook runs with the main namespace as its globals. A closure's cells
    // are handed on: code with free variables cannot run without them.
    PyRef code(Py_NewRef(PyFunction_GetCode(function.Get())));
    PyRef locals(PyDict_New());
    if (!locals) {
        ReportPythonError();
        return false;
    }
    PyObject* closure = PyFunction_GetClosure(function.Get());
    // Without a tuple the hook is called with no arguments. Parameter defaults are not handed to
    // the evaluation either, so a default in the user's definition has no effect:
    // on_cycles_growth_rate must take three positional arguments.
    const int count = arguments != nullptr ? static_cast<int>(PyTuple_GET_SIZE(arguments)) : 0;
    PyObject* const* items = arguments != nullptr ? &PyTuple_GET_ITEM(arguments, 0) : nullptr;
    PyRef value(PyEval_EvalCodeEx(code.Get(), mainNamespace_, locals.Get(), items, count, nullptr, 0, nullptr, 0,
                                  nullptr, closure));
    if (!value) {
        if (IsValueHook(hook) && kCritical_ != nullptr && PyErr_ExceptionMatches(kCritical_)) {
            // Cleared first, so that no Python error is still pending when C++ unwinds. The PyRef
            // objects release their references on the way out, and the exception passes through
            // RunValueHook to the caller of the hook.
            PyErr_Clear();
            throw KCriticalException();
        }
        ReportPythonError();
        return false;
    }
    *result = Py_NewRef(value.Get());
    return true;
}

bool UserAPI::RunValueHook(int hook, const CrackGrowthData* data, int a, int b, int c, PyObject* arguments,
                           double* values, int count)
{
    PyObject* raw = nullptr;
    if (!RunHook(hook, data, a, b, c, arguments, &raw))
        return false;
    // RunHook hands over an owned reference; wrapping it at once covers each return below.
    PyRef result(raw);
    const bool pair = count == 2;
    bool fits = false;
    // A count of 1 wants a single number, a count of 2 a tuple of exactly two. The tuple (0.1,
    // 5.0) is accepted, the list [0.1, 5.0] is not.
    if (!pair)
        fits = IsPythonNumber(result.Get());
    else if (PyTuple_Check(result.Get()) && PyTuple_GET_SIZE(result.Get()) == 2)
        fits = IsPythonNumber(PyTuple_GET_ITEM(result.Get(), 0)) && IsPythonNumber(PyTuple_GET_ITEM(result.Get(), 1));
    if (!fits) {
        if (pair)
            PyErr_SetString(PyExc_RuntimeError, "on_new_point should return an extension/angle pair");
        else
            PyErr_Format(PyExc_RuntimeError, "%s should return a scalar", HookName(hook));
        ReportPythonError();
        return false;
    }
    double converted[2] = {0.0, 0.0};
    for (int i = 0; i < count; ++i) {
        converted[i] = PyFloat_AsDouble(pair ? PyTuple_GET_ITEM(result.Get(), i) : result.Get());
        // -1.0 is both a possible result and the error mark of PyFloat_AsDouble, so the pending
        // exception decides. An int too large for a double ends here.
        if (converted[i] == -1.0 && PyErr_Occurred()) {
            ReportPythonError();
            return false;
        }
    }
    // Copied only after all conversions have succeeded, so on false the caller's values are
    // unchanged.
    for (int i = 0; i < count; ++i)
        values[i] = converted[i];
    return true;
}

bool UserAPI::OnInitialize(const CrackGrowthData* data)
{
    PyObject* raw = nullptr;
    if (!RunHook(ON_INITIALIZE, data, 0, 0, 0, nullptr, &raw))
        return false;
    // The hook's return value is not used, but its reference is owned here and must be released.
    Py_DECREF(raw);
    initialized_ = true;
    return true;
}

bool UserAPI::OnStartStep(const CrackGrowthData* data, int step)
{
    PyObject* raw = nullptr;
    // The step goes out as the first index, with front and point sent as 0.
    if (!RunHook(ON_START_STEP, data, step, 0, 0, nullptr, &raw))
        return false;
    Py_DECREF(raw);
    return true;
}

bool UserAPI::OnEndStep(const CrackGrowthData* data, int step)
{
    PyObject* raw = nullptr;
    if (!RunHook(ON_END_STEP, data, step, 0, 0, nullptr, &raw))
        return false;
    Py_DECREF(raw);
    return true;
}

bool UserAPI::OnKinkAngle(const CrackGrowthData* data, int step, int front, int point, double& angle)
{
    return RunValueHook(ON_KINK_ANGLE, data, step, front, point, nullptr, &angle, 1);
}

bool UserAPI::OnNewPoint(const CrackGrowthData* data, int step, int front, int point, double& extension,
                         double& angle)
{
    // The hook's tuple has the extension first: (0.2, 15.0) sets extension to 0.2 and angle to
    // 15.0. On false both keep the caller's values.
    double values[2] = {extension, angle};
    if (!RunValueHook(ON_NEW_POINT, data, step, front, point, nullptr, values, 2))
        return false;
    extension = values[0];
    angle = values[1];
    return true;
}

bool UserAPI::RunRateHook(int hook, PyObject* arguments, double& rate)
{
    // Owns the tuple before the first return, so each path releases it; callers pass a new
    // reference and must not release it themselves.
    PyRef owned(arguments);
    if (!interpreterStarted_)
        return false;
    // A null tuple means Py_BuildValue failed and left its exception pending.
    if (!owned) {
        ReportPythonError();
        return false;
    }
    return RunValueHook(hook, currentData_, 0, 0, 0, owned.Get(), &rate, 1);
}

bool UserAPI::OnCyclesGrowthRate(double x1, double x2, double x3, double& rate)
{
    // The parentheses in the format make a tuple, which RunHook unpacks into positional arguments
    // in this order.
    return RunRateHook(ON_CYCLES_GROWTH_RATE, Py_BuildValue("(ddd)", x1, x2, x3), rate);
}

bool UserAPI::OnTimeGrowthRate(double x1, double x2, double& rate)
{
    // Two values here, so the user's function is called with two positional arguments.
    return RunRateHook(ON_TIME_GROWTH_RATE, Py_BuildValue("(dd)", x1, x2), rate);
}

} // namespace ZTools
