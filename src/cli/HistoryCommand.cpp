/*
 * Prints the recorded alarms as a table or as CSV, narrowed by day and input when asked. The
 * arguments become a filter, the database is opened for reading, and one query object feeds
 * whichever writer was chosen. The writer runs inside a helper that also checks whether standard
 * output took the text, so a lost line becomes an exit status. Messages go to standard error and
 * leave the printed data unmixed.
 */
#include "HistoryCommand.h"

#include "CommandHelp.h"
#include "history/EventCsv.h"
#include "history/EventQuery.h"
#include "history/EventTable.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"
#include "platform/LocalTimeZone.h"

#include <QCommandLineParser>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <functional>

namespace HistoryCommand {

namespace {

constexpr int kUsage = 2;
constexpr int kFileFailure = 5;

// Returns the code it was given, so a caller can report and leave in one statement.
int fail(int code, const QString& text) {
    std::fprintf(stderr, "orvane-cli history: %s\n", qPrintable(text));
    return code;
}

// Runs `write` on standard output; false with `error` set when it fails or standard output
// does not take what it wrote (a full disk, a closed output).
bool toStandardOutput(const std::function<bool(QIODevice&, QString*)>& write, QString* error) {
    // `why` may be *error itself: the new text is complete before it replaces the old one.
    const auto outputFailed = [error](const QString& why) {
        *error = QStringLiteral("standard output: %1").arg(why);
        return false;
    };
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return outputFailed(out.errorString());
    // The device's own error state tells the two failures apart. If it is clean, the writer failed
    // for another reason, such as the query, and its text stands; otherwise the text is marked as
    // concerning standard output.
    if (!write(out, error))
        return out.error() == QFileDevice::NoError ? false : outputFailed(*error);
    // What the buffers still hold leaves only here, and a full disk says so only here.
    if (!out.flush())
        return outputFailed(out.errorString());
    // Success of the first flush is not enough, as the C stream has a buffer of its own. errno is
    // read at once, before another call can change it.
    if (std::fflush(stdout) != 0)
        return outputFailed(qt_error_string(errno));
    return true;
}

} // namespace

int run(const QStringList& arguments) {
    // Fetched before the arguments are parsed because the help text names the path.
    const QString path = HistoryLocation::defaultDatabasePath();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the alarm history, newest first.\nIt is kept in %1").arg(path));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption since(QStringLiteral("since"),
                                   QStringLiteral("Only events from this day on."),
                                   QStringLiteral("YYYY-MM-DD"));
    const QCommandLineOption input(QStringLiteral("input"),
                                   QStringLiteral("Only events that reported PIR input N (1..4)."),
                                   QStringLiteral("N"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Print CSV, as the history window exports it."));
    parser.addOptions({since, input, csv});
    // Errors are tested before help, so an unknown option beside --help still ends with status 2.
    if (!parser.parse(QStringList{QStringLiteral("orvane-cli history")} + arguments))
        return fail(kUsage, parser.errorText() + QStringLiteral(" (try --help)"));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(CommandHelp::text(parser, QStringLiteral("orvane-cli history"))),
                   stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            kUsage,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
    // A field left unset does not narrow the result; each one is filled only when its option was
    // given and its value passed.
    HistoryFilter filter;
    if (parser.isSet(since)) {
        const QDate day = QDate::fromString(parser.value(since), Qt::ISODate);
        if (!day.isValid())
            return fail(kUsage, QStringLiteral("--since takes a day as YYYY-MM-DD."));
        filter.since = day;
    }
    if (parser.isSet(input)) {
        bool numeric = false;
        const int number = parser.value(input).toInt(&numeric);
        // toInt() gives 0 for text that is no number, so the flag is tested as well: "two" fails
        // by the flag, "5" by the range.
        if (!numeric || number < 1 || number > 4)
            return fail(kUsage, QStringLiteral("--input takes a PIR input 1..4."));
        filter.input = number;
    }

    HistoryDatabase db(path);
    QString error;
    if (!db.open(HistoryDatabase::Purpose::Reading)) {
        // A failed open has two meanings: with a text the database could not be used, without one
        // there is none yet.
        if (!db.failure().isEmpty())
            return fail(kFileFailure, db.failure());
        // No alarm was ever recorded here: an empty history.
        if (!parser.isSet(csv)) {
            std::fprintf(stderr, "orvane-cli history: no alarm has been recorded yet (%s).\n",
                         qPrintable(path));
            return 0;
        }
        // A reader of the CSV still gets its header line, so an empty history is a valid file with
        // no rows.
        return toStandardOutput(EventCsv::writeHeader, &error) ? 0 : fail(kFileFailure, error);
    }
    // Every event's two times are turned into local time, twice for the table.
    LocalTimeZone::readOnce();
    // One read transaction: the table's two walks see the same events, whatever the window
    // records meanwhile.
    db.connection().transaction();
    // Built on the connection that holds the transaction, since a query on another one would not
    // share its view.
    EventQuery query(db.connection());
    const bool written = toStandardOutput(
        [&](QIODevice& out, QString* why) {
            return parser.isSet(csv) ? EventCsv::write(out, query, filter, why)
                                     : EventTable::write(out, query, filter, why);
        },
        &error);
    // Only reads took place, so there is nothing to commit. It must follow the writing, because it
    // ends the view both walks share; the error text is a separate string and survives it.
    db.connection().rollback();
    return written ? 0 : fail(kFileFailure, error);
}

} // namespace HistoryCommand
