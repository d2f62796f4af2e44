#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "mesher/frontend/MeshChecker.h"

namespace ZTools {

namespace {

const char* Translate(const char* text)
{
    return TextCatalog::Instance().TranslateC(text);
}

// The reader of a material keyword that has one of its own; the other material
// sub-keywords share the text-only reader.
AbaqusDeckTranslator::Handler MaterialHandler(const String& keyword)
{
    struct Row {
        const char* keyword;
        AbaqusDeckTranslator::Handler handler;
    };
    static const Row own[] = {
        {"*ELASTIC", &AbaqusDeckTranslator::ReadElastic},
        {"*USER MATERIAL", &AbaqusDeckTranslator::ReadUserMaterial},
        {"*DEFORMATION PLASTICITY", &AbaqusDeckTranslator::ReadDeformationPlasticity},
        {"*EXPANSION", &AbaqusDeckTranslator::ReadExpansion},
        {"*DENSITY", &AbaqusDeckTranslator::ReadDensity},
        {"*ELECTRICAL CONDUCTIVITY", &AbaqusDeckTranslator::ReadElectricalConductivity},
    };
    for (const Row& row : own) {
        if (keyword == row.keyword)
            return row.handler;
    }
    return nullptr;
}

// The whole-model set stands for every node (or element) of the model,
// whatever a deck lists under its name: a listing that leaves some out is
// read wider than it was written, and what names the set (a condition, an
// output request) then covers them all. Said, not silently taken.
void WarnOfPartialWholeSet(const FemModel::Set* set, long long listedInBlocks, int modelCount, const char* what)
{
    if (!set)
        return;
    // The set's size counts what the deck listed in it (a member listed twice
    // at most twice): fewer than the model holds leaves some out.
    const long long listed = set->Size() + listedInBlocks;
    if (listed > 0 && listed < modelCount)
        Logger::Instance().Warning(Translate("Set %s lists %lld of the model's %d %s; it is read as all of them"),
                                   set->name.CStr(), listed, modelCount, what);
}

} // namespace

AbaqusDeckTranslator::AbaqusDeckTranslator(FemModel& model, AbaqusFileStack& input, int checkLevel, Variant variant)
    : model(model), input(&input), params(reserved), checkLevel(variant == Variant::Full ? checkLevel : 0),
      currentModel(&model)
{
    FillElementTables();
    FillScanHandlers();
    FillFullHandlers();
    FillReservedWords();
    FillMaterialKeywords();
    if (variant == Variant::Full)
        return;
    const Dict<String, Handler> whole = handlers;
    if (variant == Variant::LoadStepDeck)
        FillLoadStepHandlers();
    else
        FillMeshHandlers();
    for (auto entry : whole) {
        if (!handlers.Contains(entry.key))
            wholeDeckOnly.Set(entry.key, entry.value == &AbaqusDeckTranslator::ReadOutputRequest ? 1 : 0);
    }
}

AbaqusDeckTranslator::~AbaqusDeckTranslator() = default;

String AbaqusDeckTranslator::CleanName(const String& name)
{
    String clean = name;
    clean.Replace('"', '_');
    clean.Replace(' ', '_');
    return clean;
}

String AbaqusDeckTranslator::FlatName(const String& name)
{
    String flat = name;
    flat.Replace('.', '_');
    return CleanName(flat);
}

void AbaqusDeckTranslator::SkipDataLine()
{
    Logger::Instance().Warning(Translate("Data line not read, skipped (%s, line %d): %s"),
                               input->FileName().CStr(), input->LineNumber(), input->Line());
}

bool AbaqusDeckTranslator::ReadDeck(int readMode)
{
    currentModel = &model;
    stepIndex = 0;
    nesting = 0;
    assemblyEnded = false;
    mode = readMode;
    conditionNodes.clear();
    sectionMaterialPlaces = Dict<String, String>();
    materialsDefined = Dict<String, String>();
    elementBlocks.clear();
    for (; !input->AtEnd(); input->Advance()) {
        if (input->FieldCount() == 0)
            continue;
        // A data line here belongs to no reader: kept as a block it would be
        // written back after another keyword's data.
        if (input->Line()[0] != '*') {
            SkipDataLine();
            continue;
        }
        AbaqusFileIterator& file = input->Top();
        if (file.lastComment == "** crack face contact") {
            // The program's own crack-face contact block of an earlier run:
            // the writer makes it again from the options.
            file.lastComment = "";
            ReadCrackFaceContact();
            if (input->Depth() > 0)
                input->Top().lastComment = "";
            continue;
        }
        String keyword;
        try {
            keyword = reserved.Lookup(input->Field(0).Upper());
        } catch (const ReservedMap::Ambiguous& error) {
            Logger::Instance().Warning(Translate("Ambiguous Keyword %s for: %s"), error.word.CStr(), input->Line());
            Logger::Instance().Warning("%s%s, line %d", Translate("Error reading .inp file "),
                                       input->FileName().CStr(), input->LineNumber());
            return false;
        }
        if (const Handler* handler = handlers.Find(keyword)) {
            keepBlock = false;
            materialName = "";
            (this->**handler)();
            if (keepBlock)
                PassThroughBlock();
            continue;
        }
        if (wholeDeckOnly.Contains(keyword)) {
            if (PassOutputRequestThrough(keyword))
                continue;
            wholeRead = false;
        }
        if (!materialName.IsEmpty()) {
            if (const Handler handler = MaterialHandler(keyword)) {
                (this->*handler)();
                continue;
            }
            if (materialKeywords.Contains(keyword)) {
                ReadMaterialBlock();
                continue;
            }
        }
        // Any other keyword closes the open material.
        PassThroughBlock();
        materialName = "";
    }
    if (currentModel->nodes.Count() > 0 && currentModel->elems.Count() > 0)
        FinishModel(mode);
    FinishCentLoads();
    // Only now are the nodes of the whole deck in: a condition may come
    // before the *NODE block or the *INCLUDE that defines its nodes.
    for (const ConditionNodes& block : conditionNodes)
        block.WarnOfMissing();
    conditionNodes.clear();
    WarnOfIncompleteMaterials();
    WarnOfMissingElementNodes();
    return true;
}

void AbaqusDeckTranslator::FinishModel(int readMode)
{
    if (checkLevel != 0)
        Msh3D::MeshChecker::CheckImportedModel(model, checkLevel);
    ApplyTransforms();

    if (const FemModel::Set* nodeSet = currentModel->nodeSets.Find(0)) {
        if (nodeSet->name.Lower() != "all_nodes")
            Logger::Instance().Warning("%s", Translate("all_nodes set should have ID=0"));
    } else {
        currentModel->NodeSet("all_nodes");
    }
    if (const FemModel::Set* elemSet = currentModel->elemSets.Find(0)) {
        if (elemSet->name.Lower() != "all_elements")
            Logger::Instance().Warning("%s", Translate("all_elements set should have ID=0"));
    } else {
        currentModel->ElemSet("all_elements");
    }
    WarnOfPartialWholeSet(currentModel->nodeSets.Find(0), wholeNodesListed, currentModel->nodes.Count(), "nodes");
    WarnOfPartialWholeSet(currentModel->elemSets.Find(0), wholeElemsListed, currentModel->elems.Count(), "elements");

    // Sets that still name other sets take over those sets' members.
    List<String> nested;
    for (auto entry : currentModel->nodeSets) {
        if (entry.value.flags & FemModel::Set::Nested)
            nested.Append(entry.value.name);
    }
    for (int i = 0; i < nested.Count(); ++i) {
        try {
            currentModel->FlattenNodeSet(nested[i]);
        } catch (const LookupError&) {
            Logger::Instance().Warning(Translate("Node set %s includes itself; not expanded"), nested[i].CStr());
        }
    }
    nested.Clear();
    for (auto entry : currentModel->elemSets) {
        if (entry.value.flags & FemModel::Set::Nested)
            nested.Append(entry.value.name);
    }
    for (int i = 0; i < nested.Count(); ++i) {
        try {
            currentModel->FlattenElemSet(nested[i]);
        } catch (const LookupError&) {
            Logger::Instance().Warning(Translate("Elem set %s includes itself; not expanded"), nested[i].CStr());
        }
    }
    WarnOfSetsTakenForAll(*currentModel);
    FinishSections(readMode);
    ConvertSurfaceFaces();
}

// ---------------------------------------------------------------------------
// Entry points

namespace {

// Why the read stopped, and where: an *INCLUDE or INPUT file that did not
// open, an ambiguous word, a deck the reader refuses.
void LogRefusal(const std::exception& error, const AbaqusFileStack& stack)
{
    Logger::Instance().Warning("%s%s", Translate("Error reading .inp file "), error.what());
    if (stack.Depth() > 0)
        Logger::Instance().Warning("%s%s, line %d", Translate("Error reading .inp file "), stack.FileName().CStr(),
                                   stack.LineNumber());
}

// Runs the main pass of a full translation, turning the reader's exceptions
// into the logged texts the user sees.
bool ReadFullDeck(AbaqusDeckTranslator& translator, AbaqusFileStack& stack, int mode)
{
    try {
        return translator.ReadDeck(mode);
    } catch (const FileIterator::NumValuesExc& error) {
        Logger::Instance().Warning("%s%s, line %d", Translate("Error reading .inp file "),
                                   stack.FileName().CStr(), error.lineNumber);
        Logger::Instance().Warning("\" %s \"", error.line.CStr());
    } catch (const std::exception& error) {
        LogRefusal(error, stack);
    }
    return false;
}

} // namespace

bool TranslateAbaqusDeck(FemModel& model, const String& deckFile, int mode, int checkLevel)
{
    AbaqusFileStack stack;
    stack.Push(deckFile);
    AbaqusDeckTranslator translator(model, stack, checkLevel);
    try {
        translator.PreScan(deckFile);
    } catch (const std::exception&) {
        Logger::Instance().Warning(Translate("Error reading .inp file: %s"), deckFile.CStr());
        return false;
    }
    return ReadFullDeck(translator, stack, mode);
}

bool TranslateAbaqusLoadStepDeck(FemModel& model, const String& deckFile, ToWholeDeck* toWholeDeck)
{
    AbaqusFileStack stack;
    stack.Push(deckFile);
    AbaqusDeckTranslator translator(model, stack, 0, AbaqusDeckTranslator::Variant::LoadStepDeck);
    if (toWholeDeck)
        *toWholeDeck = nullptr;   // also when the read throws
    bool read = false;
    try {
        read = translator.ReadDeck(4);
    } catch (const AbaqusDeckTranslator::Refusal& refusal) {
        LogRefusal(refusal, stack);
        return false;
    }
    if (toWholeDeck && read && translator.ReadAsWholeDeck())
        *toWholeDeck = [requests = translator.PassedRequests()](FemModel& whole) {
            AbaqusDeckTranslator::MakeWholeDeck(whole, requests);
        };
    return read;
}

bool ReadAbaqusMesh(FemModel& model, const String& deckFile)
{
    AbaqusFileStack stack;
    stack.Push(deckFile);
    AbaqusDeckTranslator translator(model, stack, 0, AbaqusDeckTranslator::Variant::MeshOnly);
    return translator.ReadDeck(7);
}

} // namespace ZTools
