// The game flag bit space: banks 0 to 2 in the system record, bank 3 temporary.
#include "src/game/gamework.h"

#include "src/null/shims_manual.h"

#include <cstring>

namespace {
uint8_t s_temp_bank[16];

// The flag's byte, or null (reported) for an id outside the banks.
uint8_t* flag_byte(uint32_t id, const char* who) {
    uint32_t bank = id >> 16;
    uint32_t byte = (id >> 3) & 0x1FFF;
    if (bank > 3 || byte >= 16) {
        sdk_report_printf("%s: flag %x is outside the flag banks\n", who, id);
        return nullptr;
    }
    return bank == 3 ? &s_temp_bank[byte] : &GwSystem.flagBank[bank][byte];
}
} // namespace

extern "C" uint32_t KyFlagCheck(uint32_t id) {
    const uint8_t* b = flag_byte(id, "KyFlagCheck");
    return b ? *b & (1u << (id & 7)) : 0;
}

extern "C" void KyFlagSet(uint32_t id) {
    if (uint8_t* b = flag_byte(id, "KyFlagSet"))
        *b |= 1u << (id & 7);
}

extern "C" void KyFlagReset(uint32_t id) {
    if (uint8_t* b = flag_byte(id, "KyFlagReset"))
        *b &= ~(1u << (id & 7));
}

extern "C" void KyFlagTempClear(void) {
    memset(s_temp_bank, 0, sizeof s_temp_bank);
}
