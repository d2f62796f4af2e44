#include "Drivers/ProgramMain.h"
#include "base/Platform.h"

int main(int argc, char** argv)
{
    ZTools::Platform::RestartWithLargePages(argv);
    ZTools::Platform::HoldFreedHeap();
    return ProgramMain(argc, argv);
}
