/* The Python extension module Trivex: a three-element vector of doubles with
 * arithmetic, a few methods and the cross and triple products.
 *
 * Written in C against the Python 3.11 extension interface alone, so the
 * module links Python and nothing else. Its only export is PyInit_Trivex. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <limits.h>
#include <math.h>

/* The instance layout. Named apart from the base library's C++ vector type. */
typedef struct {
    PyObject_HEAD
    double x;
    double y;
    double z;
} TrivexObject;

static PyTypeObject TrivexType;

static const char kIndexError[] = "Trivex index must be 0, 1, or 2";

static int IsTrivex(PyObject* object)
{
    /* The type cannot be subclassed, so identity is the instance test. */
    return Py_TYPE(object) == &TrivexType;
}

static int IsNumber(PyObject* object)
{
    return PyLong_Check(object) || PyFloat_Check(object);
}

/* Reads a number operand (see IsNumber) into *value; returns -1 with the
 * conversion's exception set when it cannot. Ints keep the 32-bit range of a
 * C long on the platform scripts were written for, on every platform. */
static int ReadNumber(PyObject* object, double* value)
{
    if (PyLong_Check(object)) {
        long number = PyLong_AsLong(object);
        if (number == -1 && PyErr_Occurred())
            return -1;
        if (number < INT_MIN || number > INT_MAX) {
            PyErr_SetString(PyExc_OverflowError, "Python int too large to convert to C long");
            return -1;
        }
        *value = (double)number;
        return 0;
    }
    *value = PyFloat_AsDouble(object);
    if (*value == -1.0 && PyErr_Occurred())
        return -1;
    return 0;
}

/* Makes a result vector without running tp_init. */
static PyObject* NewTrivex(double x, double y, double z)
{
    TrivexObject* vector = PyObject_New(TrivexObject, &TrivexType);
    if (vector == NULL)
        return NULL;
    vector->x = x;
    vector->y = y;
    vector->z = z;
    return (PyObject*)vector;
}

/* The operands of a two-operand slot: either one number and one vector, or
 * two vectors. The left operand is looked at first for an int, then the right;
 * then the left for a float, then the right. */
typedef struct {
    TrivexObject* vector;  /* the vector operand when the other is a number */
    double number;
    int numberOnLeft;
    int isNumber;          /* 0: both operands are vectors */
} Operands;

/* Sorts out the operands; returns -1 with an exception set when they do not
 * fit (a TypeError with `message` unless a number failed to convert). */
static int ReadOperands(PyObject* left, PyObject* right, const char* message, Operands* operands)
{
    PyObject* number = NULL;
    if (PyLong_Check(left))
        number = left;
    else if (PyLong_Check(right))
        number = right;
    else if (PyFloat_Check(left))
        number = left;
    else if (PyFloat_Check(right))
        number = right;

    if (number == NULL) {
        if (!IsTrivex(left) || !IsTrivex(right)) {
            PyErr_SetString(PyExc_TypeError, message);
            return -1;
        }
        operands->isNumber = 0;
        return 0;
    }
    PyObject* other = number == left ? right : left;
    if (!IsTrivex(other)) {
        PyErr_SetString(PyExc_TypeError, message);
        return -1;
    }
    if (ReadNumber(number, &operands->number) < 0)
        return -1;
    operands->vector = (TrivexObject*)other;
    operands->numberOnLeft = number == left;
    operands->isNumber = 1;
    return 0;
}

/* --- object life ------------------------------------------------------- */

static PyObject* Trivex_new(PyTypeObject* type, PyObject* args, PyObject* kwds)
{
    (void)args;
    (void)kwds;
    TrivexObject* vector = (TrivexObject*)type->tp_alloc(type, 0);
    if (vector == NULL)
        return NULL;
    vector->x = 0.0;
    vector->y = 0.0;
    vector->z = 0.0;
    return (PyObject*)vector;
}

static int Trivex_init(PyObject* self, PyObject* args, PyObject* kwds)
{
    (void)kwds;
    TrivexObject* vector = (TrivexObject*)self;
    if (!PyArg_ParseTuple(args, "ddd", &vector->x, &vector->y, &vector->z))
        return -1;
    return 0;
}

static void Trivex_dealloc(PyObject* self)
{
    Py_TYPE(self)->tp_free(self);
}

/* "%g %g %g", written independently of the C locale. */
static PyObject* Trivex_repr(PyObject* self)
{
    const TrivexObject* vector = (const TrivexObject*)self;
    const double values[3] = {vector->x, vector->y, vector->z};
    char* texts[3] = {NULL, NULL, NULL};
    PyObject* result = NULL;
    for (int i = 0; i < 3; ++i) {
        texts[i] = PyOS_double_to_string(values[i], 'g', 6, 0, NULL);
        if (texts[i] == NULL)
            goto done;
    }
    result = PyUnicode_FromFormat("%s %s %s", texts[0], texts[1], texts[2]);
done:
    for (int i = 0; i < 3; ++i)
        PyMem_Free(texts[i]);
    return result;
}

/* --- methods ------------------------------------------------------------ */

static PyObject* Trivex_x(PyObject* self, PyObject* unused)
{
    (void)unused;
    return PyFloat_FromDouble(((TrivexObject*)self)->x);
}

static PyObject* Trivex_y(PyObject* self, PyObject* unused)
{
    (void)unused;
    return PyFloat_FromDouble(((TrivexObject*)self)->y);
}

static PyObject* Trivex_z(PyObject* self, PyObject* unused)
{
    (void)unused;
    return PyFloat_FromDouble(((TrivexObject*)self)->z);
}

static double Magnitude(const TrivexObject* vector)
{
    return sqrt(vector->x * vector->x + vector->y * vector->y + vector->z * vector->z);
}

static PyObject* Trivex_Magnitude(PyObject* self, PyObject* unused)
{
    (void)unused;
    return PyFloat_FromDouble(Magnitude((TrivexObject*)self));
}

static PyObject* Trivex_Normalize(PyObject* self, PyObject* unused)
{
    (void)unused;
    const TrivexObject* vector = (TrivexObject*)self;
    double length = Magnitude(vector);
    if (length == 0.0) {
        PyErr_SetString(PyExc_TypeError, "Cannot normalize a zero length Trivex");
        return NULL;
    }
    return NewTrivex(vector->x / length, vector->y / length, vector->z / length);
}

/* Max and Min change self componentwise and return it. */
static PyObject* ApplyBound(PyObject* self, PyObject* args, int keepLarger)
{
    PyObject* argument;
    if (!PyArg_ParseTuple(args, "O", &argument))
        return NULL;
    if (!IsTrivex(argument)) {
        PyErr_SetString(PyExc_TypeError, "argument should be a Trivex object");
        return NULL;
    }
    TrivexObject* vector = (TrivexObject*)self;
    const TrivexObject* other = (const TrivexObject*)argument;
    double* mine[3] = {&vector->x, &vector->y, &vector->z};
    const double theirs[3] = {other->x, other->y, other->z};
    for (int i = 0; i < 3; ++i) {
        if (keepLarger ? theirs[i] > *mine[i] : theirs[i] < *mine[i])
            *mine[i] = theirs[i];
    }
    Py_INCREF(self);
    return self;
}

static PyObject* Trivex_Max(PyObject* self, PyObject* args)
{
    return ApplyBound(self, args, 1);
}

static PyObject* Trivex_Min(PyObject* self, PyObject* args)
{
    return ApplyBound(self, args, 0);
}

static PyMethodDef TrivexMethods[] = {
    {"x", Trivex_x, METH_NOARGS, "x coordinate"},
    {"y", Trivex_y, METH_NOARGS, "y coordinate"},
    {"z", Trivex_z, METH_NOARGS, "z coordinate"},
    {"Magnitude", Trivex_Magnitude, METH_NOARGS, "vector magnitude"},
    {"Normalize", Trivex_Normalize, METH_NOARGS, "normalize the vector"},
    {"Max", Trivex_Max, METH_VARARGS, "componentwise max"},
    {"Min", Trivex_Min, METH_VARARGS, "componentwise min"},
    {NULL, NULL, 0, NULL},
};

/* --- numbers ------------------------------------------------------------ */

static const char kAddError[] = "Can only add a number or a Trivex to a Trivex instance";
static const char kSubtractError[] = "Can only subtract a number or a Trivex from a Trivex instance";
static const char kDivideError[] = "Can only divide a Trivex by a number";

static void ReadComponents(const TrivexObject* vector, double components[3])
{
    components[0] = vector->x;
    components[1] = vector->y;
    components[2] = vector->z;
}

/* The components of left + right or left - right; -1 with an exception set
 * when the operands do not fit. */
static int Combine(PyObject* left, PyObject* right, int subtract, double result[3])
{
    Operands operands;
    if (ReadOperands(left, right, subtract ? kSubtractError : kAddError, &operands) < 0)
        return -1;
    double a[3];
    double b[3];
    if (operands.isNumber) {
        ReadComponents(operands.vector, operands.numberOnLeft ? b : a);
        double* number = operands.numberOnLeft ? a : b;
        number[0] = number[1] = number[2] = operands.number;
    } else {
        ReadComponents((TrivexObject*)left, a);
        ReadComponents((TrivexObject*)right, b);
    }
    for (int i = 0; i < 3; ++i)
        result[i] = subtract ? a[i] - b[i] : a[i] + b[i];
    return 0;
}

static PyObject* Trivex_add(PyObject* left, PyObject* right)
{
    double sum[3];
    if (Combine(left, right, 0, sum) < 0)
        return NULL;
    return NewTrivex(sum[0], sum[1], sum[2]);
}

static PyObject* Trivex_subtract(PyObject* left, PyObject* right)
{
    double difference[3];
    if (Combine(left, right, 1, difference) < 0)
        return NULL;
    return NewTrivex(difference[0], difference[1], difference[2]);
}

static PyObject* Trivex_multiply(PyObject* left, PyObject* right)
{
    Operands operands;
    if (ReadOperands(left, right, "Can only multiply a number or a Trivex with a Trivex instance", &operands) < 0)
        return NULL;
    if (operands.isNumber) {
        const TrivexObject* v = operands.vector;
        const double n = operands.number;
        return NewTrivex(v->x * n, v->y * n, v->z * n);
    }
    const TrivexObject* a = (TrivexObject*)left;
    const TrivexObject* b = (TrivexObject*)right;
    return PyFloat_FromDouble(a->x * b->x + a->y * b->y + a->z * b->z);
}

/* Only a vector on the left divided by a number on the right. */
static int ReadDivisor(PyObject* left, PyObject* right, double* divisor)
{
    if (!IsTrivex(left) || !IsNumber(right)) {
        PyErr_SetString(PyExc_TypeError, kDivideError);
        return -1;
    }
    return ReadNumber(right, divisor);
}

static PyObject* Trivex_true_divide(PyObject* left, PyObject* right)
{
    double n;
    if (ReadDivisor(left, right, &n) < 0)
        return NULL;
    const TrivexObject* v = (TrivexObject*)left;
    return NewTrivex(v->x / n, v->y / n, v->z / n);
}

static PyObject* Trivex_negative(PyObject* self)
{
    const TrivexObject* v = (TrivexObject*)self;
    return NewTrivex(-v->x, -v->y, -v->z);
}

static PyObject* Trivex_positive(PyObject* self)
{
    const TrivexObject* v = (TrivexObject*)self;
    return NewTrivex(v->x, v->y, v->z);
}

/* The in-place forms change self only after the operand has been read, so a
 * failure leaves it as it was. */

/* self = self + other or self - other; returns a new reference to self. */
static PyObject* CombineInPlace(PyObject* self, PyObject* other, int subtract)
{
    double result[3];
    if (Combine(self, other, subtract, result) < 0)
        return NULL;
    TrivexObject* v = (TrivexObject*)self;
    v->x = result[0];
    v->y = result[1];
    v->z = result[2];
    Py_INCREF(self);
    return self;
}

static PyObject* Trivex_inplace_add(PyObject* self, PyObject* other)
{
    return CombineInPlace(self, other, 0);
}

static PyObject* Trivex_inplace_subtract(PyObject* self, PyObject* other)
{
    return CombineInPlace(self, other, 1);
}

/* A vector operand is refused rather than answered with NotImplemented:
 * Python would then fall back to the dot product and rebind the name to a
 * float. */
static PyObject* Trivex_inplace_multiply(PyObject* self, PyObject* other)
{
    if (!IsNumber(other)) {
        PyErr_SetString(PyExc_TypeError, "Can only multiply a Trivex by a number");
        return NULL;
    }
    double n;
    if (ReadNumber(other, &n) < 0)
        return NULL;
    TrivexObject* v = (TrivexObject*)self;
    v->x *= n;
    v->y *= n;
    v->z *= n;
    Py_INCREF(self);
    return self;
}

static PyObject* Trivex_inplace_true_divide(PyObject* self, PyObject* other)
{
    double n;
    if (ReadDivisor(self, other, &n) < 0)
        return NULL;
    TrivexObject* v = (TrivexObject*)self;
    v->x /= n;
    v->y /= n;
    v->z /= n;
    Py_INCREF(self);
    return self;
}

static PyNumberMethods TrivexNumber = {
    .nb_add = Trivex_add,
    .nb_subtract = Trivex_subtract,
    .nb_multiply = Trivex_multiply,
    .nb_negative = Trivex_negative,
    .nb_positive = Trivex_positive,
    .nb_inplace_add = Trivex_inplace_add,
    .nb_inplace_subtract = Trivex_inplace_subtract,
    .nb_inplace_multiply = Trivex_inplace_multiply,
    .nb_true_divide = Trivex_true_divide,
    .nb_inplace_true_divide = Trivex_inplace_true_divide,
};

/* --- sequence ------------------------------------------------------------ */

/* There is no length slot: negative indexes reach here unchanged and are
 * refused like any other index outside 0..2. */
static double* Component(TrivexObject* vector, Py_ssize_t index)
{
    switch (index) {
    case 0: return &vector->x;
    case 1: return &vector->y;
    case 2: return &vector->z;
    default: return NULL;
    }
}

static PyObject* Trivex_item(PyObject* self, Py_ssize_t index)
{
    const double* component = Component((TrivexObject*)self, index);
    if (component == NULL) {
        PyErr_SetString(PyExc_IndexError, kIndexError);
        return NULL;
    }
    return PyFloat_FromDouble(*component);
}

static int Trivex_ass_item(PyObject* self, Py_ssize_t index, PyObject* value)
{
    if (value == NULL) {
        PyErr_SetString(PyExc_TypeError, "Cannot delete a Trivex item");
        return -1;
    }
    double* component = Component((TrivexObject*)self, index);
    if (component == NULL) {
        PyErr_SetString(PyExc_IndexError, kIndexError);
        return -1;
    }
    if (!IsNumber(value)) {
        PyErr_SetString(PyExc_TypeError, "Can only assign a number to a Trivex item");
        return -1;
    }
    double number;
    if (ReadNumber(value, &number) < 0)
        return -1;
    *component = number;
    return 0;
}

static PySequenceMethods TrivexSequence = {
    .sq_item = Trivex_item,
    .sq_ass_item = Trivex_ass_item,
};

/* --- the type ------------------------------------------------------------ */

static PyTypeObject TrivexType = {
    PyVarObject_HEAD_INIT(NULL, 0)
    .tp_name = "Trivex",
    .tp_basicsize = sizeof(TrivexObject),
    .tp_itemsize = 0,
    .tp_dealloc = Trivex_dealloc,
    .tp_repr = Trivex_repr,
    .tp_as_number = &TrivexNumber,
    .tp_as_sequence = &TrivexSequence,
    .tp_str = Trivex_repr,
    /* Neither a base type nor garbage-collected. */
    .tp_flags = Py_TPFLAGS_DEFAULT,
    .tp_doc = "Trivex objects",
    .tp_methods = TrivexMethods,
    .tp_init = Trivex_init,
    .tp_new = Trivex_new,
};

/* --- module functions ---------------------------------------------------- */

/* Checks the arguments in order; names the first one that is not a vector. */
static int CheckVectors(PyObject* const* arguments, int count)
{
    static const char* const kMessages[3] = {
        "first argument should be a Trivex object",
        "second argument should be a Trivex object",
        "third argument should be a Trivex object",
    };
    for (int i = 0; i < count; ++i) {
        if (!IsTrivex(arguments[i])) {
            PyErr_SetString(PyExc_TypeError, kMessages[i]);
            return -1;
        }
    }
    return 0;
}

static void Cross(const TrivexObject* a, const TrivexObject* b, double result[3])
{
    result[0] = a->y * b->z - a->z * b->y;
    result[1] = a->z * b->x - a->x * b->z;
    result[2] = a->x * b->y - a->y * b->x;
}

static PyObject* Module_CrossProd(PyObject* module, PyObject* args)
{
    (void)module;
    PyObject* arguments[2];
    if (!PyArg_ParseTuple(args, "OO", &arguments[0], &arguments[1]))
        return NULL;
    if (CheckVectors(arguments, 2) < 0)
        return NULL;
    double cross[3];
    Cross((TrivexObject*)arguments[0], (TrivexObject*)arguments[1], cross);
    return NewTrivex(cross[0], cross[1], cross[2]);
}

static PyObject* Module_TripleProd(PyObject* module, PyObject* args)
{
    (void)module;
    PyObject* arguments[3];
    if (!PyArg_ParseTuple(args, "OOO", &arguments[0], &arguments[1], &arguments[2]))
        return NULL;
    if (CheckVectors(arguments, 3) < 0)
        return NULL;
    double cross[3];
    Cross((TrivexObject*)arguments[0], (TrivexObject*)arguments[1], cross);
    const TrivexObject* c = (TrivexObject*)arguments[2];
    return PyFloat_FromDouble(cross[0] * c->x + cross[1] * c->y + cross[2] * c->z);
}

static PyMethodDef ModuleFunctions[] = {
    {"CrossProd", Module_CrossProd, METH_VARARGS, NULL},
    {"TripleProd", Module_TripleProd, METH_VARARGS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef TrivexModule = {
    PyModuleDef_HEAD_INIT,
    .m_name = "Trivex",
    .m_doc = "Module that implements a three element vector",
    .m_size = -1,
    .m_methods = ModuleFunctions,
};

/* The extension interface version the module is built for. */
enum { kApiVersion = 1013 };

PyMODINIT_FUNC PyInit_Trivex(void)
{
    if (PyType_Ready(&TrivexType) < 0)
        return NULL;
    PyObject* module = PyModule_Create2(&TrivexModule, kApiVersion);
    if (module == NULL)
        return NULL;
    Py_INCREF(&TrivexType);
    /* PyModule_AddObject takes the reference only when it succeeds. */
    if (PyModule_AddObject(module, "Trivex", (PyObject*)&TrivexType) < 0) {
        Py_DECREF(&TrivexType);
        Py_DECREF(module);
        return NULL;
    }
    return module;
}
