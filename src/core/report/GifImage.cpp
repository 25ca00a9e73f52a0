/*
 * Writes an image as a one-frame GIF through gif_lib, whose encoded bytes go to a QIODevice by way
 * of a write callback; the image is first cut down to an indexed palette, which becomes the GIF's
 * global colour map.
 */
#include "GifImage.h"
#include <QIODevice>
#include <gif_lib.h>
#include <memory>

namespace {

// gif_lib's write callback: UserData holds the device passed to EGifOpen, and the count the device
// took is handed back for gif_lib to check.
int put(GifFileType* gif, const GifByteType* data, int size)
{
    return int(static_cast<QIODevice*>(gif->UserData)->write(reinterpret_cast<const char*>(data), size));
}

} // namespace

bool WriteGif(const QImage& image, QIODevice* out)
{
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    const QList<QRgb> table = indexed.colorTable();
    if (indexed.isNull() || table.isEmpty())
        return false;
    // A GIF's palette holds a power of two colours.
    const int bits = std::max(1, GifBitSize(int(table.size())));
    // Example: 5 colours need 3 bits, so the map holds 8 and its last three entries are black.
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(GifMakeMapObject(1 << bits, nullptr), GifFreeMapObject);
    if (!map)
        return false;
    for (int i = 0; i < map->ColorCount; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    int error = 0;
    GifFileType* gif = EGifOpen(out, put, &error);
    if (!gif)
        return false;
    bool ok = EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map.get()) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // The file is closed even after a failed write, so gif is always freed; true needs both the
    // close and every write before it.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}
