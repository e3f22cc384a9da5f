// Until the name entry is built: the new file is always called "Tavo".
#include "src/REL/fileseldll/filesel.h"

#include "src/game/gamework.h"

#include <cstring>

extern "C" void FileSelNameKeyInit(void) {}

extern "C" int32_t FileSelNameEntry(int16_t box) {
    static const char kName[] = "Tavo";
    if (box >= 0 && box < FILESEL_RECORDS) {
        memset(FileSelBox[box].name, 0, FILESEL_NAME_SIZE);
        memcpy(FileSelBox[box].name, kName, sizeof kName);
    }
    uint8_t* common = reinterpret_cast<uint8_t*>(&GwCommon);
    memset(common + 0x10, 0, FILESEL_NAME_SIZE);
    memcpy(common + 0x10, kName, sizeof kName);
    return 0;
}
