// The wording of every finding, in Japanese for teachers and in English for --help.
#include "check/findings.hpp"

#include <algorithm>

namespace check {

// The one table behind severity, message and help. Every Kind must have exactly one row: info
// dereferences its search result without testing it, and of two rows for a kind it would use the
// first. Numbers written out in the texts, such as the limit of 200 questions, do not follow the
// constants and must be changed by hand.
const std::vector<KindInfo>& all_kinds() {
    using enum Kind;
    // Built on the first call and kept until the program ends, so the references that info hands
    // out stay valid. The order of the rows is the order in --help and has no other effect.
    static const std::vector<KindInfo> kinds{
        {NotUtf8Readable, Severity::Stop,
         "UTF-8 "
         "で保存されています。ソラニカでは文字化けします（シフトJISで保存しなおしてください）",
         "saved as UTF-8: the program shows garbled text (save it in Shift-JIS)"},
        {LfOnly, Severity::Stop,
         "行の終わりが LF だけです。ソラニカは問題を1つも読めません（CR LF "
         "で保存しなおしてください）",
         "lines end in LF alone: the program finds no question (save with CR LF)"},
        {NoQuestions, Severity::Stop, "問題がありません",
         "no questions: the program refuses the set"},
        {CutShort, Severity::Notice,
         "最後の問題の行が %s 行足りません（1問は8行です。どこかで行がぬけていませんか）",
         "the last question lacks lines (a question has eight lines: was one left out?)"},
        {StopsAtEof, Severity::Stop,
         "Ctrl-Z（文字コード26）があります。ここから後の %s バイトはソラニカに読まれません",
         "a Ctrl-Z byte (26) ends the file for the program: the bytes after it are never read"},
        {TooMany, Severity::Stop, "問題が %s 問あります。ソラニカが読むのは 200 問までです",
         "more than 200 questions: the program reads only the first 200"},
        {EofInField, Severity::Stop,
         "Ctrl-Z（文字コード26）がふくまれています。ソラニカはここで読むのをやめます",
         "holds a Ctrl-Z byte (26): the program stops reading the file there"},
        {Unheld, Severity::Stop,
         "「%s」はシフトJISで保存できない文字です（保存すると「?」になります）",
         "characters that Shift-JIS (code page 932) cannot hold: saving turns them into \"?\""},
        {EmptyQuestion, Severity::Notice, "問題文が空です", "the question is empty"},
        {EmptyAnswer, Severity::Notice, "答えが空です", "the answer is empty"},
        {EmptyChoices, Severity::Notice, "選択肢 %s が空です（３たくでやると空の選択肢が出ます）",
         "empty choices: three-choice mode shows them empty"},
        {EmptyNumber, Severity::Stop, "正解の番号が空です。この問題でソラニカがとまります",
         "the number of the right choice is empty: the run stops at this question"},
        {NotANumber, Severity::Stop,
         "正解の番号「%s」が整数ではありません。この問題でソラニカがとまります",
         "the number of the right choice is not a whole number: the run stops at this question"},
        {NumberOutOfRange, Severity::Notice,
         "正解の番号 %s は 0～3 ではありません。どの選択肢をえらんでも不正解になります",
         "the number of the right choice is not 0 to 3: every choice is judged wrong"},
        {MissingAttachment, Severity::Stop,
         "ファイル「%s」が見つかりません。この問題でソラニカがとまります",
         "the attached file is not found: the run stops at this question"},
        {PictureExtension, Severity::Stop,
         "拡張子「.%s」の画像は表示できません（BMP, ICO, WMF, EMF, JPEG が使えます）",
         "the program cannot show pictures with this extension (BMP, ICO, WMF, EMF, JPEG)"},
        {UnreadableAttachment, Severity::Stop,
         "ファイル「%s」を読めません。この問題でソラニカがとまります",
         "the program cannot read the attached file: the run stops at this question"},
        {NotTextDocument, Severity::Notice,
         "「%s」は文書（テキスト）ではありません。名前が DOC "
         "で終わるファイルは文字として表示されます",
         "a name ending in DOC is shown as plain text, but this file is no text document"},
        {LineBreakInCell, Severity::Notice,
         "CSV のセルの中で改行しています。問題の1行には入らないので、空白になります",
         "a CSV cell holds a line break, which has no place in a set: it becomes a space"},
        {ExtraColumns, Severity::Notice, "%s 列目から後のセルは読まれません（1問は8列です）",
         "cells after the eighth column of a CSV row are not read (a question has eight)"},
    };
    return kinds;
}

namespace {

// Searches by kind instead of indexing by the enum's value, so rows and enumerators need not stand
// in the same order.
const KindInfo& info(Kind kind) {
    const auto& kinds = all_kinds();
    return *std::find_if(kinds.begin(), kinds.end(),
                         [kind](const KindInfo& k) { return k.kind == kind; });
}

} // namespace

// Looked up on each call and not stored in the finding, so stops() and the stars in --help rest on
// the same entry.
Severity Finding::severity() const {
    return info(kind).severity;
}

// Puts the detail into the Japanese wording. For CutShort with the detail "3", the "%s" becomes 3.
std::string Finding::message() const {
    std::string message = info(kind).japanese;
    const auto at = message.find("%s");
    // Wordings without "%s" ignore the detail: LineBreakInCell carries its column there, but the
    // text does not show it. Only the first "%s" is replaced, and the detail is inserted as plain
    // text, so a percent sign in a file name is shown as it is.
    if (at != std::string::npos) message.replace(at, 2, detail);
    return message;
}

} // namespace check
