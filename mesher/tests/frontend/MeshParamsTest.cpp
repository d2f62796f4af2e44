/*
 * Checks the text form of MeshParams and how the record is filled from the settings. Write puts
 * out a section with a fixed set of lines, to which reals are added when they differ from their
 * defaults. Read takes such a section back, accepts versions 1 to 13 and leaves the record as it
 * was when the section is malformed. LoadPrefs starts from the defaults and lays the registry's
 * entries over them. Small helpers build sections and split written text, so that most cases can
 * be kept in tables.
 */
#include "mesher/frontend/MeshParams.h"

#include "base/FileIterator.h"
#include "base/SettingsRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using Msh3D::MeshParams;

namespace {

// Tests index the result from zero: with the defaults the closing bracket is at index 10, and a
// single added real takes that place.
std::vector<std::string> MeshParamsLines(const MeshParams& params)
{
    std::ostringstream out;
    params.Write(out);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

MeshParams ReadMeshParams(const std::string& text)
{
    std::istringstream in(text);
    MeshParams params;
    params.Read(in);
    return params;
}

std::string MeshSection(int version, const std::string& body)
{
    // The body goes in as it is, so each of its lines must end with a newline, or the closing
    // bracket would join the last one.
    return "MESH_PARAMS\n(\nVERSION: " + std::to_string(version) + "\n" + body + ")\n";
}

/// Settings entries for one test, removed again at its end.
class ScopedMeshSettings {
public:
    void Set(const char* section, const char* key, const char* value)
    {
        // The registry is one object shared by the whole process, so an entry left behind would
        // reach later tests.
        ZTools::SettingsRegistry::Instance().WriteString(section, key, value);
        entries.push_back({section, key});
    }
    // Entries are deleted, not put back to an earlier value, and a key set twice is deleted twice.
    ~ScopedMeshSettings()
    {
        for (const auto& [section, key] : entries)
            ZTools::SettingsRegistry::Instance().DeleteEntry(section.c_str(), key.c_str());
    }

private:
    std::vector<std::pair<std::string, std::string>> entries;
};

} // namespace

TEST(MeshParams, DefaultsWriteTheEightAlwaysPresentLines)
{
    const std::vector<std::string> expected = {
        "MESH_PARAMS",
        "(",
        "VERSION: 13",
        "MAX_GENERATED_ELEMS: 1000000",
        "MAX_VOL_RESTARTS: 4",
        "DO_COARSEN_CRACK_MOUTH: TRUE",
        "DO_NOT_COARSEN_UNCRACKED: FALSE",
        "DO_CRACK_PROXIMITY_REFINE: TRUE",
        "VOLUME_MESHING: ZORVA3D",
        "PROMPT_FOR_FILE: FALSE",
        ")",
    };
    EXPECT_EQ(MeshParamsLines(MeshParams()), expected);
    EXPECT_EQ(MeshParams().AnsysExecutable, "ansys192");
    EXPECT_EQ(MeshParams().AbaqusExecutable, "abaqus");
}

TEST(MeshParams, WriteThenReadGivesAnEqualRecord)
{
    struct RoundTripCase {
        const char* name;
        void (*change)(MeshParams&);
    };
    const RoundTripCase cases[] = {
        {"defaults", [](MeshParams&) {}},
        {"every flag flipped",
         [](MeshParams& p) {
             p.DoAllPlanarSurfMesh = p.Do3DSurfaceSmoothing = p.DoSurfaceRefine = p.DoNotCoarsenUncracked = true;
             p.DoCoarsenCrackMouth = p.DoCrackProximityRefine = false;
             p.DoUniformRefine = p.WriteFilesOnly = true;
             p.MaxGenElems = 12;
             p.MaxVolumeRestarts = -3;
         }},
        {"reals one bit off their defaults",
         [](MeshParams& p) {
             // One step above 1.4 is lost if fewer than 17 digits are written, and 1e-300 would
             // come out as 0.000 in the fixed three-digit notation set on the stream below.
             p.SurfMeshDensityDeayRatio = std::nextafter(1.4, 2.0);
             p.SurfCurvatureRefineFactor = std::nextafter(0.523, 0.0);
             p.VolOctreeRefineFactor = 1.0 / 3.0;
             p.SurfRefineBdryFactor = 1e-300;
         }},
        {"ansys with blanks in the path",
         [](MeshParams& p) {
             p.VolumeMesher = MeshParams::AnsysMesher;
             p.AnsysExecutable = "/opt/ansys inc/v192/bin/ansys192";
             p.AnsysLicense = "aa_r";
         }},
        {"abaqus with blanks in the path",
         [](MeshParams& p) {
             p.VolumeMesher = MeshParams::AbaqusMesher;
             p.AbaqusExecutable = "/opt/simulia/Commands dir/abaqus";
         }},
        {"inclusion material", [](MeshParams& p) { p.InclusionMatName = "STEEL_2"; }},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshParams written;
        c.change(written);
        // The stream's own settings do not shorten the reals, and stay as they were.
        std::ostringstream out;
        out.precision(3);
        out.setf(std::ios::fixed, std::ios::floatfield);
        written.Write(out);
        EXPECT_EQ(out.precision(), 3);
        EXPECT_EQ(out.flags() & std::ios::floatfield, std::ios::fixed);
        const MeshParams read = ReadMeshParams(out.str());
        EXPECT_TRUE(read == written) << out.str();
    }
}

TEST(MeshParams, RealsWrittenOnlyWhenTheyDifferFromTheirDefault)
{
    MeshParams params;
    params.SurfMeshDensityDeayRatio = 1.4;
    // Assigning the default value itself adds no line; these are the same eleven lines an
    // untouched record gives.
    EXPECT_EQ(MeshParamsLines(params).size(), 11u);
    params.SurfMeshDensityDeayRatio = std::nextafter(1.4, 2.0);
    EXPECT_EQ(MeshParamsLines(params)[10], "SURF_DENS_DECAY_RATIO: 1.4000000000000001");
    // NaN is unequal to everything, so it counts as different from the default and is written. For
    // the same reason a record holding it does not equal itself, and a round trip could not be
    // checked with ==.
    params.SurfMeshDensityDeayRatio = std::nan("");
    EXPECT_EQ(MeshParamsLines(params)[10], "SURF_DENS_DECAY_RATIO: nan");
    EXPECT_FALSE(params == params);
}

TEST(MeshParams, ReadsVersionsAndValueRules)
{
    // Each check sees a record read over fresh defaults, so a case tells most where the default
    // differs from the expected value. DO_COARSEN_CRACK_MOUTH is true by default, for example, so
    // a false proves that the lower-case word was read and not skipped.
    struct ReadCase {
        const char* name;
        std::string text;
        void (*check)(const MeshParams&);
    };
    // VOLUME_MESHING holds a number in version 11 and a word in version 13, so a value of 1
    // selects ANSYS in the older version only.
    const ReadCase cases[] = {
        {"version line only", MeshSection(13, ""), [](const MeshParams& p) { EXPECT_TRUE(p == MeshParams()); }},
        {"name line already consumed", "(\nVERSION: 1\nMAX_VOL_RESTARTS: 9\n)\n",
         [](const MeshParams& p) { EXPECT_EQ(p.MaxVolumeRestarts, 9); }},
        {"integer mesher in version 11", MeshSection(11, "VOLUME_MESHING: 1\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.VolumeMesher, MeshParams::AnsysMesher); }},
        {"unknown integer mesher in version 11 changes nothing", MeshSection(11, "VOLUME_MESHING: 7\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.VolumeMesher, MeshParams::OwnMesher); }},
        {"integer mesher in version 13 is text", MeshSection(13, "VOLUME_MESHING: 1\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.VolumeMesher, MeshParams::OwnMesher); }},
        {"ABAQUS in version 13", MeshSection(13, "VOLUME_MESHING: ABAQUS\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.VolumeMesher, MeshParams::AbaqusMesher); }},
        {"older ansys switch", MeshSection(5, "DO_ANSYS_VOLUME_MESHING: TRUE\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.VolumeMesher, MeshParams::AnsysMesher); }},
        {"lower-case true is false", MeshSection(13, "DO_COARSEN_CRACK_MOUTH: true\n"),
         [](const MeshParams& p) { EXPECT_FALSE(p.DoCoarsenCrackMouth); }},
        {"executable without a value", MeshSection(13, "ANSYS_EXECUTABLE:\nABAQUS_EXECUTABLE:\nANSYS_LICENSE:\n"),
         [](const MeshParams& p) {
             // A keyword without a value differs from a missing keyword: the name becomes ansys
             // here, while an untouched record holds ansys192.
             EXPECT_EQ(p.AnsysExecutable, "ansys");
             EXPECT_EQ(p.AbaqusExecutable, "abaqus");
             EXPECT_EQ(p.AnsysLicense, "ansys");
         }},
        {"old insertion library stays off", MeshSection(13, "USE_NEW_INSERT_LIB: FALSE\n"),
         [](const MeshParams& p) { EXPECT_TRUE(p.UseNewInsertLib); }},
        {"ignored keywords", MeshSection(13, "DO_CONDENSE: TRUE\nSTART_NODE_NUMBER: 5\nSTART_ELEM_NUMBER:\n"),
         [](const MeshParams& p) { EXPECT_EQ(p.StartNodeNumber, 1); }},
    };
    // The ignored keywords are accepted without effect: the start node stays 1 though 5 is given,
    // and START_ELEM_NUMBER may even lack its value, which MAX_GENERATED_ELEMS may not.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ReadMeshParams(c.text));
    }
}

TEST(MeshParams, MalformedSectionsThrowAndLeaveTheRecord)
{
    // EXPECT_THROW needs the exception type at compile time, so the table holds a tag that the
    // switch below turns into a type.
    enum Expect { Format, Version, Values };
    struct BadCase {
        const char* name;
        std::string text;
        Expect expect;
    };
    const BadCase cases[] = {
        {"version 0", MeshSection(0, ""), Version},
        {"version 14", MeshSection(14, ""), Version},
        {"no version line", "MESH_PARAMS\n(\nMAX_VOL_RESTARTS: 2\n)\n", Format},
        {"missing closing line", "MESH_PARAMS\n(\nVERSION: 13\nMAX_VOL_RESTARTS: 2\n", Format},
        {"unknown keyword", MeshSection(13, "MAX_VOL_RESTARTS: 2\nBOGUS: 1\n"), Format},
        {"mesher word without value", MeshSection(13, "VOLUME_MESHING:\n"), Format},
        {"empty input", "", Format},
        {"keyword without its value", MeshSection(13, "MAX_GENERATED_ELEMS:\n"), Values},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshParams params;
        // A marker that none of the sections contains. The section with the unknown keyword gives
        // MAX_VOL_RESTARTS: 2 before it fails, so a reader that stored values as it went would
        // leave 2 here.
        params.MaxVolumeRestarts = 77;
        std::istringstream in(c.text);
        switch (c.expect) {
        case Format:
            EXPECT_THROW(params.Read(in), MeshParams::FormatException);
            break;
        case Version:
            EXPECT_THROW(params.Read(in), MeshParams::VersionException);
            break;
        case Values:
            EXPECT_THROW(params.Read(in), ZTools::FileIterator::NumValuesExc);
            break;
        }
        EXPECT_EQ(params.MaxVolumeRestarts, 77);
    }
}

TEST(MeshParams, ReadStopsAfterItsClosingLine)
{
    std::istringstream in(MeshSection(13, "MAX_VOL_RESTARTS: 2\n") + "NEXT_SECTION\n");
    MeshParams params;
    // Read must not consume text past its closing line, or whatever reads the next section from
    // the same stream would miss its start.
    params.Read(in);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "NEXT_SECTION");
}

TEST(MeshParams, LoadPrefsReadsTheSettings)
{
    {
        ScopedMeshSettings none;
        MeshParams params;
        // The 9.0 must vanish although no entry names this value, because LoadPrefs resets the
        // record before it applies the settings.
        params.SurfPatchVertexFactor = 9.0;
        params.LoadPrefs();
        EXPECT_TRUE(params == MeshParams());
        EXPECT_EQ(params.SurfPatchVertexFactor, 2.0);
    }
    ScopedMeshSettings settings;
    settings.Set("z3d_meshing", "max_volume_elements", "2500");
    settings.Set("z3d_meshing", "coarsen_crack_mouth", "no");
    settings.Set("z3d_meshing", "volume_mesher", "abaqus");
    settings.Set("z3d_abaqus", "executable", "/usr/local/bin/abq2024");
    settings.Set("z3d_advanced_meshing", "surface_patch_to_vertex_cel_factor", "3.5");
    settings.Set("z3d_advanced_meshing", "uniform_refine", "true");
    MeshParams params;
    params.LoadPrefs();
    EXPECT_EQ(params.MaxGenElems, 2500);
    EXPECT_FALSE(params.DoCoarsenCrackMouth);
    EXPECT_EQ(params.VolumeMesher, MeshParams::AbaqusMesher);
    EXPECT_EQ(params.AbaqusExecutable, "/usr/local/bin/abq2024");
    EXPECT_EQ(params.SurfPatchVertexFactor, 3.5);
    EXPECT_TRUE(params.DoUniformRefine);
    // No entry was set for this value, so its default stands among the loaded ones.
    EXPECT_EQ(params.MaxVolumeRestarts, 4);

    settings.Set("z3d_meshing", "volume_mesher", "ANSYS");
    params.LoadPrefs();
    // The settings know the mesher by its lower-case name, so ANSYS matches nothing. The result is
    // the default, not the abaqus loaded just before.
    EXPECT_EQ(params.VolumeMesher, MeshParams::OwnMesher);
}
