"""Paris' law with a threshold as the cycle growth rate of a user growth model.

da/dN = PARIS_C * dK**PARIS_M from the threshold DK_THRESHOLD on, 0 below it,
in the model's units: here mm and MPa (SetUnits), so dK is in MPa*sqrt(mm)
and the rate in mm per cycle. The names are longer than two characters: only
such names of the file are seen by the hooks."""

PARIS_C = 3.16e-13     # mm/cycle per (MPa*sqrt(mm))**PARIS_M
PARIS_M = 3.0
DK_THRESHOLD = 30.0    # MPa*sqrt(mm)


def on_cycles_growth_rate(dk, r, t):
    """da/dN for the range dK at the stress ratio r and temperature t."""
    if dk < DK_THRESHOLD:
        return 0.0
    return PARIS_C * dk ** PARIS_M
