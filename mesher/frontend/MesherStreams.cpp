#include "mesher/frontend/MesherStreams.h"

#include "base/Assert.h"
#include "base/String.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace Msh3D {

namespace {

struct StreamSlot {
    ZTools::String fileName;
    std::ostream* stream = nullptr;
    std::unique_ptr<std::ofstream> file;
};

// Process-wide state; the names are fixed when the program starts and the
// files close when the state is destroyed at exit.
struct MesherStreamState {
    StreamSlot slots[4];

    MesherStreamState() { slots[0].fileName = "debug.svw"; }
    std::unique_ptr<int> ready;
};

MesherStreamState& StreamState()
{
    static MesherStreamState state;
    return state;
}

void OpenSlot(StreamSlot& slot, std::ostream& fallback)
{
    if (slot.fileName.Length() == 0) {
        slot.stream = &fallback;
        return;
    }
    // Replacing the owning pointer closes a file the slot may already hold.
    slot.file = std::make_unique<std::ofstream>(static_cast<const char*>(slot.fileName),
                                                std::ios::out | std::ios::trunc);
    slot.stream = slot.file.get();
}

} // namespace

void InitStreams()
{
    MesherStreamState& state = StreamState();
    if (state.ready)
        return;
    OpenSlot(state.slots[0], std::cout);
    for (int i = 1; i < 4; ++i)
        OpenSlot(state.slots[i], std::cerr);
    state.ready = std::make_unique<int>(1);
}

bool StreamsReady()
{
    return StreamState().ready != nullptr;
}

std::ostream& MesherStream(MesherStreamId which)
{
    ZASSERT(which >= PlotStream && which <= MessageStream);
    InitStreams();
    return *StreamState().slots[which - 1].stream;
}

} // namespace Msh3D
