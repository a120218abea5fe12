// The dialogs on Qt Widgets as the operator meets them: the save dialog's default suffix and
// the Yes/No question, answered with real keys and clicks in the open box.

#include "dialogs/QtUserDialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs `answer` on the modal box once it is open, as the operator would act in it.
template <typename Box> void whenOpen(const std::function<void(Box&)>& answer) {
    // The zero-delay timer fires only once an event loop runs, which here is the one the blocking
    // dialog call starts, so whenOpen has to be called before that call. The lambda copies
    // `answer` because whenOpen has returned by the time it runs.
    QTimer::singleShot(0, [answer] {
        // The cast gives null both when no modal widget is open and when the open one is of
        // another type, so the check below must come before the dereference.
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        QVERIFY(box);
        answer(*box);
    });
}

} // namespace

// Qt Test runs each test once per row of its _data function. Each test arms whenOpen, then makes
// the dialog call, which blocks until the armed answer closes the box. What the box showed is kept
// in a local and compared after the call returns.
class TestQtUserDialogs : public QObject {
    Q_OBJECT

private slots:
    void saveDialogAddsTheDefaultSuffixToATypedName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("bare name") << "desk"
                                   << "ovs"
                                   << "desk.ovs";
        QTest::newRow("csv") << "rows"
                             << "csv"
                             << "rows.csv";
        // A typed name that already has an extension must come back as it is, neither desk.ovs nor
        // desk.bak.ovs.
        QTest::newRow("own suffix kept") << "desk.bak"
                                         << "ovs"
                                         << "desk.bak";
    }
    void saveDialogAddsTheDefaultSuffixToATypedName() {
        QFETCH(QString, typed);
        QFETCH(QString, suffix);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        QtUserDialogs dialogs;
        QString shownSuffix;
        whenOpen<QFileDialog>([&](QFileDialog& box) {
            shownSuffix = box.defaultSuffix();
            // fileNameEdit is the object name inside Qt's own file dialog; a native platform
            // dialog has no such child, and findChild would then return null.
            auto* name = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setFocus();
            QTest::keyClicks(name, typed);
            // Return accepts the dialog, which lets saveFileName below return.
            QTest::keyClick(name, Qt::Key_Return);
        });
        const auto path =
            dialogs.saveFileName(nullptr, dir.path(), QStringLiteral("Any (*)"), suffix);
        QCOMPARE(shownSuffix, suffix);
        QVERIFY(path);
        // Only the file name is compared, as the temporary directory differs on each run.
        QCOMPARE(QFileInfo(*path).fileName(), chosen);
    }

    void questionDefaultsToNoAndTakesYes_data() {
        QTest::addColumn<bool>("clickYes");
        // Return presses the default button of the box, so expecting false here is what proves
        // that No is the default.
        QTest::newRow("Enter") << false;
        QTest::newRow("Yes clicked") << true;
    }
    void questionDefaultsToNoAndTakesYes() {
        QFETCH(bool, clickYes);
        QtUserDialogs dialogs;
        QString shownText;
        whenOpen<QMessageBox>([&](QMessageBox& box) {
            shownText = box.text();
            if (clickYes)
                QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
            else
                QTest::keyClick(&box, Qt::Key_Return);
        });
        QCOMPARE(dialogs.askYesNo(nullptr, QStringLiteral("Title"), QStringLiteral("Remove?")),
                 clickYes);
        QCOMPARE(shownText, QStringLiteral("Remove?"));
    }
};

QTEST_MAIN(TestQtUserDialogs)
#include "tst_qtuserdialogs.moc"
