#include "qtblank.h"

#include "qtflag.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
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
    if (event->key() == Qt::Key_S)
        QGuiApplication::clipboard()->setImage(grab().toImage(), QClipboard::Clipboard);
    else
        QCoreApplication::quit();
}

void QtBlank::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    QCoreApplication::quit();
}

void QtBlank::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const int n = iMouseMoves;
    iMouseMoves = n + 1;
    if (n > 10)
        QCoreApplication::quit();
}
