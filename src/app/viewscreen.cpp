/*
 * A dialog that hands painting, keys and mouse presses on to QDialog; loadFile stores the path and
 * returns false, and pictureRect returns a null rectangle.
 */
#include "app/viewscreen.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

TViewScreenForm::TViewScreenForm(QWidget *parent) : QDialog(parent)
{
}

TViewScreenForm::~TViewScreenForm() = default;

bool TViewScreenForm::loadFile(const QString &path)
{
    m_fileName = path;
    return false;
}

QRect TViewScreenForm::pictureRect() const
{
    return {};
}

void TViewScreenForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
}

void TViewScreenForm::keyPressEvent(QKeyEvent *event)
{
    QDialog::keyPressEvent(event);
}

void TViewScreenForm::mousePressEvent(QMouseEvent *event)
{
    QDialog::mousePressEvent(event);
}
