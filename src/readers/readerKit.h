#pragma once

// Everything a reader of a file format may use.
//
// Adding the reader of a format:
// - src/readers/<format>Reader.cpp defines
//   ExtractResult read<Format>(ExtractionContext &context, const ReaderFile &file),
//   reading file.in and putting what it finds into the file's record
//   (catalogue.fileRecords[file.record]) or into member records after it;
// - src/readers/readerTable.cpp declares it and gives it its row, one per type id it reads;
// - tests/readers/tst_<format>.cpp runs it through its row over bytes the test
//   assembles (tests/readers/readerRun.h), one test executable per format;
// - tests/fuzz/CMakeLists.txt gets one kestrava_add_reader_fuzzer line, and
//   tests/fuzz/corpus/<format>/ a few seed files.
// The dispatcher asks before reading and opens the file; the reader reads,
// logs "corrupt" lines with dirNameArg(), and returns its ExtractResult.

#include "catalog/byteStreams.h"
#include "catalog/catalogStore.h"
#include "catalog/coreText.h"
#include "catalog/fileRecord.h"
#include "catalog/fileTypeTable.h"
#include "readers/extractionFields.h"
#include "readers/extractionText.h"
#include "readers/memberRecords.h"
#include "readers/readerContract.h"
#include "readers/recordTexts.h"
