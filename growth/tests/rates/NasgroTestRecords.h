#pragma once
#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"

// A NASGRO 4 record with every term of the rate active: Kc from K1c = 60, the
// threshold coefficient always on.
inline ZTools::Nasgro4 ActiveNasgro4(double alphaThreshold)
{
    ZTools::Nasgro4 record;
    record.K1c = 60.0;
    record.Kc_opt = ZTools::Nasgro4::USE_KIc;
    record.C = 1e-9;
    record.n = 3.0;
    record.p = 0.5;
    record.q = 1.0;
    record.DK1 = 3.0;
    record.Cth = 1.5;
    record.Cth_m = 0.1;
    record.alpha = 2.0;
    record.SmaxRatio = 0.3;
    record.alpha_th = alphaThreshold;
    record.SmaxRatio_th = 0.3;
    record.Cth_opt = ZTools::Nasgro4::Cth_INPUT;
    return ZTools::Nasgro4::FromParamList(record.ToParamList());
}

// A NASGRO 3 record with every term of the rate active: Kc from K1c = 60.
inline ZTools::Nasgro3 ActiveNasgro3()
{
    ZTools::Nasgro3 record;
    record.K1c = 60.0;
    record.Kc_opt = ZTools::Nasgro3::USE_KIc;
    record.C = 1e-9;
    record.n = 3.0;
    record.p = 0.5;
    record.q = 1.0;
    record.DK0 = 3.0;
    record.Cth = 1.5;
    record.alpha = 2.0;
    record.SmaxRatio = 0.3;
    record.a0 = 0.01;
    return record;
}
