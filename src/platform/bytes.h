// Little-endian reading and writing of wire buffers with bounds checks: a
// read past the end yields zero and marks the view failed instead of
// touching memory that is not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class ByteView {
public:
    ByteView(uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t size() const { return size_; }
    uint8_t* data() const { return data_; }
    bool ok() const { return ok_; }
    bool fits(size_t offset, size_t count) const { return offset <= size_ && count <= size_ - offset; }

    uint8_t u8(size_t at) { return static_cast<uint8_t>(read(at, 1)); }
    uint16_t u16(size_t at) { return static_cast<uint16_t>(read(at, 2)); }
    uint32_t u32(size_t at) { return static_cast<uint32_t>(read(at, 4)); }
    uint64_t u64(size_t at) { return read(at, 8); }

    void setU8(size_t at, uint8_t v) { write(at, v, 1); }
    void setU16(size_t at, uint16_t v) { write(at, v, 2); }
    void setU32(size_t at, uint32_t v) { write(at, v, 4); }
    void setU64(size_t at, uint64_t v) { write(at, v, 8); }

    // Copies `count` bytes out of (or into) the view at `at`.
    bool copyOut(size_t at, void* to, size_t count) {
        if (!check(at, count)) return false;
        if (count) std::memcpy(to, data_ + at, count);
        return true;
    }
    bool copyIn(size_t at, const void* from, size_t count) {
        if (!check(at, count)) return false;
        if (count) std::memmove(data_ + at, from, count);
        return true;
    }
    bool fill(size_t at, uint8_t value, size_t count) {
        if (!check(at, count)) return false;
        if (count) std::memset(data_ + at, value, count);
        return true;
    }

    // A zero-terminated text starting at `at`, never reading beyond `limit`
    // bytes nor beyond the view.
    std::string text(size_t at, size_t limit) {
        std::string out;
        for (size_t i = 0; i < limit && at + i < size_; ++i) {
            char c = static_cast<char>(data_[at + i]);
            if (c == '\0') break;
            out += c;
        }
        return out;
    }

    ByteView sub(size_t at, size_t count) {
        if (!check(at, count)) return ByteView(nullptr, 0);
        return ByteView(data_ + at, count);
    }

private:
    bool check(size_t at, size_t count) {
        if (fits(at, count)) return true;
        ok_ = false;
        return false;
    }
    uint64_t read(size_t at, size_t count) {
        if (!check(at, count)) return 0;
        uint64_t v = 0;
        for (size_t i = 0; i < count; ++i) v |= static_cast<uint64_t>(data_[at + i]) << (8 * i);
        return v;
    }
    void write(size_t at, uint64_t v, size_t count) {
        if (!check(at, count)) return;
        for (size_t i = 0; i < count; ++i) data_[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }

    uint8_t* data_;
    size_t size_;
    bool ok_ = true;
};
