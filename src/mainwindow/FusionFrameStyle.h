#pragma once

#include <QPixmap>
#include <QProxyStyle>

class QApplication;

// Fusion, with its group box frame drawn from pixels held here instead of from the picture
// Fusion reads out of its resources. Reading any picture makes Qt load every image-format
// plugin first (SVG with Qt SVG, GIF, ICO, JPEG with libjpeg): about 6 % of the instructions
// from the program's start to its setup dialog, spent on a frame. The frame is the same, pixel
// for pixel, as Fusion's of the Qt version it places the frame for.
class FusionFrameStyle final : public QProxyStyle {
public:
    FusionFrameStyle();

    // Whether the running Qt is the one whose Fusion this style was compared with (6.4): Fusion
    // may place the frame differently in others, which are left to draw it themselves.
    static bool matchesRunningQt();
    // Replaces the application's style with this one when that style is Fusion (the default
    // on most Linux desktops) and matchesRunningQt(); any other style, chosen by the desktop,
    // -style or QT_STYLE_OVERRIDE, is left alone.
    static void installIfFusion(QApplication& application);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    QPixmap m_frame;
};
