#pragma once
#include <QImage>

class QIODevice;

// Writes the image as a GIF picture (Qt reads GIF but does not write it): the colours brought down
// to the 256 a GIF holds (a page of text has fewer: they stay exact). False when out did not take
// the bytes.
bool WriteGif(const QImage& image, QIODevice* out);
