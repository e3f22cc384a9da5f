// The record tables below are the card file format: one row per field group, in offset
// order, walked by both directions so load and store can never disagree.
#include "src/game/save_convert.h"

#include <array>
#include <cstring>

namespace {
enum SaveForm : uint8_t { FORM_BYTES, FORM_U16, FORM_U32, FORM_U64, FORM_BITS };

// A width below zero is a field that is not carried.
constexpr int MAX_FIELDS = 9;

struct SaveRow {
    uint16_t mem;  // offset in memory
    uint16_t card; // offset on the card
    SaveForm form;
    uint16_t count;   // bytes for FORM_BYTES, numbers for FORM_Uxx
    uint8_t memBits;  // FORM_BITS: unit size in memory (8 or 16)
    uint8_t cardBits; // FORM_BITS: unit size on the card (8 or 16)
    std::array<int8_t, MAX_FIELDS> widths;
};

constexpr SaveRow bytes(uint16_t ofs, uint16_t n) {
    return {ofs, ofs, FORM_BYTES, n, 0, 0, {}};
}
constexpr SaveRow u16s(uint16_t ofs, uint16_t n) {
    return {ofs, ofs, FORM_U16, n, 0, 0, {}};
}
constexpr SaveRow u32s(uint16_t ofs, uint16_t n) {
    return {ofs, ofs, FORM_U32, n, 0, 0, {}};
}
constexpr SaveRow u64s(uint16_t ofs, uint16_t n) {
    return {ofs, ofs, FORM_U64, n, 0, 0, {}};
}
constexpr SaveRow bits8(uint16_t ofs, std::array<int8_t, MAX_FIELDS> w) {
    return {ofs, ofs, FORM_BITS, 0, 8, 8, w};
}
constexpr SaveRow bits16(uint16_t ofs, std::array<int8_t, MAX_FIELDS> w) {
    return {ofs, ofs, FORM_BITS, 0, 16, 16, w};
}
constexpr SaveRow moved(SaveRow row, uint16_t card) {
    row.card = card;
    return row;
}

// GwCommon's ten 24-byte records at 0x430 expand to two rows each.
constexpr auto commonTable() {
    constexpr SaveRow head[] = {
        bytes(0x000, 4),
        u16s(0x004, 1),
        bits8(0x006, {3, 2, 1, 2}),
        u64s(0x008, 1),
        bytes(0x010, 16),
        bytes(0x020, 1),
        u32s(0x024, 12),
        u16s(0x054, 11 * 14),
        u16s(0x188, 11),
        u16s(0x19E, 11 * 14),
        u16s(0x2D2, 11 * 14),
        bytes(0x406, 4),
        bytes(0x40A, 2), // kept in byte order on purpose
        bytes(0x40C, 1),
        u64s(0x410, 3),
        bits8(0x428, {1, 1, 1, 1, -1, 1, 1, 1}),
        bits8(0x429, {1, 1, 3, 2}),
        bits8(0x42A, {2, 1, 1, 3}),
        bits8(0x42B, {2, 2}),
        bits8(0x42C, {7, 1}),
        bits8(0x42D, {1, 2}),
        bytes(0x42E, 1),
    };
    constexpr SaveRow tail[] = {
        u16s(0x520, 10), bytes(0x534, 1), bytes(0x535, 100), u16s(0x59A, 2),
        u32s(0x5A0, 7),  bytes(0x5BC, 1), u32s(0x5C0, 2),    bytes(0x5C8, 8),
    };
    constexpr size_t nHead = sizeof head / sizeof head[0];
    constexpr size_t nTail = sizeof tail / sizeof tail[0];
    std::array<SaveRow, nHead + 20 + nTail> table{};
    size_t n = 0;
    for (const SaveRow& row : head)
        table[n++] = row;
    for (uint16_t i = 0; i < 10; i++) {
        table[n++] = bytes(static_cast<uint16_t>(0x430 + 24 * i), 1);
        table[n++] = u16s(static_cast<uint16_t>(0x432 + 24 * i), 11);
    }
    for (const SaveRow& row : tail)
        table[n++] = row;
    return table;
}
constexpr auto COMMON_TABLE = commonTable();

constexpr SaveRow SYSTEM_TABLE[] = {
    bits8(0x000, {1, 1}), bytes(0x001, 1),      bits16(0x002, {1, 1, 1, 3, 2, 2}),
    bytes(0x004, 4),      bits8(0x008, {3, 5}), bytes(0x009, 4),
    u16s(0x00E, 1),       bits8(0x010, {1, 1}), bytes(0x011, 2),
    u32s(0x014, 8),       bytes(0x034, 1),      bits8(0x035, {4}),
    bytes(0x036, 1),      u16s(0x038, 3),       u16s(0x03E, 256),
    bytes(0x23E, 128),
};

// The card packs the player's first fields tighter than memory does.
constexpr SaveRow PLAYER_TABLE[] = {
    bits16(0x00, {2, 1, 4, 2, 1, 6}),
    {0x02, 0x02, FORM_BITS, 0, 16, 8, {1, 1, 2, 1, 1}},
    moved(bytes(0x04, 1), 0x03),
    moved(bytes(0x05, 1), 0x04), // pad port
    moved(bytes(0x06, 2), 0x05), // kept in byte order on purpose
    moved(bytes(0x08, 1), 0x07),
    moved(bits16(0x0A, {3, 1, 1, 1, 2, 2, 2, 1, 1}), 0x08),
    moved(bytes(0x0C, 1), 0x0A),
    moved(u16s(0x0E, 4), 0x0C),
    moved(bytes(0x16, 8), 0x14),
    moved(u16s(0x1E, 7), 0x1C),
    u32s(0x2C, 1),
    u16s(0x30, 3),
    u16s(0x36, 104),
};

constexpr uint32_t formSize(SaveForm form) {
    return form == FORM_U16 ? 2 : form == FORM_U32 ? 4 : form == FORM_U64 ? 8 : 1;
}

// Every row inside its record, in offset order on both sides.
template <typename Table> constexpr bool rowsFit(const Table& table, uint32_t size) {
    uint32_t memEnd = 0, cardEnd = 0;
    for (const SaveRow& row : table) {
        uint32_t memN = row.form == FORM_BITS ? row.memBits / 8u : row.count * formSize(row.form);
        uint32_t cardN = row.form == FORM_BITS ? row.cardBits / 8u : row.count * formSize(row.form);
        if (row.mem < memEnd || row.card < cardEnd)
            return false;
        memEnd = row.mem + memN;
        cardEnd = row.card + cardN;
        if (memEnd > size || cardEnd > size)
            return false;
    }
    return true;
}
static_assert(rowsFit(COMMON_TABLE, SAVE_COMMON_SIZE));
static_assert(rowsFit(SYSTEM_TABLE, SAVE_SYSTEM_SIZE));
static_assert(rowsFit(PLAYER_TABLE, SAVE_PLAYER_SIZE));

uint64_t readNative(const uint8_t* p, uint32_t size) {
    uint64_t v = 0;
    if (size == 1)
        return *p;
    if (size == 2) {
        uint16_t x;
        memcpy(&x, p, 2);
        v = x;
    } else if (size == 4) {
        uint32_t x;
        memcpy(&x, p, 4);
        v = x;
    } else {
        memcpy(&v, p, 8);
    }
    return v;
}

void writeNative(uint8_t* p, uint32_t size, uint64_t v) {
    if (size == 1) {
        *p = static_cast<uint8_t>(v);
    } else if (size == 2) {
        uint16_t x = static_cast<uint16_t>(v);
        memcpy(p, &x, 2);
    } else if (size == 4) {
        uint32_t x = static_cast<uint32_t>(v);
        memcpy(p, &x, 4);
    } else {
        memcpy(p, &v, 8);
    }
}

uint64_t readBig(const uint8_t* p, uint32_t size) {
    uint64_t v = 0;
    for (uint32_t i = 0; i < size; i++)
        v = v << 8 | p[i];
    return v;
}

void writeBig(uint8_t* p, uint32_t size, uint64_t v) {
    for (uint32_t i = size; i-- > 0;) {
        p[i] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

// Moves each carried field of a bit-field unit from one allocation order to the other.
uint32_t moveBits(const SaveRow& row, uint32_t from, bool toCard) {
    uint32_t to = 0;
    uint32_t start = 0;
    for (int8_t w : row.widths) {
        if (w == 0)
            break;
        uint32_t width = static_cast<uint32_t>(w < 0 ? -w : w);
        uint32_t memShift = start;
        uint32_t cardShift = row.cardBits - start - width;
        uint32_t mask = (1u << width) - 1;
        if (w > 0) {
            uint32_t value = from >> (toCard ? memShift : cardShift) & mask;
            to |= value << (toCard ? cardShift : memShift);
        }
        start += width;
    }
    return to;
}

template <typename Table>
void convert(const Table& table, uint8_t* dst, const uint8_t* src, uint32_t size, bool toCard) {
    memset(dst, 0, size);
    for (const SaveRow& row : table) {
        const uint8_t* in = src + (toCard ? row.mem : row.card);
        uint8_t* out = dst + (toCard ? row.card : row.mem);
        switch (row.form) {
        case FORM_BYTES:
            memcpy(out, in, row.count);
            break;
        case FORM_BITS: {
            uint32_t inBits = toCard ? row.memBits : row.cardBits;
            uint32_t outBits = toCard ? row.cardBits : row.memBits;
            uint32_t value = static_cast<uint32_t>(toCard ? readNative(in, inBits / 8)
                                                          : readBig(in, inBits / 8));
            value = moveBits(row, value, toCard);
            if (toCard)
                writeBig(out, outBits / 8, value);
            else
                writeNative(out, outBits / 8, value);
            break;
        }
        default: {
            uint32_t n = formSize(row.form);
            for (uint32_t i = 0; i < row.count; i++) {
                if (toCard)
                    writeBig(out + i * n, n, readNative(in + i * n, n));
                else
                    writeNative(out + i * n, n, readBig(in + i * n, n));
            }
            break;
        }
        }
    }
}

uint8_t* raw(void* p) {
    return static_cast<uint8_t*>(p);
}
const uint8_t* raw(const void* p) {
    return static_cast<const uint8_t*>(p);
}
} // namespace

extern "C" void save_common_load(GWCOMMON* record, const uint8_t* card) {
    convert(COMMON_TABLE, raw(record), card, SAVE_COMMON_SIZE, false);
}

extern "C" void save_common_store(uint8_t* card, const GWCOMMON* record) {
    convert(COMMON_TABLE, card, raw(record), SAVE_COMMON_SIZE, true);
}

extern "C" void save_system_load(GWSYSTEM* record, const uint8_t* card) {
    convert(SYSTEM_TABLE, raw(record), card, SAVE_SYSTEM_SIZE, false);
}

extern "C" void save_system_store(uint8_t* card, const GWSYSTEM* record) {
    convert(SYSTEM_TABLE, card, raw(record), SAVE_SYSTEM_SIZE, true);
}

extern "C" void save_player_load(GWPLAYER* record, const uint8_t* card) {
    convert(PLAYER_TABLE, raw(record), card, SAVE_PLAYER_SIZE, false);
}

extern "C" void save_player_store(uint8_t* card, const GWPLAYER* record) {
    convert(PLAYER_TABLE, card, raw(record), SAVE_PLAYER_SIZE, true);
}
