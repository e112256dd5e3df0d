#include "qtmain.h"

#include "saverinput.h"

#include <QCursor>
#include <QMouseEvent>

QtMain::QtMain(QWidget *parent)
    : QtFlag(parent)
    , iMouseMoves(0)
{
    setCursor(QCursor(Qt::BlankCursor));
    setMouseTracking(true);
}

QtMain::~QtMain() = default;

void QtMain::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    SaverInput::keyPressed(event, [this]() { return grabFramebuffer(); });
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    SaverInput::buttonPressed();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    SaverInput::mouseMoved(iMouseMoves);
}
