#pragma once

#include <QPainterPath>

#include <vector>

namespace emf {

// A figure's subpaths in groups that share no pixel row, each group a path of its own with
// the figure's fill rule; empty when the figure is a single group.
//
// Qt's rasterizers work row by row over a figure's whole height, and in every band of rows
// they walk all of its edges: a figure of many small pieces spread down the page (a dashed
// grid drawn as one polygon set, a wide pen's outline of it) costs its height times its
// edge count. Filled group by group it costs their sum. A pixel's coverage depends only on
// the edges crossing its row, so the groups fill exactly the pixels the figure does, each
// of them once.
std::vector<QPainterPath> rowSlabs(const QPainterPath& figure);

} // namespace emf
