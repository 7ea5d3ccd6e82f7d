#pragma once
#include <cstddef>
#include <vector>

// The byte buffer the long-link kit hands to its callbacks and packer hooks:
// owned bytes with a read/write position, or a read-only view of bytes owned
// elsewhere (the kit's inbound stream), so unpacking copies nothing.
class LinkBuffer
{
public:
    LinkBuffer() = default;
    LinkBuffer(const void *data, size_t length);
    static LinkBuffer view(const void *data, size_t length);

    const char *ptr(size_t offset = 0) const;
    const char *posPtr() const { return ptr(m_position); }
    size_t length() const;
    size_t position() const { return m_position; }
    size_t capacity() const;
    // Owns or views any bytes, or has room reserved for them.
    bool hasStorage() const;
    bool isView() const { return m_view != nullptr; }

    // Makes room for n more bytes past the position without a later reallocation.
    void allocWrite(size_t n);
    // Writes at the position and moves it past the bytes; grows the length as needed.
    void write(const void *data, size_t n);
    // Adds at the end; the position stays.
    void append(const void *data, size_t n);
    void seek(size_t position);
    void clear();

private:
    void detach();

    std::vector<char> m_data;
    const char *m_view = nullptr;
    size_t m_viewLength = 0;
    size_t m_position = 0;
};
