#pragma once

#include <QByteArray>
#include <QtGlobal>

// Descriptions of movies and compressed sound, shared by the readers that
// parse headers themselves and those that ask MediaInfoLib.

// "640x480, 0:01:40": the picture size as the caller shows it and the
// playing time in whole seconds.
QByteArray videoText(const QByteArray &width, const QByteArray &height, quint64 seconds);

// "256 kbps VBR 4:05" from 100 seconds on, "900 kbps 75 sec" below;
// empty below one second.
QByteArray compressedSoundText(qint64 kbps, qint64 seconds, bool variableBitRate);
