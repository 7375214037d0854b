/*
 * Adds up the visible header sections, twice the frame width, the row header when shown, and the
 * style's scroll bar extent whenever the vertical bar is not always off, whether or not the bar is
 * showing at the moment.
 */
#include "platform/widgets/GridFit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace widgets {

void fitWidthToColumns(QTableView* view) {
    int width = 2 * view->frameWidth();
    const QHeaderView* header = view->horizontalHeader();
    for (int i = 0; i < header->count(); ++i)
        if (!header->isSectionHidden(i))
            width += header->sectionSize(i);
    if (view->verticalHeader()->isVisible())
        width += view->verticalHeader()->width();
    if (view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
    view->setMinimumWidth(width);
}

} // namespace widgets
