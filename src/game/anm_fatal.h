// Shared inside the native animation loader: its fatal end and cache look-ups.
#pragma once

#include "src/game/anm_native.h"

// Prints "[FATAL] ANM native loader: <reason>" to stderr and exits with code 1.
[[noreturn]] void anm_fatal(const char* reason);
// The animation whose animation or source pointer is p, or null.
KYANM* anm_cache_lookup(const void* p);
// True when anim is the animation of a live entry.
bool anm_cache_has_anim(const KYANM* anim);
