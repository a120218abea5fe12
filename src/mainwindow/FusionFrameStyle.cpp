/*
 * Draws group box frames from a small built-in picture and leaves all other drawing to the Fusion
 * style it wraps. installIfFusion decides whether the style is used at all, from the application's
 * current style and the running Qt version. The constructor turns the pixel table into a pixmap
 * once, and drawPrimitive then stretches that pixmap to the size of each frame.
 */
#include "FusionFrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLibraryInfo>
#include <QStyleOption>
#include <QVersionNumber>
#include <algorithm>
#include <qdrawutil.h>

namespace {

// Fusion's group box picture reduced to its nine parts: 6-pixel corners and edges around one
// pixel of fill, which is all its 98 x 38 original holds (edges and fill are uniform, and
// qDrawBorderPixmap stretches them). Non-premultiplied ARGB, row by row.
constexpr int kBorder = 6;
// 6 + 1 + 6 = 13 pixels a side, so the table needs 169 values. Its first row and first column are
// fully transparent, so the visible line starts one pixel in from the top and the left.
constexpr int kSide = 2 * kBorder + 1;
// clang-format off
constexpr quint32 kFramePixels[kSide * kSide] = {
    0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff,
        0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff, 0x00ffffff,
    0x00ffffff, 0x0d272727, 0x345d5d5d, 0x346c6c6c, 0x32757575, 0x32757575, 0x32757575,
        0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x37666666, 0x0c151515,
    0x00ffffff, 0x39626262, 0x1f5a5a5a, 0x0a000000, 0x08000000, 0x07000000, 0x07000000,
        0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1e5e5e5e, 0x355b5b5b,
    0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c,
    0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x07000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x07000000, 0x32757575,
    0x00ffffff, 0x32757575, 0x08000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x08000000, 0x32757575,
    0x00ffffff, 0x346c6c6c, 0x09000000, 0x03000000, 0x03000000, 0x03000000, 0x03000000,
        0x03000000, 0x03000000, 0x03000000, 0x03000000, 0x09000000, 0x346c6c6c,
    0x00ffffff, 0x355b5b5b, 0x1e5e5e5e, 0x0a000000, 0x08000000, 0x07000000, 0x07000000,
        0x07000000, 0x07000000, 0x08000000, 0x0a000000, 0x1f5a5a5a, 0x39626262,
    0x00ffffff, 0x0c151515, 0x37666666, 0x346c6c6c, 0x32757575, 0x32757575, 0x32757575,
        0x32757575, 0x32757575, 0x32757575, 0x346c6c6c, 0x345d5d5d, 0x0d272727,
};
// clang-format on

// Fusion's space between a group box's top and its frame, below the title when there is one.
constexpr int kFrameTopMargin = 3;

} // namespace

// The QImage only refers to the table's memory, which lasts for the whole run, and the pixmap is
// made from it. A row is 13 * 4 = 52 bytes; Format_ARGB32 reads each pixel as one native 32-bit
// number, so the table needs no byte swapping on any platform.
FusionFrameStyle::FusionFrameStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
    , m_frame(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(kFramePixels), kSide, kSide,
                                        kSide * 4, QImage::Format_ARGB32))) {}

// Asks the Qt library loaded at run time, which can differ from the headers the program was built
// with. The patch number is ignored: 6.4.0 and 6.4.3 match, 6.5.0 does not.
bool FusionFrameStyle::matchesRunningQt() {
    const QVersionNumber running = QLibraryInfo::version();
    return running.majorVersion() == 6 && running.minorVersion() == 4;
}

// Needs an existing application object, since the constructor makes a pixmap. QApplication takes
// ownership of the new style; with another style or Qt version the current one stays in place.
void FusionFrameStyle::installIfFusion(QApplication& application) {
    if (application.style()->name() == u"fusion" && matchesRunningQt())
        QApplication::setStyle(new FusionFrameStyle);
}

void FusionFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion puts the frame: below the title (or the check box) when the box has one.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // Without a QGroupBox to ask (a null widget or one of another class) the frame is placed as if
    // there were a title.
    const bool titled = !box || box->isCheckable() || !box->title().isEmpty();
    // The title row is as high as the taller of the check box and the text: with an indicator of
    // 14 and a font height of 17, top is 3 + 17 = 20. An untitled box gets 3.
    const int top = kFrameTopMargin + (titled ? std::max(pixelMetric(PM_ExclusiveIndicatorHeight),
                                                         option->fontMetrics.height())
                                              : 0);
    // Only the top edge moves, so a 200 x 100 box with top 20 gets a 200 x 80 frame. The corners
    // keep their 6 pixels and the parts between them stretch.
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0),
                      QMargins(kBorder, kBorder, kBorder, kBorder), m_frame);
}
