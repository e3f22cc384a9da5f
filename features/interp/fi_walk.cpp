// The walk of a sealed tick's command bytes: command by command, keeping the vertex state
// current, so that every position-matrix load is found and every scene event lands on a
// command boundary. The bytes come from game code: any length that runs past the stream,
// and anything the stream reader would refuse, fails the walk.
#include "features/interp/fi_state.h"

#include "graphics/gx_front/gx_vertex_size.h"

#include <cstdio>
#include <cstring>

namespace {

uint16_t be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct vertex_state {
    uint8_t desc[JBX_FI_ATTRS];
    uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS];
    uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    int64_t size[JBX_FI_FORMATS]; // -1 not known yet
};

uint32_t format_size(vertex_state& v, uint32_t format) {
    if (v.size[format] < 0)
        v.size[format] = jbx_fi_vertex_size(v.desc, v.count[format], v.type[format]);
    return static_cast<uint32_t>(v.size[format]);
}

void forget_sizes(vertex_state& v) {
    for (int64_t& s : v.size)
        s = -1;
}

// The console's CP registers: 0x50/0x60 the descriptor, 0x70/0x80/0x90 + format the
// attribute format groups A, B and C.
void cp_load(vertex_state& v, uint8_t reg, uint32_t value) {
    prism::gx::VertexLayout layout{};
    if (reg == 0x50 || reg == 0x60) {
        prism::gx::unpack_vertex_desc(reg == 0x50 ? value : 0, reg == 0x60 ? value : 0, layout);
        const int first = reg == 0x50 ? 0 : 13, last = reg == 0x50 ? 12 : 20;
        for (int a = first; a <= last; ++a)
            v.desc[a] = layout.desc[a];
        forget_sizes(v);
        return;
    }
    const uint8_t group = reg & 0xF8;
    if (group != 0x70 && group != 0x80 && group != 0x90)
        return;
    const uint32_t f = reg & 7;
    prism::gx::unpack_vertex_format(group == 0x70 ? value : 0, group == 0x80 ? value : 0,
                                    group == 0x90 ? value : 0, layout);
    const int first = group == 0x70 ? 9 : group == 0x80 ? 14 : 18;
    const int last = group == 0x70 ? 13 : group == 0x80 ? 17 : 20;
    for (int a = first; a <= last; ++a) {
        v.count[f][a] = layout.count[a];
        v.type[f][a] = layout.type[a];
    }
    v.size[f] = -1;
}

bool draw_opcode(uint8_t op) {
    return op >= 0x80 && op <= 0xBF && (op & 0xF8) != 0x88;
}

// The payload bytes of an extension command at p (after the sub-code), 0 with ok false
// when the sub-code is unknown, the length cannot be read, or the reader refuses it.
uint64_t extension_payload(vertex_state& v, const uint8_t* s, uint64_t left, uint16_t sub,
                           bool* ok) {
    *ok = true;
    switch (sub) {
    case 0x0001:
        return 24;
    case 0x0002:
    case 0x0035:
        return 16;
    case 0x0003:
        return 64;
    case 0x0036:
        return 13;
    case 0x0020:
    case 0x0022:
        if (left < 2)
            break;
        return 2 + uint64_t{be16(s)};
    case 0x0021:
    case 0x0038:
    case 0x003A:
    case 0x003C:
        return 0;
    case 0x0030:
        return 34;
    case 0x0031:
        return 23;
    case 0x0032:
    case 0x0033:
        return 4;
    case 0x0034:
    case 0x0037:
    case 0x0039:
        return 8;
    case 0x003B:
    case 0x003D:
        return 1;
    case 0x0040: {
        if (left < 5)
            break;
        const uint64_t bytes = be32(s + 1);
        if (bytes) {
            const uint32_t size = draw_opcode(s[0]) ? format_size(v, s[0] & 7) : 0;
            if (size == 0 || bytes % size != 0 || bytes / size > 0xFFFF)
                break;
        }
        return 5 + bytes;
    }
    case 0x0041: {
        if (left < 7 || (s[0] & 0xF8) != 0x90)
            break;
        const uint32_t size = format_size(v, s[0] & 7);
        if (size == 0)
            break;
        return 7 + uint64_t{be16(s + 1)} * size + uint64_t{be32(s + 3)} * 2;
    }
    case 0x1000:
        return 20;
    default:
        if (sub >= 0x0010 && sub <= 0x001F)
            return 13;
        break;
    }
    *ok = false;
    return 0;
}

} // namespace

uint32_t jbx_fi_vertex_size(const uint8_t desc[JBX_FI_ATTRS], const uint8_t count[JBX_FI_ATTRS],
                            const uint8_t type[JBX_FI_ATTRS]) {
    prism::gx::VertexLayout layout{};
    std::memcpy(layout.desc, desc, JBX_FI_ATTRS);
    std::memcpy(layout.count, count, JBX_FI_ATTRS);
    std::memcpy(layout.type, type, JBX_FI_ATTRS);
    const int size = prism::gx::vertex_size(layout);
    return size > 0 ? static_cast<uint32_t>(size) : 0;
}

bool jbx_fi_replay_sizes_agree(const jbx_fi_tick_record* r, const uint8_t desc[JBX_FI_ATTRS],
                               const uint8_t count[JBX_FI_FORMATS][JBX_FI_ATTRS],
                               const uint8_t type[JBX_FI_FORMATS][JBX_FI_ATTRS]) {
    if (!std::memcmp(desc, r->desc, sizeof r->desc) &&
        !std::memcmp(count, r->count, sizeof r->count) &&
        !std::memcmp(type, r->type, sizeof r->type))
        return true;
    vertex_state v;
    std::memcpy(v.desc, desc, sizeof v.desc);
    std::memcpy(v.count, count, sizeof v.count);
    std::memcpy(v.type, type, sizeof v.type);
    forget_sizes(v);
    const uint8_t* s = r->bytes;
    for (uint32_t i = 0; i < r->command_count; ++i) {
        const jbx_fi_command& c = r->commands[i];
        const uint8_t* p = s + c.start;
        uint64_t length = c.length;
        bool ok = true;
        if (c.opcode >= 0x08 && c.opcode <= 0x0F) {
            cp_load(v, c.reg, be32(p + 2));
        } else if (draw_opcode(c.opcode)) {
            const uint32_t size = format_size(v, c.opcode & 7);
            ok = size != 0;
            length = 3 + uint64_t{be16(p + 1)} * size;
        } else if (c.opcode >= 0x50 && c.opcode <= 0x57 && (c.sub == 0x0040 || c.sub == 0x0041)) {
            length = 3 + extension_payload(v, p + 3, c.length - 3, c.sub, &ok);
        }
        if (!ok || length != c.length)
            return false;
    }
    return true;
}

bool jbx_fi_walk(jbx_fi_tick_record* r, int32_t diag) {
    vertex_state v;
    std::memcpy(v.desc, r->desc, sizeof v.desc);
    std::memcpy(v.count, r->count, sizeof v.count);
    std::memcpy(v.type, r->type, sizeof v.type);
    forget_sizes(v);
    r->load_count = 0;
    r->command_count = 0;
    r->aligned_chunks = 0;
    r->misaligned_chunks = 0;
    r->walk_ok = false;

    const uint8_t* s = r->bytes;
    const uint64_t end = r->length;
    uint64_t pos = 0;
    uint32_t event = 0, chunk = 0;
    bool merge_nop = false; // the last command is a no-op run that may grow
    while (pos < end) {
        if (event < r->event_count && r->events[event].position == pos) {
            while (event < r->event_count && r->events[event].position == pos)
                ++event;
            merge_nop = false;
        }
        const uint8_t op = s[pos];
        const uint64_t left = end - pos;
        uint64_t length = 0;
        jbx_fi_command c{static_cast<uint32_t>(pos), 0, op, 0, 0, 0, 0};
        bool ok = true;
        if (op <= 0x07 || (op >= 0x48 && op <= 0x4F)) {
            length = 1;
        } else if (op <= 0x0F) {
            length = 6;
            if (left >= 6) {
                c.reg = s[pos + 1];
                cp_load(v, c.reg, be32(s + pos + 2));
            }
        } else if (op <= 0x17) {
            if (left >= 5) {
                const uint32_t header = be32(s + pos + 1);
                c.words = (header >> 16) + 1;
                c.address = header & 0xFFFF;
                length = 5 + uint64_t{c.words} * 4;
            } else {
                length = 5;
            }
        } else if (op >= 0x20 && op <= 0x3F) {
            length = 5;
        } else if (op >= 0x40 && op <= 0x47) {
            length = 9;
        } else if (op >= 0x50 && op <= 0x57) {
            if (left >= 3) {
                c.sub = be16(s + pos + 1);
                length = 3 + extension_payload(v, s + pos + 3, left - 3, c.sub, &ok);
            } else {
                length = 3;
            }
        } else if (op >= 0x60 && op <= 0x67) {
            length = 5;
            if (left >= 5)
                c.reg = s[pos + 1];
        } else if (draw_opcode(op)) {
            const uint32_t size = format_size(v, op & 7);
            ok = size != 0;
            length = left >= 3 ? 3 + uint64_t{be16(s + pos + 1)} * size : 3;
        } else {
            ok = false;
        }
        if (!ok || length > left) {
            if (diag)
                fprintf(stderr, "[JBX-FI] walk FAIL tick=%ld at offset %u (op 0x%02X sub 0x%04X) "
                                "size=%u\n",
                        r->tick, static_cast<unsigned>(pos), op, c.sub, r->length);
            return false;
        }
        const uint64_t next = pos + length;
        if (event < r->event_count && r->events[event].position < next)
            return false; // an event inside the command
        const bool nop = length == 1 && (op <= 0x07);
        if (nop && merge_nop) {
            ++r->commands[r->command_count - 1].length;
        } else {
            if (!jbx_fi_grow_to(&r->commands, &r->command_capacity, r->command_count + 1ull))
                return false;
            c.length = static_cast<uint32_t>(length);
            r->commands[r->command_count++] = c;
        }
        merge_nop = nop;
        if (op == 0x10 && c.words == 12 && c.address <= 119) {
            if (!jbx_fi_grow_to(&r->loads, &r->load_capacity, r->load_count + 1ull))
                return false;
            r->loads[r->load_count++] = static_cast<uint32_t>(pos + 5);
        }
        for (; chunk < r->chunk_count && r->chunk_ends[chunk] <= next; ++chunk) {
            const uint32_t ce = r->chunk_ends[chunk];
            if (ce == next) {
                ++r->aligned_chunks;
            } else if (ce > pos) {
                ++r->misaligned_chunks;
                if (diag)
                    fprintf(stderr,
                            "[JBX-FI] CHUNK MISALIGNED tick=%ld chunk %u ends at %u inside command "
                            "at %u..%u\n",
                            r->tick, chunk, ce, static_cast<unsigned>(pos),
                            static_cast<unsigned>(next));
            }
        }
        pos = next;
    }
    while (event < r->event_count && r->events[event].position == end)
        ++event;
    r->walk_ok = event == r->event_count;
    return r->walk_ok;
}
