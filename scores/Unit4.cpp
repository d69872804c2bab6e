#include "scores/Unit4.h"

#include "scores/ScoreFileLoader.h"
#include "scores/ScoreTableModel.h"
#include "scores/ScoreWindow.h"
#include "ui/Announcement.h"
#include "ui/KeyPreview.h"
#include "ui/WindowLook.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

namespace vermo {

namespace {

constexpr int GridLine = 1;

// The grid of the table. Typing in it looks nothing up: with a table of millions of lines each key
// would read them all. It holds a window of the table and moves the window with its cursor and
// its wheel, so every line can be reached.
class ScoreGrid : public QTableView {
public:
    using QTableView::QTableView;
    void keyboardSearch(const QString&) override {}

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        auto* window = static_cast<ScoreWindow*>(model());
        const QModelIndex current = currentIndex();
        const qsizetype line = window->first() + (current.isValid() ? current.row() : 0);
        const qsizetype page = std::max(viewport()->height() / std::max(rowHeight(0), 1), 1);
        const bool ctrl = modifiers & Qt::ControlModifier;
        qsizetype target = line;
        switch (action) {
        case MoveUp:
            target = line - 1;
            break;
        case MoveDown:
            target = line + 1;
            break;
        case MovePageUp:
            target = line - page;
            break;
        case MovePageDown:
            target = line + page;
            break;
        case MoveHome:
            if (!ctrl)
                return QTableView::moveCursor(action, modifiers);
            target = 0;
            break;
        case MoveEnd:
            if (!ctrl)
                return QTableView::moveCursor(action, modifiers);
            target = window->lines() - 1;
            break;
        default:
            return QTableView::moveCursor(action, modifiers);
        }
        target = std::clamp<qsizetype>(target, 0, std::max<qsizetype>(window->lines() - 1, 0));
        const int column = current.isValid() ? current.column() : 0;
        if (target < window->first())
            window->setFirst(target);
        else if (target >= window->first() + window->rowCount())
            window->setFirst(target - ScoreWindow::Rows + 1);
        return window->index(int(target - window->first()), column);
    }

    // The wheel that reaches an end of the window moves the window along the table instead.
    void wheelEvent(QWheelEvent* event) override {
        auto* window = static_cast<ScoreWindow*>(model());
        QScrollBar* bar = verticalScrollBar();
        const int before = bar->value();
        QTableView::wheelEvent(event);
        const int notches = event->angleDelta().y() / 120;
        if (bar->value() != before || notches == 0 || rowAt(0) < 0)
            return;
        const qsizetype top = window->first() + rowAt(0);
        const qsizetype last = std::max<qsizetype>(window->lines() - 1, 0);
        const qsizetype wanted = std::clamp<qsizetype>(
            top - qsizetype(notches) * QApplication::wheelScrollLines(), 0, last);
        if (wanted == top)
            return;
        // The new top in the middle of the window, so the wheel can go on either way. The cursor
        // goes with the old window.
        window->setFirst(wanted - ScoreWindow::Rows / 2);
        scrollTo(window->index(int(wanted - window->first()), 0), PositionAtTop);
    }
};
// The most characters a cell can show: as many of the font's narrowest as fill the grid.
int CellChars(const QFontMetrics& metrics, int width) {
    int narrowest = width;
    for (char c = ' '; c <= '~'; ++c)
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QLatin1Char(c)));
    return width / std::max(narrowest, 1) + 1;
}

} // namespace

TForm4::TForm4(QWidget* mainWindow)
    : QWidget(mainWindow, ui::SecondaryWindowFlags),
      Label1(new QLabel(QStringLiteral("List of the best players:"), this)),
      Button1(new QPushButton(QStringLiteral("OK"), this)), Scores(new ScoreTableModel(this)),
      Loader(std::make_unique<ScoreFileLoader>(*Scores)), Announcer(new ui::Announcement(this)) {
    setWindowTitle(QStringLiteral("High Scores"));
    setAccessibleName(QStringLiteral("High Scores"));
    setFixedSize(216, 282);
    setFont(ui::ClassicFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    Label1->setTextFormat(Qt::PlainText);
    // Designed at 54,8 as 108 x 13 for its font; a wider font at hand widens it about the same
    // centre rather than cut the text.
    const QRect label(54, 8, 108, 13);
    const QSize text = Label1->sizeHint().expandedTo(label.size());
    Label1->setGeometry(label.x() + (label.width() - text.width()) / 2, label.y(), text.width(),
                        text.height());

    Button1->setGeometry(70, 249, 75, 25);
    // Enter presses the focused button too, as Space does.
    Button1->setAutoDefault(true);
    Button1->setAccessibleDescription(QStringLiteral("Closes the high scores"));
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);

    new ui::KeyPreview(this, [this](QKeyEvent* e) { return FormKeyDown(e); });
}

QTableView* TForm4::ValueListEditor1() {
    if (grid)
        return grid;
    grid = new ScoreGrid(this);
    // Between the label and the button, as designed, for whatever walks the controls in order.
    grid->stackUnder(Button1);
    grid->setAccessibleName(QStringLiteral("List of the best players"));
    grid->setAccessibleDescription(QStringLiteral("Player names and their scores, best first"));
    Label1->setBuddy(grid);
    grid->setGeometry(8, 29, 200, 212);
    grid->setModel(new ScoreWindow(*Scores, grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setShowGrid(true);
    grid->setWordWrap(false);
    // Tab leaves the grid for the button rather than walking its cells.
    grid->setTabKeyNavigation(false);
    QHeaderView* rows = grid->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Cells are 18 pixels high and 130 and 64 wide as designed, plus the line below and to the
    // right of each, which the view counts inside the row and the column.
    rows->setDefaultSectionSize(18 + GridLine);
    QHeaderView* titles = grid->horizontalHeader();
    titles->setMinimumSectionSize(1);
    titles->setFixedHeight(18 + GridLine);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->resizeSection(0, 130 + GridLine);
    titles->resizeSection(1, 64 + GridLine);
    // Measured once: a cell longer than that is cut before the grid lays it out, so a line of
    // millions of bytes shows as fast as a short one and stays whole in the table.
    Scores->setCellChars(CellChars(grid->fontMetrics(), grid->width()));
    setTabOrder(grid, Button1);
    // Made on a window already open, it shows only when told.
    if (isVisible())
        grid->show();
    return grid;
}

// A load still running in the background writes into Scores; it ends first, with the loader.
TForm4::~TForm4() = default;

void TForm4::setVisible(bool visible) {
    if (visible)
        ValueListEditor1();
    QWidget::setVisible(visible);
}

void TForm4::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm4::FormShow() {
    Button1->setFocus();
}

void TForm4::Button1Click() {
    close();
}

bool TForm4::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    // The key goes on to the control that has the focus, as it would have anyway.
    return false;
}

} // namespace vermo
