"""Behaviour of the Trivex extension module, run against the built module."""
import fractions
import math
import unittest

import Trivex
from Trivex import CrossProd, TripleProd
from Trivex import Trivex as V


def components(v):
    return (v.x(), v.y(), v.z())


class FloatSubclass(float):
    pass


ADD_ERROR = "Can only add a number or a Trivex to a Trivex instance"
SUBTRACT_ERROR = "Can only subtract a number or a Trivex from a Trivex instance"
MULTIPLY_ERROR = "Can only multiply a number or a Trivex with a Trivex instance"
DIVIDE_ERROR = "Can only divide a Trivex by a number"
INDEX_ERROR = "Trivex index must be 0, 1, or 2"


class Construction(unittest.TestCase):
    def test_components_and_text(self):
        v = V(1, 2.5, -3)
        self.assertEqual(components(v), (1.0, 2.5, -3.0))
        self.assertIsInstance(v.x(), float)
        self.assertEqual(str(v), "1 2.5 -3")
        self.assertEqual(repr(v), "1 2.5 -3")
        self.assertEqual(str(V(1e20, -0.000123456789, 1234567)), "1e+20 -0.000123457 1.23457e+06")

    def test_bad_arguments_raise_type_error(self):
        cases = [(), (1, 2), (1, 2, 3, 4), (1, 2, "3"), (1, None, 3)]
        for args in cases:
            with self.subTest(args=args):
                with self.assertRaises(TypeError):
                    V(*args)

    def test_type_is_final_and_compares_by_identity(self):
        with self.assertRaises(TypeError):
            class Derived(V):
                pass
        v = V(1, 2, 3)
        self.assertEqual(v, v)
        self.assertNotEqual(v, V(1, 2, 3))
        with self.assertRaises(TypeError):
            len(v)


class Arithmetic(unittest.TestCase):
    # (expression, expected components)
    VECTOR_CASES = [
        ("V(1, 2, 3) + V(4, 5, 6)", (5, 7, 9)),
        ("V(1, 2, 3) + 1", (2, 3, 4)),
        ("0.5 + V(1, 2, 3)", (1.5, 2.5, 3.5)),
        ("True + V(1, 2, 3)", (2, 3, 4)),
        ("V(1, 2, 3) + FloatSubclass(1)", (2, 3, 4)),
        ("V(1, 2, 3) - V(4, 6, 8)", (-3, -4, -5)),
        ("V(1, 2, 3) - 1", (0, 1, 2)),
        ("1 - V(1, 2, 3)", (0, -1, -2)),
        ("0.5 - V(1, 2, 3)", (-0.5, -1.5, -2.5)),
        ("2 * V(1, 2, 3)", (2, 4, 6)),
        ("V(1, 2, 3) * 2", (2, 4, 6)),
        ("V(1, 2, 3) * -0.5", (-0.5, -1, -1.5)),
        ("V(1, 2, 3) / 2", (0.5, 1, 1.5)),
        ("V(1, 2, 3) / 0.5", (2, 4, 6)),
        ("-V(1, -2, 3)", (-1, 2, -3)),
        ("+V(1, -2, 3)", (1, -2, 3)),
        ("V(2147483647, 0, 0) + 0", (2147483647, 0, 0)),
        ("V(0, 0, 0) - -2147483648", (2147483648, 2147483648, 2147483648)),
    ]

    def test_results_are_new_vectors(self):
        for expression, expected in self.VECTOR_CASES:
            with self.subTest(expression=expression):
                result = eval(expression)
                self.assertIs(type(result), V)
                self.assertEqual(components(result), tuple(float(e) for e in expected))

    def test_vector_times_vector_is_the_dot_product(self):
        result = V(1, 2, 3) * V(4, 5, 6)
        self.assertIs(type(result), float)
        self.assertEqual(result, 32.0)

    def test_operands_are_left_unchanged(self):
        a, b = V(1, 2, 3), V(4, 5, 6)
        for result in (a + b, a - b, -a, +a, a * 2, a / 2):
            self.assertIsNot(result, a)
        self.assertEqual(components(a), (1.0, 2.0, 3.0))
        self.assertEqual(components(b), (4.0, 5.0, 6.0))

    def test_division_by_zero_follows_ieee(self):
        v = V(1, 2, 3) / 0
        self.assertEqual(components(v), (math.inf,) * 3)
        self.assertEqual(str(v), "inf inf inf")
        self.assertEqual(str(V(-1, 0, 1) / 0.0).split()[0], "-inf")
        self.assertTrue(math.isnan((V(0, 0, 0) / 0).x()))

    def test_in_place_changes_self(self):
        # (statement applied to v = V(1, 2, 3), expected components)
        cases = [
            ("v += V(1, 1, 1)", (2, 3, 4)),
            ("v += 1", (2, 3, 4)),
            ("v -= V(1, 1, 1)", (0, 1, 2)),
            ("v -= 0.5", (0.5, 1.5, 2.5)),
            ("v *= 2", (2, 4, 6)),
            ("v *= 0.5", (0.5, 1, 1.5)),
            ("v /= 2", (0.5, 1, 1.5)),
        ]
        for statement, expected in cases:
            with self.subTest(statement=statement):
                v = V(1, 2, 3)
                original = v
                scope = {"v": v, "V": V}
                exec(statement, scope)
                self.assertIs(scope["v"], original)
                self.assertEqual(components(original), tuple(float(e) for e in expected))


class Failures(unittest.TestCase):
    # (expression, exception, text); every one is evaluated with v = V(1, 2, 3)
    # and must leave v unchanged.
    CASES = [
        ("V(0, 0, 0).Normalize()", TypeError,
         "Cannot normalize a zero length Trivex"),
        ("v.Max(1)", TypeError, "argument should be a Trivex object"),
        ("v.Min((1, 2, 3))", TypeError, "argument should be a Trivex object"),
        ("v + 'a'", TypeError, ADD_ERROR),
        ("v + fractions.Fraction(1, 2)", TypeError, ADD_ERROR),
        ("v.__iadd__(None)", TypeError, ADD_ERROR),
        ("v - None", TypeError, SUBTRACT_ERROR),
        ("'a' - v", TypeError, SUBTRACT_ERROR),
        ("v.__isub__([1])", TypeError, SUBTRACT_ERROR),
        ("v * None", TypeError, MULTIPLY_ERROR),
        ("v.__imul__(V(1, 1, 1))", TypeError, "Can only multiply a Trivex by a number"),
        ("v.__imul__('a')", TypeError, "Can only multiply a Trivex by a number"),
        ("v / V(1, 1, 1)", TypeError, DIVIDE_ERROR),
        ("2 / v", TypeError, DIVIDE_ERROR),
        ("v.__itruediv__(None)", TypeError, DIVIDE_ERROR),
        ("v[3]", IndexError, INDEX_ERROR),
        ("v[-1]", IndexError, INDEX_ERROR),
        ("v.__setitem__(3, 1.0)", IndexError, INDEX_ERROR),
        ("v.__setitem__(-1, 1.0)", IndexError, INDEX_ERROR),
        ("v.__setitem__(0, '1')", TypeError, "Can only assign a number to a Trivex item"),
        ("v.__delitem__(0)", TypeError, "Cannot delete a Trivex item"),
        ("CrossProd(1, v)", TypeError, "first argument should be a Trivex object"),
        ("CrossProd(v, None)", TypeError, "second argument should be a Trivex object"),
        ("TripleProd(v, v, 1.0)", TypeError, "third argument should be a Trivex object"),
        ("TripleProd(1, 2, v)", TypeError, "first argument should be a Trivex object"),
        ("v + 2**31", OverflowError, None),
        ("v - (-(2**31) - 1)", OverflowError, None),
        ("v * 2**70", OverflowError, None),
        ("v.__iadd__(2**31)", OverflowError, None),
        ("v.__imul__(-(2**31) - 1)", OverflowError, None),
        ("v.__itruediv__(2**40)", OverflowError, None),
        ("v.__setitem__(1, 2**31)", OverflowError, None),
        ("CrossProd(v)", TypeError, None),
        ("TripleProd(v, v)", TypeError, None),
        ("v.Max()", TypeError, None),
        ("v.Magnitude(1)", TypeError, None),
    ]

    def test_each_failure_raises_its_text_and_keeps_the_operand(self):
        for expression, exception, text in self.CASES:
            with self.subTest(expression=expression):
                v = V(1, 2, 3)
                scope = {"v": v, "V": V, "CrossProd": CrossProd, "TripleProd": TripleProd,
                         "fractions": fractions}
                with self.assertRaises(exception) as raised:
                    eval(expression, scope)
                if text is not None:
                    self.assertEqual(str(raised.exception), text)
                self.assertEqual(components(v), (1.0, 2.0, 3.0))

    def test_in_place_multiply_by_vector_is_refused(self):
        # The statement form: Python must not fall back to the dot product.
        v = V(1, 2, 3)
        original = v
        with self.assertRaisesRegex(TypeError, "^Can only multiply a Trivex by a number$"):
            v *= V(4, 5, 6)
        self.assertIs(v, original)
        self.assertEqual(components(v), (1.0, 2.0, 3.0))

    def test_delete_statement_is_refused(self):
        v = V(1, 2, 3)
        with self.assertRaisesRegex(TypeError, "^Cannot delete a Trivex item$"):
            del v[1]
        self.assertEqual(components(v), (1.0, 2.0, 3.0))


class Sequence(unittest.TestCase):
    def test_items(self):
        v = V(1, 2, 3)
        self.assertEqual([v[0], v[1], v[2]], [1.0, 2.0, 3.0])
        self.assertEqual(list(v), [1.0, 2.0, 3.0])
        self.assertIn(2, v)
        self.assertNotIn(4, v)

    def test_assignment(self):
        # (index, value, expected components)
        cases = [(0, 7, (7, 2, 3)), (1, -0.5, (1, -0.5, 3)), (2, True, (1, 2, 1)),
                 (2, FloatSubclass(4.5), (1, 2, 4.5)), (0, 2147483647, (2147483647, 2, 3))]
        for index, value, expected in cases:
            with self.subTest(index=index, value=value):
                v = V(1, 2, 3)
                v[index] = value
                self.assertEqual(components(v), tuple(float(e) for e in expected))


class Methods(unittest.TestCase):
    def test_magnitude_and_normalize(self):
        v = V(3, 4, 12)
        self.assertEqual(v.Magnitude(), 13.0)
        unit = v.Normalize()
        self.assertIsNot(unit, v)
        self.assertEqual(components(unit), (3 / 13, 4 / 13, 12 / 13))
        self.assertEqual(components(v), (3.0, 4.0, 12.0))
        self.assertAlmostEqual(unit.Magnitude(), 1.0, places=15)

    def test_max_and_min_change_self_and_return_it(self):
        # (method, expected components of v = V(1, 5, -2) against w = V(3, 0, -2))
        cases = [("Max", (3, 5, -2)), ("Min", (1, 0, -2))]
        for name, expected in cases:
            with self.subTest(method=name):
                v, w = V(1, 5, -2), V(3, 0, -2)
                self.assertIs(getattr(v, name)(w), v)
                self.assertEqual(components(v), tuple(float(e) for e in expected))
                self.assertEqual(components(w), (3.0, 0.0, -2.0))

    def test_cross_and_triple_products(self):
        # (a, b, c, a x b, (a x b) . c)
        cases = [
            ((1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 1), 1.0),
            ((0, 1, 0), (1, 0, 0), (0, 0, 2), (0, 0, -1), -2.0),
            ((1, 2, 3), (4, 5, 6), (7, 8, 9), (-3, 6, -3), 0.0),
            ((2, 0, 0), (2, 0, 0), (1, 1, 1), (0, 0, 0), 0.0),
        ]
        for a, b, c, cross, triple in cases:
            with self.subTest(a=a, b=b):
                result = CrossProd(V(*a), V(*b))
                self.assertIs(type(result), V)
                self.assertEqual(components(result), tuple(float(e) for e in cross))
                product = TripleProd(V(*a), V(*b), V(*c))
                self.assertIs(type(product), float)
                self.assertEqual(product, triple)


class Module(unittest.TestCase):
    def test_module_exports(self):
        self.assertEqual(Trivex.__doc__, "Module that implements a three element vector")
        self.assertEqual(V.__name__, "Trivex")
        self.assertEqual(V.__doc__, "Trivex objects")


if __name__ == "__main__":
    unittest.main()
