#pragma once
#include "RecordBytes.h"
#include <QPageLayout>
#include <QVariant>

// The layout of a saved report's file, shared by its writer and its reader (SavedReport.h).
namespace SavedReportFormat {

constexpr char Magic[8] = {'\x89', 'B', 'N', 'R', '\r', '\n', '\x1A', '\n'};
constexpr char EndMark[4] = {'B', 'N', 'R', 'E'};
constexpr quint16 Version = 1;
constexpr int HeaderBytes = 12;  // the magic, the version, two bytes kept
constexpr int RecordHead = 13;   // a record's kind, stored size, plain size, CRC-32 of the stored bytes
constexpr int TrailerBytes = 16; // the index's offset and stored size, the end mark
constexpr int EntryBytes = 12;   // an offset and a stored size in the index
constexpr int RowsPerChunk = 256;

// Kinds of records.
constexpr char Meta = 'M', Index = 'I', Page = 'P', Picture = 'G', Rows = 'R', BandRows = 'B';

int Chunks(int rows, int perChunk);

// A cell's value as its type: text, whole and real numbers, flags, dates and times.
void PutValue(ByteWriter& w, const QVariant& v);
QVariant ReadValue(ByteReader& r);
// Paper size, orientation and margins in points.
void PutLayout(ByteWriter& w, const QPageLayout& layout);
QPageLayout ReadLayout(ByteReader& r);

} // namespace SavedReportFormat
