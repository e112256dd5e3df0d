#include "saverinput.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace SaverInput {

void keyPressed(const QKeyEvent *event, const std::function<QImage()> &picture)
{
    if (event->key() == Qt::Key_S)
        QGuiApplication::clipboard()->setImage(picture(), QClipboard::Clipboard);
    else
        QCoreApplication::quit();
}

void buttonPressed()
{
    QCoreApplication::quit();
}

void mouseMoved(int &iMouseMoves)
{
    const int n = iMouseMoves;
    iMouseMoves = n + 1;
    if (n > 10)
        QCoreApplication::quit();
}

} // namespace SaverInput
