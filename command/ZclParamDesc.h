#pragma once
#include "base/List.h"
#include "base/ExceptBase.h"
#include "base/String.h"
#include "command/KeywordTables.h"
#include "command/ZclParser.h"
#include "command/ZclValueRule.h"
#include "core/ZclBinding.h"

/// The type of the member a parameter is bound to, which decides how its
/// value text is converted and how the default is applied.
enum ZclMemberKind {
    ZclMemberText = 0,          ///< String, backslash escapes decoded
    ZclMemberPath = 1,          ///< String as written
    ZclMemberInt = 2,
    ZclMemberReal = 3,
    ZclMemberFlag = 4,          ///< true when the upper-cased text is "TRUE"
    ZclMemberVector = 5,
    ZclMemberTextList = 6,      ///< split at "," not after a backslash
    ZclMemberPathList = 7,      ///< split at every ","
    ZclMemberIntList = 8,
    ZclMemberRealList = 9,
    ZclMemberFlagList = 10,
    ZclMemberVectorList = 11,
    ZclMemberNothing = 12,
    ZclMemberCheckList = 13,    ///< CheckList<double> from flag,value pairs
    ZclMemberTextListList = 14,
    ZclMemberIntListList = 15,
    ZclMemberRealListList = 16,
};

/// Whether the statement writes the file a parameter names, and which of the
/// open model's own files it may take the place of (a save of the model onto
/// the files it came from).
enum ZclFileUse {
    ZclFileNotWritten = 0,
    ZclFileWritten = 1,         ///< a file of the statement's own, never one the run needs
    ZclFileWrittenDeck = 2,     ///< a deck of the model: may be its mesh
    ZclFileWrittenResults = 3,  ///< may be the model's results
    ZclFileWrittenDatabase = 4, ///< a model database: may be the model's
    ZclFileWrittenNewModel = 5, ///< of a statement that replaces the open model, whose files it may replace
};

/// The default of a declared parameter: the int, double or bool (first
/// number) or the three doubles of a vector; the owned text of the text
/// kinds; for the list kinds the list whose contents are copied (as a rule
/// the bound member itself, so an omitted list keeps what the member holds).
struct ZclDefaultValue {
    double numbers[3] = {0.0, 0.0, 0.0};
    ZTools::String text;
    const void* list = nullptr;
};

/// The words separated by ", ", the empty word as "".
ZTools::String WordsText(const ZTools::List<ZTools::String>& words);

/// A statement's value its parameter refuses before anything of the
/// statement is stored: the parameter and the lines of the report.
struct ZclParamRefused : ZTools::ExceptBase {
    ZclParamRefused(const ZTools::String& parameter, const ZTools::List<ZTools::String>& lines);
    ZTools::String parameter;
    ZTools::List<ZTools::String> lines;
};

/// One declared parameter of a command: its name as written in scripts,
/// the value type the script must write, whether it is required, the kind
/// of its member and its default.
struct ZclParamDesc {
    ZTools::String name;
    ZclValueType valueType = ZclNoneValue;
    bool required = false;
    ZclMemberKind memberKind = ZclMemberPath;
    ZclDefaultValue defaultValue;
    /// The numbers a written value may hold.
    ZclValueRule rule;
    /// For a file parameter: whether the statement writes the file. Every
    /// file a statement writes is checked, before the statement runs,
    /// against the files the run still needs.
    ZclFileUse fileUse = ZclFileNotWritten;

    /// Whether the bound member holds whole numbers, so that a written
    /// number must be one.
    bool WholeNumbers() const
    {
        return memberKind == ZclMemberInt || memberKind == ZclMemberIntList || memberKind == ZclMemberIntListList;
    }
    /// Whether the statement's value is numbers that the rule checks.
    bool TakesNumbers() const
    {
        return valueType == ZclNumberValue || valueType == ZclNumberList || valueType == ZclNumberListList;
    }

    /// The same declaration of a file the statement writes.
    ZclParamDesc Written(ZclFileUse use = ZclFileWritten) const
    {
        ZclParamDesc desc = *this;
        desc.fileUse = use;
        return desc;
    }

    /// The same declaration with the rule for its written values.
    ZclParamDesc Taking(const ZclValueRule& valueRule) const
    {
        ZclParamDesc desc = *this;
        desc.rule = valueRule;
        return desc;
    }
    /// The parameter whose list gives this list's length: a written list
    /// holds one entry per item of it. Empty when the length is free.
    ZTools::String countedBy;
    /// The same declaration, its written list holding one entry per item of `lead`.
    ZclParamDesc CountedBy(const char* lead) const
    {
        ZclParamDesc desc = *this;
        desc.countedBy = lead;
        return desc;
    }
    /// Whether a written value (list elements joined by ",", inner lists by
    /// ":") keeps the rule, a vector holding its three numbers and each
    /// vector of a vector list being judged on its own.
    bool Holds(const ZTools::String& text) const;
    /// What the written numbers must be, in the words of a refusal (the
    /// rule's words, a vector's three numbers).
    ZTools::String NumbersTaken() const;
    /// Whether NumbersTaken says more than "a number".
    bool TakesSomeNumbers() const;
    /// The entries of a written list value (0 for the empty list).
    int EntryCount(const ZTools::String& text) const;
    /// The same declaration of a number whose default marks it not given,
    /// with what leaving it out means.
    ZclParamDesc NotGivenMeans(const char* text) const
    {
        ZclParamDesc desc = *this;
        desc.emptyMeans = text;
        return desc;
    }
    /// The words a word parameter takes, exactly as written (case matters),
    /// each item of a list among them; empty for a parameter of free text
    /// (a name, a label, a file).
    ZTools::List<ZTools::String> words;
    /// For a word parameter whose default is empty: what leaving it out (or
    /// writing the empty text) means; for a number parameter whose default
    /// marks a value not given: what leaving it out means.
    ZTools::String emptyMeans;
    /// What may follow a word after a blank ("a temperature"); empty when
    /// the value is the word alone.
    ZTools::String followedBy;
    /// For a value of fields separated by "|" (a units text): each field's
    /// name and the words it takes, in order; a field may be left empty, and
    /// fields may be left off at the end.
    ZTools::List<ZTools::String> fieldNames;
    ZTools::List<ZTools::List<ZTools::String>> fieldWords;

    /// This parameter taking only the words; `whenEmpty` says what the empty
    /// default stands for.
    ZclParamDesc Taking(const ZTools::List<ZTools::String>& accepted, const char* whenEmpty = "") const;
    ZclParamDesc Taking(const ZclKeyword* table, const char* whenEmpty = "") const;
    /// Refuses a written value (a word, or the items of a word list) with a
    /// word the parameter does not take: throws ZclParamRefused naming the
    /// parameter, the word and the words it takes. The empty text of a word
    /// is taken where the default is empty, since it means the default.
    void CheckWords(const ZTools::String& text) const;

    static ZclParamDesc Text(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                             const ZTools::String& fallback);
    /// A file or directory name: written single-quoted, stored as written, empty by default.
    static ZclParamDesc Path(const char* name, bool required);
    static ZclParamDesc Int(const char* name, bool required, int fallback);
    static ZclParamDesc Double(const char* name, bool required, double fallback);
    static ZclParamDesc Bool(const char* name, bool required, bool fallback);
    static ZclParamDesc Vector(const char* name, bool required, double x, double y, double z);
    static ZclParamDesc ListOf(const char* name, ZclValueType type, bool required, ZclMemberKind kind,
                               const void* fallback);
};

/// Gives every declared parameter of the name the words (for a parameter a
/// shared base declares and each command fills with its own words).
void TakeWords(ZTools::List<ZclParamDesc>& params, const char* name, const ZTools::List<ZTools::String>& words);
