#pragma once
#include "core/Z3DCoreCallbacks.h"

#include <ostream>

/// The progress of a flaw insertion or re-mesh in a batch run: one line per
/// meshing stage in the playback log. It never cancels.
class ZclInsertStatus : public ZCore::Z3DCoreStatusHandler {
public:
    /// The stream is borrowed; null writes nothing.
    explicit ZclInsertStatus(std::ostream* out) : out(out) {}

    void SetStage(int stage, int count) override;
    void Show() override {}
    bool Hide() override { return true; }
    void DisableStages() override {}

private:
    std::ostream* out;
};
