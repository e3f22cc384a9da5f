// Boot's last check before the game: without usable content the game's first file read
// ends in a panic, so the missing content is reported here instead.
#pragma once

extern "C" {
// True when the disc layer has a usable content folder. Otherwise one line on standard
// error says which folders were looked at, why each failed and how to point the program
// at content, and the result is false.
bool boot_content_ready(int launcher_active);
}
