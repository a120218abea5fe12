/*
 * Puts the recorded events on screen as a filtered table and a day chart, with CSV export and a
 * retention setting. The filter controls, showing the window and the history's change signal
 * (through a timer) all lead to refresh(), which turns the controls into a filter, sees that the
 * reader is open and gives the same query and filter to the model and the chart. Reading goes
 * through m_reader and m_query, which openReader() makes as a pair. The model borrows the query as
 * a plain pointer, while m_history supplies the path, the retention age and the change signal.
 */
#include "HistoryWindow.h"

#include "DayChart.h"
#include "EventListModel.h"
#include "dialogs/UserDialogs.h"
#include "history/AlarmHistory.h"
#include "history/EventCsv.h"
#include "history/EventQuery.h"
#include "history/HistoryDatabase.h"
#include "platform/ProductInfo.h"
#include "platform/ProgramModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long a run of writes (an alarm storm) is gathered before the list is read again.
constexpr std::chrono::milliseconds kFollowDelay{300};
constexpr int kChartDaysWithoutRange = 14;
constexpr int kMaxRetentionDays = 3650;

// Returns its argument with its own type, so a widget can be created, named and stored in one
// expression.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1StringView(name));
    return widget;
}

} // namespace

HistoryWindow::HistoryWindow(AlarmHistory& history, UserDialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_history(history)
    , m_dialogs(dialogs) {
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("Alarm History"));
    resize(820, 620);

    m_model = new EventListModel(this);
    m_table = named(new QTableView, "tblHistory");
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_chartPlace = named(new QWidget, "chtHistoryPlace");
    m_chartPlace->setMinimumHeight(200);
    // The layout installs itself on m_chartPlace. While it is empty, showEvent() knows that the
    // chart has not been tried yet.
    new QVBoxLayout(m_chartPlace);
    m_chartPlace->layout()->setContentsMargins(0, 0, 0, 0);
    m_problem = named(new QLabel, "lblHistoryProblem");
    m_problem->setWordWrap(true);
    m_problem->hide();

    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_table);
    splitter->addWidget(m_chartPlace);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFilterBar());
    layout->addWidget(m_problem);
    layout->addWidget(splitter, 1);
    layout->addWidget(buildFooter());

    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(kFollowDelay);
    connect(m_followTimer, &QTimer::timeout, this, &HistoryWindow::refresh);
    // Starting a running timer begins its delay again, so the list is read once a run of changes
    // has paused. A hidden window skips this, since showEvent() reads everything again.
    connect(&m_history, &AlarmHistory::historyChanged, this, [this] {
        if (isVisible())
            m_followTimer->start();
    });
}

HistoryWindow::~HistoryWindow() {
    // The query is a member and is destroyed before the base class deletes the child widgets, the
    // model among them. Emptying the model first keeps it from holding a pointer to a deleted
    // query.
    m_model->reload(nullptr, {});
}

QWidget* HistoryWindow::buildFilterBar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_inputFilter = named(new QComboBox, "cmbHistoryInput");
    // This entry carries no data, unlike the numbered ones; currentFilter() recognizes "All
    // inputs" by that.
    m_inputFilter->addItem(QStringLiteral("All inputs"));
    for (int input = 1; input <= 4; ++input)
        m_inputFilter->addItem(QStringLiteral("Input %1").arg(input), input);
    m_datesFilter = named(new QCheckBox(QStringLiteral("From")), "chkHistoryDates");
    const QDate today = QDate::currentDate();
    // Six days back with today included makes a range of seven days.
    m_from = named(new QDateEdit(today.addDays(-6)), "dtHistoryFrom");
    m_to = named(new QDateEdit(today), "dtHistoryTo");
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        connect(edit, &QDateEdit::dateChanged, this, &HistoryWindow::refresh);
    }
    auto* exportButton =
        named(new QPushButton(QStringLiteral("&Export CSV...")), "cmdHistoryExport");

    row->addWidget(new QLabel(QStringLiteral("Show")));
    row->addWidget(m_inputFilter);
    row->addSpacing(12);
    row->addWidget(m_datesFilter);
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("to")));
    row->addWidget(m_to);
    row->addStretch(1);
    row->addWidget(exportButton);

    // Connected after the entries were added: the first one changes the current index, which would
    // run refresh() before the date controls exist.
    connect(m_inputFilter, &QComboBox::currentIndexChanged, this, &HistoryWindow::refresh);
    connect(m_datesFilter, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        refresh();
    });
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::exportShownRows);
    return bar;
}

QWidget* HistoryWindow::buildFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    auto* path = named(new QLabel(QStringLiteral("Kept in %1").arg(m_history.databasePath())),
                       "lblHistoryPath");
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_retention = named(new QSpinBox, "spnHistoryRetention");
    m_retention->setRange(1, kMaxRetentionDays);
    m_retention->setValue(m_history.retentionDays());
    m_retention->setSuffix(QStringLiteral(" days"));
    row->addWidget(path, 1);
    row->addWidget(new QLabel(QStringLiteral("Remove events older than")));
    row->addWidget(m_retention);
    // editingFinished rather than valueChanged, so that typing 30 does not offer to remove events
    // older than 3 days on the way. Setting the value from code does not emit it either, so
    // putting the old age back does not ask again.
    connect(m_retention, &QSpinBox::editingFinished, this, &HistoryWindow::onRetentionEdited);
    return footer;
}

void HistoryWindow::onRetentionEdited() {
    const int days = m_retention->value();
    // Leaving the field also ends the editing, even if the age was not changed.
    if (days == m_history.retentionDays())
        return;
    if (!mayRemoveEventsBefore(m_history.removalCutoff(days), days)) {
        m_retention->setValue(m_history.retentionDays());
        return;
    }
    m_history.setRetentionDays(days);
}

// Asks only if there may be something to lose. A count of 0 agrees without a question; if the
// count is unknown, the question is asked without a number.
bool HistoryWindow::mayRemoveEventsBefore(const QDateTime& cutoff, int days) {
    const std::optional<int> count =
        openReader() ? m_query->countStartedBefore(cutoff) : std::optional<int>();
    // An empty optional is not equal to 0, so a file that cannot be read does not pass as one
    // without old events.
    if (count == 0)
        return true;
    // The box takes the focus, which would end the editing once more.
    const QSignalBlocker quiet(m_retention);
    const QString which = !count        ? QStringLiteral("The recorded events")
                          : *count == 1 ? QStringLiteral("1 recorded event")
                                        : QStringLiteral("%1 recorded events").arg(*count);
    return m_dialogs.askYesNo(
        this, ProductInfo::productName(),
        QStringLiteral("%1 older than %2 days will be removed from the alarm history for good.\n"
                       "Remove them?")
            .arg(which)
            .arg(days));
}

void HistoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A failed attempt leaves its message in the layout, so it is not repeated at the next
    // showing.
    if (!m_chartPlace->layout()->count())
        makeChart();
    // A history that nothing opened yet is opened here and made ready before it is read: an
    // older layout is updated first.
    if (m_history.open())
        m_history.waitUntilWritten();
    refresh();
}

void HistoryWindow::makeChart() {
    ProgramModule module(QStringLiteral("orvane-history-chart"));
    // Without the module the window keeps its list, filter and export: m_chart stays null, which
    // refresh() checks, and the reason takes the chart's place.
    if (auto* charts = module.load<DayChartModule>()) {
        m_chart = charts->createChart(m_chartPlace);
        named(m_chart->widget(), "chtHistory");
        m_chartPlace->layout()->addWidget(m_chart->widget());
        return;
    }
    auto* problem =
        named(new QLabel(QStringLiteral("The chart cannot be shown: %1").arg(module.errorString())),
              "lblChartProblem");
    problem->setWordWrap(true);
    problem->setAlignment(Qt::AlignCenter);
    m_chartPlace->layout()->addWidget(problem);
}

HistoryFilter HistoryWindow::currentFilter() const {
    HistoryFilter filter;
    if (const QVariant input = m_inputFilter->currentData(); input.isValid())
        filter.input = input.toInt();
    if (m_datesFilter->isChecked()) {
        // The dates may be entered in either order: from the 10th to the 3rd filters from the 3rd
        // to the 10th.
        filter.since = std::min(m_from->date(), m_to->date());
        filter.until = std::max(m_from->date(), m_to->date());
    }
    return filter;
}

// Keeps a connection that is open and otherwise makes a new one, so a file that could not be read
// before is tried again at each call. m_query may be used only after this returned true, as it is
// null after a failure.
bool HistoryWindow::openReader() {
    if (m_reader && m_reader->isOpen())
        return true;
    // The query works on the old reader's connection and has to go before that reader is replaced.
    m_query.reset();
    m_reader = std::make_unique<HistoryDatabase>(m_history.databasePath());
    if (!m_reader->open(HistoryDatabase::Purpose::Reading)) {
        m_problem->setText(m_reader->failure());
        // A reader that fails without giving a reason leaves no empty line above the list.
        m_problem->setVisible(!m_reader->failure().isEmpty());
        return false;
    }
    m_problem->hide();
    m_query = std::make_unique<EventQuery>(m_reader->connection());
    return true;
}

void HistoryWindow::refresh() {
    const HistoryFilter filter = currentFilter();
    const bool readable = openReader();
    // A null query empties the list, so no rows from an earlier reading stay beside the problem
    // text.
    m_model->reload(readable ? m_query.get() : nullptr, filter);
    // Sized once to the first rows; afterwards the operator's widths stay.
    if (!m_columnsSized && m_model->rowCount() > 0) {
        m_table->resizeColumnsToContents();
        m_columnsSized = true;
    }
    const QDate to = filter.until.value_or(QDate::currentDate());
    // Without a chosen range the chart covers 14 days, both ends included: up to the 20th it
    // starts at 20 - 13, the 7th. The filter itself stays open, so the list still reaches back
    // further.
    const QDate from = filter.since.value_or(to.addDays(1 - kChartDaysWithoutRange));
    if (m_chart)
        m_chart->show(readable ? m_query->countsPerDay(filter, from, to) : DayChart::Counts{}, from,
                      to);
}

// The writer gets the query and the filter, not the model's rows, so the export is not limited to
// the pages the view has fetched so far.
void HistoryWindow::exportShownRows() {
    const auto target = m_dialogs.saveFileName(
        this, QDir::homePath(), QStringLiteral("CSV files (*.csv)"), QStringLiteral("csv"));
    if (!target)
        return;
    QString error;
    // QSaveFile writes to a temporary file and replaces the target at commit(), so an export that
    // fails halfway leaves an existing file as it was.
    QSaveFile file(*target);
    bool saved = openReader() && file.open(QIODevice::WriteOnly);
    // The steps run in order and stop at the first failure; commit() is not reached unless the
    // events were written and flushed.
    if (saved)
        saved = EventCsv::write(file, *m_query, currentFilter(), &error) && file.flush() &&
                file.commit();
    if (!saved)
        m_dialogs.showMessage(this, ProductInfo::productName(),
                              QStringLiteral("The events could not be saved to %1: %2")
                                  .arg(*target, error.isEmpty() ? file.errorString() : error),
                              UserDialogs::Icon::Error);
}
