#pragma once
#include "records/AnalysisOptions.h"

namespace ZTools {

/// A NASTRAN contact set: the local/global contact, the crack-face contact or
/// one extra connection.
struct NastranContactOpts {
    int bctset_id = 1;           ///< contact set number
    int bsurf_main_id = 1;
    int bsurf_mate_id = 2;
    double friction = 0.0;
    double min_dist = 0.0;       ///< minimum search distance
    double max_dist = 0.01;      ///< maximum search distance
    double offset = 0.0;
};

/// A NASTRAN glue set between the local and the global model.
struct NastranConstraintOpts {
    int bgset_id = 1;            ///< glue set number
    int main_surf_id = 101;
    int mate_surf_id = 102;
    double search_dist = 1.0;
    double ext_factor = 0.01;    ///< extension factor
};

/// The options of a NASTRAN analysis run.
class NastranOutOptions : public AnalysisOptions,
                          public ExtraConnections<NastranContactOpts, NastranConstraintOpts> {
public:
    std::unique_ptr<AnalysisOptions> Clone() const override;

    /// Checks without changing them that the ".bdf" deck and the ".zdb" file
    /// of the run can be written and that a connected global model can be
    /// read; forgets the global model when none is connected. Reports a
    /// failure through the reporter and returns false.
    bool CheckAnalysisFiles(const String& fileName, AnalysisFileReporter& reporter);

    String version = "NX";       ///< NASTRAN flavour written to the deck
    int output_nset = 0;         ///< 0 FULL_OUTPUT, 1 LOCAL_OUTPUT, 2 TEMPLATE_OUTPUT
    bool rbe3_midsides = true;
    bool geomcheck_off = false;
    NastranContactOpts crack_contact{.bctset_id = 601};
    NastranContactOpts locglob_contact{.bctset_id = 602};
    NastranConstraintOpts locglob_constraint{.bgset_id = 701};
};

} // namespace ZTools
