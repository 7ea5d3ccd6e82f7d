#pragma once
#include <QByteArray>
#include <QStringList>

namespace previewer {

// The texts of one inbound datagram: frames of a 2-byte little-endian length
// L (counting itself and the final line feed), L - 3 scrambled bytes and a
// line feed, back to back. Splitting stops at the first frame that is too
// short, overruns the datagram or lacks its line feed; the texts before it
// stay. Nothing outside the datagram is read.
QStringList splitDatagram(const QByteArray &datagram);

} // namespace previewer
