#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <chrono>
#include <optional>

class QLabel;
class QTimer;

// stbStatus: three panels along the bottom, "Pan:", "Tilt:" and "Nodes:". Panels 1 and 2 are
// 1000 twips wide, panel 3 takes the rest. A left click on a panel is announced with its number.
// Panel 3 shows the node count as it was typed or read.
class StatusPanels final : public QWidget {
    Q_OBJECT

public:
    explicit StatusPanels(QWidget* parent = nullptr);

    // Panel 1..3.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The node count panel 3 shows, as typed or read; empty until one is shown.
    QString nodeCountText() const { return m_nodeCount; }
    void showNodeCount(const QString& count);
    // Panels 1 and 2 from the head position (map units), "?" for a position not known; while a
    // marker is dragged over the map the tilt panel reads " Tilt: " (with a blank after the
    // colon), else " Tilt:".
    void showPosition(std::optional<QPoint> head, bool dragging);
    // A line about the link (the board finder's), right-aligned in panel 3 after the node
    // count; empty hides it. It stays until the next one.
    void showNotice(const QString& text);
    // The same, but the line leaves again after kPassingNoticeTime, unless another took its
    // place meanwhile.
    void showPassingNotice(const QString& text);
    QString notice() const;

    static constexpr std::chrono::milliseconds kPassingNoticeTime{5000};

signals:
    void panelClicked(int panel);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::array<QLabel*, 3> m_panels{};
    QLabel* m_notice;
    QTimer* m_noticeTimer;
    bool m_noticePasses = false;
    QString m_nodeCount;
};
