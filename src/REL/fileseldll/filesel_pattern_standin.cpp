// Until the bookmarks are built the pattern has nowhere to go.
#include "src/REL/fileseldll/filesel.h"

extern "C" void FileSelPatternApply(FILESELBOX*) {}
