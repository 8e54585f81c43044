#pragma once

#include <QWidget>

class MediaFolderModel;
class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStackedLayout;
class QTreeView;

/**
 * The viewer's file list: one folder's media files shown with large icons,
 * small icons, as a list or with details (view styles 0 to 3), several
 * selectable at once, dragged onto the playlist or out to other programs.
 */
class TMediaFileList : public QWidget
{
    Q_OBJECT
public:
    enum ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

    explicit TMediaFileList(QWidget *parent = nullptr);

    MediaFolderModel *model() const { return m_model; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    int viewStyle() const { return m_style; }
    void setViewStyle(int style);
    QAbstractItemView *currentView() const;

    /** The selected rows, in list order. */
    QList<int> selectedRows() const;
    void selectRows(const QList<int> &rows);

signals:
    void selectionChanged();

private:
    MediaFolderModel *m_model;
    QItemSelectionModel *m_selection;
    QStackedLayout *m_stack;
    QListView *m_list;
    QTreeView *m_details;
    int m_style = vsSmallIcon;
};
