#include "graphics/frame/frame_buffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace prism::gfx {

void ByteBuffer::release() {
    if (m_owns)
        std::free(m_data);
    m_data = nullptr;
    m_length = m_capacity = 0;
    m_owns = false;
}

void ByteBuffer::take(ByteBuffer& other) {
    m_data = other.m_data;
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    m_owns = other.m_owns;
    other.m_data = nullptr;
    other.m_length = other.m_capacity = 0;
    other.m_owns = false;
}

void ByteBuffer::bind(uint8_t* memory, uint64_t capacity) {
    release();
    m_data = memory;
    m_capacity = capacity;
}

void ByteBuffer::move_to(uint8_t* memory, uint64_t capacity) {
    const uint64_t length = m_length;
    if (length)
        std::memcpy(memory, m_data, length);
    release();
    m_data = memory;
    m_length = length;
    m_capacity = capacity;
}

void ByteBuffer::clear(uint64_t keep) {
    if (!m_owns || m_capacity > keep) {
        release();
        return;
    }
    std::memset(m_data, 0, m_length);
    m_length = 0;
}

bool ByteBuffer::make_room(uint64_t end) {
    if (end <= m_capacity)
        return true;
    if (m_data && !m_owns)
        return false;
    const uint64_t grown = m_data ? std::max(2 * m_capacity, end) : end;
    auto* memory = static_cast<uint8_t*>(std::realloc(m_data, grown));
    if (!memory)
        return false;
    std::memset(memory + m_capacity, 0, grown - m_capacity);
    m_data = memory;
    m_capacity = grown;
    m_owns = true;
    return true;
}

bool ByteBuffer::append(const void* bytes, uint64_t size, uint64_t alignment, Range& out) {
    uint64_t offset = 0;
    if (!reserve(size, alignment, offset))
        return false;
    if (size != 0)
        std::memcpy(m_data + offset, bytes, size);
    out = Range(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
    return true;
}

} // namespace prism::gfx
