#include "HistoryCommand.h"

#include "history/EventColumns.h"
#include "history/EventCsv.h"
#include "history/EventQuery.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryLocation.h"

#include <QCommandLineParser>
#include <QFile>
#include <cstdio>

namespace HistoryCommand {

namespace {

constexpr int kUsage = 2;
constexpr int kFileFailure = 5;

int fail(int code, const QString& text) {
    std::fprintf(stderr, "orvane-cli history: %s\n", qPrintable(text));
    return code;
}

// Columns padded to their widest cell, as a terminal shows them.
void printTable(const QList<QStringList>& rows) {
    QList<qsizetype> widths(EventColumns::Count, 0);
    for (const QStringList& row : rows)
        for (int column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], row[column].size());
    for (const QStringList& row : rows) {
        QString line;
        for (int column = 0; column < row.size(); ++column)
            line += row[column].leftJustified(widths[column] + 2);
        std::printf("%s\n", qPrintable(line.trimmed()));
    }
}

} // namespace

int run(const QStringList& arguments) {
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
    if (!parser.parse(QStringList{QStringLiteral("orvane-cli history")} + arguments))
        return fail(kUsage, parser.errorText() + QStringLiteral(" (try --help)"));
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(
            kUsage,
            QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().first()));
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
        if (!numeric || number < 1 || number > 4)
            return fail(kUsage, QStringLiteral("--input takes a PIR input 1..4."));
        filter.input = number;
    }

    HistoryDatabase db(path);
    if (!db.open(HistoryDatabase::Purpose::Reading)) {
        if (!db.failure().isEmpty())
            return fail(kFileFailure, db.failure());
        // No alarm was ever recorded here: an empty history.
        if (parser.isSet(csv))
            std::printf("%s\r\n", qPrintable(EventColumns::csvLine(EventColumns::headers())));
        else
            std::fprintf(stderr, "orvane-cli history: no alarm has been recorded yet (%s).\n",
                         qPrintable(path));
        return 0;
    }
    EventQuery query(db.connection());
    if (parser.isSet(csv)) {
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly))
            return fail(kFileFailure, out.errorString());
        QString error;
        if (!EventCsv::write(out, query, filter, &error))
            return fail(kFileFailure, error);
        return 0;
    }
    QList<QStringList> rows{EventColumns::headers()};
    if (!query.forEach(filter,
                       [&](const AlarmEvent& event) { rows.append(EventColumns::cells(event)); }))
        return fail(kFileFailure, query.lastError().text());
    printTable(rows);
    return 0;
}

} // namespace HistoryCommand
