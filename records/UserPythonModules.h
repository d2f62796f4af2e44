#pragma once

typedef struct _object PyObject;

namespace ZTools {

// The program's own Python modules for the user-model hooks, built into the
// embedded interpreter before it starts (so no file of the same name on the
// module path can stand in for them).
//
// CrackData: SetData(capsule or None, a, b, c) takes the crack-growth data and
// the current indices; the accessors read the data, each checking that data
// was set and that its indices exist (a negative index counts from the end).
// The point, front and step indices default to the current ones.
//
// Maximize: Maximize(f, lower, upper, tolerance=1e-8, max_iterations=200)
// finds the maximum of f on [lower, upper] by golden-section search and
// returns (x, f(x)).

/// Initialises the module CrackData.
PyObject* InitCrackDataModule();
/// Initialises the module Maximize.
PyObject* InitMaximizeModule();

} // namespace ZTools
