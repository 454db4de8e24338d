#pragma once

#include <array>
#include <string_view>

#include "draw/draw_records.h"

// Every key of the settings file `config.a` and the results file `jieguo.a`, with the
// defaults their readers supply.
namespace rotafor::settings {

inline constexpr std::string_view kSettingsFileName = "config.a";
inline constexpr std::string_view kResultsFileName = "jieguo.a";

inline constexpr std::string_view kStageSection = "zbt";
inline constexpr std::string_view kFontSection = "yanse";
inline constexpr std::string_view kResultsSection = "zjjg";

struct Key {
    std::string_view section;
    std::string_view name;
};

namespace keys {
inline constexpr Key kWheelLeft{kStageSection, "外形框1左边"};
inline constexpr Key kWheelTop{kStageSection, "外形框1顶边"};
inline constexpr Key kMainTitleLeft{kStageSection, "主标题左边"};
inline constexpr Key kMainTitleTop{kStageSection, "主标题顶边"};
inline constexpr Key kSubtitleLeft{kStageSection, "副标题左边"};
inline constexpr Key kSubtitleTop{kStageSection, "副标题顶边"};
inline constexpr Key kWinnerLeft{kStageSection, "中奖图片左边"};
inline constexpr Key kWinnerTop{kStageSection, "中奖图片顶边"};
inline constexpr Key kEffectsDisabled{kStageSection, "禁用特效"};
inline constexpr Key kWinnerWidth{kStageSection, "奖品图片宽"};
inline constexpr Key kWinnerHeight{kStageSection, "奖品图片高"};
inline constexpr Key kSizeMode{kStageSection, "界面大小"};
inline constexpr Key kMusic{kStageSection, "背景音乐"};
inline constexpr Key kAutoStop{kStageSection, "自动停止"};
inline constexpr Key kSpeed{kStageSection, "滚动速度"};
inline constexpr Key kStyle{kStageSection, "样式"};
inline constexpr Key kMainTitle{kStageSection, "主标题"};
inline constexpr Key kSubtitle{kStageSection, "副标题"};
inline constexpr std::array<Key, draw::kSlotCount> kPrizeNumbers = {{{kStageSection, "一"},
                                                                     {kStageSection, "二"},
                                                                     {kStageSection, "三"},
                                                                     {kStageSection, "四"},
                                                                     {kStageSection, "五"},
                                                                     {kStageSection, "六"},
                                                                     {kStageSection, "七"},
                                                                     {kStageSection, "八"}}};
inline constexpr Key kDrawMode{kStageSection, "lx"};
inline constexpr Key kSizeSteps{kStageSection, "计次"};
inline constexpr Key kPassword{kStageSection, "password"};
// The screen the stage fills, by its system name; empty: the primary screen.
inline constexpr Key kScreen{kStageSection, "显示屏"};
// What each prize is called and, optionally, what it is worth, for the records and reports.
inline constexpr std::array<Key, draw::kSlotCount> kPrizeNames = {{{kStageSection, "奖品名称1"},
                                                                   {kStageSection, "奖品名称2"},
                                                                   {kStageSection, "奖品名称3"},
                                                                   {kStageSection, "奖品名称4"},
                                                                   {kStageSection, "奖品名称5"},
                                                                   {kStageSection, "奖品名称6"},
                                                                   {kStageSection, "奖品名称7"},
                                                                   {kStageSection, "奖品名称8"}}};
inline constexpr std::array<Key, draw::kSlotCount> kPrizeValues = {{{kStageSection, "奖品价值1"},
                                                                    {kStageSection, "奖品价值2"},
                                                                    {kStageSection, "奖品价值3"},
                                                                    {kStageSection, "奖品价值4"},
                                                                    {kStageSection, "奖品价值5"},
                                                                    {kStageSection, "奖品价值6"},
                                                                    {kStageSection, "奖品价值7"},
                                                                    {kStageSection, "奖品价值8"}}};
// The folder of the last export of the draw log; empty: the user's documents folder.
inline constexpr Key kExportFolder{kStageSection, "导出文件夹"};
// "真": the stage shows the won prize's name under the winner picture.
inline constexpr Key kShowWinnerName{kStageSection, "显示中奖名称"};
// "真": Shift+Q arms no designated result (a fair-draw event); default off.
inline constexpr Key kDesignatedDisabled{kStageSection, "禁用指定结果"};
// What the stage draws: prizes on the wheel ("转盘", the default) or people from the roster
// ("名单").
inline constexpr Key kStageMode{kStageSection, "抽奖方式"};
// Per prize, for a draw of people: how many winners a round draws, and whether people who
// already won a prize may win this one too ("真").
inline constexpr std::array<Key, draw::kSlotCount> kRoundSizes = {{{kStageSection, "每轮人数1"},
                                                                   {kStageSection, "每轮人数2"},
                                                                   {kStageSection, "每轮人数3"},
                                                                   {kStageSection, "每轮人数4"},
                                                                   {kStageSection, "每轮人数5"},
                                                                   {kStageSection, "每轮人数6"},
                                                                   {kStageSection, "每轮人数7"},
                                                                   {kStageSection, "每轮人数8"}}};
inline constexpr std::array<Key, draw::kSlotCount> kRepeatWins = {{{kStageSection, "可重复中奖1"},
                                                                   {kStageSection, "可重复中奖2"},
                                                                   {kStageSection, "可重复中奖3"},
                                                                   {kStageSection, "可重复中奖4"},
                                                                   {kStageSection, "可重复中奖5"},
                                                                   {kStageSection, "可重复中奖6"},
                                                                   {kStageSection, "可重复中奖7"},
                                                                   {kStageSection, "可重复中奖8"}}};

inline constexpr Key kMainTitleFont{kFontSection, "主标题字体"};
inline constexpr Key kMainTitleFontSize{kFontSection, "主标题字体大小"};
inline constexpr Key kMainTitleColour{kFontSection, "主标题字体颜色"};
inline constexpr Key kSubtitleFont{kFontSection, "副标题字体"};
inline constexpr Key kSubtitleFontSize{kFontSection, "副标题字体大小"};
inline constexpr Key kSubtitleColour{kFontSection, "副标题字体颜色"};

inline constexpr std::array<Key, draw::kSlotCount> kWinCounts = {{{kResultsSection, "j1"},
                                                                  {kResultsSection, "j2"},
                                                                  {kResultsSection, "j3"},
                                                                  {kResultsSection, "j4"},
                                                                  {kResultsSection, "j5"},
                                                                  {kResultsSection, "j6"},
                                                                  {kResultsSection, "j7"},
                                                                  {kResultsSection, "j8"}}};
}  // namespace keys

namespace values {
inline constexpr std::string_view kFullScreen = "全屏";
inline constexpr std::string_view kWindow = "窗口";
inline constexpr std::array<std::string_view, 5> kStyles = {"zp1", "zp2", "zp3", "zp4", "zp5"};
// A title stored as one ideographic space (GBK A1 A1) is shown empty.
inline constexpr std::string_view kEmptyTitleMarker = "\u3000";
inline constexpr std::string_view kWheelStage = "转盘";
inline constexpr std::string_view kRosterStage = "名单";
}  // namespace values

namespace defaults {
inline constexpr std::string_view kMainTitle = "某大卖场周年店庆购物有奖活动";
inline constexpr std::string_view kSubtitle = "--- 现场抽奖仪式 ---";
inline constexpr std::string_view kMainTitleMenu = "购物有奖活动";
inline constexpr std::string_view kSubtitleMenu = "---现场抽奖仪式---";
inline constexpr int kWinnerWidth = 200;
inline constexpr int kWinnerHeight = 160;
inline constexpr std::string_view kAutoStop = "0";
inline constexpr std::string_view kSpeed = "30";
inline constexpr std::string_view kSizeSteps = "0";
inline constexpr std::string_view kScreen = "";
// "第1号奖品" … "第8号奖品"; the value's default is empty.
inline constexpr std::array<std::string_view, draw::kSlotCount> kPrizeNames = {
    "第1号奖品", "第2号奖品", "第3号奖品", "第4号奖品",
    "第5号奖品", "第6号奖品", "第7号奖品", "第8号奖品"};
inline constexpr std::string_view kPrizeValue = "";  // no value
inline constexpr bool kDesignatedDisabled = false;   // Shift+Q designates, as it always did
inline constexpr std::string_view kStageMode = values::kWheelStage;
// A round draws one person unless told otherwise, and never more than the stage shows at once.
inline constexpr int kRoundSize = 1;
inline constexpr int kMaxRoundSize = 50;
inline constexpr bool kRepeatWins = false;
}  // namespace defaults

}  // namespace rotafor::settings
