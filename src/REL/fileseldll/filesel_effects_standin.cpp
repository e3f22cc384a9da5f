// Until the screen-grab ripple and the sparkle effects are built the exit shows neither.
#include "src/REL/fileseldll/filesel.h"

extern "C" void FileSelRippleStart(float, float, float) {}
extern "C" void FileSelSparkleStart(int16_t) {}
