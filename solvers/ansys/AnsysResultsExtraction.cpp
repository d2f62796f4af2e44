/*
 * Writes the results extraction macro into the solver deck: commands that open the results file,
 * walk its load steps and print displacements, temperatures and, if asked for, contact pressures
 * into a .dtp file. WriteResultsExtraction drives the other writers, and the order of their output
 * is part of the macro. The header enters the postprocessor, the arrays and node masks are set up
 * once, and WriteStepResults fills and prints them inside the deck's loop. The arrays must
 * therefore stand before that loop, and the .dtp file must be open for as long as results are
 * written to it.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include "femodel/FemWarning.h"

#include <ostream>

namespace ZTools {

namespace {

// The texts reach the deck unchanged: a percent sign in them belongs to the deck's own parameter
// substitution, as in %cnt%, and is not a format of this program.
void WriteLines(std::ostream& out, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        out << line << "\n";
}

} // namespace

// The scan stops at the terminating null, so an empty text passes; a name such as o'ring is turned
// down at its second character.
bool AnsysDeckWriter::SafeDeckText(const String& text)
{
    for (const char* p = text.CStr(); *p; ++p) {
        if (*p == '\'' || *p == '\n' || *p == '\r')
            return false;
    }
    return true;
}

// Returns the first load step that has modal_step but not CFT_new_load_step, or -1. The search
// starts at 1 because step 0 is not a solved step, so the caller can test the result with > 0.
int AnsysDeckWriter::FirstModalLoadStep() const
{
    for (int i = 1; i < model->loadSteps.Count(); ++i) {
        const FemModel::AttrTable* attrs = LoadStepAttrs(i);
        if (attrs && attrs->Has("modal_step") && !attrs->Has("CFT_new_load_step"))
            return i;
    }
    return -1;
}

// The first non-zero type decides: steps of types 0, 4 and 2 give 4. Steps without attributes are
// passed over, and the result is 0 when no step names a type.
int AnsysDeckWriter::DeckAnalysisType() const
{
    for (int i = 1; i < model->loadSteps.Count(); ++i) {
        const FemModel::AttrTable* attrs = LoadStepAttrs(i);
        if (!attrs)
            continue;
        // The slot, the value in it and its stored type are checked before GetInt, so an
        // analysis_type held as something other than an integer is skipped instead of being read
        // as one.
        const std::unique_ptr<FemModel::Value>* slot = attrs->Find("analysis_type");
        if (!slot || !*slot || (*slot)->type != FemModel::ValueInt::TypeCode)
            continue;
        const int type = attrs->GetInt("analysis_type");
        if (type != 0)
            return type;
    }
    return 0;
}

void AnsysDeckWriter::WriteResultsExtraction()
{
    // Both names are checked before the first line goes out, so a refused name leaves the deck
    // without any part of the macro.
    const String resultsBase = dtpBaseName.PathBaseName();
    // Both names stand inside quotes of the macro: a quote or a line break would end them early.
    for (const String* name : {static_cast<const String*>(&jobBaseName), &resultsBase}) {
        if (!SafeDeckText(*name)) {
            FemWarning("Results extraction left out: name not usable in the deck: %s", name->CStr());
            return;
        }
    }
    std::ostream& out = *deck;
    const int count = model->loadSteps.Count();
    WriteExtractionHeader();
    // Load step 0 is the initial state and never solved.
    out << "num_ls = " << (count > 0 ? count - 1 : 0) << "\n";
    const int firstModal = FirstModalLoadStep();
    out << "INRES,ALL \n";
    // The results file is named outright because the header of a modal deck changes the job name
    // to the _static one, and the default results file follows the job name.
    out << "FILE,'" << jobBaseName.CStr() << "','rst','.' \n";
    WriteExtractionArrays();
    // Standing at the last set makes numls the number of load steps in the results file. That
    // number bounds the loop below, while num_ls, counted from the model, is just printed in the
    // first record.
    WriteLines(out, {"!LOOP THROUGH ALL SETS OF RESULTS in .rst", "set,last,last", "*get,numls,active,0,solu,ncmls"});
    // From here to *cfclos the *vwrite output goes into the .dtp file. Each *vwrite with arguments
    // takes the next deck line as its format, so nothing may be put between the two.
    out << "*cfopen,'" << resultsBase.CStr() << "','dtp'\n";
    WriteLines(out, {"*vwrite,'NUM ','STEPS ',' %num_ls%   '", "(3(A4))"});
    // The initial strain is written ahead of the load step loop and so appears once in the file,
    // not once per step.
    if (options->initial_strain) {
        WriteLines(out, {"!", "! write initial strain", "*del,nids", "*dim,nids,array,maxnd", "*vfill,nids(1),ramp,1,1",
                         "*vwrite,'INIT','IAL_','STRA','IN  '", "(4(A4))",
                         "*vwrite,nids(1),nstr(1,1),nstr(1,2),nstr(1,3),nstr(1,4),nstr(1,5),nstr(1,6)",
                         "(f12.0,tl1,' ',1x,6(1x,g26.15))", "!"});
    }
    WriteLines(out, {"*do,cnt,1,numls", "  !LOAD STEP NUMBER", "  *vwrite,'LOAD ','STEP ',' %cnt%   '", "  (3(A4))",
                     "  set,cnt,last"});
    // Transient results are stored per substep, so those decks always walk the substeps.
    const bool substeps = options->output_frequency == 1 || DeckAnalysisType() == 4;
    // The inner loop selects every substep in turn with its own set command; without it the
    // results come from the last substep, selected by "set,cnt,last". The *enddo after
    // WriteStepResults must follow the same condition, or the deck's loops would not close in
    // pairs.
    if (substeps) {
        WriteLines(out, {"  *get,cnt_nss,active,0,solu,ncmss", "  *do,subcnt,1,cnt_nss",
                         "    *vwrite,'SUBS','TEP ',' %subcnt%  '", "    (3(A4))", "    set,cnt,subcnt"});
    }
    WriteStepResults();
    if (substeps)
        out << "  *enddo\n";
    out << "*enddo\n";
    // With 5 load steps of which 3 is the first modal one, this covers steps 3 and 4.
    if (firstModal > 0)
        WriteModalIncludes(firstModal, count - 1);
    out << "*cfclos\n";
    if (options->contour_integral) {
        WriteLines(out, {"!", "cmsel,,all_template_elems", "/FORMAT,9,G,24,12", "/GRAPHICS,full", "/HEADER,off,off",
                         "/PAGE,99999,,999999,240", "presol,s", "!"});
    }
    out << std::flush;
}

// A modal deck first goes back to the database of its static part. The /FILNAME line must come
// before "resum", which reads the database of the current job name. The two lines starting with
// "!" are deck comments and do nothing.
void AnsysDeckWriter::WriteExtractionHeader()
{
    std::ostream& out = *deck;
    if (modalAnalysis) {
        WriteLines(out, {"!/clear ", "!resum,%jname%_static,db "});
        out << "/FILNAME,'" << jobBaseName.CStr() << "_static',0\n";
        out << "resum \n";
    }
    WriteLines(out, {"/COM, extract results for all load steps", "/POST1", "/FORMAT,9,G,26,15", "/GRAPHICS,full",
                     "/COM, output displacements, temperatures, crack face pressures",
                     "/COM, all results must be in the global Cartesian system", "rsys,0", "!"});
    out << std::flush;
}

// The arrays are indexed by node number, hence their size max_nd_id, and nmsk and cnmsk mark the
// nodes to print. Each array is deleted before its *dim, so the macro can run again in a session
// that already holds it with another size.
void AnsysDeckWriter::WriteExtractionArrays()
{
    std::ostream& out = *deck;
    const bool contact = options->cface_contact;
    const int contactReal = options->crack_contact.real_id;
    WriteLines(out, {"!GET MAX NODE ID TO DEFINE ARRAYS", "nsel,all", "*get,max_nd_id,node,,num,max", "!"});
    WriteLines(out, {"!CREATE ARRAYS FOR DISPLACEMENT AND TEMPERATURE", "*del,nmsk", "*dim,nmsk,array,max_nd_id",
                     "*del,cnmsk", "*dim,cnmsk,array,max_nd_id", "*del,nid ", "*dim,nid,array,max_nd_id", "*del,disp",
                     "*dim,disp,array,max_nd_id,3", "*del,tempr", "*dim,tempr,array,max_nd_id"});
    if (contact)
        WriteLines(out, {"*del,cpress", "*dim,cpress,array,max_nd_id"});
    // The deck tests cfc_test later, so it gets a value even when the contact block below is not
    // written.
    WriteLines(out, {"!", "cfc_test=0"});
    // Selecting the contact elements and then their nodes leaves 1 in cnmsk for those nodes. The
    // maximum of cnmsk thus reaches 1 just when such elements exist.
    if (contact) {
        WriteLines(out, {"!DETERMINE IF CONTACT ELEMENTS ARE USED IN THE MODEL", "esel,none", "nsel,none",
                         "esel,s,ename,,conta174"});
        out << "esel,r,real,," << contactReal << "\n";
        WriteLines(out, {"cm,contact_elems,elem", "nsle", "*vget,cnmsk(1),node,,nsel", "*vmask,cnmsk",
                         "*vscfun,cfc_test,max,cnmsk", "!if cfc_test < 1 then there are no contact elements"});
    }
    const bool localModel = options->output_nset == 1 && options->connect_global && !options->global_model.IsEmpty();
    if (localModel || options->output_nset == 2) {
        if (localModel)
            out << "cmsel,,local_cracked_elems\n";
        else
            WriteLines(out, {"cmsel,,all_template_nodes", "esln"});
        // The contact elements carry the crack-face pressures and must stay selected.
        if (contact)
            out << "esel,a,real,," << contactReal << "\n";
    } else {
        out << "esel,all\n";
    }
    // When the selection holds no nodes, nd_max is 0 and the deck falls back to the whole model,
    // so the print arrays do not get a length of zero from an empty selection.
    WriteLines(out, {"nsle", "*vget,nmsk(1),node,,nsel", "*get,nd_max,node,,num,max", "*if,nd_max,eq,0,then",
                     "  esel,all", "  nsel,all", "  *vget,nmsk(1),node,,nsel", "*endif", "!"});
    WriteLines(out, {"*vmask,nmsk(1)", "*vscfun,num_nodes,num,nmsk(1) ! number of 'true' in nmsk()", "!"});
    if (contact)
        WriteLines(out, {"*vmask,cnmsk(1)", "*vscfun,num_cnodes,num,cnmsk(1) ! number of 'true' in cnmsk()", "!"});
    WriteLines(out, {"!CREATE PRINT VECTORS FOR DISPLACEMENT AND TEMPERATURE", "*del,node_num",
                     "*dim,node_num,array,num_nodes", "*del,prnt_disp", "*dim,prnt_disp,array,num_nodes,3",
                     "*del,prnt_tempr", "*dim,prnt_tempr,array,num_nodes"});
    if (contact) {
        WriteLines(out, {"*del,prnt_cpress", "*dim,prnt_cpress,array,num_cnodes", "*del,cnode_num",
                         "*dim,cnode_num,array,num_cnodes"});
    }
    // Compression packs the marked entries together. If nodes 2 and 5 of 6 are marked, num_nodes
    // is 2 and node_num becomes 2, 5; a result vector compressed with the same mask then lines up
    // with it row by row.
    WriteLines(out, {"!", "!CREATE VECTORS FOR NODE ID", "*vfill,nid(1),ramp,1,1", "*vmask,nmsk(1)",
                     "*vfun,node_num(1),comp,nid(1)", "!"});
    if (contact)
        WriteLines(out, {"*vmask,cnmsk(1)", "*vfun,cnode_num(1),comp,nid(1)", "!"});
    WriteLines(out, {"!CREATE VECTORS FOR MIN/MAX/REF TEMPERATURE", "*del,tempr_chk", "*dim,tempr_chk,array,3", "!"});
    out << std::flush;
}

void AnsysDeckWriter::WriteStepResults()
{
    std::ostream& out = *deck;
    // A *vmask holds for the next vector command only, which is why it is repeated before every
    // *vget and *vfun. Without it the following command would work on all rows.
    WriteLines(out, {"    !COLLECT NODAL DISPLACEMENT DATA", "    *vmask,nmsk(1)", "    *vget,disp(1,1),node,,u,x",
                     "    *vmask,nmsk(1)", "    *vget,disp(1,2),node,,u,y", "    *vmask,nmsk(1)",
                     "    *vget,disp(1,3),node,,u,z"});
    WriteLines(out, {"    !CREATE PRINT VECTORS FOR DISPLACEMENT", "    *vmask,nmsk(1)",
                     "    *vfun,prnt_disp(1,1),comp,disp(1,1)", "    *vmask,nmsk(1)",
                     "    *vfun,prnt_disp(1,2),comp,disp(1,2)", "    *vmask,nmsk(1)",
                     "    *vfun,prnt_disp(1,3),comp,disp(1,3)"});
    // Words are written in pieces of four characters, so the heading reads DISPLACEMENT. In the
    // number format f12.0 leaves a trailing point, and tl1 steps back one column so that the blank
    // overwrites it: "25." becomes "25 ".
    WriteLines(out, {"    *vwrite,'DISP','LACE','MENT'", "    (3(A4))",
                     "    *vwrite,node_num(1),prnt_disp(1,1),prnt_disp(1,2),prnt_disp(1,3)",
                     "    (f12.0,tl1,' ',1x,3(1x,g26.15))"});
    WriteLines(out, {"    !COLLECT NODAL TEMPERATURE DATA", "    *vmask,nmsk(1)", "    *vget,tempr(1),node,,bfe,temp",
                     "    !CREATE PRINT VECTORS FOR TEMPERATURE", "    *vmask,nmsk(1)",
                     "    *vfun,prnt_tempr(1),comp,tempr(1)", "    *vscfun,tempr_chk(1),max,prnt_tempr(1)",
                     "    *vscfun,tempr_chk(2),min,prnt_tempr(1)", "    *get,tempr_chk(3),common,,bfcom,,real,8  "});
    // Maximum and minimum must both equal the reference. With a reference of 20, nodes all at 20
    // set temp_test to 1, while a single node at 21 leaves it 0 and the values are printed per
    // node.
    WriteLines(out, {"    !Check all temperature data", "    temp_test=0",
                     "    *if,tempr_chk(1),eq,tempr_chk(3),and,tempr_chk(2),eq,tempr_chk(3),then",
                     "      temp_test=1", "    *endif"});
    // A uniform temperature at the reference temperature is one "ALL " line instead of one per node.
    WriteLines(out, {"    *vwrite,'TEMP','ERAT','URE '", "    (3(A4))", "    *if,temp_test,eq,1,then",
                     "      ct = tempr_chk(3)", "      *vwrite,'ALL ',ct", "      (A4,g26.15)", "    *else",
                     "      *vwrite,node_num(1),prnt_tempr(1)", "      (f12.0,tl1,' ',g26.15)", "    *endif"});
    // The option decides whether these lines are in the deck, and cfc_test decides during the run
    // whether they act, so a model without contact elements gets no PRESSURE section.
    if (options->cface_contact) {
        WriteLines(out, {"    !COLLECT CONTACT PRESSURE DATA", "    *if,cfc_test,ge,1.0,then", "      *vmask,cnmsk(1)",
                         "      *vget,cpress(1),node,,cont,pres", "      *vmask,cnmsk(1)",
                         "      *vfun,prnt_cpress(1),comp,cpress(1)", "      *vwrite,'PRES','SURE'", "      (2(A4))",
                         "      *vwrite,cnode_num(1),prnt_cpress(1)", "      (f12.0,tl1,' ',g26.15)", "    *endif"});
    }
    if (options->contour_integral)
        WriteLines(out, {"/COM, write Jintegral data", "PRCINT"});
    out << std::flush;
}

// Both ends are included, and steps after the first modal one are written whatever their own
// attributes say.
void AnsysDeckWriter::WriteModalIncludes(int first, int last)
{
    std::ostream& out = *deck;
    const String resultsBase = dtpBaseName.PathBaseName();
    for (int i = first; i <= last; ++i)
        out << "*vwrite\n" << "INCLUDE  " << resultsBase.CStr() << "_LS" << i << ".dtp\n";
    out << std::flush;
}

} // namespace ZTools
