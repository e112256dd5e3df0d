#ifndef QTBLANK_H
#define QTBLANK_H

#include <QScopedPointer>
#include <QWidget>

class QKeyEvent;
class QMouseEvent;
class QtFlag;

// The screensaver's window where the OpenGL at hand cannot draw the flag: black, and ended by
// the same input as the flag's own window.
class QtBlank : public QWidget
{
    Q_OBJECT

public:
    explicit QtBlank(QWidget *parent = nullptr);
    ~QtBlank() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int iMouseMoves;
    // A view that is never shown, so that the settings are read and written as the flag's
    // window does; a window that shows one needs the OpenGL this one lacks.
    QScopedPointer<QtFlag> pSettings;
};

#endif // QTBLANK_H
