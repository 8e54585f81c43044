/*
 * A dialog that carries one folder path: setStartFolder and setCurrentFolder both overwrite the
 * same field, so the latest call wins, and currentFolder hands it back; show and change events go
 * on to QDialog.
 */
#include "app/dlgdir.h"

#include <QEvent>

TFormDlgDir::TFormDlgDir(QWidget *parent) : QDialog(parent)
{
}

TFormDlgDir::~TFormDlgDir() = default;

void TFormDlgDir::setStartFolder(const QString &folder)
{
    m_folder = folder;
}

QString TFormDlgDir::currentFolder() const
{
    return m_folder;
}

void TFormDlgDir::setCurrentFolder(const QString &folder)
{
    m_folder = folder;
}

QStringList TFormDlgDir::selectedPaths() const
{
    return {};
}

void TFormDlgDir::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
}

void TFormDlgDir::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
}

void TFormDlgDir::setViewMode(int)
{
}
void TFormDlgDir::goUp()
{
}
void TFormDlgDir::refresh()
{
}
void TFormDlgDir::enterFolder(const QModelIndex &)
{
}
void TFormDlgDir::fillAddressBox()
{
}
void TFormDlgDir::retranslate()
{
}

QAbstractItemView *TFormDlgDir::activeView() const
{
    return nullptr;
}
