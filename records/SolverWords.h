#pragma once

namespace ZTools {

/// The word of a solver code in record sections: "ANSYS" (2), "ABAQUS" (4),
/// "NASTRAN" (8), "SIERRA" (16), "TARMEK" (32); null for any other code.
const char* SolverWord(int code);
/// The code of exactly one of those words; 0 for any other text.
int SolverCodeOfWord(const char* word);

} // namespace ZTools
