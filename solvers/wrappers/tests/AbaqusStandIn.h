#pragma once
// Puts the ABAQUS stand-in (tests/data/abaqus_standin.py) first on PATH as
// `abaqus` for the life of the object; the wrapper and core tests share it.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace WrapperTest {

class AbaqusStandIn {
public:
    /// Installs the stand-in as binDirectory/abaqus (created when missing).
    explicit AbaqusStandIn(const std::filesystem::path& binDirectory)
    {
        namespace fs = std::filesystem;
        // From the source root, not __FILE__: a compiler cache may make that
        // relative to the build folder, and the tests change directory.
        const fs::path script = fs::path(ZORVA3D_SOURCE_ROOT) / "solvers/wrappers/tests/data/abaqus_standin.py";
        fs::create_directories(binDirectory);
        fs::copy_file(script, binDirectory / "abaqus", fs::copy_options::overwrite_existing);
        fs::permissions(binDirectory / "abaqus", fs::perms::owner_all | fs::perms::group_read |
                                                     fs::perms::group_exec | fs::perms::others_read |
                                                     fs::perms::others_exec);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (binDirectory.string() + ":" + oldPath).c_str(), 1);
        ClearSettings();
    }
    ~AbaqusStandIn()
    {
        setenv("PATH", oldPath.c_str(), 1);
        ClearSettings();
    }
    AbaqusStandIn(const AbaqusStandIn&) = delete;
    AbaqusStandIn& operator=(const AbaqusStandIn&) = delete;

    /// The listing text the next job writes ("none": no listing).
    static void SetDat(const std::string& text) { setenv("STANDIN_DAT", text.c_str(), 1); }
    /// The uniform strain "exx,eyy,ezz" of the displacements written.
    static void SetStrain(const std::string& strain) { setenv("STANDIN_STRAIN", strain.c_str(), 1); }
    /// The near-front field of the displacements written: "K,E,nu,x0,y0"
    /// (mode I, straight front along z) or "KI,KII,KIII,E,nu;FRONT" with FRONT
    /// "line,px,py,pz,tx,ty,tz,nx,ny,nz" or "circle,cx,cy,cz,R,nx,ny,nz"
    /// (see the stand-in script).
    static void SetKField(const std::string& field) { setenv("STANDIN_KFIELD", field.c_str(), 1); }
    /// How the next volume meshing ends: "fail:N" (exit status N, no deck)
    /// or "empty" (a deck without elements).
    static void SetVolume(const std::string& how) { setenv("STANDIN_VOLUME", how.c_str(), 1); }
    /// The file every call of the stand-in appends its arguments to.
    static void SetLog(const std::string& file) { setenv("STANDIN_LOG", file.c_str(), 1); }

private:
    static void ClearSettings()
    {
        for (const char* name : {"STANDIN_DAT", "STANDIN_STRAIN", "STANDIN_KFIELD", "STANDIN_LOG", "STANDIN_VOLUME"})
            unsetenv(name);
    }
    std::string oldPath;
};

} // namespace WrapperTest
