#pragma once

#include <array>

class QPixmap;
class SnapTipWidget;

// The ten snap tip icons: 0 horizontal, 1 vertical, 2 parallel,
// 3 perpendicular, 4 equal, 5 tangent, 6 intersection, 7 end point,
// 8 middle point, 9 centre point.
constexpr int kSnapTipIconCount = 10;

// The icons' pictures, painted once per process.
const std::array<QPixmap, kSnapTipIconCount>& snapTipPixmaps();

// The hidden widget of icon `index` under the current main window; made
// again when the main window changed or took its children with it. Null
// without a main window or for an index out of range.
SnapTipWidget* snapTipIcon(int index);
