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
