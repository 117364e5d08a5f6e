#pragma once

#include <QByteArray>

#include <string_view>

// The bytes of a QByteArray as the core's readers and stores take them.
inline std::string_view viewOf(const QByteArray &bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}
