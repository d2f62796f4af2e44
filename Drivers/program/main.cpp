/*
 * Calls the large-page restart before ProgramMain, whose result becomes the exit code.
 */
#include "Drivers/ProgramMain.h"
#include "base/Platform.h"

int main(int argc, char** argv)
{
    ZTools::Platform::RestartWithLargePages(argv);
    return ProgramMain(argc, argv);
}
