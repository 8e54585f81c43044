#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;

namespace Search
{

/**
 * The small list dialog of the search dialog: picks any number of entries
 * of a list (picture types, known keywords or categories). The caller sets
 * the caption and the entries; selected() gives the chosen ones in list
 * order after OK.
 */
class TFileMaskForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFileMaskForm(QWidget *parent = nullptr);

    void setItems(const QStringList &items, const QStringList &selected = {});
    QStringList selected() const;

    QListWidget *ListBoxMask = nullptr;
    QDialogButtonBox *Buttons = nullptr;
};

} // namespace Search
