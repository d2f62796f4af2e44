/*
 * Builds two Python modules for the user hooks. The first keeps one file-wide state, filled by
 * SetData; an accessor turns its optional indices into pointers into that data, tests a presence
 * bit where the value may be absent, and converts the value into a new Python object. SetData has
 * to supply data first, or the accessors that read it raise RuntimeError. The second module runs a
 * golden-section search that calls back into Python for its function values. Failures leave as a
 * null result with the Python error set.
 */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "records/UserPythonModules.h"

#include "records/CrackGrowthData.h"

#include <cmath>

using ZTools::List;
using ZTools::Trivex;

namespace ZTools {

namespace {

// What CrackData.SetData was last given. The data is the caller's; the bridge
// sends it again before every hook, so the pointer is only read during hooks.
struct CrackDataState {
    // Null until SetData gets a capsule, and null again after SetData is given None. Only the raw
    // pointer is kept, not the capsule, so the data must outlive its use here.
    const CrackGrowthData* data = nullptr;
    int step = 0;
    int front = 0;
    int point = 0;
};

// One state for the whole process, not one per module object; the -1 in the module definition
// below declares this to Python.
CrackDataState crackDataState;

// Turns a negative index into one from the end; false with IndexError set
// when the index does not exist.
bool ResolveCrackDataIndex(int& index, int count, const char* what)
{
    // With 5 entries, -1 becomes 4, while -6 becomes -1 and is rejected by the next test. With a
    // count of 0 no index passes.
    const int resolved = index < 0 ? index + count : index;
    if (resolved < 0 || resolved >= count) {
        // Reports the index as it was passed in, which is possible because index is overwritten
        // only on success.
        PyErr_Format(PyExc_IndexError, "%s index %d out of range (%d present)", what, index, count);
        return false;
    }
    index = resolved;
    return true;
}

const CrackGrowthData* CheckedCrackData()
{
    // The null returned here comes with the error already set, so callers just return null
    // themselves.
    if (crackDataState.data == nullptr)
        PyErr_SetString(PyExc_RuntimeError, "no crack data has been set");
    return crackDataState.data;
}

// The step, front and point that optional index arguments name (depth 1: a
// step index, 2: step and front, 3: step, front and point); missing indices
// are the current ones. False with the Python error set.
struct CrackDataPlace {
    // These point into the crack data and own nothing. At depth 1 front and point stay null, at
    // depth 2 point does.
    const CrackStep* step = nullptr;
    const CrackFront* front = nullptr;
    const FrontPoint* point = nullptr;
};

bool LocateCrackData(PyObject* args, int depth, CrackDataPlace& place)
{
    // The current indices are loaded first because PyArg_ParseTuple leaves the variables of
    // omitted optional arguments untouched. GetCoord(0) therefore reads step 0 at the current
    // front and current point.
    int indices[3] = {crackDataState.step, crackDataState.front, crackDataState.point};
    const char* formats[] = {"|i", "|ii", "|iii"};
    // The format decides how many of the three pointers are used; the surplus ones at depth 1 and
    // 2 are ignored.
    if (!PyArg_ParseTuple(args, formats[depth - 1], &indices[0], &indices[1], &indices[2]))
        return false;
    const CrackGrowthData* data = CheckedCrackData();
    // Indices are resolved from the outside in, because the valid range of a front depends on the
    // step chosen, and that of a point on the front. Current indices get the same range check as
    // explicit ones.
    if (data == nullptr || !ResolveCrackDataIndex(indices[0], data->steps.Count(), "crack step"))
        return false;
    place.step = &data->steps[indices[0]];
    if (depth == 1)
        return true;
    if (!ResolveCrackDataIndex(indices[1], place.step->fronts.Count(), "crack front"))
        return false;
    place.front = &place.step->fronts[indices[1]];
    if (depth == 2)
        return true;
    if (!ResolveCrackDataIndex(indices[2], place.front->points.Count(), "front point"))
        return false;
    place.point = &place.front->points[indices[2]];
    return true;
}

PyObject* VectorTuple(const Trivex& v)
{
    return Py_BuildValue("(ddd)", v.x, v.y, v.z);
}

// Takes a reference, not a plain double, so that its type matches the Convert parameter of
// ListObject.
PyObject* RealObject(const double& value)
{
    return PyFloat_FromDouble(value);
}

// A Python list of the converted items; null with the Python error set.
template <class T, PyObject* (*Convert)(const T&), ZTools::ListSlots Slots>
PyObject* ListObject(const List<T, Slots>& values)
{
    // The new list starts with empty slots, and PyList_SET_ITEM hands over the reference to each
    // item. Releasing a half-filled list thus also releases the items already stored. An empty
    // input gives an empty list, not None.
    PyObject* list = PyList_New(values.Count());
    if (list == nullptr)
        return nullptr;
    for (int i = 0; i < values.Count(); ++i) {
        PyObject* item = Convert(values[i]);
        if (item == nullptr) {
            Py_DECREF(list);
            return nullptr;
        }
        PyList_SET_ITEM(list, i, item);
    }
    return list;
}

PyObject* CrackDataSetData(PyObject*, PyObject* args)
{
    PyObject* capsule = nullptr;
    int a = 0;
    int b = 0;
    int c = 0;
    if (!PyArg_ParseTuple(args, "Oiii", &capsule, &a, &b, &c))
        return nullptr;
    const CrackGrowthData* data = nullptr;
    if (capsule != Py_None) {
        if (!PyCapsule_CheckExact(capsule)) {
            PyErr_SetString(PyExc_TypeError, "SetData expects the crack data capsule or None");
            return nullptr;
        }
        // The null name means that the capsule must have been created without a name; otherwise
        // Python sets an error. A capsule cannot hold a null pointer, so null here can only mean
        // failure.
        data = static_cast<const CrackGrowthData*>(PyCapsule_GetPointer(capsule, nullptr));
        if (data == nullptr)
            return nullptr;
    }
    // Reached only after the arguments passed their checks, so a failed call keeps the previous
    // state. The indices are stored unchecked and are tested when an accessor uses them.
    crackDataState = {data, a, b, c};
    Py_RETURN_NONE;
}

PyObject* CrackDataCurrentIndices(PyObject*, PyObject*)
{
    return Py_BuildValue("(iii)", crackDataState.step, crackDataState.front, crackDataState.point);
}

PyObject* CrackDataNumSteps(PyObject*, PyObject*)
{
    // Does not go through LocateCrackData, which would demand a valid current step; data without
    // steps gives 0 here instead of an IndexError.
    const CrackGrowthData* data = CheckedCrackData();
    return data == nullptr ? nullptr : PyLong_FromLong(data->steps.Count());
}

PyObject* CrackDataNumFronts(PyObject*, PyObject* args)
{
    CrackDataPlace place;
    return LocateCrackData(args, 1, place) ? PyLong_FromLong(place.step->fronts.Count()) : nullptr;
}

PyObject* CrackDataNumPoints(PyObject*, PyObject* args)
{
    CrackDataPlace place;
    return LocateCrackData(args, 2, place) ? PyLong_FromLong(place.front->points.Count()) : nullptr;
}

PyObject* CrackDataGetCycles(PyObject*, PyObject* args)
{
    CrackDataPlace place;
    if (!LocateCrackData(args, 1, place))
        return nullptr;
    if ((place.step->presence & CrackStep::HAS_CYCLES) == 0)
        Py_RETURN_NONE;
    return PyLong_FromLongLong(place.step->cycles);
}

// Accessors of one front-point member: None while its presence bit is clear.
template <std::uint32_t Bit, PyObject* (*Convert)(const FrontPoint&)>
PyObject* PointMember(PyObject*, PyObject* args)
{
    // The bit and the converter are template arguments, so each instance is a plain C function
    // that the method table can hold without extra data.
    CrackDataPlace place;
    if (!LocateCrackData(args, 3, place))
        return nullptr;
    // A missing value is not an error: a bad index raises IndexError, while an existing point
    // without this value yields None.
    if ((place.point->presence & Bit) == 0)
        Py_RETURN_NONE;
    return Convert(*place.point);
}

// The converters from here on do not look at presence bits; they rely on PointMember having done
// so.
PyObject* CoordOf(const FrontPoint& p) { return VectorTuple(p.Coord); }
PyObject* AxesOf(const FrontPoint& p)
{
    return Py_BuildValue("((ddd)(ddd)(ddd))", p.Axes[0].x, p.Axes[0].y, p.Axes[0].z, p.Axes[1].x, p.Axes[1].y,
                         p.Axes[1].z, p.Axes[2].x, p.Axes[2].y, p.Axes[2].z);
}
PyObject* NormPosOf(const FrontPoint& p) { return PyFloat_FromDouble(p.NPos); }
PyObject* KsOf(const FrontPoint& p) { return ListObject<Trivex, VectorTuple>(p.Ks); }
PyObject* GsOf(const FrontPoint& p) { return ListObject<Trivex, VectorTuple>(p.Gs); }
PyObject* JsOf(const FrontPoint& p) { return ListObject<double, RealObject>(p.Js); }
PyObject* TsOf(const FrontPoint& p) { return ListObject<double, RealObject>(p.Ts); }
PyObject* TempsOf(const FrontPoint& p) { return ListObject<double, RealObject>(p.Temp); }
PyObject* KinkAngleOf(const FrontPoint& p) { return PyFloat_FromDouble(p.KAng); }
PyObject* ExtensionOf(const FrontPoint& p) { return PyFloat_FromDouble(p.Ext); }

// Python keeps pointers into this table, so it must have static storage, and the all-null last
// entry marks its end.
PyMethodDef crackDataMethods[] = {
    {"SetData", CrackDataSetData, METH_VARARGS,
     "SetData(capsule, step, front, point): the crack data and the current indices."},
    {"CurrentIndices", CrackDataCurrentIndices, METH_NOARGS, "(step, front, point) of the current call."},
    {"NumSteps", CrackDataNumSteps, METH_NOARGS, "Number of crack steps."},
    {"NumFronts", CrackDataNumFronts, METH_VARARGS, "NumFronts([step]): number of fronts of a step."},
    {"NumPoints", CrackDataNumPoints, METH_VARARGS, "NumPoints([step, front]): number of points of a front."},
    {"GetCycles", CrackDataGetCycles, METH_VARARGS, "GetCycles([step]): cycles of a step, or None."},
    {"GetCoord", PointMember<FrontPoint::HAS_COORD, CoordOf>, METH_VARARGS,
     "GetCoord([step, front, point]): (x, y, z) of a point, or None."},
    {"GetAxes", PointMember<FrontPoint::HAS_AXES, AxesOf>, METH_VARARGS,
     "GetAxes([step, front, point]): the local x, y, z axes of a point, or None."},
    {"GetNormPos", PointMember<FrontPoint::HAS_NPOS, NormPosOf>, METH_VARARGS,
     "GetNormPos([step, front, point]): normalized position along the front, or None."},
    {"GetKs", PointMember<FrontPoint::HAS_KS, KsOf>, METH_VARARGS,
     "GetKs([step, front, point]): (K_I, K_II, K_III) per result set, or None."},
    {"GetGs", PointMember<FrontPoint::HAS_GS, GsOf>, METH_VARARGS,
     "GetGs([step, front, point]): energy release rates per result set, or None."},
    {"GetJs", PointMember<FrontPoint::HAS_JS, JsOf>, METH_VARARGS,
     "GetJs([step, front, point]): J per result set, or None."},
    {"GetTs", PointMember<FrontPoint::HAS_TS, TsOf>, METH_VARARGS,
     "GetTs([step, front, point]): T-stress per result set, or None."},
    {"GetTemps", PointMember<FrontPoint::HAS_TEMP, TempsOf>, METH_VARARGS,
     "GetTemps([step, front, point]): temperature per result set, or None."},
    {"GetKinkAngle", PointMember<FrontPoint::HAS_KANG, KinkAngleOf>, METH_VARARGS,
     "GetKinkAngle([step, front, point]): kink angle in radians, or None."},
    {"GetExtension", PointMember<FrontPoint::HAS_EXT, ExtensionOf>, METH_VARARGS,
     "GetExtension([step, front, point]): extension, or None."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef crackDataModule = {
    PyModuleDef_HEAD_INIT, "CrackData", "Read access to the program's crack-growth data.", -1, crackDataMethods,
    nullptr, nullptr, nullptr, nullptr,
};

// f(x) as a double; false with the Python error set.
bool EvaluateObjective(PyObject* function, double x, double& value)
{
    PyObject* result = PyObject_CallFunction(function, "d", x);
    if (result == nullptr)
        return false;
    // Accepts whatever Python can convert to a float, so an objective returning an integer works
    // too.
    value = PyFloat_AsDouble(result);
    Py_DECREF(result);
    // PyFloat_AsDouble signals failure with -1.0, which is also a legitimate function value; only
    // a pending Python error tells the two apart.
    return !(value == -1.0 && PyErr_Occurred());
}

PyObject* MaximizeMaximize(PyObject*, PyObject* args, PyObject* keywords)
{
    static const char* names[] = {"function", "lower", "upper", "tolerance", "max_iterations", nullptr};
    PyObject* function = nullptr;
    double lower = 0.0;
    double upper = 0.0;
    double tolerance = 1e-8;
    int maxIterations = 200;
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "Odd|di", const_cast<char**>(names), &function, &lower, &upper,
                                     &tolerance, &maxIterations))
        return nullptr;
    if (!PyCallable_Check(function)) {
        PyErr_SetString(PyExc_TypeError, "Maximize expects a callable");
        return nullptr;
    }
    // Equal bounds are allowed: c and d then both fall on that bound, the loop does not run, and
    // the function value there is returned.
    if (!std::isfinite(lower) || !std::isfinite(upper) || lower > upper) {
        PyErr_SetString(PyExc_ValueError, "Maximize expects finite bounds with lower <= upper");
        return nullptr;
    }
    // Written as a negated comparison so that a NaN tolerance is rejected as well.
    if (!(tolerance > 0.0) || maxIterations < 1) {
        PyErr_SetString(PyExc_ValueError, "Maximize expects a positive tolerance and iteration count");
        return nullptr;
    }

    // About 0.618, the number whose square equals one minus itself. That lets one inner point be
    // reused after each cut: on [0, 1] the points are 0.382 and 0.618, and if the right end moves
    // to 0.618, the old 0.382 is already the new d, leaving only c = 0.236 to evaluate.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    double a = lower;
    double b = upper;
    double c = b - ratio * (b - a);
    double d = a + ratio * (b - a);
    double fc = 0.0;
    double fd = 0.0;
    if (!EvaluateObjective(function, c, fc) || !EvaluateObjective(function, d, fd))
        return nullptr;
    // Each pass shrinks the interval to about 0.618 of its width, so a width of 1 needs 39 passes
    // to get below 1e-8. Running out of iterations is not an error; the best point so far is
    // returned.
    for (int iteration = 0; iteration < maxIterations && b - a > tolerance; ++iteration) {
        // Keeps the part around the higher inner point; a tie keeps the left part. With several
        // peaks the search may settle on a local one.
        if (fc >= fd) {
            // The order matters: d and fd take over the old c before c is recomputed from the new
            // b.
            b = d;
            d = c;
            fd = fc;
            c = b - ratio * (b - a);
            if (!EvaluateObjective(function, c, fc))
                return nullptr;
        } else {
            // Mirror image of the other branch: a must take the old c before c is overwritten with
            // d.
            a = c;
            c = d;
            fc = fd;
            d = a + ratio * (b - a);
            if (!EvaluateObjective(function, d, fd))
                return nullptr;
        }
    }
    // Returns an inner point that was actually evaluated, so the value belongs to that x. For
    // distinct bounds the ends themselves are not tried, so a rising function gives an x slightly
    // below the upper bound.
    return fc >= fd ? Py_BuildValue("(dd)", c, fc) : Py_BuildValue("(dd)", d, fd);
}

// The table field has the two-argument function type, hence the cast; METH_KEYWORDS makes Python
// call the function with its real three arguments.
PyMethodDef maximizeMethods[] = {
    {"Maximize", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(MaximizeMaximize)),
     METH_VARARGS | METH_KEYWORDS,
     "Maximize(f, lower, upper, tolerance=1e-8, max_iterations=200) -> (x, f(x)): golden-section search."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef maximizeModule = {
    PyModuleDef_HEAD_INIT, "Maximize", "Bounded one-dimensional maximisation.", -1, maximizeMethods,
    nullptr, nullptr, nullptr, nullptr,
};

} // namespace

// Gives the caller a new reference, or null with the Python error set.
PyObject* InitCrackDataModule()
{
    return PyModule_Create(&crackDataModule);
}

PyObject* InitMaximizeModule()
{
    return PyModule_Create(&maximizeModule);
}

} // namespace ZTools
