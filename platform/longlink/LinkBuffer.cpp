/*
 * Keeps bytes either in an owned vector or as a pointer into memory that belongs to someone else.
 * A non-null m_view marks the second form, and the reading methods choose their source by it. The
 * writing methods first call detach(), which turns a view into an owned copy, so viewed memory is
 * never modified. It must outlive the view or stay valid until that copy is made.
 */
#include "LinkBuffer.h"

#include <algorithm>
#include <cstring>

LinkBuffer::LinkBuffer(const void *data, size_t length)
{
    append(data, length);
}

LinkBuffer LinkBuffer::view(const void *data, size_t length)
{
    LinkBuffer b;
    // Null data still has to yield a view, and m_view must be non-null for that, so it points at a
    // static byte with length 0.
    static const char empty = 0;
    b.m_view = data ? static_cast<const char *>(data) : &empty;
    b.m_viewLength = data ? length : 0;
    return b;
}

const char *LinkBuffer::ptr(size_t offset) const
{
    if (m_view)
        return m_view + std::min(offset, m_viewLength);
    return m_data.data() + std::min(offset, m_data.size());
}

size_t LinkBuffer::length() const
{
    return m_view ? m_viewLength : m_data.size();
}

size_t LinkBuffer::capacity() const
{
    return m_view ? m_viewLength : m_data.capacity();
}

bool LinkBuffer::hasStorage() const
{
    return m_view ? true : m_data.capacity() > 0;
}

void LinkBuffer::detach()
{
    if (!m_view)
        return;
    // The copy is taken while m_view still points at the source; the position is left as it was.
    std::vector<char> copy(m_view, m_view + m_viewLength);
    m_view = nullptr;
    m_viewLength = 0;
    m_data.swap(copy);
}

void LinkBuffer::allocWrite(size_t n)
{
    detach();
    m_data.reserve(std::max(m_data.size(), m_position + n));
}

void LinkBuffer::write(const void *data, size_t n)
{
    detach();
    if (n == 0)
        return;
    const char *src = static_cast<const char *>(data);
    if (m_position > m_data.size())
        m_data.resize(m_position);
    // With 5 bytes held, position 2 and n 4, three bytes are overwritten, one is added at the end,
    // and the position becomes 6.
    const size_t overwrite = std::min(n, m_data.size() - m_position);
    if (overwrite)
        std::memcpy(m_data.data() + m_position, src, overwrite);
    // Inserting avoids zero-filling bytes that are written at once anyway.
    m_data.insert(m_data.end(), src + overwrite, src + n);
    m_position += n;
}

void LinkBuffer::append(const void *data, size_t n)
{
    detach();
    if (n == 0)
        return;
    const char *src = static_cast<const char *>(data);
    m_data.insert(m_data.end(), src, src + n);
}

void LinkBuffer::seek(size_t position)
{
    m_position = std::min(position, length());
}

void LinkBuffer::clear()
{
    m_view = nullptr;
    m_viewLength = 0;
    m_data.clear();
    m_position = 0;
}
