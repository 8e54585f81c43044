#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QAbstractItemView;
class QButtonGroup;
class QComboBox;
class QFileSystemModel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

/**
 * The chooser of drives and folders for a disk scan (unit DlgDir): an address
 * box of the machine's volumes, a folder list in four views with several
 * folders selectable at once, OK and Cancel. Only folders are listed. The
 * caller sets the caption, the start folder, and reads selectedPaths() after OK.
 */
class TFormDlgDir : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDlgDir(QWidget *parent = nullptr);
    ~TFormDlgDir() override;

    /** The folder shown at start; an empty or missing folder shows the root. */
    void setStartFolder(const QString &folder);

    /** The folder the list shows, absolute, without a final "/" except for "/". */
    QString currentFolder() const;
    void setCurrentFolder(const QString &folder);

    /** The selected folders in list order, absolute, without a final "/" except for "/". */
    QStringList selectedPaths() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum ViewMode { LargeIcons, SmallIcons, List, Details };

    void setViewMode(int mode);
    void goUp();
    void refresh();
    void enterFolder(const QModelIndex &index);
    void fillAddressBox();
    void retranslate();
    void createModel();
    void showRoot();
    QAbstractItemView *activeView() const;

    QComboBox *m_address = nullptr;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_viewButtons[4] = {};
    QToolButton *m_refreshButton = nullptr;
    QButtonGroup *m_viewGroup = nullptr;
    QFileSystemModel *m_model = nullptr;
    QListView *m_listView = nullptr;
    QTreeView *m_detailsView = nullptr;
    QStackedWidget *m_views = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_folder;
};
