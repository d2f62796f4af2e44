#pragma once
#include "base/String.h"
#include "records/HouseFormat.h"

#include <istream>
#include <ostream>

namespace Msh3D {

/// Every user-settable option of the crack-insertion mesher, a plain value
/// record copied member by member. Stored in the model database as the
/// MESH_PARAMS section.
struct MeshParams {
    /// A MESH_PARAMS section without "VERSION:" where expected, with an
    /// unrecognised keyword, or without its closing ")". lineNumber counts the
    /// lines of the section from 1.
    class FormatException : public ZTools::HouseFormat::SectionError {
        using SectionError::SectionError;
    };
    /// A MESH_PARAMS version outside 1 to 13.
    class VersionException : public ZTools::HouseFormat::SectionError {
        using SectionError::SectionError;
    };

    /// Which program builds the volume mesh.
    enum VolumeMesherKind : int { OwnMesher = 0, AnsysMesher = 1, AbaqusMesher = 2 };

    int MaxGenElems = 1000000;
    int MaxVolumeRestarts = 4;
    bool DoAllPlanarSurfMesh = false;
    bool Do3DSurfaceSmoothing = false;
    bool DoCoarsenCrackMouth = true;
    bool DoSurfaceRefine = false;
    bool DoNotCoarsenUncracked = false;
    bool DoCrackProximityRefine = true;
    /// Copied with the record; neither stored nor used by the mesher.
    int StartNodeNumber = 1;
    int StartElemNumber = 1;
    int VolumeMesher = OwnMesher;
    /// With an outside volume mesher: only write its input instead of running it.
    bool WriteFilesOnly = false;
    /// Outside programs named here are data: the core starts the mesher named
    /// by the user's own settings (LoadPrefs), never one read from a file.
    ZTools::String AnsysExecutable = "ansys192";
    ZTools::String AnsysLicense = "ansys";
    ZTools::String AbaqusExecutable = "abaqus";
    double SurfRefineBdryFactor = 1.2;
    double SurfNearBdryFactor = 0.3;
    double SurfMaxInternalCELRatio = 20.0;
    double SurfMeshDensityDeayRatio = 1.4;
    double SurfPatchVertexFactor = 2.0;
    double SurfCurvatureRefineFactor = 0.523;
    double SurfCurvatureRefineLimit = 0.25;
    double SurfCrackFrontDecayRatio = 2.0;
    double VolOptimalSphereFactor = 0.75;
    double VolOptimalSizeFactor = 1.2;
    double VolOctreeRefineFactor = 2.2;
    bool DoUniformRefine = false;
    /// True is the only value the section reader keeps.
    bool UseNewInsertLib = true;
    /// Material that fills an inserted inclusion; empty for none.
    ZTools::String InclusionMatName;
    /// Id of that material in the FE model, -1 when none; not stored.
    int InclusionMatId = -1;

    /// Sets every field to its default.
    void SetDefaults();
    /// The defaults, then every option the user's settings give.
    void LoadPrefs();

    /// Equal options; the start numbers and InclusionMatId take no part, reals
    /// compare exactly (a NaN makes the records unequal).
    bool operator==(const MeshParams& other) const;
    bool operator!=(const MeshParams& other) const { return !(*this == other); }

    /// Reads one MESH_PARAMS section from the stream's position, with or
    /// without its name line. Throws FormatException, VersionException or
    /// FileIterator::NumValuesExc (a keyword without its value); the record is
    /// unchanged when the read fails.
    void Read(std::istream& in);
    /// Writes the record as one MESH_PARAMS section; reals read back exactly.
    void Write(std::ostream& out) const;
};

} // namespace Msh3D
