#ifndef QTFILEOPENEDIT_H
#define QTFILEOPENEDIT_H

#include <QString>
#include <QWidget>

// The image path as free text, with a browse button beside it. Every change
// of the text, typed or picked, leaves through filenameChanged.
class QtFileOpenEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QtFileOpenEdit(const QString &sFilename, QWidget *parent = nullptr);

signals:
    void filenameChanged(const QString &_sFilename);
};

#endif // QTFILEOPENEDIT_H
