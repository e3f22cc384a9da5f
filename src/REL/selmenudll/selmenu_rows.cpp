// The select menu's rows: the minigames first, then the boards, the single-player
// stages, the modes and the other screens; disabled rows fill the pages.
#include "src/REL/selmenudll/selmenu.h"

namespace {
constexpr const char* kMinigameLabels[82] = {
#define MG(n) #n ":MINIGAME"
    MG(601), MG(602), MG(603), MG(604), MG(605), MG(606), MG(607), MG(608), MG(609), MG(610),
    MG(611), MG(612), MG(613), MG(614), MG(615), MG(616), MG(617), MG(618), MG(619), MG(620),
    MG(621), MG(622), MG(623), MG(624), MG(625), MG(626), MG(627), MG(628), MG(629), MG(630),
    MG(631), MG(632), MG(633), MG(634), MG(635), MG(636), MG(637), MG(638), MG(639), MG(640),
    MG(641), MG(642), MG(643), MG(644), MG(645), MG(646), MG(647), MG(648), MG(649), MG(650),
    MG(651), MG(652), MG(653), MG(654), MG(655), MG(656), MG(657), MG(658), MG(659), MG(660),
    MG(661), MG(662), MG(663), MG(664), MG(665), MG(666), MG(667), MG(668), MG(669), MG(670),
    MG(671), MG(672), MG(673), MG(674), MG(675), MG(676), MG(677), MG(678), MG(679), MG(680),
    MG(681), MG(699),
#undef MG
};

constexpr SMRow kEmpty = {0, "***:", 118};

constexpr auto build() {
    struct Table {
        SMRow rows[SM_ROWS];
    } t{};
    for (int i = 0; i < 82; ++i)
        t.rows[i] = {1, kMinigameLabels[i], i + 6};
    for (int i = 82; i < SM_ROWS; ++i)
        t.rows[i] = kEmpty;
    const char* boards[6] = {"***:BOARD W01", "***:BOARD W02", "***:BOARD W03",
                             "***:BOARD W04", "***:BOARD W05", "***:BOARD W06"};
    for (int i = 0; i < 6; ++i)
        t.rows[90 + i] = {1, boards[i], 123 + i};
    t.rows[96] = {1, "***:BOARD W10", 129};
    t.rows[100] = {1, "***:S01", 114};
    t.rows[101] = {1, "***:S02", 115};
    t.rows[102] = {1, "***:S03", 116};
    t.rows[103] = {1, "***:BOARD W11", 130};
    const SMRow modes[20] = {
        {1, "***:MODE SEL", 93},       {1, "***:PARTY MODE", 91},    {1, "***:SINGLE MODE", 94},
        {1, "***:OPTION", 111},        {1, "***:MINIGAME MODE", 90}, {1, "***:MG DECATHRON", 98},
        {1, "***:MG FREE PLAY", 99},   {1, "***:MG BATTLE", 96},     {1, "***:MG TOURNAMENT", 101},
        {1, "***:MIC QUIZE", 102},     {1, "***:MG RENSHO", 100},    {1, "***:MG BINGO", 97},
        {1, "***:MIRACLE BOOK", 108},  {1, "***:ENDING", 2},         {1, "***:filesel", 3},
        {1, "***:MIC SEL", 106},       {1, "***:BOOT", 1},           {1, "***:OPTION", 111},
        {1, "***:MIKEACT", 107},       {1, "***:MESS CHECK", 95},
    };
    for (int i = 0; i < 20; ++i)
        t.rows[110 + i] = modes[i];
    return t;
}
constexpr auto kTable = build();
} // namespace

extern "C" {
const SMRow SMRowTbl[SM_ROWS] = {
#define R(i) kTable.rows[i]
#define R10(i) R(i), R(i + 1), R(i + 2), R(i + 3), R(i + 4), R(i + 5), R(i + 6), R(i + 7), R(i + 8), R(i + 9)
    R10(0),  R10(10), R10(20), R10(30),  R10(40),  R10(50), R10(60),
    R10(70), R10(80), R10(90), R10(100), R10(110), R10(120),
#undef R10
#undef R
};

const char* const SMCharName[SM_CHAR_NAMES] = {
    "Tavo",    "Wendle",   "Sorrel",  "Drumo",     "Grisk",     "Nimbra",    "Pelgar",
    "Cobbin",  "Fennet",   "Scrabbet", "Cobbina", "ScrabbetR", "ScrabbetG", "ScrabbetB",
};
}
