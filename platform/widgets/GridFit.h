#pragma once

class QTableView;

namespace widgets {

// Makes the view at least as wide as its columns (at their present widths)
// plus its frame, row header and vertical scroll bar, so that no column
// needs a sideways scroll bar.
void fitWidthToColumns(QTableView* view);

} // namespace widgets
