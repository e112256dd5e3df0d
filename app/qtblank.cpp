#include "qtblank.h"

#include "qtflag.h"
#include "saverinput.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPalette>

QtBlank::QtBlank(QWidget *parent)
    : QWidget(parent)
    , iMouseMoves(0)
    , pSettings(new QtFlag())
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    setCursor(QCursor(Qt::BlankCursor));
    setMouseTracking(true);
}

QtBlank::~QtBlank() = default;

void QtBlank::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    SaverInput::keyPressed(event, [this]() { return grab().toImage(); });
}

void QtBlank::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    SaverInput::buttonPressed();
}

void QtBlank::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    SaverInput::mouseMoved(iMouseMoves);
}
