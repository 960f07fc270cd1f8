#pragma once
// The texts the run writes into the main window, in UTF-8 for readable assertions.
#include <string>

namespace soranika_test {

inline const std::string kThink = "答をかんがえてから「せいかいを見る」ﾎﾞﾀﾝをおしてね";
inline const std::string kClickChoice = "  ↓せいかいをクリックしてね";
inline const std::string kClickNext = "「つぎをやる」をクリックしてください。";
inline const std::string kSeeAnswer = "せいかいを見る";
inline const std::string kNext = "つぎをやる";
inline const std::string kStartAgain = "はじめからやる";
inline const std::string kEnd = "これで、おしまいです";
inline const std::string kAllCorrectEnd = "ぜんぶ せいかいでした！ これでおしまいです";
inline const std::string kRight = "せいかいです！！";
inline const std::string kWrong = "ちがいます！！";

} // namespace soranika_test
