#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <functional>
#include <memory>

class QPaintDevice;

// A page as it was painted, kept as drawing operations in the page's own units (pixels of the
// paper at the report layout's resolution) and played back onto any painter: a saved report shows,
// prints and exports its pages as they were drawn, without laying anything out again. Text is kept
// as runs (the text, its font, where its baseline starts and how wide it was drawn), laid out again
// one line each on the layout device as the page laid them out; pictures are kept apart, by number.
class PageRecorder {
public:
    // keep: stores a picture the page paints and answers the number it goes by.
    PageRecorder(QSize size, std::function<quint32(const QImage&)> keep);
    ~PageRecorder();
    PageRecorder(const PageRecorder&) = delete;
    PageRecorder& operator=(const PageRecorder&) = delete;

    QPaintDevice* device();
    // The render hints of the painter the page is painted with before it paints: a recording keeps
    // what the page changes of them, so that a play keeps its own painter's hints otherwise.
    void setBaseHints(QPainter::RenderHints hints);
    // The operations painted since the last take.
    QByteArray take();

private:
    class Device;
    std::unique_ptr<Device> m_device;
};

// Plays a recording onto the painter, whose origin stands at the paper's top-left in layout units;
// the painter's state is as before afterwards. images: how many pictures there are to name;
// picture: the one by its number (a null image is left out). False when the bytes are damaged:
// what stands before the damage is drawn, nothing after it. Without a painter the bytes are only
// checked.
bool PlayPageRecording(QByteArrayView ops, QPainter* painter, quint32 images,
                       const std::function<QImage(quint32)>& picture = {});
