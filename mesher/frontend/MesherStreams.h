#pragma once
#include <iosfwd>

namespace Msh3D {

/// The mesher's four diagnostic streams, kept apart from the program's logger.
enum MesherStreamId : int {
    PlotStream = 1,     ///< debug plot records ("debug.svw", else standard output)
    DumpStream = 2,     ///< dumps of the topology passes and of surface loops
    ProgressStream = 3, ///< surface-mesher progress
    MessageStream = 4,  ///< warnings and errors of the mesher stages
};

/// Opens all four streams on the first call of the process (so the first
/// diagnostic of a run creates or empties "debug.svw", whichever stream it
/// goes to); later calls do nothing. A stream without a file name is standard
/// output (stream 1) or standard error (streams 2 to 4); a file that cannot be
/// opened leaves a failed stream whose writes are lost.
void InitStreams();

/// Whether InitStreams has run in this process.
bool StreamsReady();

/// The stream a writer writes to; calls InitStreams first, as every writer must.
std::ostream& MesherStream(MesherStreamId which);

} // namespace Msh3D
