/*
 * Shows the file system's folders as a single-column tree for choosing one folder. FolderTree
 * installs a FolderModel, which lists folders only and checks each folder once for subfolders to
 * decide whether it shows an expand arrow. The model does not watch the disk; refresh, also bound
 * to F5, builds a new model and restores the selection. A selection set in code stays centred
 * while rows load until the user clicks, scrolls or presses a key. A left double click emits
 * folderChosen with the selected path.
 */
#include "platform/widgets/FolderTree.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace widgets {

namespace {

// Folders only: a folder without subfolders has no children, so the tree
// shows no expand arrow for it. The answer is read once per folder.
class FolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    // When the base model reports no children, no scan is made. Otherwise the first subfolder
    // found decides, and the answer is cached by path for the life of this model.
    bool hasChildren(const QModelIndex& parent) const override {
        if (!parent.isValid())
            return QFileSystemModel::hasChildren(parent);
        if (!QFileSystemModel::hasChildren(parent))
            return false;
        const QString path = filePath(parent);
        auto known = subfolders_.constFind(path);
        if (known != subfolders_.constEnd())
            return *known;
        QDirIterator it(path, QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot);
        const bool has = it.hasNext();
        subfolders_.insert(path, has);
        return has;
    }

private:
    // The cache is mutable because hasChildren is const. It is dropped only when installModel
    // replaces the model.
    mutable QHash<QString, bool> subfolders_;
};

} // namespace

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    installModel();
}

void FolderTree::installModel() {
    // The old model is deleted only after setModel has moved the view onto the new one.
    QFileSystemModel* old = model_;
    model_ = new FolderModel(this);
    // Changes on disk are not picked up automatically; refresh rebuilds the model.
    model_->setOption(QFileSystemModel::DontWatchForChanges);
    model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());
    setModel(model_);
    // Rows arrive after a selection made in code: keep it in view until the
    // user moves in the tree.
    const auto keepInView = [this] {
        if (scrollPending_ && currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
    };
    // These connections are queued, so the scroll runs after the view has taken in the new rows.
    connect(model_, &QFileSystemModel::rowsInserted, this, keepInView, Qt::QueuedConnection);
    connect(model_, &QFileSystemModel::layoutChanged, this, keepInView, Qt::QueuedConnection);
    // Only the name column stays visible.
    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    delete old;
    // The root (or the drives) stays open: its line has no toggle of its own.
    for (int row = 0; row < model_->rowCount(); ++row)
        expand(model_->index(row, 0));
}

// Normalizes a path: separators are unified, cleanPath removes "." and ".." parts and trailing
// separators, and native separators are restored. On Windows, "C:/dados/../x/" becomes "C:\x". An
// empty path stays empty.
QString FolderTree::folderPath(const QString& path) {
    if (path.isEmpty())
        return {};
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

QString FolderTree::selectedPath() const {
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return {};
    return folderPath(model_->filePath(rows.first()));
}

bool FolderTree::setSelectedPath(const QString& path) {
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // A path that is empty or is not an existing folder clears the selection and the current row,
    // and the method returns false.
    const QModelIndex index = path.isEmpty() || !QFileInfo(clean).isDir() ? QModelIndex() : model_->index(clean);
    if (!index.isValid()) {
        selectionModel()->clearSelection();
        setCurrentIndex(QModelIndex());
        return false;
    }
    // Every ancestor is expanded so the row can be shown.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    setCurrentIndex(index);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Rows under the path may still be loading, so keepInView scrolls again as they arrive.
    scrollPending_ = true;
    return true;
}

void FolderTree::refresh() {
    // The selection is read before the model is replaced and then looked up in the new model; if
    // the folder is gone, setSelectedPath clears the selection.
    const QString selected = selectedPath();
    installModel();
    if (!selected.isEmpty())
        setSelectedPath(selected);
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    scrollPending_ = false;
    // A right click makes the row under the pointer current before the base handling runs.
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            setCurrentIndex(index);
    }
    QTreeView::mousePressEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // A double click on empty space keeps the current selection, so folderChosen carries that
    // path, or an empty string when nothing is selected.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        setCurrentIndex(index);
    event->accept();
    emit folderChosen(selectedPath());
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    scrollPending_ = false;
    // F5 refreshes only when no modifier is held.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        refresh();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
    scrollPending_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    // A folder selected before the tree was laid out is brought into view now.
    if (currentIndex().isValid())
        scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
}

} // namespace widgets
