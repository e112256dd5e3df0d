#include "qtfileopenbutton.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QStringList>
#include <QStyle>

QtFileOpenButton::QtFileOpenButton(QWidget *parent)
    : QToolButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOpenButton));

    pFileDialog.reset(new QFileDialog(this));
    pFileDialog->setAcceptMode(QFileDialog::AcceptOpen);
    pFileDialog->setFileMode(QFileDialog::ExistingFile);
    pFileDialog->setNameFilter(QStringLiteral("Image files (*.png *.jpg *.jpeg *.bmp)"));
    pFileDialog->setWindowTitle(QStringLiteral("Open image"));
}

// Out of line, where QFileDialog is a complete type.
QtFileOpenButton::~QtFileOpenButton() = default;

void QtFileOpenButton::mousePressEvent(QMouseEvent *event)
{
    QToolButton::mousePressEvent(event);
    // Any mouse button opens the dialog, on the press itself.
    if (pFileDialog->exec() != QDialog::Accepted)
        return;
    const QStringList lFiles = pFileDialog->selectedFiles();
    if (!lFiles.isEmpty())
        emit filenameChanged(lFiles.first());
}
