// Feeds arbitrary bytes as the data of a ZIP member to the decoder of one
// compression method, FUZZED_METHOD (1 shrink, 6 implode, 8 deflate). The
// first byte chooses the implode variant. Nothing may crash, write past the
// output or read past the member.

#include "catalog/catalogFile/byteStreams.h"
#include "readers/zip/zipDecoders.h"

#include <QBuffer>

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    constexpr int capacity = 4096;
    QByteArray member = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    int flags = 0;
    if (FUZZED_METHOD == 6 && !member.isEmpty()) {
        flags = member[0] & 6;
        member = member.mid(1);
    }
    QByteArray file = member + "next";
    QBuffer device(&file);
    device.open(QIODevice::ReadOnly);
    InputStream stream(&device, 256);
    std::vector<char> output(capacity);
    DecoderResult result;
    if (FUZZED_METHOD == 1)
        result = unshrink(stream, member.size(), output.data(), capacity);
    else if (FUZZED_METHOD == 6)
        result = explode(stream, member.size(), flags, capacity - 1, output.data(), capacity);
    else
        result = inflate(stream, member.size(), output.data(), capacity);
    int left = 0;
    while (stream.getByte() >= 0)
        ++left;
    if (result.produced < 0 || result.produced > capacity || left < 4)
        std::abort();
    return 0;
}
