// Character effects: an effect written in character 0's numbering becomes the same
// effect of another character through the three character tables.
#include "src/game/kyaud.h"

#include "src/game/gamework.h"
#include "src/null/sdk_stubs.h"

const int16_t KyAudCharSeTbl[3][16] = {
    {177, 147, 327, 447, 387, 57, 417, 87, 357, 297, 117, 297, 237, 207, 0, 0},
    {573, 549, 693, 789, 741, 477, 765, 501, 717, 669, 525, 669, 621, 597, 0, 0},
    {837, 831, 867, 891, 879, 813, 885, 819, 873, 861, 825, 861, 849, 843, 0, 0},
};

namespace {
enum { CHAR_COUNT = 16, HANDLE_MAX = 32 };

// The table entry of a character; a character outside the tables reads 0.
int16_t entry(int32_t table, int16_t character) {
    return character >= 0 && character < CHAR_COUNT ? KyAudCharSeTbl[table][character] : 0;
}

int16_t in_table(int32_t table, int16_t character, int16_t id) {
    return static_cast<int16_t>(id - KyAudCharSeTbl[table][0] + entry(table, character));
}

int16_t player_character(int16_t player) {
    return player >= 0 && player < 4 ? GwPlayerConf[player].character : -1;
}

// The scene's sends: a send level of 255 is no send.
vrxSeParam with_sends(uint32_t flags) {
    vrxSeParam p{};
    p.flags = flags | (KyAudSendA != KYAUD_SEND_NONE ? 0x10 : 0) |
              (KyAudSendB != KYAUD_SEND_NONE ? 0x20 : 0);
    p.aux_a = KyAudSendA;
    p.aux_b = KyAudSendB;
    return p;
}

vrxSeParam char_param(uint8_t vol, uint8_t pan) {
    vrxSeParam p = with_sends(0x3);
    p.volume = static_cast<int8_t>(vol);
    p.pan = static_cast<int8_t>(pan);
    return p;
}
} // namespace

extern "C" {
int32_t KyAudCharSePlay(int16_t character, int16_t id, uint8_t vol, uint8_t pan) {
    if (kyaud_off_or_wiping_out())
        return 0;
    if (id < KyAudCharSeTbl[0][0])
        return -1;
    const int32_t table = id < KyAudCharSeTbl[1][0] ? 0 : id < KyAudCharSeTbl[2][0] ? 1 : 2;
    const vrxSeParam p = char_param(vol, pan);
    return kyaud_se_start(in_table(table, character, id), &p);
}

int32_t KyAudCharSePlayStd(int16_t character, int16_t id) {
    return KyAudCharSePlay(character, id, KYAUD_VOL_STD, KYAUD_PAN_STD);
}

int32_t KyAudCharSePlayVol(int16_t character, int16_t id, uint8_t vol) {
    return KyAudCharSePlay(character, id, vol, KYAUD_PAN_STD);
}

int32_t KyAudCharSePlayPan(int16_t character, int16_t id, uint8_t pan) {
    return KyAudCharSePlay(character, id, KYAUD_VOL_STD, pan);
}

int32_t KyAudPlayerSePlay(int16_t player, int16_t id) {
    return KyAudCharSePlayStd(player_character(player), id);
}

int32_t KyAudCharSePlayPos(int16_t character, int16_t id, const float* pos) {
    if (kyaud_off())
        return 0;
    vrxSeParam p = with_sends(0x40);
    if (pos) {
        p.x = pos[0];
        p.y = pos[1];
        p.z = pos[2];
    }
    return kyaud_se_start(in_table(0, character, id), &p);
}

int32_t KyAudPlayerSePlayPos(int16_t player, int16_t id, const float* pos) {
    return KyAudCharSePlayPos(player_character(player), id, pos);
}

void KyAudCharSeStop(int16_t character, int16_t id) {
    int32_t handles[HANDLE_MAX];
    const int32_t n = vrxSeGetEntryID(in_table(0, character, id), handles);
    for (int32_t i = 0; i < n && i < HANDLE_MAX; ++i)
        vrxSeStop(handles[i], 0);
}

void KyAudPlayerSeStop(int16_t player, int16_t id) {
    KyAudCharSeStop(player_character(player), id);
}

void KyAudCharSePlayDelay(int16_t character, int16_t id, uint8_t vol, uint8_t pan, int16_t frames) {
    if (kyaud_off_or_wiping_out())
        return;
    const int32_t table = id < KyAudCharSeTbl[1][0] ? 0 : 1;
    const vrxSeParam p = char_param(vol, pan);
    kyaud_se_delay(in_table(table, character, id), &p, frames);
}

void KyAudCharSePlayDelayStd(int16_t character, int16_t id, int16_t frames) {
    KyAudCharSePlayDelay(character, id, KYAUD_VOL_STD, KYAUD_PAN_STD, frames);
}

void KyAudCharSePlayDelayVol(int16_t character, int16_t id, uint8_t vol, int16_t frames) {
    KyAudCharSePlayDelay(character, id, vol, KYAUD_PAN_STD, frames);
}

void KyAudCharSePlayDelayPan(int16_t character, int16_t id, uint8_t pan, int16_t frames) {
    KyAudCharSePlayDelay(character, id, KYAUD_VOL_STD, pan, frames);
}
}
