#include "qtpushbuttoncolor.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QRect>

QtPushButtonColor::QtPushButtonColor(const QColor &cColor, QWidget *parent)
    : QPushButton(parent)
    , cPushButton(cColor)
{
}

void QtPushButtonColor::setColor(const QColor &_cPushButton)
{
    cPushButton = _cPushButton;
    update();
}

void QtPushButtonColor::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    // The insets grow with the resolution so the frame stays visible around
    // the swatch: 6 pixels at 96 DPI.
    const int iInsetX = qRound(logicalDpiX() / 20.0) + 1;
    const int iInsetY = qRound(logicalDpiY() / 20.0) + 1;
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(cPushButton, Qt::SolidPattern));
    painter.drawRect(QRect(QPoint(iInsetX, iInsetY), QPoint(width() - 1 - iInsetX, height() - 1 - iInsetY)));
}

void QtPushButtonColor::mousePressEvent(QMouseEvent *event)
{
    QPushButton::mousePressEvent(event);

    QColorDialog *pColorDialog = new QColorDialog(cPushButton, this);
    pColorDialog->adjustSize();
    if (pColorDialog->exec() == QDialog::Accepted) {
        // Through setColor: a press by other than the left button leaves the
        // button's look unchanged and would not repaint the swatch otherwise.
        setColor(pColorDialog->currentColor());
        emit colorChanged(cPushButton);
    }
    delete pColorDialog;
}
