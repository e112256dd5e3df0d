#ifndef QTMAIN_H
#define QTMAIN_H

#include "qtflag.h"

class QKeyEvent;
class QMouseEvent;

// The full-screen screensaver window: ends on input, copies its picture on S.
class QtMain : public QtFlag
{
    Q_OBJECT

public:
    explicit QtMain(QWidget *parent = nullptr);
    ~QtMain() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int iMouseMoves;
};

#endif // QTMAIN_H
