// The link's waits with an event pump: posted events (repaints, hand-overs) are handled during
// the wait and know they run inside it; timers wait until it is over; a reply still ends a
// port's wait at once.

#include "SimulatorProcess.h"
#include "platform/EventPump.h"
#include "platform/QtSerialPort.h"
#include "platform/SteadyClock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// What fired during a wait and what only after it.
struct Witness {
    bool postedRan = false;
    bool postedSawTheWait = false;
    int timerTicks = 0;
};

} // namespace

class TestEventPump : public QObject {
    Q_OBJECT

private:
    // Arms a posted call and a 1-ms timer, then runs `wait`; returns what fired during it.
    Witness runAgainstAWait(const std::function<void()>& wait, Witness& after) {
        Witness during;
        Witness* seen = &during;
        QTimer timer;
        timer.setInterval(1ms);
        connect(&timer, &QTimer::timeout, this, [&] { ++seen->timerTicks; });
        timer.start();
        QMetaObject::invokeMethod(
            this,
            [&] {
                seen->postedRan = true;
                seen->postedSawTheWait = EventPump::isInsideWait();
            },
            Qt::QueuedConnection);

        wait();

        seen = &after;
        QTest::qWait(50);
        timer.stop();
        return during;
    }

private slots:
    void aPumpedSleepHandlesPostedEventsOnly() {
        EventPump pump;
        SteadyClock clock;
        clock.setEventPump(&pump);
        Witness after;
        int looks = 0;
        std::optional<EventPump::Watch> watch(std::in_place, [&looks] { ++looks; });
        const Witness during = runAgainstAWait([&] { clock.sleepFor(60ms); }, after);
        QVERIFY(looks > 0); // a watch looks at every pass of the pump
        watch.reset();
        const int looksWhileWatched = looks;
        clock.sleepFor(20ms);
        QCOMPARE(looks, looksWhileWatched);
        QVERIFY(during.postedRan);
        QVERIFY(during.postedSawTheWait);
        QCOMPARE(during.timerTicks, 0);
        QVERIFY(after.timerTicks > 0);
        QVERIFY(!EventPump::isInsideWait());
    }

    void aPumpedPortWaitHandlesPostedEventsAndEndsOnTheReply() {
        SimulatorProcess simulator;
        QVERIFY(simulator.start());
        EventPump pump;
        QtSerialPort port;
        port.setEventPump(&pump);
        port.setDevice(simulator.devicePath());
        QCOMPARE(port.open(), PortOpenResult::Opened);

        // The simulator keeps silent while told so: the whole wait passes.
        simulator.control(QStringLiteral("silent on"));
        port.write("Q\r");
        Witness after;
        QElapsedTimer silent;
        silent.start();
        bool answered = true;
        const Witness during = runAgainstAWait([&] { answered = port.waitForBytes(150ms); }, after);
        QVERIFY(!answered);
        QVERIFY(silent.elapsed() >= 150);
        QVERIFY(during.postedRan && during.postedSawTheWait);
        QCOMPARE(during.timerTicks, 0);

        // An answering board ends the wait with its first bytes, long before the time-out.
        simulator.control(QStringLiteral("silent off"));
        port.readAll();
        QElapsedTimer answering;
        answering.start();
        port.write("Q\r");
        QVERIFY(port.waitForBytes(5s));
        QVERIFY(answering.elapsed() < 4000);
    }
};

QTEST_GUILESS_MAIN(TestEventPump)
#include "tst_eventpump.moc"
