/*
 * Connects the script parameters of a stress-intensity computation to a SifCompParams record.
 * DeclareParams and BindParams run once while a command is built and must agree on every parameter
 * name. Numbers and switches are bound straight into the record, whereas keywords and file names
 * land in string members first. Parse then moves the method and the initial-stress settings from
 * those strings into the record and sets the flags that depend on other settings, so it has to run
 * before the record is used.
 */
#include "command/SifCompParamsMixin.h"

#include "command/KeywordTables.h"
#include "command/ZclPrint.h"

namespace {

using ZTools::SifCompParams;

// The words a script may write for sif_method, used both for the declaration and for decoding in
// Parse. The nullptr name ends the table, and codes must not be negative because Parse takes -1 as
// "not found". Note the hyphen: the script word is EDI-J, although the enumerator is EDI_J.
const ZclKeyword kSifMethods[] = {{SifCompParams::M_INTEGRAL, "M_INTEGRAL"},
                               {SifCompParams::DISP_CORR, "DISP_CORR"},
                               {SifCompParams::VCCT, "VCCT"},
                               {SifCompParams::VCE, "VCE"},
                               {SifCompParams::EDI_J, "EDI-J"},
                               {-1, nullptr}};

} // namespace

void SifCompParamsMixin::DeclareParams(ZTools::List<ZclParamDesc>& declared)
{
    // Every default is the value the members and the record are built with,
    // so a statement that leaves a parameter out returns it there.
    const SifCompParams initial;
    // The declared default is the empty string, not M_INTEGRAL; Parse turns an empty word into
    // that method.
    declared.Append(ZclParamDesc::Text("sif_method", ZclString, false, ZclMemberText, "")
                        .Taking(kSifMethods, "M_INTEGRAL"));
    declared.Append(ZclParamDesc::Bool("do_therm_terms", false, initial.thermalTerms));
    declared.Append(ZclParamDesc::Double("ref_temp", false, initial.refTemperature));
    declared.Append(ZclParamDesc::Bool("do_press_terms", false, initial.pressureTerms));
    declared.Append(ZclParamDesc::Text("crack_face_press_type", ZclString, false, ZclMemberText, ""));
    declared.Append(ZclParamDesc::Double("crack_face_press", false, 0.0));
    declared.Append(ZclParamDesc::Bool("do_crack_face_contact", false, initial.crackFaceContact));
    declared.Append(ZclParamDesc::Bool("correct_mid_side", false, initial.correctMidside));
    declared.Append(ZclParamDesc::Bool("large_rotations", false, initial.largeRotations));
    // An empty model type is harmless without an initial_stress_file, since Parse looks at the
    // word only when that file is named.
    declared.Append(ZclParamDesc::Text("initial_model_type", ZclString, false, ZclMemberText, "")
                        .Taking(ModelTypeWords(), "no initial stress; refused with an initial_stress_file"));
    declared.Append(ZclParamDesc::Text("initial_mesh_file", ZclString, false, ZclMemberText, ""));
    declared.Append(ZclParamDesc::Text("initial_stress_file", ZclString, false, ZclMemberText, ""));
    declared.Append(ZclParamDesc::Int("initial_stress_step", false, initial.initStress.step));
    declared.Append(ZclParamDesc::Int("initial_stress_substep", false, initial.initStress.subStep));
    declared.Append(ZclParamDesc::Double("initial_stress_scale", false, initial.initStress.scale));
    declared.Append(ZclParamDesc::Bool("do_epj", false, initial.doEpj));
    declared.Append(ZclParamDesc::Bool("finite_strains", false, initial.finiteStrains));
    declared.Append(ZclParamDesc::Bool("do_initial_strain", false, initial.initStrain.present));
}

void SifCompParamsMixin::BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings)
{
    // The number in a binding goes with the declared kind: 1 with Int, 2 with Double, 3 with Bool
    // and 4 with Text. It must match the type behind the pointer. The pointers lead into this
    // object, so they hold only while it lives at the same address.
    bindings.Set("sif_method", {4, &sifMethod});
    bindings.Set("do_therm_terms", {3, &params.thermalTerms});
    bindings.Set("ref_temp", {2, &params.refTemperature});
    bindings.Set("do_press_terms", {3, &params.pressureTerms});
    bindings.Set("crack_face_press_type", {4, &crackFacePressType});
    bindings.Set("crack_face_press", {2, &crackFacePress});
    bindings.Set("do_crack_face_contact", {3, &params.crackFaceContact});
    bindings.Set("correct_mid_side", {3, &params.correctMidside});
    bindings.Set("large_rotations", {3, &params.largeRotations});
    bindings.Set("initial_model_type", {4, &initialModelType});
    bindings.Set("initial_mesh_file", {4, &initialMeshFile});
    bindings.Set("initial_stress_file", {4, &initialStressFile});
    bindings.Set("initial_stress_step", {1, &params.initStress.step});
    bindings.Set("initial_stress_substep", {1, &params.initStress.subStep});
    bindings.Set("initial_stress_scale", {2, &params.initStress.scale});
    bindings.Set("do_epj", {3, &params.doEpj});
    bindings.Set("finite_strains", {3, &params.finiteStrains});
    bindings.Set("do_initial_strain", {3, &params.initStrain.present});
}

void SifCompParamsMixin::Parse()
{
    // Set first so that a method from an earlier statement does not linger: VCCT in one statement
    // and no sif_method in the next gives M_INTEGRAL.
    params.method = SifCompParams::M_INTEGRAL;
    if (!sifMethod.IsEmpty()) {
        // The -1 fallback lies outside the table's codes, so an unknown word cannot pass for a
        // method.
        const int code = KeywordCodeOr(kSifMethods, sifMethod, -1);
        if (code < 0)
            throw SifCompParams::FormatException(
                0, ZTools::String::Format("Unrecognized sif_method (%s)", sifMethod.CStr()));
        params.method = code;
    }
    // The stress file is what switches initial stress on. A model type or mesh file given without
    // it is not copied into the record; step, substep and scale are bound directly and need no
    // copy.
    if (!initialStressFile.IsEmpty()) {
        params.initStress.present = true;
        params.initStress.modelType = ModelTypeFromName(initialModelType);
        params.initStress.meshFile = initialMeshFile;
        params.initStress.resultsFile = initialStressFile;
    }
    // The markers only ever go on: data read for an earlier statement stays.
    if (params.pressureTerms)
        params.pressureDataPresent = true;
    if (params.crackFaceContact)
        params.contactDataPresent = true;
    params.correctMidside = params.pressureTerms || params.crackFaceContact;
    // Same one-way rule as the two markers above: do_epj on in one statement and off in the next
    // leaves doEpj false and haveEpjData true.
    if (params.doEpj)
        params.haveEpjData = true;
}

// Mixes two sources: sif_method is shown as the word written, so it is blank when the default
// method applies, while the initial-stress lines come from the record as Parse filled it.
void SifCompParamsMixin::Print(std::ostream& out) const
{
    PrintLine(out, "    sif_method              : ", sifMethod);
    PrintLine(out, "    do_therm_terms          : ", params.thermalTerms);
    // The comparison is exact: a ref_temp of -10000.0 drops the line, and other values, 0.0
    // included, are printed.
    if (params.refTemperature != -10000.0)
        PrintLine(out, "    ref_temp                : ", params.refTemperature);
    if (params.pressureTerms)
        PrintLine(out, "    do_press_terms          : ", true);
    if (params.crackFaceContact)
        PrintLine(out, "    do_crack_face_contact   : ", true);
    if (params.correctMidside)
        PrintLine(out, "    correct_mid_side        : ", true);
    if (params.largeRotations)
        PrintLine(out, "    large_rotations         : ", true);
    if (params.initStress.present) {
        // The record keeps the model type as a code, so a number appears here and not the word
        // from the script.
        PrintLine(out, "    initial_model_type         : ", static_cast<int>(params.initStress.modelType));
        PrintLine(out, "    initial_mesh_file          : ", params.initStress.meshFile);
        PrintLine(out, "    initial_stress_file        : ", params.initStress.resultsFile);
        PrintLine(out, "    initial_stress_step        : ", static_cast<int>(params.initStress.step));
        PrintLine(out, "    initial_stress_substep     : ", static_cast<int>(params.initStress.subStep));
        PrintLine(out, "    initial_stress_scale       : ", params.initStress.scale);
    }
    if (params.doEpj)
        PrintLine(out, "    do_epj   : ", true);
    if (params.finiteStrains)
        PrintLine(out, "    finite_strains : ", true);
    if (params.initStrain.present)
        PrintLine(out, "    do_initial_strain : ", true);
}
