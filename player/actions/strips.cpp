/*
 * Shows one pop-up strip of playlist commands at a time, as a child of the playlist window. The
 * strip draws its bar and cells from the playlist skin bitmap into its own image. Moving the mouse
 * over it lights the cell under the pointer, and a left release runs that cell's command. The open
 * strip is held in one guarded pointer, which nulls itself when the strip is deleted;
 * InsideOpenStrip lets the playlist window's mouse routing leave points over the strip to it.
 */
#include "player/actions/strips.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>

#include "player/core/ctrl.h"
#include "player/display/display.h"

namespace {

QPointer<TPlaylistStrip>& Current() {
    static QPointer<TPlaylistStrip> strip;
    return strip;
}

}  // namespace

TPlaylistStrip::TPlaylistStrip(const TStripLayout& layout, QWidget* playlistWindow)
    : QWidget(playlistWindow), layout_(layout) {
    setGeometry(StripGeometry(layout, playlistWindow->width(), playlistWindow->height()));
    setMouseTracking(true);
    // The image matches the strip's size, with the bar drawn once at its left; only the cells are
    // redrawn.
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
    CopyRect(image_, Rect(0, 0, kBarWidth, height()), Ctrl->Display->PleditBmp, layout.Bar);
    // A negative y lights no cell, so the strip opens with every cell unlit.
    Highlight(-1);
}

void TPlaylistStrip::Highlight(int y) {
    const int lit = y < 0 ? -1 : StripCellAt(layout_.Cells, y);
    for (int cell = 0; cell < layout_.Cells; ++cell) {
        const QRect place = Rect(kBarWidth, cell * kCellHeight, kStripWidth, (cell + 1) * kCellHeight);
        CopyRect(image_, place, Ctrl->Display->PleditBmp, StripCellSource(layout_, cell, cell == lit));
    }
    update();
}

void TPlaylistStrip::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, image_); }

// A press dragged up above the strip lights its first cell.
void TPlaylistStrip::mouseMoveEvent(QMouseEvent* event) { Highlight(std::max(int(event->position().y()), 0)); }

void TPlaylistStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const TStrip strip = layout_.Strip;
    const int cell = StripCellAt(layout_.Cells, int(event->position().y()));
    // A cell that pops a menu up leaves its strip open under the menu, which closes it.
    const bool popup = (strip == TStrip::Rem && cell == 0) || (strip == TStrip::Misc && cell != 1);
    if (!popup) ClosePlaylistMenu();
    RunStripCell(strip, cell);
}

TPlaylistStrip* OpenStrip() { return Current(); }

void OpenPlaylistMenu(const QString& region) {
    // Opening a strip first closes any other, so at most one exists.
    ClosePlaylistMenu();
    const TStripLayout* layout = StripForRegion(region.toStdString());
    QWidget* window = PlaylistWindow;
    if (!layout || !window) return;
    Current() = new TPlaylistStrip(*layout, window);
    Current()->show();
    Current()->raise();
}

void ClosePlaylistMenu() {
    TPlaylistStrip* strip = Current();
    if (!strip) return;
    // The pointer is cleared before the strip goes, so a call made while it hides finds no strip
    // and returns.
    Current() = nullptr;
    // The strip may be closing from inside its own handler.
    strip->hide();
    strip->deleteLater();
}

bool InsideOpenStrip(int x, int y) {
    const TPlaylistStrip* strip = Current();
    if (!strip) return false;
    const QRect g = strip->geometry();
    // Strict comparisons leave the strip's outer pixel rows and columns to the playlist window.
    return g.left() < x && x < g.left() + g.width() && g.top() < y && y < g.top() + g.height();
}
