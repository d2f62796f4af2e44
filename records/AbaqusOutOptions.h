#pragma once
#include "records/AnalysisOptions.h"

#include <iosfwd>

namespace ZTools {

class FileIterator;

/// An ABAQUS contact definition: the local/global contact, the crack-face
/// contact or one extra connection.
struct AbaqusContactOpts {
    int contact_type = 1;        ///< 0 general, 1 surface to surface, 2 node to surface, 3 self contact
    String surf_interact;        ///< name of the surface interaction the pair refers to
    int surf_behavior = 1;       ///< 0 "penalty=linear", 1 "pressure-overclosure=hard"
    double friction = 0.0;       ///< 0 writes no friction card
    bool small_sliding = false;
    bool tied = false;
    double adjust = 0.1;         ///< adjust distance of a tied pair
    bool nlgeom = false;
    bool include_front = false;
    bool include_normals = false;

    /// Reads an ABAQUS_CFC_PARAMS section (the iterator on its name line or on
    /// the line before it) into the record; items absent keep their value, an
    /// item without its value takes the item's default. A version other than 1
    /// or an unknown item logs "Error in ABAQUS_CFC_PARAMS" and stops there;
    /// a "VERSION:" line without its value throws FileIterator::NumValuesExc.
    void Read(FileIterator& in);
    /// Writes the ABAQUS_CFC_PARAMS section.
    void Write(std::ostream& out) const;
};

/// An ABAQUS tie between the local and the global model.
struct AbaqusConstraintOpts {
    bool adjust = false;
    double pos_tol = 0.001;      ///< position tolerance of the tie
};

/// Mapping of a deformed state from an earlier ABAQUS run, and restarts.
struct AbaqusMapStateOpts {
    bool restart_request = false;
    bool map_deformed_state = false;
    String restart_from;
    bool equilibrium_step = false;
    String global_model;
    String global_results;
};

/// The options of an ABAQUS analysis run.
class AbaqusOutOptions : public AnalysisOptions,
                         public ExtraConnections<AbaqusContactOpts, AbaqusConstraintOpts> {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override;

    /// Checks without changing them that the ".inp" deck and the ".zdb" file
    /// of the run can be written and that a connected global model can be
    /// read; forgets the global model when none is connected. Reports a
    /// failure through the reporter and returns false.
    bool CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter);

    int output_frequency = 0;    ///< 0 default, 1 ALL_FRAMES, 2 USER_FRAMES
    int output_nset = 1;         ///< 0 FULL_OUTPUT, 1 local model, 2 TEMPLATE_OUTPUT
    bool use_template_material = false;
    String template_material;
    int num_procs = 1;
    bool ask_delete = true;
    AbaqusContactOpts locglob_contact;
    AbaqusConstraintOpts locglob_constraint;
    AbaqusContactOpts crack_contact;
    AbaqusMapStateOpts map_state_opts;
    int contour_integral_types = 0;   ///< bits: 2 J, 4 C, 8 K, 16 T
    bool omit_contact_defaults = false;   ///< extra surface interactions get no "1." and no pressure-overclosure line
};

} // namespace ZTools
