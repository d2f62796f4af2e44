#pragma once
// The options of the growth pages' number fields: right-justified, sunken.
#include <fx.h>

namespace growth_fields {

inline constexpr FX::FXuint kIntField =
    FX::FXuint(FX::TEXTFIELD_INTEGER) | FX::JUSTIFY_RIGHT | FX::FRAME_SUNKEN | FX::FRAME_THICK;
inline constexpr FX::FXuint kRealField =
    FX::FXuint(FX::TEXTFIELD_REAL) | FX::JUSTIFY_RIGHT | FX::FRAME_SUNKEN | FX::FRAME_THICK;

} // namespace growth_fields
