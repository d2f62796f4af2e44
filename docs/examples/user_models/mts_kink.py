"""The maximum tangential stress kink criterion as a user hook.

The crack turns to the angle theta (radians, about the front's tangent, from
the direction of growth towards the crack plane's normal) where the hoop
stress at the tip, cos(theta/2) * (K_I cos^2(theta/2) - 1.5 K_II sin theta),
is largest. K_I and K_II are the point's for load step 1."""

import math


def hoop_stress(theta, k_one, k_two):
    """The crack-tip hoop stress at theta, times sqrt(2 pi r)."""
    half = math.cos(theta / 2.0)
    return half * (k_one * half * half - 1.5 * k_two * math.sin(theta))


def on_kink_angle():
    """The kink angle of the point CrackData names now."""
    k_one, k_two, k_three = GetKs()[0]
    if k_one <= 0.0:
        return 0.0
    theta, _ = Maximize(lambda angle: hoop_stress(angle, k_one, k_two), -1.4, 1.4)
    return theta
