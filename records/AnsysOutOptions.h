#pragma once
#include "records/AnalysisOptions.h"

#include <iosfwd>

namespace ZTools {

class FileIterator;

/// An ANSYS contact pair of target elements 170 and contact elements 174:
/// the local/global contact, the crack-face contact or one extra connection.
struct AnsysContactOpts {
    bool symmetric_pair = true;
    int as_target = 0;           ///< without a symmetric pair: 0 local side is the target
    bool add_front_nodes = false;
    int mat_id = 811;            ///< material carrying the friction coefficient
    double mu = 0.0;
    int real_id = 811;
    double real_mod_3 = 1.0;     ///< normal penalty stiffness factor; negative: absolute value
    double real_mod_4 = 0.01;    ///< penetration tolerance
    int et170_id = 811;
    int et174_id = 812;
    int keyopt_2 = 0;
    int keyopt_5 = 4;
    int keyopt_8 = 0;
    int keyopt_9 = 0;
    int keyopt_10 = 0;
    int keyopt_12 = 0;
    int substeps = 4;
    int max_substeps = 10;
    int min_substeps = 1;

    /// Reads an ANSYS_CFC_PARAMS section (the iterator on its name line or on
    /// the line before it) into the record; keywords absent keep their value.
    /// A bad version or keyword logs "Error in ANSYS_CFC_PARAMS" and stops
    /// there; the end of the input inside the section or a keyword without
    /// its value throws FileIterator::NumValuesExc.
    void ReadCfcParams(FileIterator& in);
    /// Writes the ANSYS_CFC_PARAMS section (the substep settings are not in it).
    void WriteCfcParams(std::ostream& out) const;
};

/// ANSYS constraint equations between the local and the global model.
struct AnsysConstraintOpts {
    bool dofx = false;
    bool dofy = false;
    bool dofz = false;
    double tol = 0.25;
    double mov_tol = 0.0;
};

/// The node coordinate and strain files of an ANSYS initial-strain run.
struct AnsysInitialStrainFiles {
    String xyz_file;
    String strain_file;
    String xyz_format = "3E23.14";
    String strain_format = "6E23.14";

    /// Reads an ANSYS_INITIAL_STRAIN section as ReadCfcParams does; a keyword
    /// without its value is a section error too ("Error in ANSYS_INITIAL_STRAIN").
    void Read(FileIterator& in);
    /// Writes the ANSYS_INITIAL_STRAIN section with the bare file names.
    void Write(std::ostream& out) const;
};

/// The options of an ANSYS analysis run.
class AnsysOutOptions : public AnalysisOptions,
                        public ExtraConnections<AnsysContactOpts, AnsysConstraintOpts> {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override;

    /// Resets every ANSYS member (contact and constraint records, extra
    /// connections) to its default; the members of AnalysisOptions stay.
    void SetDefaults();

    /// Checks without changing them that the ".cdb" deck and the ".zdb" file
    /// of the run can be written and that a connected global model can be
    /// read; forgets the global model when none is connected. Reports a
    /// failure through the reporter and returns false.
    bool CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter);

    int output_frequency = 0;    ///< 1 ALL_FRAMES
    int output_nset = 1;         ///< 0 FULL_OUTPUT, 1 local model, 2 TEMPLATE_OUTPUT
    bool drop_all_constraints = false;
    int solver_type = 0;         ///< 0 DEFAULT, 1 PCG, 2 SPARSE, 3 FRONT
    String license = "ansys";
    int total_mem = 0;
    int db_mem = 0;
    int num_procs = 1;
    bool use_mpi = false;
    int mpi_lib = 0;             ///< 1 pcmpi, 2 intelmpi, 3 openmpi, other none
    int set_jobname = 0;         ///< 0 none, 1 file base name, 2 jobname
    String jobname;
    bool add_usercmd = false;
    String usercmd;
    int connection_modify = 0;   ///< 0 unchanged, 1 remove_midside, 2 retain_midside
    AnsysContactOpts locglob_contact;
    AnsysConstraintOpts locglob_constraint;
    AnsysContactOpts crack_contact;
    AnsysInitialStrainFiles initial_strain_files;
    int contour_integral_types = 0;   ///< bits: 2 J-integral, 4 material force
    int element_order = 2;       ///< 1 linear deck output, the mid-side nodes left out
    bool connectionsOn = false;  ///< the extra connections are written into the deck
};

} // namespace ZTools
