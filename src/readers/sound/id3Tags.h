#pragma once

#include <QString>

class InputStream;

// What the tags of an MP3 file say.
struct Mp3Tags
{
    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    QString genre;
    qint64 lengthSeconds = 0; // from an ID3v2 length frame

    bool complete() const;
};

// The ID3v2 tag that begins at `tagStart` ("ID3"). `audioStart` becomes the
// first byte after the tag; the stream is left where the audio is to be
// looked for. False for a tag whose frames cannot be read. Frames the
// description does not use (pictures among them) are skipped by their size.
bool readId3v2(InputStream &in, qint64 tagStart, Mp3Tags &tags, qint64 &audioStart);

// The text of an ID3v2 text frame of `frameSize` bytes at the stream's
// position, by its encoding byte (Latin-1, UTF-16 with or without a byte
// order mark, UTF-8); a comment frame's description leads its text. Sets
// `error` for an unknown encoding or a frame cut short. The stream is left
// after the frame.
QString readId3Text(InputStream &in, qint64 frameSize, bool withDescription, bool &error);

// The fields still missing taken from the ID3v1 tag in the last 128 bytes, if there is one.
void readId3v1(InputStream &in, Mp3Tags &tags);

// A genre frame's text shown with names: "(17)" reads "Rock", "(RX)" "Remix", "(CR)" "Cover".
QString id3GenreText(const QString &text);
