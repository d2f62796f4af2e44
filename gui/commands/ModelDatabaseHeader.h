#pragma once
// What the open command reads of a model database before the core does: the
// version, the files the database names (the uncracked model, the cracked
// mesh, the results, the global model, the extra load files). Needs no
// toolkit: the fuzzers compile it in.
#include "base/List.h"
#include "base/String.h"

#include <istream>

namespace ZTools {

struct ModelDatabaseHeader {
    /// The database's version; 0 when the header gives none.
    double version = 0.0;
    /// A "Z3DMETA" header without a "VERSION:" line.
    bool versionMissing = false;
    String origModelName;
    String meshFile;
    String resultsFile;
    String globalFile;
    List<String> extraFiles;
};

/// Reads the header of the stream (which must be able to rewind for the
/// second pass that collects the extra load files). False, with `out`
/// untouched, when the stream holds no line with a field.
bool ReadModelDatabaseHeader(std::istream& in, const String& name, ModelDatabaseHeader& out);

/// A cracked mesh name that refers to the full (merged) deck of a submodel,
/// "<name>_full.cdb", ".inp" or ".bdf" in any letter case: the suffix found
/// (lower case) is returned and "_full" is cut out of the name, which keeps
/// its case. An empty result leaves the name as it was; a name that starts
/// with the suffix is not a full-deck name.
String CutFullMeshSuffix(String& meshName);

} // namespace ZTools
