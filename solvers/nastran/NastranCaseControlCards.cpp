#include "solvers/nastran/NastranDeckTranslator.h"

namespace ZTools {

namespace {

// The words of a control line after its name, blanks dropped.
List<String> ControlWords(NastranFileIterator& top)
{
    List<String> words;
    for (const String& word : top.Fields(-1)) {
        if (!word.IsEmpty())
            words.Append(word);
    }
    return words;
}

} // namespace

void NastranDeckTranslator::StorePassThroughLine(const String& line)
{
    if (passThroughKey.IsEmpty())
        return;
    FemModel::AttrTable* table = &model.attrs;
    if (passThroughKey == "SUBCASE") {
        if (loadStepIndex < 0 || loadStepIndex >= model.loadSteps.Count())
            return;
        table = &model.loadSteps[loadStepIndex].attrs.Ensure();
    }
    if (!table->Has(passThroughKey))
        table->SetStringList(passThroughKey, List<String>());
    table->GetStringList(passThroughKey).Append(line);
}

void NastranDeckTranslator::SetSelectionKey()
{
    passThroughKey = loadStepIndex != 0 ? "SUBCASE" : "NAS_TITLE";
}

void NastranDeckTranslator::OnSubcaseCard()
{
    inBulkData = false;
    // "SUBCASE 1", "SUBCASE = 1" and "SUBCASE=1" alike.
    List<String> words = ControlWords(deck->Top());
    if (words.Count() > 0 && words[0] == "=")
        words.RemoveAt(0);
    const int id = IntField(*deck, words, 0, 0);
    FemModel::LoadStep& step = model.AddLoadStep();
    step.attrs.Ensure();
    if (id > 0)
        step.attrs->SetInt("nastran_subcase_id", id);
    loadStepIndex = model.loadSteps.Count() - 1;
    passThroughKey = "SUBCASE";
}

void NastranDeckTranslator::OnMethodCard()
{
    const String line(deck->Top().Line());
    const List<String> words = ControlWords(deck->Top());
    if (words.Count() >= 2 && words[0] == "=") {
        const int method = IntField(*deck, words, 1, 0);
        if (eigrIds.Contains(method))
            CurrentLoadStep().attrs.Ensure().SetString("modal_step", "yes");
    }
    passThroughKey = "SUBCASE";
    StorePassThroughLine(line);
}

void NastranDeckTranslator::OnSolCard()
{
    NastranFileStack& stack = *deck;
    String name;
    stack.Top().CardName(name);
    if (name == "SOL") {
        const List<String> words = ControlWords(stack.Top());
        if (words.Count() > 0 && words[0] == "103" && !model.attrs.Has("modal_analysis"))
            model.attrs.SetString("modal_analysis", "yes");
    }
    if (!model.attrs.Has("sol_cend"))
        model.attrs.SetStringList("sol_cend", List<String>());
    // The block is kept whole, whatever commands stand between SOL and CEND.
    while (true) {
        model.attrs.GetStringList("sol_cend").Append(String(stack.Top().Line()));
        if (stack.Top().CardName(name) == "CEND") {
            passThroughKey = "NAS_TITLE";
            return;
        }
        stack.Top().ReadCard();
        if (stack.AtEnd() || stack.TopTokenCount() == 0)
            return;
        // Kept on to the end of the deck, the block would take the case
        // control and the bulk data with it, and the model would have none.
        if (stack.Top().CardName(name) == "BEGIN")
            CardError(stack, "the executive control from SOL on ends in no CEND before this line: the case control "
                             "cannot be told from it, add CEND after the executive control");
    }
}

void NastranDeckTranslator::OnTitleCard()
{
    String name;
    String title;
    if (deck->Top().CardName(name) == "TITLE") {
        const List<String> words = ControlWords(deck->Top());
        for (int i = 1; i < words.Count(); ++i) {
            if (i > 1)
                title += " ";
            title += words[i];
        }
    }
    model.attrs.SetString("title", title);
    passThroughKey = "NAS_TITLE";
}

void NastranDeckTranslator::OnParamCard()
{
    // A PARAM of the case control, and the case-control lines after it,
    // stay in the case control: written among the bulk cards they would be
    // read as cards.
    if (inBulkData)
        passThroughKey = "BEGINBULK";
    else
        SetSelectionKey();
    keepPassThrough = true;
}

void NastranDeckTranslator::OnNlcntlCard()
{
    passThroughKey = inBulkData ? "BEGINBULK" : "SUBCASE";
    keepPassThrough = true;
}

void NastranDeckTranslator::OnMatrixSelectionCard()
{
    passThroughKey = "DMIG";
    keepPassThrough = true;
}

void NastranDeckTranslator::OnBoltLoadCard()
{
    // In bulk data BOLTLD is a load card: it stays with the bolt cards, not
    // in the case control of a subcase.
    if (inBulkData)
        passThroughKey = "BOLT";
    else
        SetSelectionKey();
    keepPassThrough = true;
}

} // namespace ZTools
