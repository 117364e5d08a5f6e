#pragma once

#include <QByteArray>
#include <QVector>

// Small encoders for the ZIP methods that zlib does not write, so that tests
// can feed the decoders streams of known content.

// Appends bits to a byte array, first bit in the lowest bit of each byte.
class BitWriter
{
public:
    void bits(quint32 value, int count);
    // A prefix code: its first bit is its highest one.
    void code(quint32 value, int length, bool complemented = false);
    QByteArray finish();

private:
    QByteArray bytes;
    quint32 hold = 0;
    int held = 0;
};

// One step of a sliding-window stream: a literal, or a copy of `length`
// bytes from `distance` back.
struct WindowToken
{
    int literal = -1;
    int distance = 0;
    int length = 0;
};

// Greedy matches of at least minLength bytes within the window.
QVector<WindowToken> findMatches(const QByteArray &data, int window, int minLength, int maxLength);

// An implode stream (flags: 2 the 8K window, 4 a literal tree) of the tokens.
QByteArray implode(const QVector<WindowToken> &tokens, int flags);
QByteArray implode(const QByteArray &data, int flags);

// A shrink stream; with clearEvery > 0 a partial clear follows every that
// many codes.
QByteArray shrink(const QByteArray &data, int clearEvery = 0);

// A ZIP archive of one member, for cross-checking with unzip.
QByteArray zipOfOneMember(const QByteArray &name, int method, int flags, const QByteArray &compressed,
                          const QByteArray &original);
