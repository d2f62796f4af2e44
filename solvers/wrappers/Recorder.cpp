#include "solvers/wrappers/Recorder.h"

namespace ZCore {

Recorder::Recorder() = default;

Recorder::~Recorder() = default;

} // namespace ZCore
