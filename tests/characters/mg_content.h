// The minigame layers started on the synthetic content pack the build writes: the game
// heaps, the disc over the pack's folder, the loader, ARAM, the window data and the
// sequence slots with their letter directory staged.
#pragma once

#include <string>

// False (with the reason) when the pack's folder does not validate.
bool mg_content_boot(std::string* error);
