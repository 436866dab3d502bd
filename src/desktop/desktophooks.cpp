#include "desktop/desktophooks.h"

#include "desktop/receiveview.h"
#include "desktop/windowplacement.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>

#include <cmath>

namespace kvl {

StatusBarPanels::StatusBarPanels(QStatusBar *bar)
{
    for (int k = 0; k < Count; ++k) {
        auto *label = new QLabel(bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(k));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        label->setFixedWidth(InitialWidths[size_t(k)]);
        label->setMinimumHeight(label->fontMetrics().height() + 6);
        bar->addWidget(label);
        m_labels[size_t(k)] = label;
    }
}

void StatusBarPanels::setStatus(int panel, const QString &text)
{
    QLabel *l = label(panel);
    if (!l)
        return;
    m_texts[size_t(panel)] = text;
    l->setToolTip(text);
    // Only the panels whose widths follow their texts lay the bar out again.
    if (m_windowWidth > 0 && (panel == 1 || panel == 3 || panel == 4))
        layOut();
    else
        showText(panel);
}

QString StatusBarPanels::text(int panel) const
{
    return panel >= 0 && panel < Count ? m_texts[size_t(panel)] : QString();
}

QLabel *StatusBarPanels::label(int panel) const
{
    return panel >= 0 && panel < Count ? m_labels[size_t(panel)] : nullptr;
}

void StatusBarPanels::setWindowWidth(int width)
{
    m_windowWidth = width;
    layOut();
}

int StatusBarPanels::neededWidth(int panel, const QString &text) const
{
    const QLabel *l = m_labels[size_t(panel)];
    const int frame = l->width() - l->contentsRect().width();
    // The label's own margin beside the text, as QLabel draws it, and a little room so that
    // a text that just fits is not elided by rounding.
    const int margin = 2 * (l->margin() + l->fontMetrics().horizontalAdvance(u'x') / 2) + 4;
    return l->fontMetrics().horizontalAdvance(text) + frame + margin;
}

void StatusBarPanels::layOut()
{
    const int first = qBound(InitialWidths[1], neededWidth(1, m_texts[1]), Panel1MaximumWidth);
    const int rest = qMax(m_windowWidth - FixedShare - (first - InitialWidths[1]), 0);
    // Half each, rounded (halves to even); a panel whose text does not fit in its half
    // takes what the other's text leaves.
    int third = int(std::lrint(rest / 2.0));
    int fourth = third;
    const int need3 = neededWidth(3, m_texts[3]);
    const int need4 = neededWidth(4, m_texts[4]);
    if (need4 > fourth && need3 < third) {
        third = qMax(need3, rest - need4);
        fourth = rest - third;
    } else if (need3 > third && need4 < fourth) {
        fourth = qMax(need4, rest - need3);
        third = rest - fourth;
    }
    const std::array<int, Count> widths{InitialWidths[0], first, InitialWidths[2], third, fourth};
    for (int k = 0; k < Count; ++k) {
        if (m_labels[size_t(k)]->width() != widths[size_t(k)] || m_labels[size_t(k)]->minimumWidth() != widths[size_t(k)])
            m_labels[size_t(k)]->setFixedWidth(widths[size_t(k)]);
        showText(k);
    }
}

void StatusBarPanels::showText(int panel)
{
    QLabel *l = m_labels[size_t(panel)];
    const QString &text = m_texts[size_t(panel)];
    // The room inside the frame and QLabel's margins (the slack of neededWidth included).
    const int room = l->minimumWidth() - neededWidth(panel, QString()) + 4;
    const QString shown = l->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(room, 0));
    if (l->text() != shown)
        l->setText(shown);
}

namespace {

// Room for a window manager's buttons and margins beside a title, so that the whole
// title shows on the box.
constexpr int TitleDecorationAllowance = 160;

// A message box that is at least as wide as its title needs and, when given a place,
// goes there as far as the main window's screen allows, once its size is known.
class PlacedMessageBox final : public QMessageBox {
public:
    PlacedMessageBox(Icon icon, const QString &title, const QString &text, StandardButtons buttons,
                     QWidget *parent)
        : QMessageBox(icon, title, text, buttons, parent)
    {
        if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
            const int titleWidth = fontMetrics().horizontalAdvance(title) + TitleDecorationAllowance;
            grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(),
                          0, 1, grid->columnCount());
        }
    }
    // The frame's top-left corner wanted, relative to `reference`'s frame.
    void placeAt(const QWidget *reference, QPoint offset)
    {
        m_reference = reference;
        m_offset = offset;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event); // fixes the box's size
        if (m_reference)
            placeOnScreen(this, m_reference->frameGeometry().topLeft() + m_offset, m_reference);
    }

private:
    QPointer<const QWidget> m_reference;
    QPoint m_offset;
};

} // namespace

QWidget *WidgetDialogs::asker() const
{
    return AskingWindow::current(m_owner);
}

void WidgetDialogs::information(const QString &text)
{
    PlacedMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, asker());
    box.exec();
}

bool WidgetDialogs::question(const QString &text)
{
    PlacedMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Yes | QMessageBox::No,
                         asker());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // At the main window's left + 300, top + 100 (not centred over the window that asked).
    if (m_owner)
        box.placeAt(m_owner->window(), QPoint(300, 100));
    return box.exec() == QMessageBox::Yes;
}

QString WidgetDialogs::pickFolder(const QString &title, const QString &startFolder)
{
    const QString caption = title.isEmpty() ? QStringLiteral("Select Folder") : title;
    const QString start = QFileInfo(startFolder).isDir() ? startFolder : m_startFolder;
    return QFileDialog::getExistingDirectory(asker(), caption, start, QFileDialog::ShowDirsOnly);
}

QString WidgetDialogs::openFileName(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(asker(), title, m_startFolder, filter);
}

QString WidgetDialogs::saveFileName(const QString &title, const QString &proposedName, const QString &filter)
{
    QString proposed = proposedName;
    if (!proposed.isEmpty() && QFileInfo(proposed).isRelative() && !m_startFolder.isEmpty())
        proposed = QDir(m_startFolder).filePath(proposed);
    return QFileDialog::getSaveFileName(asker(), title, proposed.isEmpty() ? m_startFolder : proposed, filter);
}

void PageLineSinks::appendLine(int view, const QString &line)
{
    if (ReceiveView *v = m_views.value(view))
        v->appendLine(line);
}

void PageLineSinks::clearView(int view)
{
    if (ReceiveView *v = m_views.value(view))
        v->clearLines();
}

void NamedProgressBars::setProgress(const QString &bar, int value)
{
    if (!m_root)
        return;
    if (auto *progress = m_root->findChild<QProgressBar *>(bar))
        progress->setValue(value);
}

OverrideBusyCursor::~OverrideBusyCursor() { setBusy(false); }

void OverrideBusyCursor::setBusy(bool busy)
{
    if (busy == m_busy || !qApp)
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    m_busy = busy;
}

} // namespace kvl
