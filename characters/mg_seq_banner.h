// What the banner shows share: one letter state for all slots (only one banner moves
// correctly at a time), the fade that ends them, and the type functions of the table.
#pragma once

#include "characters/minigame.h"

#include <cstdarg>

enum { MGBANNER_LETTERS = 16, MGTRAIL_COPIES = 6 };

struct MgBannerLetter {
    float dx, dy; // start offsets
    float angle;
    float turn;
    float speed;
};

struct MgBannerState {
    MgBannerLetter letter[MGBANNER_LETTERS];
    int32_t exitPass;
    int32_t activeNum;
    float zoom;
    float fade;
    // The trail banner: each copy's letter heights, and passes since each letter started.
    float trailY[MGTRAIL_COPIES][MGBANNER_LETTERS];
    int32_t trailPass[MGBANNER_LETTERS];
};
extern MgBannerState MgBanner;

// The letters a banner moves: its member count, at most the shared state's 16.
int MgBannerLetters(const MgSeqWork* w);
float MgSin(float degrees);
float MgCos(float degrees);
// Starts the fade once the frames are reached while the show holds (stage 0), and runs
// it: every group's transparency (and its scale with `scale`) falls by 0.1 a retrace.
// True while fading.
bool MgBannerFade(MgSeqWork* w, bool scale);
// Turns the slot into the trail banner.
void MgTrailStart(MgSeqWork* w);

extern "C" {
int32_t MgBannerInit(MgSeqWork* w, va_list args);
int32_t MgBannerExec(MgSeqWork* w);
int32_t MgTrailInit(MgSeqWork* w, va_list args);
int32_t MgTrailExec(MgSeqWork* w);
int32_t MgWinnerInit(MgSeqWork* w, va_list args);
int32_t MgWinnerExec(MgSeqWork* w);
int32_t MgRecordInit(MgSeqWork* w, va_list args);
int32_t MgRecordExec(MgSeqWork* w);
}
