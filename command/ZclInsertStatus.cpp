/*
 * Turns a stage number into a progress line and flushes it so that it does not wait in the buffer;
 * unlisted stages write nothing, and stage 5 alone shows the count.
 */
#include "command/ZclInsertStatus.h"

void ZclInsertStatus::SetStage(int stage, int count)
{
    if (!out)
        return;
    switch (stage) {
    case 0: *out << "Geometry Reconstruction...\n"; break;
    case 1: *out << "Intersecting Faces...\n"; break;
    case 3: *out << "Adding the Flaw Geometry...\n"; break;
    case 4: *out << "Generating Surface Meshes...\n"; break;
    case 5: *out << "Meshing Volume Region: " << count << '\n'; break;
    case 7: *out << "Nodal Smoothing...\n"; break;
    default: return;
    }
    out->flush();
}
