#ifndef QTFILEOPENBUTTON_H
#define QTFILEOPENBUTTON_H

#include <QScopedPointer>
#include <QString>
#include <QToolButton>

class QFileDialog;
class QMouseEvent;

// A browse button that picks an image file with a file dialog it keeps for
// every use, so the dialog remembers its folder and selection.
class QtFileOpenButton : public QToolButton
{
    Q_OBJECT

public:
    explicit QtFileOpenButton(QWidget *parent = nullptr);
    ~QtFileOpenButton() override;

signals:
    void filenameChanged(const QString &_sFilename);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QScopedPointer<QFileDialog> pFileDialog;
};

#endif // QTFILEOPENBUTTON_H
