#include "qtmain.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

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
    if (event->key() == Qt::Key_S)
        QGuiApplication::clipboard()->setImage(grabFramebuffer(), QClipboard::Clipboard);
    else
        QCoreApplication::quit();
}

void QtMain::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtMain::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const int n = iMouseMoves;
    iMouseMoves = n + 1;
    if (n > 10)
        QCoreApplication::quit();
}
