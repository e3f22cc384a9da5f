// What the window files share among themselves: frame parts, members and blink records.
#pragma once

#include "src/game/window.h"

#include <initializer_list>

// A picture of the window data read back from ARAM; null when there is none.
KYANM* KyWinAramAnimRead(uint32_t num);
// Releases a picture that no sprite holds; always null.
KYANM* KyWinAnimDrop(KYANM* anim);
// A sprite of the animation as group member m (recorded in the window); -1 on failure.
int16_t KyWinMemberCreate(KYWINDOW* w, int16_t m, KYANM* anim, int16_t pri, int16_t bank);
void KyWinMemberKill(KYWINDOW* w, int16_t m);
// A tile map of the window's size for the frame pictures; null when it cannot be made.
KYANM* KyWinTileMapCreate(const KYWINDOW* w);
// Sets the map as background of the members; a map no member took is released.
void KyWinTileMapSet(KYWINDOW* w, KYANM* map, std::initializer_list<int16_t> members);
// Ends a blink window's pulse process and frees its record, when it has one.
void KyWinBlinkRelease(int16_t window);
// The keys of the window's allowed players this frame, ORed (KyWinKeyRead's words).
int32_t KyWinKeyGet(int16_t window);
