#pragma once
// The near-front fields the solver stand-in imposes, written as a results
// file (.dtp) on the nodes of a deck without any solver: the stand-in script
// (solvers/wrappers/tests/data/abaqus_standin.py) is run directly as a
// Python program, so that the batch tests and the core tests share one
// Williams field and one siding of the crack-face nodes.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace CommandTest {

/// Writes directory/base.dtp: with kField ("KI,KII,KIII,E,nu;FRONT", see the
/// stand-in) the mixed-mode field about the front, else the uniform strain
/// "exx,eyy,ezz". True when the stand-in ran and the file exists.
inline bool WriteStandInDtp(const std::string& directory, const std::string& base, const std::string& kField,
                            const std::string& strain)
{
    namespace fs = std::filesystem;
    const fs::path standIn = fs::path(ZORVA3D_SOURCE_ROOT) / "solvers/wrappers/tests/data/abaqus_standin.py";
    const std::string script = (fs::path(directory) / "field_request.py").string();
    std::ofstream(script) << "directory = '" << directory << "'\nfile_name = '" << base << "'\n";
    if (kField.empty())
        unsetenv("STANDIN_KFIELD");
    else
        setenv("STANDIN_KFIELD", kField.c_str(), 1);
    if (strain.empty())
        unsetenv("STANDIN_STRAIN");
    else
        setenv("STANDIN_STRAIN", strain.c_str(), 1);
    const std::string program = "python3";
    const std::string mode = "python";
    const std::string standInText = standIn.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(standInText.c_str()),
                    const_cast<char*>(mode.c_str()), const_cast<char*>(script.c_str()), nullptr};
    pid_t child = 0;
    int status = -1;
    const bool spawned = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0;
    if (spawned)
        waitpid(child, &status, 0);
    unsetenv("STANDIN_KFIELD");
    unsetenv("STANDIN_STRAIN");
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           fs::exists(fs::path(directory) / (base + ".dtp"));
}

} // namespace CommandTest
