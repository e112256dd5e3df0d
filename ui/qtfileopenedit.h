#ifndef QTFILEOPENEDIT_H
#define QTFILEOPENEDIT_H

#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;

// The image path as free text, with a browse button beside it. Every change
// of the text, typed or picked, leaves through filenameChanged, and so does the
// path it holds picked again while a warning shows.
class QtFileOpenEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QtFileOpenEdit(const QString &sFilename, QWidget *parent = nullptr);

    QString filename() const;
    // Shows a warning sign at the end of the text, with this text as its tooltip; an empty text
    // takes the sign away. The text itself stays as it is.
    void setWarning(const QString &sWarning);

signals:
    void filenameChanged(const QString &_sFilename);

private:
    QLineEdit *pLineEdit;
    QAction *pWarning;
};

#endif // QTFILEOPENEDIT_H
