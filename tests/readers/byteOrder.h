#pragma once

#include <QByteArray>
#include <QtEndian>

// A number as the little-endian bytes archive headers store.
template <typename T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A number as the big-endian bytes sound, image and font headers store.
template <typename T>
QByteArray bigEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// Header fields as fixtures write them.
inline QByteArray le16(int value)
{
    return littleEndian<quint16>(quint16(value));
}
inline QByteArray le32(qint64 value)
{
    return littleEndian<quint32>(quint32(value));
}
inline QByteArray le64(quint64 value)
{
    return littleEndian(value);
}
inline QByteArray be16(int value)
{
    return bigEndian<quint16>(quint16(value));
}
inline QByteArray be32(qint64 value)
{
    return bigEndian<quint32>(quint32(value));
}
