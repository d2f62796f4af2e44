#pragma once
#include "base/List.h"
#include "base/String.h"

#include <memory>

namespace ZTools {

/// What the pre-run file check of an option record needs from the
/// application: telling the user about a file that cannot be opened and
/// checking the files of the external crack-face tractions.
class AnalysisFileReporter {
public:
    virtual ~AnalysisFileReporter() = default;

    /// Tells the user that the named analysis file cannot be opened; returns false.
    virtual bool AnalysisFileError(const String& name) = 0;
    /// Checks that every external crack-face traction has its mesh and stress
    /// files; warns and returns false at the first one missing.
    virtual bool CheckCrackTractionFiles() = 0;
};

/// The solver-neutral options of one analysis run: crack-front elements,
/// crack-face loads, solver command and files, and how the cracked local
/// model meets the global model. One subclass per solver adds its own.
class AnalysisOptions {
public:
    /// The kind of one extra local/global connection.
    /// Fixed to int: a kind read from a newer file keeps its number and is
    /// skipped by the writers rather than being an invalid enumerator.
    enum ContactOptType : int {
        CONTACT_NONE = 0,
        SINGLE_CONTACT = 1,      ///< recorded as "SINGLE"
        PAIRED_CONTACT = 2,      ///< recorded as "PAIRED"
        PAIRED_CONSTRAINT = 3,
    };

    AnalysisOptions() = default;
    AnalysisOptions(const AnalysisOptions&) = default;
    AnalysisOptions& operator=(const AnalysisOptions&) = default;
    AnalysisOptions(AnalysisOptions&&) = default;
    AnalysisOptions& operator=(AnalysisOptions&&) = default;
    virtual ~AnalysisOptions() = default;

    /// A deep copy of the record with its dynamic type.
    virtual std::unique_ptr<AnalysisOptions> Clone() const;

    /// Resets every member of this class to its default; members of a
    /// subclass stay as they are.
    void SetDefaults();

    int front_elem_type = 0;        ///< 0 wedge, 1 brick, 2 tetrahedron
    int elem_order = 2;             ///< elements written to decks: 1 linear (corners only), 2 quadratic
    bool quarter_point = true;
    bool constrained = true;
    bool cface_tract = false;
    bool cface_contact = false;
    bool include_path = false;
    bool del_anal_files = true;
    String del_file_list;           ///< comma-separated extensions
    String executable;
    String python_exe = "python";
    String python_script;
    String command;                 ///< empty: the wrapper composes the command line
    String job_name;                ///< the run's job path without extension, set by the wrapper
    bool local_deck = true;         ///< off while the local part of a merged run is written
    bool only_write_files = false;
    bool connect_global = true;
    String global_model;
    double merge_tol = 0.0001;
    int connection_type = 0;        ///< 0 MERGE, 1 CONSTRAIN, 2 CONTACT, 3 SHELL_SOLID, 4 NONE
    bool global_is_master = true;
    List<String> global_surf_labels;
    List<String> merge_surf_labels;
    List<bool> global_surf_selected;   ///< one flag per global_surf_labels entry
    List<bool> merge_surf_selected;    ///< one flag per merge_surf_labels entry
    bool contour_integral = false;
    int contours = 4;
    bool symmetric = false;
    bool initial_strain = false;
    bool composite_tets = false;
    int data_check = 0;             ///< 1 data check only, 0 full analysis, other values neither
    bool nodal_strain = false;      ///< element-nodal strains are extracted as well

protected:
    /// Checks without changing them that the deck (the file name with
    /// `deckExtension` in place of its extension) and the model database
    /// (".zdb") can be written; reports the first that cannot.
    bool CheckWritableRunFiles(const String& fileName, const char* deckExtension,
                               AnalysisFileReporter& reporter) const;
    /// Checks that the global model can be read when one is connected, and
    /// forgets it when none is; warns about missing traction files.
    bool CheckGlobalModelAndTractions(AnalysisFileReporter& reporter);
};

/// The extra local/global connections of a solver's options: five parallel
/// lists, one entry per connection in each, so that index i always
/// describes connection i.
template <class ContactOpts, class ConstraintOpts>
class ExtraConnections {
public:
    List<AnalysisOptions::ContactOptType> contact_types;
    List<List<String>> contact_masters;
    List<List<String>> contact_slaves;
    List<ContactOpts> contact_opts;
    List<ConstraintOpts> constraint_opts;

    /// Appends a contact connection; its constraint options are the defaults.
    void AddContactConnection(AnalysisOptions::ContactOptType type, const List<String>& masters,
                              const List<String>& slaves, const ContactOpts& contact)
    {
        Append(type, masters, slaves, contact, ConstraintOpts());
    }
    /// Appends a constraint connection; its contact options are the defaults.
    void AddConstraintConnection(const List<String>& masters, const List<String>& slaves,
                                 const ConstraintOpts& constraint)
    {
        Append(AnalysisOptions::PAIRED_CONSTRAINT, masters, slaves, ContactOpts(), constraint);
    }
    /// Number of extra connections.
    int ConnectionCount() const { return contact_types.Count(); }

private:
    void Append(AnalysisOptions::ContactOptType type, const List<String>& masters,
                const List<String>& slaves, const ContactOpts& contact,
                const ConstraintOpts& constraint)
    {
        contact_types.Append(type);
        contact_masters.Append(masters);
        contact_slaves.Append(slaves);
        contact_opts.Append(contact);
        constraint_opts.Append(constraint);
    }
};

} // namespace ZTools
