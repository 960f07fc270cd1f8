/*
 * Building one Texts object runs every member initialiser below, each turning its UTF-8 literal
 * into code page 932 bytes, so state::Program's const copy can be read without converting again.
 */
#pragma once
// Every text the program writes into its windows, in code page 932, converted once.
#include "text/sjis.hpp"

namespace state {

struct Texts {
    using Sjis = text::Sjis;
    // Uses the conversion that keeps no list of failures: a character the code page lacks turns
    // into "?" with no other sign.
    static Sjis t(const char* utf8) { return text::sjis(utf8); }

    Sjis title = t("ソラニカ");
    Sjis title_box_start = t("ここに　もんだいめいが　でます。");
    Sjis question_box_start = t("ここに　もんだいが　でます。");
    Sjis question_box_start2 = t("みぎ上の「もんだいえらび」ﾎﾞﾀﾝをおしてね。");
    Sjis answer_box_start = t("ここに、せいかいが　でます。");
    Sjis choice_box_start =
        t("下の「３たくでやる」をクリックすると、ここに３たくもんだいがでます。");
    Sjis time_attack = t("ﾀｲﾑｱﾀｯｸ");
    Sjis show_again_hint = t("かくした絵や文をもういちどだす");
    Sjis help_hint = t("ヘルプをだす");
    Sjis time_attack_hint = t("タイムアタックをやる／やらない");
    Sjis show_again = t("えをだす");
    Sjis viewer_hide_hint = t("この画面をかくしてメイン画面をだす");

    Sjis click_a_choice = t("  ↓せいかいをクリックしてね");
    Sjis think_first = t("答をかんがえてから「せいかいを見る」ﾎﾞﾀﾝをおしてね");
    Sjis see_answer = t("せいかいを見る");
    Sjis next = t("つぎをやる");
    Sjis start_again = t("はじめからやる");
    Sjis click_next = t("「つぎをやる」をクリックしてください。");
    // The blank at the end belongs to the text, like the one that begins desu.
    Sjis correct_is = t("せいかいは ");
    Sjis desu = t(" です");
    Sjis all_correct_end = t("ぜんぶ せいかいでした！ これでおしまいです");
    Sjis end = t("これで、おしまいです");
    Sjis right = t("せいかいです！！");
    Sjis wrong = t("ちがいます！！");

    // Labels and patterns alternate between the bars: *.TXT first, then *.*.
    Sjis question_filter = t("Text files (*.TXT)|*.TXT|All files(*.*)|*.*");
};

} // namespace state
