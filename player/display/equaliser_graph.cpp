/*
 * Draws the equaliser's curve panel: ten band values become pixel rows, each row takes its colour
 * from a strip of the eqmain sheet, and a joined line is drawn over the panel background.
 * EqGraphRows and EqGraphColoursOf feed EqGraphImage. DrawEqGraph cuts the panel from the sheet
 * and copies the result into the equaliser's back buffer and onto its window.
 */
#include "player/display/equaliser_graph.h"

#include <algorithm>
#include <cmath>

#include "player/display/display.h"
#include "player/skin/canvas.h"
#include "player/skin/skin_window.h"

namespace {

constexpr int kWidth = 113, kHeight = 19;
constexpr int kFlatRow = 9, kFirstX = 12, kStep = 11;
// For a sheet too small to hold the colour strip: one that reads on any dark panel.
constexpr QRgb kCurve = 0xffe8c040;
constexpr QPoint kColourStrip(115, 294);
constexpr QRect kPanel = Rect(0, 294, 113, 313), kPanelDest = Rect(86, 17, 199, 36);

}  // namespace

std::array<int, 10> EqGraphRows(const std::array<int, 10>& bands) {
    std::array<int, 10> rows{};
    for (std::size_t k = 0; k < bands.size(); ++k) {
        const int value = bands[k] < 0 || bands[k] > 63 ? 31 : bands[k];
        // Band 31 sits on row 9; band 63 gives 9 - 8 = row 1, and band 0 gives 9 - round(-7.75) =
        // row 17. Out-of-range bands count as flat, and the clamp keeps the top and bottom rows
        // free.
        rows[k] = std::clamp(kFlatRow - int(std::nearbyint((value - 31) * 8.0 / 32.0)), 1, kHeight - 2);
    }
    return rows;
}

EqGraphColours EqGraphColoursOf(const QImage& eqmain) {
    EqGraphColours colours;
    for (int row = 0; row < kHeight; ++row) {
        const QPoint at = kColourStrip + QPoint(0, row);
        // One colour per panel row, read down the sheet column at x 115; a point outside the sheet
        // takes the fixed colour.
        colours[std::size_t(row)] = eqmain.valid(at) ? eqmain.pixel(at) | 0xff000000 : kCurve;
    }
    return colours;
}

QImage EqGraphImage(const QImage& background, const std::array<int, 10>& bands, const EqGraphColours& colours) {
    QImage image = background.convertToFormat(QImage::Format_ARGB32).copy(0, 0, kWidth, kHeight);
    const std::array<int, 10> rows = EqGraphRows(bands);
    // Straight segments between the bands' points, each column joined to the last so the curve
    // has no gaps where it climbs steeply.
    int previous = rows[0];
    for (int x = kFirstX; x <= kFirstX + kStep * 9 && x < kWidth; ++x) {
        // Capping the segment at 8 makes the last column, x 111, land on t 11, which is exactly
        // band 9's row.
        const int k = std::min((x - kFirstX) / kStep, 8);
        const int t = x - kFirstX - k * kStep;
        const int y = rows[std::size_t(k)] + int(std::nearbyint(double(rows[std::size_t(k) + 1] - rows[std::size_t(k)]) * t / kStep));
        for (int row = std::min(previous, y); row <= std::max(previous, y); ++row) image.setPixel(x, row, colours[std::size_t(row)]);
        previous = y;
    }
    return image;
}

void TDisplay::DrawEqGraph(const std::array<int, 10>& bands) {
    QImage panel(kWidth, kHeight, QImage::Format_ARGB32);
    panel.fill(Qt::black);
    CopyRect(panel, Rect(0, 0, kWidth, kHeight), EqmainBmp, kPanel);
    const QImage graph = EqGraphImage(panel, bands, EqGraphColoursOf(EqmainBmp));
    const QRect all = Rect(0, 0, kWidth, kHeight);
    CopyRect(EqualizerBuffer, kPanelDest, graph, all);
    // The back buffer keeps the graph, and a skin window also gets it drawn directly.
    if (auto* window = dynamic_cast<TSkinWindow*>(EqualizerWindow.data())) window->DrawOnWindow(kPanelDest, graph, all);
}
