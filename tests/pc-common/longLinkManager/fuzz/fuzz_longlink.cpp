// Fuzz target for the long-link unpack test and the scramble-frame decoder.
// Under clang it is a libFuzzer target; otherwise fuzz_driver.cpp feeds it the
// seed corpus. Both run with AddressSanitizer, so any read outside the input
// shows.
#include "LinkBuffer.h"
#include "LongLinkPacker.h"
#include "LumoSettings.h"
#include "MessageScramble.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    LumoSettings::setFilePath(QStringLiteral(LUMO_BIN_DIR "/lumo.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input is an exact-size heap copy: a read past it is a sanitizer error.
    char *bytes = static_cast<char *>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(bytes, data, size);

    // The kit's stream loop: whole packets one after the other.
    LongLinkPacker *packer = LongLinkPacker::instance();
    size_t offset = 0;
    while (offset < size) {
        const LinkBuffer in = LinkBuffer::view(bytes + offset, size - offset);
        uint32_t cmd = 0;
        uint32_t seq = 0;
        size_t length = 0;
        LinkBuffer body;
        LinkBuffer extension;
        const int rc = packer->longlink_unpack(in, cmd, seq, length, body, extension, nullptr);
        if (rc != LongLinkPacker::UnpackOk)
            break;
        // A whole packet is inside the input, header first, at most 1 MiB.
        if (length < LongLinkPacker::kHeaderLength || length > size - offset || length > LongLinkPacker::kMaxPacketLength
            || body.length() != length - LongLinkPacker::kHeaderLength)
            std::abort();
        if (body.length() && std::memcmp(body.ptr(), bytes + offset + LongLinkPacker::kHeaderLength, body.length()) != 0)
            std::abort();
        offset += length;
    }

    // The frame decoder, and scrambling back gives the input again.
    const QByteArray input(bytes, static_cast<int>(size));
    const QString text = MessageScramble::unscrambleToText(input);
    (void)text;
    QByteArray plain = input;
    MessageScramble::unscramble(plain);
    MessageScramble::scramble(plain);
    if (plain != input)
        std::abort();

    std::free(bytes);
    return 0;
}
