// Module names of the overlay table, by overlay number.
#include "runtime/event_log.h"

#include <cstdio>

namespace {
constexpr int32_t kOverlayCount = 131;

const char* const kNamed[] = {
    "actmanDLL", "bootdll", "endingdll", "fileseldll", "instdll", "jbtestdll",
};

const char* const kAfterMinigames[] = {
    "m699dll",        "mdbankdll",       "mdmicdll",        "mdminidll",      "mdpartydll",
    "mdpresultdll",   "mdseldll",        "mdsingdll",       "meschkdll",      "mgmbattledll",
    "mgmbingodll",    "mgmdecathlondll", "mgmfreedll",      "mgmrenshodll",   "mgmtournamentdll",
    "micquizdll",     "micquiztolmdll",  "micquizpelsadll", "micquizruskdll", "micquizseldll",
    "mikeactdll",     "miraclebookdll",  "motchkdll",       "openingdll",     "optiondll",
    "partyresultdll", "resultdll",       "s01dll",          "s02dll",         "s03dll",
    "safdll",         "selmenuDLL",      "sequencedll",     "staffdll",       "storyresultdll",
    "ttwarsdll",      "w01dll",          "w02dll",          "w03dll",         "w04dll",
    "w05dll",         "w06dll",          "w10dll",          "w11dll",
};

constexpr int32_t kFirstMinigame = 6; // m601dll
constexpr int32_t kLastMinigame = 86; // m681dll
static_assert(sizeof kNamed / sizeof kNamed[0] == kFirstMinigame);
static_assert(kLastMinigame + 1 + sizeof kAfterMinigames / sizeof kAfterMinigames[0] ==
              kOverlayCount);

// "m601dll" .. "m681dll", made once.
char s_minigame_names[kLastMinigame - kFirstMinigame + 1][8];
} // namespace

extern "C" const char* ovl_name(int32_t overlay) {
    if (overlay < 0 || overlay >= kOverlayCount)
        return nullptr;
    if (overlay < kFirstMinigame)
        return kNamed[overlay];
    if (overlay > kLastMinigame)
        return kAfterMinigames[overlay - kLastMinigame - 1];
    char* name = s_minigame_names[overlay - kFirstMinigame];
    if (!name[0])
        snprintf(name, sizeof s_minigame_names[0], "m%03ddll", 601 + overlay - kFirstMinigame);
    return name;
}
