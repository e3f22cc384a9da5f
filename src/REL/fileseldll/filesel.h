// The file-select screen: the card check and the save, copy and erase flows on slot A's
// image, the four box records shown as bookmarks, and the screen's main process.
#pragma once

#include "runtime/memory/process.h"
#include "src/game/anm_native.h"
#include "src/null/shims_manual.h"

#include <cstdint>

extern "C" {
enum : int32_t {
    FILESEL_BOXES = 3,
    FILESEL_RECORDS = 4,     // record 3 only lends its bookmark's motion length
    FILESEL_BOX_MEMBERS = 17,
    FILESEL_NAME_SIZE = 17,
    FILESEL_STAR_MAX = 9999,
    FILESEL_YEAR_MAX = 9999,
    FILESEL_CANCEL = -1234,
    FILESEL_CAPTURE_W = 320, // a box window's quadrant of the frame
    FILESEL_CAPTURE_H = 168,
};
// Screen x (576 wide) to frame x (640 wide).
constexpr float FILESEL_SCREEN_TO_EFB = 1.1111111f;

struct FILESELBOX {
    int32_t used;
    int16_t grp;
    int16_t win;
    int16_t bookmark;
    int16_t plate;
    int16_t card[3];
    int16_t shownCard;  // 0 none, 1 cursor or copy target, 2 erased, 3 copied
    int16_t pattern;    // -1 none, else 0..5
    int16_t starBank;
    int16_t frameAnim;  // "siori_waku01"
    int16_t patternAnim; // "siori_moyou01"
    int16_t patternShown; // which of the eight pattern animations it shows
    sdk_calendar_time date;
    char name[FILESEL_NAME_SIZE];
    KYANM* capture;
    void* captureBuf;
    int16_t plateAnim; // "siori_moji01" on the plate, showing the capture
    char number[2];
    uint8_t hover;      // 0 under the cursor, 1 other, 2 moved by a scripted animation
    float pos[3];
    float sway[3];
    KYPROCESS* swayProc;
    float scale; // the bookmark's, also without a model
    uint8_t hasCardHook; // the bookmark's hook object was found and named "card<n>"
};

extern FILESELBOX FileSelBox[FILESEL_RECORDS];
extern int16_t FileSelMainWin, FileSelHelpWin;
// The message shown in a second window while the file is written; -1 none.
extern int32_t FileSelWriteMes;
// Raised by the card-management answer; nothing acts on it.
extern int32_t KySoftResetRequest;

// Card check, save, copy and erase.
int32_t FileSelCardCheck(int16_t window);
int32_t FileSelFileRead(void);
int32_t FileSelSpaceCheck(void);
int32_t FileSelCardError(int32_t code, int16_t window);
int32_t FileSelImageWrite(void);
int32_t FileSelFileWrite(int16_t window, int32_t mes);
int32_t FileSelFileCreateWrite(const char* name, uint32_t size, const void* data);
int32_t FileSelFileCreate(int16_t window);
int32_t FileSelFileFind(void);
int32_t FileSelCardFormat(int16_t slot);
void FileSelCardMes(int32_t type);
int32_t FileSelCardChoice(int32_t type, int16_t window);
int16_t FileSelMesOpen(uint32_t mes, uint32_t insert0, uint32_t insert1, float y);
int16_t FileSelMesCreate(uint32_t mes, uint32_t insert0, uint32_t insert1, float y);
void FileSelMesKill(int16_t window);
int32_t FileSelCopy(int16_t box);
int32_t FileSelErase(int16_t box);

// The slot image's own checks; they read only inside the image.
// True when the header sum at 0x2040 holds.
int32_t FileSelBannerCheck(const uint8_t* image);
// Repairs box b from its backup or empties it; its status (0 good, 1 restored from the
// backup, 2 emptied after a bad restore, 3 neither saved nor empty).
int32_t FileSelBoxRepair(int16_t box);
// Fills a record's used flag, date, name, star bank and pattern from GwCommon as the
// box read left it.
void FileSelBoxRecordRead(FILESELBOX* rec);

// The box screen.
void FileSelBoxDisp(int16_t box, int16_t number);
// Puts the record's pattern animation on its bookmark (nothing without one).
void FileSelPatternApply(FILESELBOX* rec);
// The bookmark frame animations: normal, erase, copy.
enum { FILESEL_FRAME_NORMAL, FILESEL_FRAME_ERASE, FILESEL_FRAME_COPY };
void FileSelFrameApply(FILESELBOX* rec, int32_t frame);
// Starts the page turn that ends on page n of the book page's animations.
void FileSelBookTurn(int16_t page);
// True when the model has the object (a miss gives the engine's nameless dummy).
int32_t FileSelObjectFound(int16_t model, const char* name);
// Names the bookmark's hook object "card1".."card4" by record; 0 when it has none.
int32_t FileSelBookmarkHookName(int16_t model, int16_t record);
// The bookmark's uniform scale (0 without a bookmark).
void FileSelBookmarkScaleSet(FILESELBOX* rec, float scale);
float FileSelBookmarkScaleGet(const FILESELBOX* rec);
// The rest positions the opening left the boxes at.
extern float FileSelHome[FILESEL_BOXES][3];

// The screen.
extern KYPROCESS* FileSelObjMan;
// A process of the screen: a child of the overlay's, so that it ends with the overlay.
KYPROCESS* FileSelPrcCreate(KYPROCESS_FUNC func, uint16_t priority, uint32_t stack);
extern int16_t FileSelBgModel, FileSelBookModel, FileSelPageModel;
extern int16_t FileSelPageAnim[2]; // "data_select", "data_select_ura"
extern KYANM* FileSelDigitAnim;
extern KYANM* FileSelStarAnim;
extern KYANM* FileSelFrameAnim[3];
extern KYANM* FileSelPatternAnim[8];
void FileSelMain(void);
void FileSelSceneCreate(void);
void FileSelBoxCreate(void);
// The opening's length in frames for a bookmark motion of the given length.
int32_t FileSelOpenFrames(float motionLength);
void FileSelOpen(int32_t boxes);
int32_t FileSelBoxChoice(void);
void FileSelClose(int16_t box, int32_t chosen);
void FileSelNewFileInit(void);
void FileSelMicCheck(void);
void FileSelBoxSlide(void);
void FileSelBoxReturn(void);
// Shrinks the three bookmarks away (scale cos(n/10 x 90 degrees)).
void FileSelBoxZoomOut(void);
// The exit's effects: five sparkles behind the chosen bookmark, two frame ripples.
enum { FILESEL_SPARKLES = 5, FILESEL_RIPPLES = 2 };
struct FILESELRIPPLE {
    int16_t model;
    int32_t time;    // frames left, 0 idle
    float warp[3];   // the warp matrix's scales
    float scroll;    // of the warp pictures
    float warpScale; // mesh units to warp picture
    uint8_t color[3];
};
extern int16_t FileSelSparkle[FILESEL_SPARKLES];
extern FILESELRIPPLE FileSelRipple[FILESEL_RIPPLES];
extern struct OMOBJECT* FileSelRippleObject;
void FileSelSparkleCreate(void);
void FileSelSparkleStart(int16_t box);
// The ripple object, idle until a ripple starts.
void FileSelRippleCreate(void);
// The ripple at p (the screen's last effect).
void FileSelRippleStart(float x, float y, float z);
// A ripple's warp, scroll and colour for its time left.
void FileSelRippleParamSet(FILESELRIPPLE* r);

// The name entry.
void FileSelNameKeyInit(void);
int32_t FileSelNameEntry(int16_t box);
}
