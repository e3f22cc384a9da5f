// Until the book and its bookmarks are built: the scale is kept in the record's place
// of the bookmark, and the page turn and frames have nothing to act on.
#include "src/REL/fileseldll/filesel.h"

float FileSelHome[FILESEL_BOXES][3];
int16_t FileSelMainWin = -1, FileSelHelpWin = -1;

namespace {
float s_scale[FILESEL_RECORDS];
}

extern "C" void FileSelFrameApply(FILESELBOX*, int32_t) {}
extern "C" void FileSelBookTurn(int16_t) {}
extern "C" void FileSelBookmarkScaleSet(FILESELBOX* rec, float scale) {
    s_scale[rec - FileSelBox] = scale;
}
extern "C" float FileSelBookmarkScaleGet(const FILESELBOX* rec) {
    return s_scale[rec - FileSelBox];
}
