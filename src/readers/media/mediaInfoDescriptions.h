#pragma once

#include "readers/describer/libraryAnswers.h"

// A movie's picture size and length, and a sound's bit rate and length, as
// MediaInfoLib gives them: the description text of the file's record.
LibraryEnd describeVideoWithMediaInfo(const LibraryFile &file, LibraryAnswers &answers);
LibraryEnd describeSoundWithMediaInfo(const LibraryFile &file, LibraryAnswers &answers);
