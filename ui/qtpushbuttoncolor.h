#ifndef QTPUSHBUTTONCOLOR_H
#define QTPUSHBUTTONCOLOR_H

#include <QColor>
#include <QPushButton>

class QMouseEvent;
class QPaintEvent;

// A push button whose face shows its colour; pressing it picks a new one.
class QtPushButtonColor : public QPushButton
{
    Q_OBJECT

public:
    explicit QtPushButtonColor(const QColor &cColor, QWidget *parent = nullptr);

    void setColor(const QColor &_cPushButton);

signals:
    void colorChanged(const QColor &_cPushButton);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor cPushButton;
};

#endif // QTPUSHBUTTONCOLOR_H
