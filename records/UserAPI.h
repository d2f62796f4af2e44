#pragma once
#include "base/ExceptBase.h"
#include "base/String.h"

#include <cstdint>

typedef struct _object PyObject;

namespace ZTools {

class CrackGrowthData;

/// The bridge between the program and a user's Python file that customises
/// crack growth. The file defines some of the hook functions below; the bridge
/// starts an embedded interpreter on the first load (and never finalises it),
/// loads the file as a module, hands the crack-growth data to the built-in
/// module CrackData and runs the hooks with the interpreter's main namespace as
/// their globals. One bridge exists per process; everything runs on the main
/// thread. Callers check IsLoaded and the hook's enabled bit before calling.
class UserAPI {
public:
    /// A value-returning hook raised the Python exception KCritical.
    class KCriticalException : public ZTools::PlainError {
    public:
        KCriticalException() : PlainError("user model raised KCritical") {}
    };

    /// Hook bits, in the order of the hook table.
    enum Hook : std::int32_t {
        ON_INITIALIZE = 1,
        ON_NEW_POINT = 2,
        ON_KINK_ANGLE = 4,
        ON_CYCLES_GROWTH_RATE = 8,
        ON_TIME_GROWTH_RATE = 16,
        ON_START_STEP = 32,
        ON_END_STEP = 64,
    };

    /// The process-wide bridge, created on first use with every field in its
    /// initial state; it lives until the program ends.
    static UserAPI& Instance();

    UserAPI(const UserAPI&) = delete;
    UserAPI& operator=(const UserAPI&) = delete;

    /// The hook function name of a single hook bit ("on_new_point"); null for another value.
    static const char* HookName(int hook);
    /// The word of SetUserExtensionsFile's flags that enables a single hook bit
    /// ("USER_NEW_POINT"); null for another value.
    static const char* FlagWord(int hook);

    /// Starts the interpreter when needed and loads the user file as a module
    /// (again from the same path when a module of that name was loaded
    /// before). False when a support module or the file does not load; the
    /// interpreter has printed the Python error.
    bool LoadUserFile(const ZTools::String& path);

    /// Calls CrackData.SetData with the data (not owned) and three indices.
    /// False when that call failed (the Python error is printed).
    bool SendCrackData(const CrackGrowthData* data, int a, int b, int c);
    /// Sends the data with a point's indices and remembers it as the current
    /// crack data of the growth-rate hooks.
    void SetCurrentPoint(const CrackGrowthData* data, int step, int front, int point);

    /// Each hook operation runs its hook and returns true when it ran without a
    /// Python error and gave a result of the expected kind; false when the main
    /// namespace has no such hook, or on any error. The value-returning hooks
    /// throw KCriticalException when the hook raised KCritical.
    bool OnInitialize(const CrackGrowthData* data);
    bool OnStartStep(const CrackGrowthData* data, int step);
    bool OnEndStep(const CrackGrowthData* data, int step);
    bool OnKinkAngle(const CrackGrowthData* data, int step, int front, int point, double& angle);
    bool OnNewPoint(const CrackGrowthData* data, int step, int front, int point, double& extension, double& angle);
    /// Runs on_cycles_growth_rate(delta K, stress ratio, temperature).
    bool OnCyclesGrowthRate(double x1, double x2, double x3, double& rate);
    /// Runs on_time_growth_rate(K, temperature).
    bool OnTimeGrowthRate(double x1, double x2, double& rate);

    /// A user file has been loaded successfully.
    bool IsLoaded() const { return loaded_; }
    /// on_initialize has run successfully (not reset by later loads).
    bool IsInitialized() const { return initialized_; }
    /// The interpreter runs and the support modules are imported.
    bool InterpreterStarted() const { return interpreterStarted_; }
    /// Hooks the main namespace held after the last successful load.
    std::int32_t DefinedHooks() const { return definedHooks_; }
    /// Hooks the callers may run.
    std::int32_t EnabledHooks() const { return enabledHooks_; }
    /// Replaces the enabled hooks with the user's choice.
    void SetEnabledHooks(std::int32_t hooks) { enabledHooks_ = hooks; }
    /// Path of the last file loaded.
    const ZTools::String& UserFile() const { return userFile_; }
    /// Text of the last Python error, for the error panel and the error log.
    const ZTools::String& LastError() const { return lastError_; }
    /// The last Python error's traceback as Python prints it (empty when it
    /// had none), and where in the user's file it arose: "file, line N" of
    /// the innermost frame in that file (a syntax error's own place), empty
    /// when none is known.
    const ZTools::String& LastTraceback() const { return lastTraceback_; }
    const ZTools::String& LastErrorPlace() const { return lastErrorPlace_; }
    /// What a failed run of a hook tells the user: the hook's name and the
    /// last line of its Python error, or that the user file has no such hook,
    /// that no file is loaded, or that on_initialize failed before it.
    ZTools::String HookFailure(int hook) const;
    /// A file is loaded and the hook is among the enabled ones.
    bool IsEnabled(int hook) const;
    /// Why a caller will not run an enabled-only hook for the model the user
    /// chose (`chosen`, "user growth model"): no file is loaded, or it was
    /// loaded without the hook's flag word. Empty when the hook is enabled.
    ZTools::String NotCalledReason(int hook, const char* chosen) const;

private:
    UserAPI() = default;

    bool StartInterpreter();
    bool SetUpMainNamespace();
    bool ImportUserModule(const ZTools::String& name);
    void CopyPublicNames(PyObject* module);
    bool RunHook(int hook, const CrackGrowthData* data, int a, int b, int c, PyObject* arguments, PyObject** result);
    bool RunValueHook(int hook, const CrackGrowthData* data, int a, int b, int c, PyObject* arguments,
                      double* values, int count);
    /// Runs a growth-rate hook with the argument tuple, which it takes over.
    bool RunRateHook(int hook, PyObject* arguments, double& rate);
    void ReportPythonError();
    /// Keeps the error's printed traceback and its place in the user's file.
    void KeepTraceback(PyObject* type, PyObject* value, PyObject* traceback);

    bool loaded_ = false;
    bool initialized_ = false;
    bool interpreterStarted_ = false;
    std::int32_t definedHooks_ = 0;
    std::int32_t enabledHooks_ = 0;
    PyObject* mainNamespace_ = nullptr;   ///< one reference held
    PyObject* kCritical_ = nullptr;       ///< the class __main__.KCritical
    ZTools::String userFile_;
    ZTools::String lastError_;
    ZTools::String lastTraceback_;
    ZTools::String lastErrorPlace_;

    PyObject* userModules_ = nullptr;     ///< module name -> module loaded from a user file
    const CrackGrowthData* currentData_ = nullptr;   ///< for the growth-rate hooks
};

} // namespace ZTools
