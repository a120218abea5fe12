/*
 * Shows the simulated board and turns the operator's clicks into calls on it. Widget signals go
 * straight to the BoardModel, and paintEvent() reads the model's state afresh each time, so the
 * panel keeps no copy that could go stale. The board is held by reference and must outlive the
 * panel. Calls that need a time take it from m_now at the moment of the click.
 */
#include "SimulatorPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kViewSide = 256; // one pixel a servo unit
constexpr int kMargin = 12;
constexpr int kRefreshMs = 50;

} // namespace

SimulatorPanel::SimulatorPanel(BoardModel& board, std::function<BoardModel::Instant()> now,
                               QWidget* parent)
    : QWidget(parent)
    , m_board(board)
    , m_now(std::move(now))
    , m_silent(new QCheckBox(QStringLiteral("&Silent"), this))
    , m_shortRecord(new QCheckBox(QStringLiteral("Short &record"), this))
    , m_flood(new QCheckBox(QStringLiteral("&Flood"), this))
    , m_slow(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("Orvane board simulator"));
    auto* controls = new QGridLayout;
    for (int input = 1; input <= BoardModel::kPirInputs; ++input) {
        auto* button = new QPushButton(QStringLiteral("PIR &%1").arg(input), this);
        button->setObjectName(QStringLiteral("pir%1").arg(input));
        // Pressed and released, not clicked: the input has to stay raised for as long as the
        // button is held down.
        connect(button, &QPushButton::pressed, this,
                [this, input] { m_board.setPirInput(input, true, m_now()); });
        connect(button, &QPushButton::released, this,
                [this, input] { m_board.setPirInput(input, false, m_now()); });
        controls->addWidget(button, 0, input - 1);
        // Inputs count from 1 and the array from 0; pirButton() subtracts the same 1.
        m_pir[input - 1] = button;
    }
    connect(m_silent, &QCheckBox::toggled, this, [this](bool on) { m_board.setSilent(on); });
    connect(m_shortRecord, &QCheckBox::toggled, this,
            [this](bool on) { m_board.setShortRecord(on); });
    connect(m_flood, &QCheckBox::toggled, this, [this](bool on) { m_board.setFlood(on, m_now()); });
    m_slow->setRange(0, 10000);
    m_slow->setSuffix(QStringLiteral(" ms"));
    connect(m_slow, &QSpinBox::valueChanged, this,
            [this](int ms) { m_board.setReplyDelay(std::chrono::milliseconds(ms)); });
    controls->addWidget(m_silent, 1, 0);
    controls->addWidget(m_shortRecord, 1, 1);
    controls->addWidget(m_flood, 1, 2);
    auto* slowLabel = new QLabel(QStringLiteral("Slow replies"), this);
    controls->addWidget(slowLabel, 2, 0, 1, 2);
    controls->addWidget(m_slow, 2, 2, 1, 2);
    auto* layout = new QVBoxLayout(this);
    // Keeps 256 + 2 * 12 = 280 pixels free at the top, where paintEvent() draws directly on the
    // widget; without them the controls would cover the head view.
    layout->addSpacing(kViewSide + 2 * kMargin);
    layout->addLayout(controls);

    // The model is polled, so changes made by serial commands show too, within about 50 ms.
    // update() only schedules a paint.
    auto* refresh = new QTimer(this);
    connect(refresh, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    refresh->start(kRefreshMs);
}

void SimulatorPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const BoardState& s = m_board.state();
    // The head as the board sees it: its own pan value left to right, tilt top to bottom.
    const QRect view(kMargin, kMargin, kViewSide, kViewSide);
    p.fillRect(view, Qt::white);
    p.setPen(Qt::black);
    p.drawRect(view);
    // Pan 0 lies on the left edge at x = 12 and pan 255 on the right edge at 267, so no scaling is
    // needed. Tilt grows downwards in the same way.
    const QPointF head(view.left() + s.head.pan, view.top() + s.head.tilt);
    p.drawEllipse(head, 8, 8);
    p.drawLine(head - QPointF(12, 0), head + QPointF(12, 0));
    p.drawLine(head - QPointF(0, 12), head + QPointF(0, 12));
    p.drawText(
        view.left() + 4, view.bottom() - 4,
        QStringLiteral("pan %1  tilt %2  mode %3").arg(s.head.pan).arg(s.head.tilt).arg(s.mode));

    const int x = view.right() + kMargin;
    for (int relay = 0; relay < 2; ++relay) {
        const bool on = relay == 0 ? s.relay1 : s.relay2;
        const QRect lamp(x, kMargin + relay * 40, 28, 28);
        p.setBrush(on ? QColor(0, 255, 0) : QColor(255, 0, 0));
        p.drawEllipse(lamp);
        p.drawText(lamp.translated(34, 0).adjusted(0, 0, 60, 0), Qt::AlignVCenter,
                   QStringLiteral("Relay %1").arg(relay + 1));
    }
}
