#pragma once
// The solver tabs of the preferences dialog: the ANSYS, ABAQUS and NASTRAN
// settings ("z3d_ansys", "z3d_abaqus", "z3d_nastran"). Each panel reads its
// section from the settings store when it is built and writes every key of
// it back in Save, which runs only after the whole dialog was accepted; Save
// never writes the settings file itself.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

class Z3DCheckButtonObs;
class Z3DIntFieldObs;
class Z3DRadioButtonObs;
class Z3DStringListObs;

/// The ANSYS tab: program, licence, job name, memory, processors and MPI,
/// extra command text, file handling and output choices.
class Z3DAnsysPanel : public FX::FXHorizontalFrame, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(Z3DAnsysPanel)
protected:
    Z3DAnsysPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    /// Observer ids of the two switches the panel follows.
    enum { USE_MPI_ID = 1, ADD_USERCMD_ID = 2 };
    /// The licence names offered, in order (a stored name not among them is added).
    static const char* const kLicenses[];

    explicit Z3DAnsysPanel(FX::FXComposite* parent);
    ~Z3DAnsysPanel() override;

    /// Writes every key of "z3d_ansys"; a processor count below 1 becomes 1 first.
    void Save();

    /// The job-name choice: the job-name field is editable only for "specify" (2).
    void OnChange(int value, int id) override;
    /// "Use -dis:" enables the MPI choices; "Add to command:" the command field.
    void OnChange(bool value, int id) override;

    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<ZTools::String> license;
    int solver = 0;
    ZTools::ObsValue<int> totalMem{0};
    ZTools::ObsValue<int> dbMem{0};
    ZTools::ObsValue<int> numProcs{1};
    ZTools::ObsValue<bool> includePath{false};
    ZTools::ObsValue<bool> deleteFiles{true};
    ZTools::ObsValue<int> outputFrequency{0};
    ZTools::ObsValue<int> outputNset{1};
    ZTools::ObsValue<bool> useMpi{false};
    ZTools::ObsValue<int> mpiLib{0};
    ZTools::ObsValue<int> setJobname{0};
    ZTools::ObsValue<bool> addUsercmd{false};

    FX::FXTextField* executableField = nullptr;
    FX::FXTextField* jobnameField = nullptr;
    FX::FXTextField* usercmdField = nullptr;
    Z3DStringListObs* licenseList = nullptr;
    /// "no -mpi", "-mpi pcmpi", "-mpi intelmpi", "-mpi openmpi".
    ZTools::List<Z3DRadioButtonObs*> mpiChoices;
};

/// The ABAQUS tab: command, processors, file handling, output choices and release.
class Z3DAbaqusPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DAbaqusPanel)
protected:
    Z3DAbaqusPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    explicit Z3DAbaqusPanel(FX::FXComposite* parent);
    ~Z3DAbaqusPanel() override;

    /// Writes every key of "z3d_abaqus"; a processor count below 1 becomes 1 first.
    void Save();

    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int> numProcs{1};
    ZTools::ObsValue<bool> includePath{false};
    ZTools::ObsValue<bool> deleteFiles{true};
    ZTools::ObsValue<bool> askDelete{true};
    ZTools::ObsValue<int> outputFrequency{0};
    ZTools::ObsValue<int> outputNset{0};
    ZTools::ObsValue<int> version{0};

    FX::FXTextField* executableField = nullptr;
};

/// The NASTRAN tab: product, program, geometry check, file handling and output choice.
class Z3DNastranPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DNastranPanel)
protected:
    Z3DNastranPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    enum Version { NX = 0, MSC = 1 };

    explicit Z3DNastranPanel(FX::FXComposite* parent);
    ~Z3DNastranPanel() override;

    /// Writes every key of "z3d_nastran"; the product is "MSC" or "NX".
    void Save();

    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int> version{NX};
    ZTools::ObsValue<bool> includePath{false};
    ZTools::ObsValue<bool> deleteFiles{true};
    ZTools::ObsValue<int> outputNset{0};
    ZTools::ObsValue<bool> geomcheckOff{true};

    FX::FXTextField* executableField = nullptr;
};
