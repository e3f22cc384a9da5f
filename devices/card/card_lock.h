// The hold a program keeps on a card while it uses it, so that a second program on the
// same card folder or image does not write over the first one's saves.
#pragma once

#include <string>

namespace prism::card {

enum class CardLock { held, in_use, unavailable };

// Takes the hold on the card at path (a GCI folder, or a raw image through a ".lock" file
// beside it); fd receives the descriptor that keeps it until the process ends. in_use:
// another program holds it. unavailable: the host cannot lock there (the card is used
// without a hold).
CardLock card_lock(const std::string& path, bool folder, int& fd);

} // namespace prism::card
